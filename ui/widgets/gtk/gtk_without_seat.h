#pragma once
// A Wayland compositor may offer no seat at all (a kiosk, a headless desktop), and GDK 3 then cannot answer
// for the keyboard map: asking for it passes a missing seat on and fails an assertion. GTK asks while it starts
// and whenever a window's key table is rebuilt; these keep those questions from being asked while no key can
// come, and change nothing where there is a seat.

namespace raziz::ui::gtk {

// Before gtk_init: states the modifiers accelerators use, so GTK need not read them from the keyboard map.
void set_accelerator_modifiers();

// After gtk_init: a window's key table waits until its display has a seat; GTK builds it on the first key.
void defer_key_tables_without_seat();

}  // namespace raziz::ui::gtk
