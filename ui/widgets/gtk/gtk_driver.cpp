#include "ui/widgets/gtk/gtk_driver.h"

#include <gtk/gtk.h>

#include <string>

#include "ui/widgets/gtk/gtk_accessible.h"
#include "ui/widgets/gtk/gtk_controls.h"
#include "ui/widgets/gtk/gtk_look.h"
#include "ui/widgets/gtk/gtk_menu.h"
#include "ui/widgets/gtk/gtk_panel.h"
#include "ui/widgets/gtk/gtk_window.h"
#include "ui/widgets/gtk/gtk_paint_now.h"
#include "ui/widgets/gtk/gtk_without_seat.h"

namespace raziz::ui::gtk {

std::unique_ptr<TGtkGUIDriver> TGtkGUIDriver::Open(const char* app_id) {
  // GTK sends the program name as the Wayland app_id and as WM_CLASS's instance, and its start-up sets the
  // class to the name capitalised; a dock matches them against the menu entry's file name and its
  // StartupWMClass, so all of them carry the id unchanged, the class set once GTK has started. A screen
  // reader says the application's name instead.
  g_set_prgname(app_id);
  g_set_application_name("Raziz");
  set_accelerator_modifiers();
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  gdk_set_program_class(app_id);
  name_accessible_application();
  defer_key_tables_without_seat();
  // Making the font map sets fontconfig loading off on a thread of its own; begun now, it overlaps the
  // program's audio start instead of holding up the first window's text.
  pango_cairo_font_map_get_default();
  ApplyLook();
  return std::unique_ptr<TGtkGUIDriver>(new TGtkGUIDriver());
}

TGadget* TGtkGUIDriver::MakeGadget(int kind, int style) {
  switch (kind) {
    case kDesktop: return new TGtkDesktop();
    case kWindow: return new TGtkWindow(kind, style);
    case kButton: return new TGtkButton(kind, style);
    case kPanel: return new TGtkPanel(kind, style);
    case kTextField: return new TGtkTextField(kind, style);
    case kTextArea: return new TGtkTextArea(kind, style);
    case kLabel: return new TGtkLabel(kind, style);
    case kSlider: return new TGtkSlider(kind, style);
    case kMenuItem: return new TGtkMenu(kind, style);
    default: return nullptr;
  }
}

void TGtkGUIDriver::PollMessages() {
  // Bounded, so a source that is always ready cannot keep the program from its own work.
  for (int i = 0; i < 10000 && g_main_context_iteration(nullptr, FALSE); ++i) {}
}

void TGtkGUIDriver::WaitMessages() {
  g_main_context_iteration(nullptr, TRUE);
  PollMessages();
}

void TGtkGUIDriver::RepaintNow(std::intptr_t native_window) { paint_now(reinterpret_cast<GtkWidget*>(native_window)); }

void TGtkGUIDriver::OpenAddress(std::string_view address) {
  const std::string uri(address);
  g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

}  // namespace raziz::ui::gtk
