/*
 * Ties a GTK text view inside a scroller to the core's text gadget. The core's text has "\r" line
 * ends and byte positions, while the buffer has "\n" and character positions, so text passes
 * through to_lines on its way in and from_lines on its way out. Edits and caret moves travel up
 * from the buffer's signal handlers, which read the buffer afresh. NativeText travels down with
 * the handlers in reports_ blocked, so the program's own change is not reported as an edit.
 * NativeCreate must come first, since it sets view_ and buffer_.
 */
#include <string>

#include "ui/widgets/core/input.h"
#include "ui/widgets/core/styles.h"
#include "ui/widgets/gtk/gtk_controls.h"
#include "ui/widgets/gtk/gtk_signal_block.h"
#include "ui/widgets/gtk/gtk_utf8_offsets.h"

namespace raziz::ui::gtk {

namespace {

// A carriage return starts a line, as does a CR LF pair; GTK's buffer knows only "\n".
std::string to_lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The LF of a pair is skipped, or one line end would become two: "a\r\nb\rc" gives
      // "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One byte replaces one byte, so positions in the result and in the buffer's own text agree.
std::string from_lines(std::string text) {
  for (char& c : text)
    if (c == '\n') c = '\r';
  return text;
}

// `text` must be the buffer's present contents, as the marks' character offsets are turned into
// bytes by walking it. `start` is the fixed end and `end` the caret, so a selection made backwards
// has start > end. In "é\rb", marks at characters 1 and 3 give bytes 2 and 4.
void selection_of(GtkTextBuffer* buffer, const std::string& text, int& start, int& end) {
  GtkTextIter ins, bound;
  gtk_text_buffer_get_iter_at_mark(buffer, &bound, gtk_text_buffer_get_selection_bound(buffer));
  gtk_text_buffer_get_iter_at_mark(buffer, &ins, gtk_text_buffer_get_insert(buffer));
  start = chars_to_bytes(text, gtk_text_iter_get_offset(&bound));
  end = chars_to_bytes(text, gtk_text_iter_get_offset(&ins));
}

}  // namespace

std::string TGtkTextArea::Contents() const {
  GtkTextIter a, b;
  gtk_text_buffer_get_bounds(buffer_, &a, &b);
  // GTK hands over a newly allocated string; from_lines works on a copy, so it can be freed before
  // returning.
  gchar* t = gtk_text_buffer_get_text(buffer_, &a, &b, FALSE);
  std::string s = from_lines(t);
  g_free(t);
  return s;
}

void TGtkTextArea::NativeCreate() {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  view_ = gtk_text_view_new();
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), WrapsLines(*this) ? GTK_WRAP_WORD : GTK_WRAP_NONE);
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), !IsReadOnly(*this));
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view_), 2);
  buffer_ = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
  gtk_container_add(GTK_CONTAINER(scroller), view_);
  gtk_widget_show(view_);
  gtk_style_context_add_class(gtk_widget_get_style_context(scroller), "raziz");
  // The scroller, not the text view, is handed over as the gadget's widget, so the handlers below
  // are connected to view_ and buffer_ by name.
  Adopt(scroller);

  ConnectTo(view_, "focus-in-event", to_callback([](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
              static_cast<TGtkTextArea*>(self)->ReportFocusIn();
              // FALSE lets the text view go on to handle the focus itself.
              return FALSE;
            }));
  // Only the two buffer handlers go into reports_; focus and right clicks are not blocked while
  // NativeText runs.
  reports_.push_back(ConnectTo(buffer_, "changed", to_callback([](GtkTextBuffer* b, gpointer self) {
                                 auto* area = static_cast<TGtkTextArea*>(self);
                                 if (!area->raises_events()) return;
                                 const std::string text = area->Contents();
                                 int start = 0, end = 0;
                                 selection_of(b, text, start, end);
                                 input::TextEdited(area, text, start, end);
                               })));
  reports_.push_back(
      ConnectTo(buffer_, "mark-set", to_callback([](GtkTextBuffer* b, GtkTextIter*, GtkTextMark* mark, gpointer self) {
                  auto* area = static_cast<TGtkTextArea*>(self);
                  if (!area->raises_events()) return;
                  // GTK emits "mark-set" for any mark in the buffer, and only these two bound the
                  // selection.
                  if (mark != gtk_text_buffer_get_insert(b) && mark != gtk_text_buffer_get_selection_bound(b)) return;
                  int start = 0, end = 0;
                  selection_of(b, area->Contents(), start, end);
                  // One user action can set both marks and so arrive here twice; a signal that
                  // leaves the known selection as it was is dropped.
                  if (start != area->selection_start() || end != area->selection_end())
                    input::SelectionChanged(area, start, end);
                })));
  // A right click is reported, and GTK's own context menu stays closed.
  ConnectTo(view_, "button-press-event", to_callback([](GtkWidget* v, GdkEventButton* e, gpointer self) -> gboolean {
              auto* area = static_cast<TGtkTextArea*>(self);
              if (e->type != GDK_BUTTON_PRESS || e->button != 3) return FALSE;
              if (area->raises_events()) {
                int x = 0, y = 0;
                // The press is measured from the text view, but the point reported is relative to
                // widget_.
                gtk_widget_translate_coordinates(v, area->widget_, static_cast<int>(e->x), static_cast<int>(e->y), &x,
                                                 &y);
                input::ContextMenu(area, x, y);
              }
              // Returned even when events are not raised, so GTK's menu stays closed then too.
              return TRUE;
            }));
}

void TGtkTextArea::NativeText() {
  // Covers both calls below: setting the text emits "changed", and placing the cursor emits
  // "mark-set".
  SignalBlock quiet(buffer_, reports_);
  const std::string lines = to_lines(text());
  gtk_text_buffer_set_text(buffer_, lines.c_str(), static_cast<int>(lines.size()));
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(buffer_, &start);
  // Replacing the text leaves the cursor after the last character; this brings it back to the top.
  gtk_text_buffer_place_cursor(buffer_, &start);
}

void TGtkTextArea::NativeFocus() {
  // The flag is up only during the grab, so a focus handler running inside that call can tell the
  // program's move from the user's.
  program_focus = true;
  gtk_widget_grab_focus(view_);
  program_focus = false;
}

}  // namespace raziz::ui::gtk
