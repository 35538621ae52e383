// Keyboard navigation inside a window: Tab and Shift+Tab among the tab stops of the focused control's own
// container, F6 and Shift+F6 from one pane of the window to the next, Enter to the default button, Escape to
// the cancel button, and the slider keys.

#include <algorithm>

#include "ui/widgets/core/core.h"
#include "ui/widgets/core/styles.h"

namespace raziz::ui {

namespace {

// The window or panel that directly holds the focused control. A focused panel is the container of its own
// tab stops; one that holds none (a lamp) hands the keys on to its own container, or Tab and Enter would be
// stuck on it.
TGadget* KeyboardContainer(TGadget* focus) {
  if (focus->kind() == kPanel && !Core::TabStops(focus).empty()) return focus;
  return focus->parent;
}

TGadget* DirectButton(TGadget* container, ButtonKind kind) {
  for (TGadget* kid : container->kids) {
    if (kid->alive() && kid->kind() == kButton && ButtonKindOf(*kid) == kind) return kid;
  }
  return nullptr;
}

bool IsPushButton(const TGadget* g) {
  if (g->kind() != kButton) return false;
  const ButtonKind kind = ButtonKindOf(*g);
  return kind == ButtonKind::kPush || kind == ButtonKind::kDefault || kind == ButtonKind::kCancel;
}

// `mark` records how many stops come before `focus` in creation order, so a focused gadget that is no tab
// stop itself still has a place to go on from.
void CollectTabStops(TGadget* container, std::vector<TGadget*>& stops, const TGadget* focus = nullptr,
                     std::size_t* mark = nullptr) {
  for (TGadget* kid : container->kids) {
    if (!Core::RaisesEvents(kid)) continue;
    if (kid == focus && mark) *mark = stops.size();
    if (Core::IsTabStop(kid)) {
      stops.push_back(kid);
    } else if (kid->kind() == kPanel) {
      CollectTabStops(kid, stops, focus, mark);
    }
  }
}

// The panes of a window are the panels it holds directly that hold tab stops (the strips of the main
// window). Tab never leaves a pane, so F6 is the keyboard's only way from one to another: it goes to the
// first tab stop of the next pane (Shift+F6 the previous one), wrapping. From the window itself, or from
// anything outside every pane, it goes to the first pane after that point in creation order (Shift+F6: the
// last one before it).
void MoveToNextPane(TGadget* window, bool back) {
  TGadget* focus = window->focus();
  const TGadget* top = focus;
  while (top && top->parent != window) top = top->parent;

  std::vector<TGadget*> first_stops;
  std::size_t current = 0;  // the focus's pane, or how many panes come before the focus
  bool inside = false;
  for (TGadget* kid : window->kids) {
    if (!Core::RaisesEvents(kid)) continue;
    if (kid == top && !inside) current = first_stops.size();
    if (kid->kind() != kPanel) continue;
    const std::vector<TGadget*> stops = Core::TabStops(kid);
    if (stops.empty()) continue;
    if (kid == top) inside = true;
    first_stops.push_back(stops.front());
  }
  if (first_stops.empty()) return;
  const std::size_t n = first_stops.size();
  std::size_t next = 0;
  if (inside) {
    next = back ? (current + n - 1) % n : (current + 1) % n;
  } else {
    next = back ? (current + n - 1) % n : current % n;
  }
  Core::SetFocus(window, first_stops[next], true);
}

}  // namespace

bool Core::IsTabStop(const TGadget* g) { return g->kind_ == kButton || g->kind_ == kTextField || g->kind_ == kSlider; }

std::vector<TGadget*> Core::TabStops(TGadget* container) {
  std::vector<TGadget*> stops;
  CollectTabStops(container, stops);
  return stops;
}

bool input::KeyPressed(TGadget* window, Key key, bool shift) {
  if (!Core::RaisesEvents(window) || window->kind_ != kWindow) return false;
  TGadget* focus = window->focus_;

  if (key == Key::kF6) {
    MoveToNextPane(window, shift);
    return true;
  }
  if (key == Key::kTab || key == Key::kEnter || key == Key::kEscape) {
    if (!focus) return true;  // the window itself: these keys do nothing
    TGadget* container = KeyboardContainer(focus);
    if (!container) return true;
    if (key == Key::kTab) {
      std::vector<TGadget*> stops;
      std::size_t mark = 0;  // a focused container goes to its first stop, or from the last back
      CollectTabStops(container, stops, focus, &mark);
      if (stops.empty()) return true;
      const std::size_t n = stops.size();
      const auto at = std::find(stops.begin(), stops.end(), focus);
      std::size_t next = 0;
      if (at != stops.end()) {
        const auto i = static_cast<std::size_t>(at - stops.begin());
        next = shift ? (i + n - 1) % n : (i + 1) % n;
      } else {
        next = shift ? (mark + n - 1) % n : mark % n;
      }
      Core::SetFocus(window, stops[next], true);
      return true;
    }
    if (key == Key::kEnter) {
      if (focus->kind_ == kTextArea) return false;  // a new line in the area
      if (focus->kind_ == kTextField) {
        Core::SetFocus(window, container, false);
        focus = window->focus_;
      }
      if (focus && IsPushButton(focus)) {
        Clicked(focus);
      } else if (TGadget* button = DirectButton(container, ButtonKind::kDefault)) {
        Clicked(button);
      }
      return true;
    }
    if (TGadget* button = DirectButton(container, ButtonKind::kCancel)) Clicked(button);
    return true;
  }

  if (focus && focus->kind_ == kSlider) {
    Core::SliderKey(focus, key);
    return true;
  }
  return false;
}

}  // namespace raziz::ui
