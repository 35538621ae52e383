/*
 * Ties a GTK entry to the core's single-line text gadget. The entry's signals carry the user's
 * edits and caret moves up to the core as byte positions, and NativeText and NativeSelection carry
 * the core's text and selection down as character positions. The downward calls block the handlers
 * kept in reports_, so what the program sets is not reported back as typing.
 */
#include <string>

#include "ui/widgets/core/input.h"
#include "ui/widgets/core/styles.h"
#include "ui/widgets/gtk/gtk_controls.h"
#include "ui/widgets/gtk/gtk_signal_block.h"
#include "ui/widgets/gtk/gtk_utf8_offsets.h"

namespace raziz::ui::gtk {

namespace {

// Gives the fixed end in `start` and the caret in `end`, in bytes. In "éab" with characters 1 to 3
// selected and the caret at 1, start is 4 and end is 2.
void report_selection(GtkEntry* entry, int& start, int& end) {
  const std::string text = gtk_entry_get_text(entry);
  int from = 0, to = 0;
  const int caret = gtk_editable_get_position(GTK_EDITABLE(entry));
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &from, &to)) {
    // The caret is the end of the selection that moves; GTK reports the bounds in order.
    start = chars_to_bytes(text, caret == from ? to : from);
    end = chars_to_bytes(text, caret);
  } else {
    // With nothing selected, both ends sit at the caret.
    start = end = chars_to_bytes(text, caret);
  }
}

}  // namespace

void TGtkTextField::NativeCreate() {
  GtkWidget* entry = gtk_entry_new();
  // Keeps the entry's own wish for width small, so that it can be laid out narrower than GTK's
  // default.
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
  gtk_entry_set_has_frame(GTK_ENTRY(entry), TRUE);
  // Only the display is masked; gtk_entry_get_text still returns what was typed.
  if (HidesTypedText(*this)) gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(entry), "raziz");
  Adopt(entry);
  reports_.push_back(Connect("changed", to_callback([](GtkEditable* e, gpointer self) {
                               auto* f = static_cast<TGtkTextField*>(self);
                               if (!f->raises_events()) return;
                               int start = 0, end = 0;
                               report_selection(GTK_ENTRY(e), start, end);
                               input::TextEdited(f, gtk_entry_get_text(GTK_ENTRY(e)), start, end);
                             })));
  auto selection_moved = to_callback([](GObject* e, GParamSpec*, gpointer self) {
    auto* f = static_cast<TGtkTextField*>(self);
    if (!f->raises_events()) return;
    int start = 0, end = 0;
    report_selection(GTK_ENTRY(e), start, end);
    // Two properties share this handler, so one move may call it twice; a call that finds the
    // selection already known reports nothing.
    if (start != f->selection_start() || end != f->selection_end()) input::SelectionChanged(f, start, end);
  });
  reports_.push_back(Connect("notify::cursor-position", selection_moved));
  reports_.push_back(Connect("notify::selection-bound", selection_moved));
}

void TGtkTextField::NativeText() {
  SignalBlock quiet(widget_, reports_);
  gtk_entry_set_text(GTK_ENTRY(widget_), text().c_str());
  // Setting the text resets GTK's caret, so the core's selection is put back under the same block.
  ApplySelection();
}

void TGtkTextField::NativeSelection() {
  SignalBlock quiet(widget_, reports_);
  ApplySelection();
}

// Callers hold the SignalBlock. The entry must already show text(), because the byte positions are
// converted against that string.
void TGtkTextField::ApplySelection() {
  const std::string& t = text();
  // select_region puts the caret at its second argument.
  gtk_editable_select_region(GTK_EDITABLE(widget_), bytes_to_chars(t, selection_start()),
                             bytes_to_chars(t, selection_end()));
}

}  // namespace raziz::ui::gtk
