// Menu items' key bindings: SetHotKey records one, and a bound combination pressed in the item's window
// chooses the item. The rule sits here, not in a driver, so every platform binds and matches keys alike.

#include "ui/widgets/core/core.h"

namespace raziz::ui {

namespace {

// A letter names its key in either case: the key a user presses is the same whatever Caps Lock says.
detail::HotKey Normal(int key, int modifiers) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  return {key, modifiers & (hot_key::kShift | hot_key::kControl | hot_key::kAlt)};
}

}  // namespace

// Key 0 binds nothing: it takes an earlier binding away.
void TGadget::SetHotKey(int key, int modifiers) {
  if (!alive_ || kind_ != kMenuItem) return;
  auto& hot_keys = detail::Layer().hot_keys;
  if (key == 0) {
    hot_keys.erase(this);
  } else {
    hot_keys[this] = Normal(key, modifiers);
  }
}

bool input::HotKeyPressed(TGadget* window, int key, int modifiers) {
  if (!Core::RaisesEvents(window) || window->kind() != kWindow || key == 0) return false;
  const auto& layer = detail::Layer();
  if (layer.hot_keys.empty()) return false;
  const detail::HotKey pressed = Normal(key, modifiers);
  for (TGadget* item : layer.live) {
    const auto bound = layer.hot_keys.find(item);
    if (bound == layer.hot_keys.end() || bound->second != pressed) continue;
    if (item->window() != window || !Core::IsMenuCommand(item)) continue;
    MenuChosen(item);
    return true;
  }
  return false;
}

}  // namespace raziz::ui
