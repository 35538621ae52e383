#include "ui/widgets/gtk/gtk_without_seat.h"

#include <gtk/gtk.h>

namespace raziz::ui::gtk {

namespace {

void (*g_build_key_table)(GtkWindow*) = nullptr;

}  // namespace

void set_accelerator_modifiers() {
  // What GDK's keyboard map gives on X11 and on Wayland alike; Control, Shift and Alt are always added.
  gtk_accelerator_set_default_mod_mask(GdkModifierType(GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK));
}

void defer_key_tables_without_seat() {
  // Every menu makes a popup window whose key table GTK rebuilds at once; nothing else of the program's
  // changes a window's keys after start-up, so a table put off now is never out of date when built.
  auto* klass = GTK_WINDOW_CLASS(g_type_class_ref(GTK_TYPE_WINDOW));
  if (g_build_key_table) return;
  g_build_key_table = klass->keys_changed;
  klass->keys_changed = [](GtkWindow* window) {
    if (gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window))) && g_build_key_table)
      g_build_key_table(window);
  };
}

}  // namespace raziz::ui::gtk
