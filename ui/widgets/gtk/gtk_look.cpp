/*
 * Sets the look for the whole program: the style sheet for the default screen, one slider setting
 * and the default window icons. ApplyLook needs GTK initialised, because it asks for the default
 * screen and settings.
 */
#include "ui/widgets/gtk/gtk_look.h"

#include <gtk/gtk.h>

#include "ui/widgets/gtk/gtk_look_css.h"
#include "ui/widgets/gtk/gtk_program_icons.h"

namespace raziz::ui::gtk {

namespace {

void load_icons() {
  GList* list = nullptr;
  for (const ProgramIcon& icon : program_icons()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) continue;
    if (gdk_pixbuf_loader_write(loader, icon.data, icon.size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
      // The pixbuf belongs to the loader, so the list takes a reference that outlives it.
      if (GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader)) list = g_list_append(list, g_object_ref(pb));
    } else {
      // A loader must be closed before its last reference goes, even when decoding failed; that
      // icon is then left out and the others still load.
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  if (list) {
    gtk_window_set_default_icon_list(list);
    g_list_free_full(list, g_object_unref);
  }
}

}  // namespace

void ApplyLook() {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kLookCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  g_object_set(gtk_settings_get_default(), "gtk-primary-button-warps-slider", FALSE, nullptr);
  load_icons();
}

}  // namespace raziz::ui::gtk
