#include "ui/widgets/gtk/gtk_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/widgets/core/geometry.h"
#include "ui/widgets/core/input.h"
#include "ui/widgets/core/layout_scale.h"
#include "ui/widgets/core/styles.h"
#include "ui/widgets/gtk/gtk_frame_extents.h"
#include "ui/widgets/gtk/gtk_menu.h"
#include "ui/widgets/gtk/gtk_place.h"

namespace raziz::ui::gtk {

namespace {

// What the window manager said its frame takes. The first window asks before it is mapped; should the
// answer come late, that window keeps the larger client area (GTK does not shrink a fixed-size window),
// and later windows are sized right.
std::optional<TGtkWindow::Extents> g_extents;

std::optional<Key> key_of(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab: return Key::kTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return Key::kEnter;
    case GDK_KEY_Escape: return Key::kEscape;
    case GDK_KEY_F6: return Key::kF6;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return Key::kUp;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return Key::kDown;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return Key::kLeft;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return Key::kRight;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return Key::kPageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return Key::kPageDown;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return Key::kHome;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return Key::kEnd;
    default: return std::nullopt;
  }
}

// The key as hot_key names it, read from the layout's level without Shift, so that Shift+1 is 1 with Shift
// (not "!") and a letter is the same key whatever its case; 0 for a key no binding can name.
int hot_key_of(const GdkEventKey& event) {
  guint keyval = event.keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  guint plain = 0;
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType(0), event.group, &plain,
                                          nullptr, nullptr, nullptr)) {
    keyval = plain;
  }
  keyval = gdk_keyval_to_upper(keyval);
  if ((keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) || (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)) {
    return static_cast<int>(keyval);
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return hot_key::kF1 + static_cast<int>(keyval - GDK_KEY_F1);
  return 0;
}

int hot_key_modifiers(guint mods) {
  return ((mods & GDK_SHIFT_MASK) ? hot_key::kShift : 0) | ((mods & GDK_CONTROL_MASK) ? hot_key::kControl : 0) |
         ((mods & GDK_MOD1_MASK) ? hot_key::kAlt : 0);
}

}  // namespace

