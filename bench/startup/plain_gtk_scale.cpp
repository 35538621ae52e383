// The reference for a slider drag's CPU: a plain GTK 3 program with one scale shaped as a strip's level
// slider (vertical, inverted, 1 to 200 at 105, 23 x 200 pixels, no value drawn, the program's style sheet),
// each move's value handed to a handler as a program would. Once the scale is on the screen it prints where,
// in root-window pixels: "scale X Y WIDTH HEIGHT".
//   plain-gtk-scale [X Y]      the window's place on the screen (default 100 100)
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "ui/widgets/gtk/gtk_look_css.h"

namespace {

int last_value = 0;

void on_value_changed(GtkRange* range, gpointer) { last_value = static_cast<int>(gtk_range_get_value(range)); }

gboolean report_place(GtkWidget* scale, cairo_t*, gpointer) {
  static bool reported = false;
  if (reported) return FALSE;
  reported = true;
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(scale), &x, &y);
  GtkAllocation box;
  gtk_widget_get_allocation(scale, &box);
  // A scale without a window of its own reports its place in its parent's window.
  if (!gtk_widget_get_has_window(scale)) {
    x += box.x;
    y += box.y;
  }
  std::printf("scale %d %d %d %d\n", x, y, box.width, box.height);
  std::fflush(stdout);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  const int at_x = argc > 2 ? std::atoi(argv[1]) : 100, at_y = argc > 2 ? std::atoi(argv[2]) : 100;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, raziz::ui::gtk::kLookCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "plain scale");
  gtk_window_move(GTK_WINDOW(window), at_x, at_y);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, 80, 240);
  gtk_container_add(GTK_CONTAINER(window), fixed);

  GtkAdjustment* adjustment = gtk_adjustment_new(105, 1, 200, 1, 10, 0);
  GtkWidget* scale = gtk_scale_new(GTK_ORIENTATION_VERTICAL, adjustment);
  gtk_range_set_inverted(GTK_RANGE(scale), TRUE);
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(scale), "raziz");
  gtk_widget_set_size_request(scale, 23, 200);
  gtk_fixed_put(GTK_FIXED(fixed), scale, 28, 20);
  g_signal_connect(scale, "value-changed", G_CALLBACK(on_value_changed), nullptr);
  g_signal_connect_after(scale, "draw", G_CALLBACK(report_place), nullptr);

  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
