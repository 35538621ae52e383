/*
 * Tries each key press on the core in two steps. A press with a hot-key code goes first, together
 * with the held modifiers; if the core leaves it, a plain WM_KEYDOWN is tried again as one of the
 * navigation keys. Both steps go from the message's window to its gadget and on to that gadget's
 * window, and without one the key is left to the pump.
 */
#include "ui/widgets/win32/win32_keys.h"

#include <optional>

#include "ui/widgets/core/input.h"
#include "ui/widgets/win32/win32_registry.h"
#include "ui/widgets/win32/win32_gadget.h"

namespace raziz::ui::win32 {
namespace {

std::optional<Key> KeyOf(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_TAB: return Key::kTab;
    case VK_RETURN: return Key::kEnter;
    case VK_ESCAPE: return Key::kEscape;
    case VK_F6: return Key::kF6;
    case VK_UP: return Key::kUp;
    case VK_DOWN: return Key::kDown;
    case VK_LEFT: return Key::kLeft;
    case VK_RIGHT: return Key::kRight;
    case VK_PRIOR: return Key::kPageUp;
    case VK_NEXT: return Key::kPageDown;
    case VK_HOME: return Key::kHome;
    case VK_END: return Key::kEnd;
    default: return std::nullopt;
  }
}

// A letter's or digit's virtual key is already its character.
int HotKeyOf(WPARAM virtual_key) {
  if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9')) {
    return static_cast<int>(virtual_key);
  }
  // The virtual keys F1 to F24 are consecutive, so VK_F6 becomes hot_key::kF1 + 5. Zero is kept
  // for "no hot key".
  if (virtual_key >= VK_F1 && virtual_key <= VK_F24) return hot_key::kF1 + static_cast<int>(virtual_key - VK_F1);
  return 0;
}

int HeldModifiers() {
  // A held key sets the sign bit, hence the tests for a negative value.
  return (GetKeyState(VK_SHIFT) < 0 ? hot_key::kShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? hot_key::kControl : 0) |
         (GetKeyState(VK_MENU) < 0 ? hot_key::kAlt : 0);
}

}  // namespace

bool OfferKeyToCore(const MSG& msg) {
  // Alt combinations come as system keys.
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    if (const int hot = HotKeyOf(msg.wParam); hot != 0) {
      TWindowsGadget* gadget = GadgetAt(msg.hwnd);
      TGadget* window = gadget ? gadget->window() : nullptr;
      if (window && input::HotKeyPressed(window, hot, HeldModifiers())) return true;
    }
  }
  // System keys stop here, while a key such as F6 that no hot key consumed goes on to KeyOf.
  if (msg.message != WM_KEYDOWN) return false;
  const std::optional<Key> key = KeyOf(msg.wParam);
  if (!key) return false;
  // Combinations with Ctrl or Alt stay the native widget's (Ctrl+Home in a field, say).
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  TWindowsGadget* gadget = GadgetAt(msg.hwnd);
  if (!gadget) return false;
  TGadget* window = gadget->window();
  if (!window) return false;
  return input::KeyPressed(window, *key, GetKeyState(VK_SHIFT) < 0);
}

}  // namespace raziz::ui::win32