void TGtkWindow::NativeCreate() {
  widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(widget_);
  gtk_window_set_resizable(GTK_WINDOW(widget_), IsResizable(*this));
  ReportScreen(*this, ScreenReading{.text_pixels = TextPixels()});
  gtk_widget_add_events(widget_, GDK_PROPERTY_CHANGE_MASK | GDK_STRUCTURE_MASK);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  menu_bar_ = gtk_menu_bar_new();
  client_ = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(client_), TRUE);
  place_ = place_new();
  gtk_container_add(GTK_CONTAINER(client_), place_);
  gtk_box_pack_start(GTK_BOX(box), menu_bar_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), client_, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(widget_), box);
  gtk_widget_show(box);
  gtk_widget_show(client_);
  gtk_widget_show(place_);

  Connect("delete-event", to_callback([](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
            auto* w = static_cast<TGtkWindow*>(self);
            if (w->raises_events()) input::CloseAsked(w);
            return TRUE;  // only CleanUp removes a window
          }));
  Connect("key-press-event", to_callback([](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
            return static_cast<TGtkWindow*>(self)->OnKeyPress(*e);
          }));
  Connect("focus-in-event", to_callback([](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
            auto* w = static_cast<TGtkWindow*>(self);
            if (!w->raises_events()) return FALSE;
            // A window just shown or re-activated has the focus on itself, not on the control GTK remembers.
            program_focus = true;
            gtk_window_set_focus(GTK_WINDOW(w->widget_), nullptr);
            program_focus = false;
            input::WindowActivated(w);
            return FALSE;
          }));
  Connect("configure-event", to_callback([](GtkWidget*, GdkEventConfigure* e, gpointer self) -> gboolean {
            auto* w = static_cast<TGtkWindow*>(self);
            // The window manager publishes its frame extents by the time it configures the window.
            if (!g_extents) w->ReadFrameExtents();
            if (!w->raises_events()) return FALSE;
            const Extents ext = g_extents.value_or(Extents{});
            const int x = e->x - ext.left, y = e->y - ext.top;
            const int outer_w = e->width + ext.left + ext.right, outer_h = e->height + ext.top + ext.bottom;
            // The window manager first shows a new window where it starts windows, at the size it was
            // realized with, and may reach the asked position before the asked size; none of that is the
            // user's doing. Once the frame has stood where it was asked for, a move is reported; once it
            // has had the asked size, a resize is.
            const bool at_place = x == w->last_x_ && y == w->last_y_;
            const bool at_size = outer_w == w->last_w_ && outer_h == w->last_h_;
            if (!w->placed_ && !at_place) return FALSE;
            if (w->placed_ && !at_place) input::WindowMoved(w, x, y);
            if (w->sized_ && !at_size) input::WindowSized(w, outer_w, outer_h);
            w->placed_ = true;
            w->last_x_ = x, w->last_y_ = y;
            if (at_size || w->sized_) {
              w->sized_ = true;
              w->last_w_ = outer_w, w->last_h_ = outer_h;
            }
            return FALSE;
          }));
  Connect("property-notify-event", to_callback([](GtkWidget*, GdkEventProperty* e, gpointer self) -> gboolean {
            if (e->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
              static_cast<TGtkWindow*>(self)->ReadFrameExtents();
            return FALSE;
          }));
  Connect("realize", to_callback([](GtkWidget* widget, gpointer self) {
            auto* w = static_cast<TGtkWindow*>(self);
            GdkWindow* gw = gtk_widget_get_window(widget);
            // A fixed-size window: a title bar with a close box, no minimise or maximise box.
            if (!IsResizable(*w)) {
              gdk_window_set_decorations(gw, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
              gdk_window_set_functions(gw, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
            }
          }));
  // Presses a control let through reach here too, with coordinates in that control's own window (a field
  // lets a double click through): the point is taken from the screen, and only a first press counts.
  ConnectTo(client_, "button-press-event",
            to_callback([](GtkWidget* client, GdkEventButton* e, gpointer self) -> gboolean {
              if (e->type != GDK_BUTTON_PRESS) return FALSE;
              int ox = 0, oy = 0;
              gdk_window_get_origin(gtk_widget_get_window(client), &ox, &oy);
              static_cast<TGtkWindow*>(self)->ClientPressed(static_cast<int>(std::lround(e->x_root)) - ox,
                                                            static_cast<int>(std::lround(e->y_root)) - oy);
              return FALSE;
            }));
  ConnectTo(client_, "draw", to_callback([](GtkWidget* widget, cairo_t* cr, gpointer self) -> gboolean {
              auto* w = static_cast<TGtkWindow*>(self);
              if (w->has_color()) {
                const Rgb c = w->color();
                cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
                cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget),
                                gtk_widget_get_allocated_height(widget));
                cairo_fill(cr);
              }
              return FALSE;
            }));
}

// Where the desktop asks for larger text (a higher font resolution or a larger size), the layout grows by
// as much, so captions keep fitting their boxes. The font's pixels tell both at once; GDK's device scale
// lies underneath them and is not part of the reading.
double TGtkWindow::TextPixels() {
  GtkWidget* probe = gtk_label_new("");
  g_object_ref_sink(probe);
  GtkStyleContext* context = gtk_widget_get_style_context(probe);
  gtk_style_context_add_class(context, "raziz");
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(context, GTK_STATE_FLAG_NORMAL, "font", &font, nullptr);
  double resolution = pango_cairo_context_get_resolution(gtk_widget_get_pango_context(probe));
  if (resolution <= 0) resolution = 96.0;
  double pixels = 0;  // not measured
  if (font && pango_font_description_get_size(font) > 0) {
    const double size = static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE;
    pixels = pango_font_description_get_size_is_absolute(font) ? size : size * resolution / 72.0;
  }
  if (font) pango_font_description_free(font);
  g_object_unref(probe);
  return pixels;
}

void TGtkWindow::NativeText() { gtk_window_set_title(GTK_WINDOW(widget_), text().c_str()); }

