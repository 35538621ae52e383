// The scripted user's steps, and what the native widgets do with them before they tell the core.

#include <algorithm>

#include "ui/widgets/headless/headless_driver.h"
#include "ui/widgets/headless/headless_gadgets.h"

namespace raziz::ui::headless {

namespace {

// The cast is unchecked: the gadget must be a HeadlessGadget.
Peer& NativePeer(TGadget* g) { return static_cast<HeadlessGadget*>(g)->peer; }

// The gadget a step names, or null (and a note) when the platform could not reach it.
TGadget* Reach(THeadlessDriver& d, const Target& t, const char* action) {
  // A lookup by text that finds nothing throws TargetMissing from here, out of the step being
  // handled. A gadget that exists but is dead or hidden only leaves a note, and the step does
  // nothing more.
  TGadget* g = t.Resolve();
  if (!g->alive() || !d.PeerOf(g).visible) {
    d.Ignored(std::string(action) + ": " + t.Describe() + " is not on screen");
    return nullptr;
  }
  return g;
}

// The window a key step names, or null (and a note) when it is not the one the keyboard reaches.
TGadget* ReachKeyboard(THeadlessDriver& d, const Target& window, const char* action) {
  TGadget* w = Reach(d, window, action);
  // A null window was already noted by Reach, so a dropped key leaves a single note.
  if (w && d.ActiveWindow() != w) {
    d.Ignored(std::string(action) + ": keys go to the active window, not " + window.Describe());
    return nullptr;
  }
  return w;
}

// A click inside a window that is not the active one activates it first.
void BringToFront(THeadlessDriver& d, TGadget* g) {
  TGadget* w = g->window();
  if (!w || d.ActiveWindow() == w) return;
  // The driver's record changes before the core is told, so code run by WindowActivated already
  // sees this window as the active one.
  d.NativeActiveWindow(w);
  input::WindowActivated(w);
}

void GiveFocus(THeadlessDriver& d, TGadget* g) {
  BringToFront(d, g);
  // The focus is compared after the activation, so a focus that moved during it counts. A gadget
  // that already holds the focus gets no second FocusGained.
  if (d.NativeFocus() == g) return;
  d.NativeFocusMoved(g);
  input::FocusGained(g);
}

bool IsTextBox(const TGadget* g) { return g->kind() == kTextField || g->kind() == kTextArea; }

// Offsets count bytes of UTF-8. Bytes of the form 10xxxxxx continue a character and are stepped
// over: in "aé" (61 C3 A9), going back from 3 passes A9 at 2 and stops at C3, offset 1.
std::size_t PreviousCharacter(const std::string& s, std::size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The counterpart going forward: in "aé", offset 1 moves to 2, finds the continuation byte A9 and
// ends at 3, the size. At or past the end it returns the size.
std::size_t NextCharacter(const std::string& s, std::size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// The user clicks into a text box that lacks the focus: after its last character.
void FocusTextBox(THeadlessDriver& d, TGadget* g) {
  // A box that already has the focus keeps its caret and selection, so successive typed characters
  // follow each other and a selection made by an earlier step is what the next one replaces.
  if (d.NativeFocus() == g) return;
  GiveFocus(d, g);
  Peer& p = NativePeer(g);
  const int end = static_cast<int>(p.text.size());
  p.selection_start = p.selection_end = end;
  input::SelectionChanged(g, end, end);
}

// Replaces the native selection with `insert` (or erases one character before the caret for "\b").
void EditText(TGadget* g, std::string_view insert) {
  Peer& p = NativePeer(g);
  // The selection may run backwards, since select() does not order its ends. It may also reach
  // past the text, because NativeText replaces the text without touching the selection, so both
  // ends are ordered and then cut to the size.
  std::size_t from = static_cast<std::size_t>(std::min(p.selection_start, p.selection_end));
  std::size_t to = static_cast<std::size_t>(std::max(p.selection_start, p.selection_end));
  from = std::min(from, p.text.size());
  to = std::min(to, p.text.size());
  std::string text = p.text;
  std::size_t caret;
  if (insert == "\b") {
    // Without a selection, backspace takes one whole character: in "café" (5 bytes) with the caret
    // at 5, from becomes 3, two bytes go and "caf" is left with the caret at 3. At offset 0
    // nothing is erased. With a selection, just the selection goes.
    if (from == to) from = PreviousCharacter(text, from);
    text.erase(from, to - from);
    caret = from;
  } else {
    text.replace(from, to - from, insert);
    caret = from + insert.size();
  }
  // An edit that leaves the text as it was, such as backspace at the start, is not reported to the
  // core.
  if (text == p.text) return;
  // The peer is updated before the core hears of the edit, so whatever the core writes back to the
  // peer while handling it is not overwritten. The core is given the local copy, which stays
  // intact meanwhile.
  p.text = text;
  p.selection_start = p.selection_end = static_cast<int>(caret);
  input::TextEdited(g, text, p.selection_start, p.selection_end);
}

// A key the core left to the focused native widget.
void NativeKey(THeadlessDriver& d, Key key) {
  TGadget* g = d.NativeFocus();
  if (!g || !IsTextBox(g)) return;
  Peer& p = NativePeer(g);
  // Movement starts from the end of the selection and collapses it: with 2 to 5 selected in plain
  // ASCII text, Left puts the caret at 4.
  std::size_t caret = static_cast<std::size_t>(p.selection_end);
  switch (key) {
    case Key::kLeft: caret = PreviousCharacter(p.text, caret); break;
    case Key::kRight: caret = NextCharacter(p.text, caret); break;
    case Key::kHome: caret = 0; break;
    case Key::kEnd: caret = p.text.size(); break;
    case Key::kEnter:
      // Only a text area takes Enter as a line break. EditText reports the change itself, hence
      // the return instead of the selection report below.
      if (g->kind() == kTextArea) EditText(g, "\r");
      return;
    default: return;
  }
  p.selection_start = p.selection_end = static_cast<int>(caret);
  input::SelectionChanged(g, p.selection_start, p.selection_end);
}

// Searches the bar as last built, drop-downs included, and not the live item tree. An item added
// since then cannot be chosen, nor can any item after a failed build, which leaves the bar empty.
bool InMenuBar(const std::vector<MenuEntry>& entries, const TGadget* item) {
  for (const MenuEntry& e : entries) {
    if (e.item == item || InMenuBar(e.children, item)) return true;
  }
  return false;
}

void ChooseMenu(THeadlessDriver& d, TGadget* item) {
  TGadget* w = item->window();
  if (!w || !InMenuBar(d.PeerOf(w).menu_bar, item)) {
    d.Ignored("choose_menu: \"" + item->name + "\" is not in a menu bar");
    return;
  }
  BringToFront(d, w);
  input::MenuChosen(item);
}

void MoveThumb(TGadget* g, int position) {
  Peer& p = NativePeer(g);
  // The thumb stops at the ends of the range: with 0 to 10, a drag to 15 reports 10. std::clamp
  // needs slider_min to be no greater than slider_max.
  p.slider_position = std::clamp(position, p.slider_min, p.slider_max);
  // Sent even when the position is unchanged, which the release at the end of a drag relies on.
  input::SliderMoved(g, p.slider_position);
}

}  // namespace

void User::click(Target t) {
  THeadlessDriver& d = driver_;
  // The target is captured by value and resolved inside the message, so a lookup by text sees the
  // gadgets that exist when the step is handled, not when it was queued.
  d.Script({[&d, t] {
             TGadget* g = Reach(d, t, "click");
             if (!g) return;
             switch (g->kind()) {
               case kWindow: BringToFront(d, g); break;  // its empty client area: the focus stays
               case kButton:
                 // The focus moves first, so the core handles FocusGained before Clicked.
                 GiveFocus(d, g);
                 input::Clicked(g);
                 break;
               case kMenuItem: ChooseMenu(d, g); break;
               case kTextField:
               case kTextArea: FocusTextBox(d, g); break;
               case kLabel:  // a label lets the click through to its container
                 // Only a panel directly around the label takes the focus; in any other container
                 // the click merely activates the window.
                 if (g->parent && g->parent->kind() == kPanel) {
                   GiveFocus(d, g->parent);
                 } else {
                   BringToFront(d, g);
                 }
                 break;
               // The remaining kinds, panels among them, only take the focus.
               default: GiveFocus(d, g); break;
             }
           }},
           t.pinned());
}

void User::click_panel(Target panel) { click(panel); }

void User::type(Target field, std::string_view text) {
  THeadlessDriver& d = driver_;
  for (std::size_t at = 0; at < text.size();) {
    // The text is cut at character boundaries, never inside a UTF-8 sequence: "é!" becomes two
    // steps, bytes 0 to 2 and 2 to 3. A '\b' is a one-byte step that EditText treats as backspace.
    const std::size_t next = NextCharacter(std::string(text), at);
    std::string character(text.substr(at, next - at));
    // Each character owns its copy, as the caller's view may be gone by the time the step runs.
    // The field is checked anew each time, so if it is hidden halfway the remaining characters are
    // noted as ignored.
    d.Script({[&d, field, character] {
               TGadget* g = Reach(d, field, "type");
               if (!g || !IsTextBox(g)) return;
               FocusTextBox(d, g);
               EditText(g, character);
             }},
             field.pinned());
    at = next;
  }
}

void User::set_text_by_user(Target field, std::string_view text) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, field, s = std::string(text)] {
             TGadget* g = Reach(d, field, "set_text_by_user");
             if (!g || !IsTextBox(g)) return;
             FocusTextBox(d, g);
             Peer& p = NativePeer(g);
             // Selecting everything is done in the peer alone; the core hears only of the
             // replacement. An empty string clears the box.
             p.selection_start = 0;
             p.selection_end = static_cast<int>(p.text.size());
             EditText(g, s);
           }},
           field.pinned());
}

