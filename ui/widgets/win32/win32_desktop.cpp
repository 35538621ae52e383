/*
 * Answers every handle request for the desktop gadget with the system's desktop window.
 */
#include "ui/widgets/win32/win32_controls.h"

namespace raziz::ui::win32 {

std::intptr_t TWindowsDesktop::NativeHandle(WindowHandle /*which*/) {
  return reinterpret_cast<std::intptr_t>(GetDesktopWindow());
}

}  // namespace raziz::ui::win32