void TGtkWindow::NativeGeometry() {
  // The frame's top-left corner goes where asked: GTK's default gravity places the frame, not the client.
  const Rect frame = PlacedRect(*this);
  gtk_window_move(GTK_WINDOW(widget_), frame.x, frame.y);
  last_x_ = frame.x, last_y_ = frame.y, last_w_ = frame.width, last_h_ = frame.height;
  FitClientArea();
}

void TGtkWindow::ChildPlaced(TGtkGadget& /*child*/) { FitClientArea(); }

void TGtkWindow::FitClientArea() {
  const Extents e = g_extents.value_or(Extents{});
  int bar = 0;
  if (gtk_widget_get_visible(menu_bar_)) gtk_widget_get_preferred_height(menu_bar_, &bar, nullptr);
  const Size client = ClientSizeFor(*this, Decorations{e.left, e.right, e.top, e.bottom, bar});
  gtk_widget_set_size_request(client_, std::max(client.width, 1), std::max(client.height, 1));
  gtk_widget_set_size_request(place_, std::max(client.width, 1), std::max(client.height, 1));
}

void TGtkWindow::ReadFrameExtents() {
  int e[4];
  if (!read_frame_extents(widget_, e)) return;
  g_extents = Extents{e[0], e[1], e[2], e[3]};
  FitClientArea();
}

void TGtkWindow::NativeShow() {
  // The first window learns the decorations before it is mapped, so that it is mapped at its final size.
  if (!g_extents) {
    gtk_widget_realize(widget_);
    if (int e[4]; await_frame_extents(widget_, e) || client_side_title_bar(widget_, e))
      g_extents = Extents{e[0], e[1], e[2], e[3]};
    FitClientArea();
  }
  gtk_widget_show(widget_);
  gtk_window_present(GTK_WINDOW(widget_));
}

void TGtkWindow::NativeHide() {
  gtk_widget_hide(widget_);
  // The program may block next (the exit waits for the sound's fade) without returning to the main loop,
  // which would otherwise be what sends the unmap to the display server.
  gdk_display_flush(gtk_widget_get_display(widget_));
}

void TGtkWindow::NativeActivate() { gtk_window_present(GTK_WINDOW(widget_)); }

void TGtkWindow::NativeFocus() {
  program_focus = true;
  gtk_window_set_focus(GTK_WINDOW(widget_), nullptr);
  program_focus = false;
}

void TGtkWindow::NativePaint() { gtk_widget_queue_draw(client_); }

bool TGtkWindow::NativeMenuBar() {
  GList* old = gtk_container_get_children(GTK_CONTAINER(menu_bar_));
  for (GList* l = old; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
  g_list_free(old);
  bool ok = true;
  if (TGadget* root = menu_root()) ok = BuildMenuShell(menu_bar_, root->kids);
  gtk_widget_show(menu_bar_);
  FitClientArea();
  return ok;
}

bool TGtkWindow::OnKeyPress(const GdkEventKey& event) {
  if (!raises_events()) return false;
  const auto mods = event.state & gtk_accelerator_get_default_mod_mask();
  if (const int hot = hot_key_of(event); hot != 0 && input::HotKeyPressed(this, hot, hot_key_modifiers(mods))) {
    return true;
  }
  if (mods & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
  const auto key = key_of(event.keyval);
  if (!key) return false;
  const bool shift = (mods & GDK_SHIFT_MASK) || event.keyval == GDK_KEY_ISO_Left_Tab;
  return input::KeyPressed(this, *key, shift);
}

// A click on an empty part of a panel gives the panel the focus; one on a control leaves it to the control.
void TGtkWindow::ClientPressed(int x, int y) {
  if (!raises_events()) return;
  if (TGadget* hit = PanelPressedAt(*this, x, y)) input::FocusGained(hit);
}

void TGtkWindow::NativeDestroy() {
  TGtkGadget::NativeDestroy();
  menu_bar_ = client_ = place_ = nullptr;
}

}  // namespace raziz::ui::gtk