void User::select(Target field, int start, int end) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, field, start, end] {
             TGadget* g = Reach(d, field, "select");
             if (!g || !IsTextBox(g)) return;
             FocusTextBox(d, g);
             Peer& p = NativePeer(g);
             const int size = static_cast<int>(p.text.size());
             // Clamped against the text as it stands when the step runs: in "hello", a request for
             // 3 to 99 selects 3 to 5. A start greater than the end is kept as given.
             p.selection_start = std::clamp(start, 0, size);
             p.selection_end = std::clamp(end, 0, size);
             input::SelectionChanged(g, p.selection_start, p.selection_end);
           }},
           field.pinned());
}

void User::right_click(Target area, int x, int y) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, area, x, y] {
             TGadget* g = Reach(d, area, "right_click");
             if (!g) return;
             // The window comes forward but the focus is not moved; the coordinates go to the core
             // unchanged.
             BringToFront(d, g);
             input::ContextMenu(g, x, y);
           }},
           area.pinned());
}

void User::key(Target window, Key key, bool shift) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window, key, shift] {
             TGadget* w = ReachKeyboard(d, window, "key");
             // The core has the first say, and only a key it does not take reaches the focused
             // widget. NativeKey is not told of shift, so the arrows move the caret without
             // extending a selection.
             if (w && !input::KeyPressed(w, key, shift)) NativeKey(d, key);
           }},
           window.pinned());
}

