/*
 * Each native call from the core copies the gadget's current state into its Peer, which tests read
 * as the screen. Showing a gadget also paints it and the visible gadgets inside it, and windows
 * additionally keep the driver's record of the active window up to date. Menu bars are rebuilt
 * from the item tree into a separate list of entries, so later changes to the tree show only after
 * another rebuild.
 */
#include "ui/widgets/headless/headless_gadgets.h"

#include "ui/widgets/core/geometry.h"

namespace raziz::ui::headless {

void HeadlessGadget::NativeCreate() {
  peer.handle = driver_.NewHandle();
  peer.client_handle = kind() == kWindow || IsGroupPanel(*this) ? driver_.NewHandle() : peer.handle;
}

void HeadlessGadget::NativeText() {
  peer.text = text();
  // An accessible name set by the program wins; without one the visible text serves as the name
  // and follows it.
  if (accessible_name().empty()) peer.accessible_name = text();
}

void HeadlessGadget::NativeGeometry() { peer.rect = kind() == kWindow ? PlacedRect(*this) : RectInWindow(*this); }

void HeadlessGadget::NativeAccessibleState() {
  peer.accessible_pressed = accessible_pressed();
  if (kind() == kSlider) peer.accessible_value = accessible_value();
}

void HeadlessGadget::NativeShow() {
  peer.visible = true;
  Repaint(*this);
}

void HeadlessGadget::NativeDestroy() {
  peer.destroyed = true;
  peer.visible = false;
  driver_.NativeDestroyed(this);
}

void HeadlessGadget::Repaint(TGadget& gadget) {
  auto* native = dynamic_cast<HeadlessGadget*>(&gadget);
  // An invisible gadget ends the walk here, so gadgets inside a hidden container are not painted
  // or counted either.
  if (!native || !native->peer.visible) return;
  if (gadget.kind() == kPanel) {
    native->peer.face = ComposePanel(gadget);
  } else if (ShowsContainerFace(gadget)) {
    native->peer.face = ComposeBackdrop(gadget);
  }
  ++native->peer.paint_count;
  for (TGadget* kid : gadget.kids) Repaint(*kid);
}

void HeadlessWindow::NativeShow() {
  HeadlessGadget::NativeShow();
  driver_.NativeActiveWindow(this);
}

void HeadlessWindow::NativeHide() {
  peer.visible = false;
  ++peer.withdrawals;
  // A platform gives the front to no window of the program's when its active one leaves the screen.
  if (driver_.ActiveWindow() == this) driver_.NativeActiveWindow(nullptr);
}

void HeadlessWindow::NativeDestroy() {
  peer.menu_bar.clear();
  HeadlessGadget::NativeDestroy();
}

namespace {

// Returns false when an item's parent has no native menu, as when the platform is out of resources.
bool BuildEntries(const TGadget& parent, std::vector<MenuEntry>& entries, bool fail) {
  for (TGadget* item : parent.kids) {
    // The failure is met at the first item, so a menu without items still builds.
    if (fail) return false;
    MenuEntry entry;
    entry.text = item->name;
    entry.tag = item->tag();
    entry.item = item;
    if (!BuildEntries(*item, entry.children, fail)) return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

bool HeadlessWindow::NativeMenuBar() {
  // The old menus are discarded whatever happens next.
  peer.menu_bar.clear();
  ++peer.menu_bar_builds;
  const TGadget* root = menu_root();
  if (!root) return true;
  std::vector<MenuEntry> bar;
  if (!BuildEntries(*root, bar, driver_.menu_bars_fail())) return false;
  // The bar is installed only once the whole tree is built; a failed build leaves it empty, not
  // partial.
  peer.menu_bar = std::move(bar);
  return true;
}

void HeadlessTextBox::NativeSelection() {
  peer.selection_start = selection_start();
  peer.selection_end = selection_end();
}

void HeadlessSlider::NativeSlider() {
  peer.slider_min = slider_min();
  peer.slider_max = slider_max();
  peer.slider_position = slider_position();
  peer.ticks = SliderShowsTicks(*this);
  peer.accessible_value = accessible_value();
}

void HeadlessSlider::NativeGeometry() {
  HeadlessGadget::NativeGeometry();
  NativeSlider();
}

}  // namespace raziz::ui::headless
