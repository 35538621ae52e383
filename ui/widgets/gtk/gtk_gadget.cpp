/*
 * Ties a gadget to its GtkWidget from adoption to destruction. Adopt takes a reference, puts the
 * widget into the container's client place and hooks the focus signal; NativeGeometry later gives
 * it its real rectangle. Handlers connected through Connect or ConnectTo are kept in handlers_, so
 * that NativeDestroy can take them off before the widget goes. The geometry, show, focus, name and
 * destroy steps do nothing while widget_ is null.
 */
#include "ui/widgets/gtk/gtk_gadget.h"

#include "ui/widgets/core/contrast.h"
#include "ui/widgets/core/geometry.h"
#include "ui/widgets/core/input.h"
#include "ui/widgets/gtk/gtk_place.h"
#include "ui/widgets/gtk/gtk_text_colour.h"

namespace raziz::ui::gtk {

bool TGtkGadget::program_focus = false;

TGtkGadget* TGtkGadget::container() const { return dynamic_cast<TGtkGadget*>(parent); }

void TGtkGadget::Adopt(GtkWidget* widget) {
  widget_ = widget;
  // A new widget carries a floating reference. Sinking it makes this gadget an owner of its own,
  // so widget_ stays a valid pointer even if a container destroys the widget first.
  g_object_ref_sink(widget_);
  if (TGtkGadget* c = container(); c && c->client_place()) {
    const Rect inner = PlacedClientArea(*c);
    place_put(c->client_place(), widget_, inner.x, inner.y, 0, 0);
  }
  ApplyTextColour();
  if (gtk_widget_get_can_focus(widget_)) {
    Connect("focus-in-event", to_callback([](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
              static_cast<TGtkGadget*>(self)->ReportFocusIn();
              return FALSE;
            }));
  }
}

gulong TGtkGadget::Connect(const char* signal, GCallback callback) { return ConnectTo(widget_, signal, callback); }

gulong TGtkGadget::ConnectTo(gpointer instance, const char* signal, GCallback callback) {
  const gulong id = g_signal_connect(instance, signal, callback, this);
  handlers_.emplace_back(instance, id);
  return id;
}

void TGtkGadget::ReportFocusIn() {
  if (program_focus || !raises_events()) return;
  // A window that is (re)activated hands GTK's remembered focus widget a focus-in too; only a focus taken
  // inside the active window is the user's doing.
  GtkWidget* top = gtk_widget_get_toplevel(widget_);
  if (GTK_IS_WINDOW(top) && !gtk_window_has_toplevel_focus(GTK_WINDOW(top))) return;
  input::FocusGained(this);
}

void TGtkGadget::NativeGeometry() {
  TGtkGadget* c = container();
  if (!widget_ || !c || !c->client_place()) return;
  const Rect inner = PlacedClientArea(*c);
  const Rect r = PlacedRect(*this);
  // The child's rectangle counts from the client area, the place from its own corner: an inner
  // origin of (2, 14) and a child at (10, 20) give (12, 34).
  place_put(c->client_place(), widget_, inner.x + r.x, inner.y + r.y, r.width, r.height);
  c->ChildPlaced(*this);
}

void TGtkGadget::ApplyTextColour() {
  if (widget_) set_text_colour(widget_, TextColourFor(*this));
}

void TGtkGadget::NativeShow() {
  if (widget_) gtk_widget_show(widget_);
}

void TGtkGadget::NativeFocus() {
  if (!widget_) return;
  // In an active window GTK sends the focus-in during the grab itself, so the flag must be up
  // before it and may drop right after.
  program_focus = true;
  if (gtk_widget_get_can_focus(widget_)) {
    gtk_widget_grab_focus(widget_);
  } else if (GtkWidget* top = gtk_widget_get_toplevel(widget_); GTK_IS_WINDOW(top)) {
    // Panels take the focus only in the sense that no control holds it any more.
    gtk_window_set_focus(GTK_WINDOW(top), nullptr);
  }
  program_focus = false;
}

void TGtkGadget::NativeAccessibleName() {
  if (!widget_) return;
  if (AtkObject* a = gtk_widget_get_accessible(widget_)) atk_object_set_name(a, accessible_name().c_str());
}

void TGtkGadget::NativeDestroy() {
  if (!widget_) return;
  // Disconnected first, so that nothing the destruction emits can call back into this gadget.
  for (auto [instance, id] : handlers_)
    if (g_signal_handler_is_connected(instance, id)) g_signal_handler_disconnect(instance, id);
  handlers_.clear();
  gtk_widget_destroy(widget_);
  // Gives back the reference taken in Adopt; it comes last because the destroy call above still
  // needs the object.
  g_object_unref(widget_);
  widget_ = nullptr;
}

std::intptr_t TGtkGadget::NativeHandle(WindowHandle which) {
  if (which == kClientWindow && client_place()) return reinterpret_cast<std::intptr_t>(client_place());
  return reinterpret_cast<std::intptr_t>(widget_);
}

}  // namespace raziz::ui::gtk