void User::key_combination(Target window, int key, int modifiers) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window, key, modifiers] {
             TGadget* w = ReachKeyboard(d, window, "key_combination");
             if (!w || input::HotKeyPressed(w, key, modifiers)) return;
             TGadget* g = d.NativeFocus();
             // Only ASCII letters and digits count as characters, and the code is inserted as
             // given: 'A' types "A" with or without shift. The text goes to the box that has the
             // focus; unlike type(), nothing is focused first.
             const bool character =
                 (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
             if (!g || !IsTextBox(g) || !character || (modifiers & (hot_key::kControl | hot_key::kAlt))) return;
             EditText(g, std::string(1, static_cast<char>(key)));
           }},
           window.pinned());
}

void User::drag_slider(Target slider, std::initializer_list<int> positions) {
  drag_slider(std::move(slider), std::vector<int>(positions));
}

void User::drag_slider(Target slider, const std::vector<int>& positions) {
  THeadlessDriver& d = driver_;
  std::vector<THeadlessDriver::Message> step;
  // The whole drag is one step of several messages: focus, one move for each position, then the
  // release. Positions 3 and 7 give four messages: focus, 3, 7 and 7 again. Only this first one
  // uses Reach, so an unreachable slider is noted once.
  step.emplace_back([&d, slider] {
    if (TGadget* g = Reach(d, slider, "drag_slider"); g && g->kind() == kSlider) GiveFocus(d, g);
  });
  for (int p : positions) {
    step.emplace_back([slider, p] {
      // Resolved again for each message, because the program may have destroyed the slider while
      // handling an earlier move; the rest of the drag then passes silently.
      if (TGadget* g = slider.Resolve(); g->alive() && g->kind() == kSlider) MoveThumb(g, p);
    });
  }
  // Letting go of the thumb notifies once more where it stands.
  step.emplace_back([&d, slider] {
    // The position is read when the release is handled, so if the program moved the thumb during
    // the drag, the new place is reported.
    if (TGadget* g = slider.Resolve(); g->alive() && g->kind() == kSlider) MoveThumb(g, d.PeerOf(g).slider_position);
  });
  d.Script(std::move(step), slider.pinned());
}

