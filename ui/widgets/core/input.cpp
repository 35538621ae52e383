// What a driver reports the user did. Input naming a gadget that was cleaned up, or that is still being
// created, is ignored: no event names it.

#include "ui/widgets/core/core.h"
#include "ui/widgets/core/layout_scale.h"

namespace raziz::ui::input {

void ContextMenu(TGadget* area, int x, int y) {
  // The point goes out as the driver gave it, not turned into layout units as in WindowMoved.
  if (Core::RaisesEvents(area) && area->kind() == kTextArea) Core::Raise(kGadgetMenu, area, 0, x, y);
}

void FocusGained(TGadget* gadget) {
  if (!Core::RaisesEvents(gadget) || gadget->kind() == kLabel || gadget->kind() == kMenuItem) return;
  TGadget* window = gadget->window();
  if (!window) return;
  // The window becomes active before the focus moves inside it, so a click on a control in another
  // window handles both, in that order.
  Core::BecomeActive(window, false);
  Core::SetFocus(window, gadget, false);
}

void CloseAsked(TGadget* window) {
  if (Core::RaisesEvents(window) && window->kind() == kWindow) Core::Raise(kWindowClose, window);
}

void MenuChosen(TGadget* item) {
  if (Core::IsMenuCommand(item)) Core::Raise(kMenuAction, item, item->tag());
}

void WindowActivated(TGadget* window) {
  if (Core::RaisesEvents(window) && window->kind() == kWindow) Core::BecomeActive(window, false);
}

void AppSuspended() {
  // Deactivation runs before the suspend event is raised; AppResumed does not undo it, so a window
  // becomes active again only through a later report.
  Core::Deactivate();
  Core::Raise(kAppSuspend, nullptr);
}

void AppResumed() { Core::Raise(kAppResume, nullptr); }

void WindowMoved(TGadget* window, int x, int y) {
  if (!Core::RaisesEvents(window) || window->kind_ != kWindow) return;
  const LayoutScale scale = ScaleOf(*window);
  // Stored in units, so PlacedRect can scale it again: at factor 1.5, 150 pixels become 100 units.
  // The event carries the stored numbers.
  window->xpos = scale.Units(x);
  window->ypos = scale.Units(y);
  Core::Raise(kWindowMove, window, 0, window->xpos, window->ypos);
}

void WindowSized(TGadget* window, int width, int height) {
  if (!Core::RaisesEvents(window) || window->kind_ != kWindow) return;
  const LayoutScale scale = ScaleOf(*window);
  // A negative size from the platform counts as 0.
  window->width = width < 0 ? 0 : scale.Units(width);
  window->height = height < 0 ? 0 : scale.Units(height);
  Core::Raise(kWindowSize, window, 0, window->width, window->height);
}

}  // namespace raziz::ui::input
