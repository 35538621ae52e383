// The operations every gadget shares: text, colours, image, check mark, state and handles.

#include <algorithm>

#include "ui/widgets/core/core.h"

namespace raziz::ui {

namespace {

std::uint8_t Component(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// A byte position cut back to the text's length and to the start of a UTF-8 character, so a driver never
// receives a caret inside a character.
int CutToText(int position, const std::string& text) {
  // The clamp makes a negative or overlong position legal before any byte is read. The loop then
  // steps back over UTF-8 continuation bytes (10xxxxxx): in "aé", bytes 61 C3 A9, position 2 falls
  // on A9 and becomes 1. A position equal to the length is already a boundary and stays.
  auto p = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(text.size())));
  while (p > 0 && p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) --p;
  return static_cast<int>(p);
}

bool HoldsText(int kind) { return kind == kTextField || kind == kTextArea; }

}  // namespace

// For a menu item the style argument doubles as its tag; the const copy holds even if the public
// style field is changed later.
TGadget::TGadget(int kind, int style_bits) : style(style_bits), kind_(kind), tag_(kind == kMenuItem ? style_bits : 0) {}

TGadget::~TGadget() = default;

std::intptr_t TGadget::Query(int which) {
  if (!alive_ || (which != kOwnWindow && which != kClientWindow)) return 0;
  return NativeHandle(static_cast<WindowHandle>(which));
}

void TGadget::CleanUp() { Core::Destroy(this); }

void TGadget::Activate(int /*how*/) {
  if (!alive_) return;
  if (kind_ == kWindow) {
    Core::ActivateWithFirstTabStop(this);
    return;
  }
  TGadget* win = window();
  // A control created without a container never gets raises_events_, so it stops here.
  if (!win || !raises_events_) return;
  // This must come before SetFocus: a window that becomes active here has its focus_ reset to
  // null, which would undo a focus given earlier.
  Core::BecomeActive(win, true);
  if (Core::IsTabStop(this) || kind_ == kPanel || kind_ == kTextArea) Core::SetFocus(win, this, false);
}

int TGadget::State() {
  int state = 0;
  // Only the window itself is listed as hidden; a control inside a hidden window does not report
  // kHidden.
  if (detail::Layer().hidden_windows.count(this)) state |= kHidden;
  if (check_ == 1) state |= kChecked;
  if (check_ == -1) state |= kChecked | kIndeterminate;
  return state;
}

void TGadget::SetText(std::string_view new_text) {
  if (!alive_) return;
  text_ = new_text;
  if (kind_ == kMenuItem) name = text_;
  NativeText();
  if (HoldsText(kind_)) {
    // The old offsets may lie past the new text: a caret at 5 in "hello" becomes 2 once the text
    // is "hi". NativeText has run by now, so the driver gets offsets that fit the text it was just
    // told of.
    selection_start_ = CutToText(selection_start_, text_);
    selection_end_ = CutToText(selection_end_, text_);
    NativeSelection();
  }
}

std::string TGadget::GetText() { return text_; }

void TGadget::SetColor(int red, int green, int blue) {
  if (!alive_) return;
  color_ = Rgb{Component(red), Component(green), Component(blue)};
  has_color_ = true;
  NativePaint();
}

void TGadget::SetTextColor(int red, int green, int blue) {
  if (!alive_) return;
  text_color_ = Rgb{Component(red), Component(green), Component(blue)};
  has_text_color_ = true;
  NativePaint();
}

void TGadget::SetPixmap(std::shared_ptr<const TPixmap> pixmap, int flags) {
  if (!alive_) return;
  pixmap_ = std::move(pixmap);  // the previous image goes once no painter holds it
  pixmap_flags_ = flags;
  NativePaint();
}

void TGadget::SetSelected(int state) {
  if (!alive_) return;
  // Any value other than 0 and -1 counts as checked, so 2 is stored as 1.
  check_ = state == 0 ? 0 : state == -1 ? -1 : 1;
  NativeCheck();
}

void TGadget::SetAccessibleName(std::string_view accessible_name) {
  if (!alive_) return;
  accessible_name_ = accessible_name;
  NativeAccessibleName();
}

void TGadget::Withdraw() { Core::HideWindow(this); }

TGadget* TGadget::window() {
  TGadget* g = this;
  while (g && g->kind_ != kWindow) g = g->parent;
  return g;
}

int ButtonState(TGadget* button) {
  if (!button) return 0;
  const int state = button->State();
  // Tested first because State sets kChecked along with kIndeterminate.
  if (state & kIndeterminate) return -1;
  if (state & kChecked) return 1;
  return 0;
}

void SetGadgetColor(TGadget* gadget, int red, int green, int blue, int target) {
  if (!gadget) return;
  if (target == kBackgroundColor) {
    gadget->SetColor(red, green, blue);
  } else {
    gadget->SetTextColor(red, green, blue);
  }
}

void Core::Raise(int id, TGadget* source, int data, int x, int y) {
  // A null source skips the check, so an event tied to no gadget still reaches the queue.
  if (source && !RaisesEvents(source)) return;
  TEvent event;
  event.id = id;
  event.source = source;
  event.data = data;
  event.x = x;
  event.y = y;
  Emit(event);
}

}  // namespace raziz::ui
