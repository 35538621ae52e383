#pragma once
// GTK's accessible objects know only the toolkit's own state. These widgets' objects also tell a screen
// reader what the core says of the gadget: a push button's pressed state, a slider's value in the program's
// units, and hand a screen reader's request for a value back to the core; a menu item's action chooses it.

#include <gtk/gtk.h>

#include "ui/widgets/core/gadget.h"

namespace raziz::ui::gtk {

// A GtkButton whose accessible object is pressed and checked while gadget.accessible_pressed() is 1.
GtkWidget* new_announced_button(TGadget& gadget);

// A GtkScale whose accessible value, range and requests are gadget.accessible_value()'s.
GtkWidget* new_announced_scale(TGadget& gadget, GtkOrientation orientation, GtkAdjustment* adjustment);

// A GtkMenuItem whose accessible action chooses the command at once (opens the submenu of an item that has one).
GtkWidget* new_menu_item_with_mnemonic(const char* text);

// Names the application's accessible object after g_get_application_name(): GTK names it after the program
// name, which stays the desktop id because the windows' app_id and WM_CLASS are taken from it.
void name_accessible_application();

// Tells listening screen readers that the gadget's accessible state or value changed.
void announce_state(GtkWidget* widget, const TGadget& gadget);

}  // namespace raziz::ui::gtk