// With no positions only the focus and the release remain, so the core gets one SliderMoved
// carrying the current position.
void User::touch_thumb(Target slider) { drag_slider(std::move(slider), std::vector<int>{}); }

void User::set_accessible_value(Target slider, double value) {
  THeadlessDriver& d = driver_;
  d.Script({[slider, value] {
             // A screen reader acts without the mouse or keyboard, so the slider need not be
             // visible, and neither the focus nor the active window changes. The value is passed
             // on without conversion or clamping.
             if (TGadget* g = slider.Resolve(); g->alive() && g->kind() == kSlider)
               input::AccessibleValueAsked(g, value);
           }},
           slider.pinned());
}

void User::choose_menu(Target item) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, item] {
             // Reach is not used, so the item's own visibility is not asked about; ChooseMenu
             // decides by whether the window's bar holds it.
             TGadget* g = item.Resolve();
             if (g->alive() && g->kind() == kMenuItem) ChooseMenu(d, g);
           }},
           item.pinned());
}

void User::close(Target window) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window] {
             // This only passes on the request; the peer stays as it is unless the core hides or
             // destroys the window in response.
             if (TGadget* w = Reach(d, window, "close")) input::CloseAsked(w);
           }},
           window.pinned());
}

void User::move(Target window, int x, int y) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window, x, y] {
             TGadget* w = Reach(d, window, "move");
             if (!w) return;
             // The window has already moved by the time the core is told, so the peer's rectangle
             // changes first.
             NativePeer(w).rect.x = x;
             NativePeer(w).rect.y = y;
             input::WindowMoved(w, x, y);
           }},
           window.pinned());
}

void User::resize(Target window, int width, int height) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window, width, height] {
             TGadget* w = Reach(d, window, "resize");
             if (!w) return;
             // As in move, the peer takes the new size before the core hears of it, and no limits
             // are applied here.
             NativePeer(w).rect.width = width;
             NativePeer(w).rect.height = height;
             input::WindowSized(w, width, height);
           }},
           window.pinned());
}

void User::activate(Target window) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window] {
             if (TGadget* w = Reach(d, window, "activate")) BringToFront(d, w);
           }},
           window.pinned());
}

void User::switch_away() {
  THeadlessDriver& d = driver_;
  d.Script({[&d] {
             // With no active window and no focus, later key steps are dropped until a window is
             // activated again. Both records are cleared before the core is told.
             d.NativeActiveWindow(nullptr);
             d.NativeFocusMoved(nullptr);
             input::AppSuspended();
           }},
           nullptr);
}

void User::come_back(Target window) {
  THeadlessDriver& d = driver_;
  d.Script({[&d, window] {
             TGadget* w = Reach(d, window, "come_back");
             // The program resumes even if the named window is hidden, and before that window is
             // activated. The focus cleared by switch_away is not restored here.
             input::AppResumed();
             if (w) BringToFront(d, w);
           }},
           window.pinned());
}

}  // namespace raziz::ui::headless
