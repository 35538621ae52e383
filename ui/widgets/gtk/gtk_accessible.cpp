/*
 * Gives buttons, scales and menu items accessible objects of their own, by subclassing both the
 * GTK widget and its accessible type and joining the two in the widget's class init. Buttons and
 * scales carry a pointer to their gadget, and their accessible objects ask it afresh on each
 * request, so no state is copied here. A screen reader's request for a new slider value goes the
 * other way, to input::AccessibleValueAsked. When the gadget changes, announce_state tells
 * listeners about it.
 */
#include "ui/widgets/gtk/gtk_accessible.h"

#include <gtk/gtk-a11y.h>

#include "ui/widgets/core/input.h"

// GObject types are declared at file scope, as the type macros expect.
struct RazizButton {
  // GObject uses a pointer to this struct as a pointer to its parent, so the parent must stay the
  // first member. The same holds for the instance and class structs below.
  GtkButton parent;
};
struct RazizButtonClass {
  GtkButtonClass parent_class;
};
struct RazizButtonAccessible {
  GtkButtonAccessible parent;
};
struct RazizButtonAccessibleClass {
  GtkButtonAccessibleClass parent_class;
};
struct RazizScale {
  GtkScale parent;
};
struct RazizScaleClass {
  GtkScaleClass parent_class;
};
struct RazizScaleAccessible {
  GtkScaleAccessible parent;
};
struct RazizScaleAccessibleClass {
  GtkScaleAccessibleClass parent_class;
};

struct RazizMenuItem {
  GtkMenuItem parent;
};
struct RazizMenuItemClass {
  GtkMenuItemClass parent_class;
};
struct RazizMenuItemAccessible {
  GtkMenuItemAccessible parent;
};
struct RazizMenuItemAccessibleClass {
  GtkMenuItemAccessibleClass parent_class;
};

// The G_DEFINE_TYPE macros below define these functions. The first call registers the type and
// later calls return the same one.
GType raziz_button_get_type();
GType raziz_button_accessible_get_type();
GType raziz_scale_get_type();
GType raziz_scale_accessible_get_type();
GType raziz_menu_item_get_type();
GType raziz_menu_item_accessible_get_type();

namespace {

using raziz::ui::AccessibleValue;
using raziz::ui::TGadget;

// The gadget is stored under this key as a plain pointer with no ownership, so it must stay alive
// as long as the widget can be asked about it.
constexpr const char* kGadgetKey = "raziz-gadget";

// An accessible object can outlive its widget, and GTK then returns a null widget, so callers must
// expect null.
const TGadget* gadget_of(gpointer accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return widget ? static_cast<const TGadget*>(g_object_get_data(G_OBJECT(widget), kGadgetKey)) : nullptr;
}

AccessibleValue value_of(gpointer accessible) {
  const TGadget* gadget = gadget_of(accessible);
  return gadget ? gadget->accessible_value() : AccessibleValue{};
}

// A zeroed GValue has no type and must be initialised before it is set; GLib complains if one that
// already has a type is initialised again.
void set_double(GValue* out, double value) {
  if (G_VALUE_TYPE(out) == G_TYPE_INVALID) g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, value);
}

void ask_for(AtkValue* accessible, double wanted) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  auto* gadget = widget ? static_cast<TGadget*>(g_object_get_data(G_OBJECT(widget), kGadgetKey)) : nullptr;
  if (gadget) raziz::ui::input::AccessibleValueAsked(gadget, wanted);
}

// ATK has an older set of value calls using GValue and a newer one using doubles. Both are filled
// from value_of and ask_for, so they give the same answers.
void value_interface_init(AtkValueIface* iface) {
  iface->get_current_value = [](AtkValue* a, GValue* out) { set_double(out, value_of(a).value); };
  iface->get_minimum_value = [](AtkValue* a, GValue* out) { set_double(out, value_of(a).min); };
  iface->get_maximum_value = [](AtkValue* a, GValue* out) { set_double(out, value_of(a).max); };
  iface->get_minimum_increment = [](AtkValue*, GValue* out) { set_double(out, 1.0); };
  iface->set_current_value = [](AtkValue* a, const GValue* wanted) -> gboolean {
    if (!G_VALUE_HOLDS_DOUBLE(wanted)) return FALSE;
    ask_for(a, g_value_get_double(wanted));
    // TRUE says only that the request was passed on, not that the gadget took the value.
    return TRUE;
  };
  iface->get_value_and_text = [](AtkValue* a, gdouble* value, gchar** text) {
    *value = value_of(a).value;
    if (text) *text = nullptr;
  };
  iface->get_range = [](AtkValue* a) {
    const AccessibleValue v = value_of(a);
    // The caller owns the new range and frees it.
    return atk_range_new(v.min, v.max, nullptr);
  };
  iface->get_increment = [](AtkValue*) { return 1.0; };
  iface->set_value = [](AtkValue* a, gdouble wanted) { ask_for(a, wanted); };
}

// GTK's own do_action, saved by menu_action_interface_init before it is replaced.
gboolean (*g_open_submenu)(AtkAction*, gint) = nullptr;

// GTK's own action selects the item in its menu and grabs the input for a menu that was never shown, which
// fails on the menu's missing window and leaves a menu half open. A command is chosen directly, as a click
// on the opened menu chooses it; an item with a submenu still opens it.
gboolean choose_menu_item(AtkAction* action, gint i) {
  GtkWidget* item = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  // Action 0 is the only one handled. An insensitive or hidden item refuses, so a screen reader
  // cannot choose what a user could not click.
  if (!item || i != 0 || !gtk_widget_is_sensitive(item) || !gtk_widget_get_visible(item)) return FALSE;
  if (gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) return g_open_submenu ? g_open_submenu(action, i) : FALSE;
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  return TRUE;
}

void menu_action_interface_init(AtkActionIface* iface) {
  // The table arrives as a copy of the parent type's, so the slots not set here keep GTK's
  // functions.
  auto* parent = static_cast<AtkActionIface*>(g_type_interface_peek_parent(iface));
  g_open_submenu = parent ? parent->do_action : nullptr;
  iface->do_action = choose_menu_item;
}

}  // namespace

// The macro also defines raziz_button_accessible_parent_class, through which the override below
// reaches GTK's version.
G_DEFINE_TYPE(RazizButtonAccessible, raziz_button_accessible, GTK_TYPE_BUTTON_ACCESSIBLE)

void raziz_button_accessible_init(RazizButtonAccessible*) {}

void raziz_button_accessible_class_init(RazizButtonAccessibleClass* klass) {
  ATK_OBJECT_CLASS(klass)->ref_state_set = [](AtkObject* accessible) {
    // GTK's states come first and the pressed ones are added to that set, whose reference passes
    // to the caller.
    AtkStateSet* set = ATK_OBJECT_CLASS(raziz_button_accessible_parent_class)->ref_state_set(accessible);
    const TGadget* gadget = gadget_of(accessible);
    // A negative value marks a button with no pressed state to report, which gets none of these
    // states. 0 adds only checkable; 1 adds pressed and checked as well.
    if (gadget && gadget->accessible_pressed() >= 0) {
      atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
      if (gadget->accessible_pressed() == 1) {
        atk_state_set_add_state(set, ATK_STATE_PRESSED);
        atk_state_set_add_state(set, ATK_STATE_CHECKED);
      }
    }
    return set;
  };
}

G_DEFINE_TYPE(RazizButton, raziz_button, GTK_TYPE_BUTTON)

void raziz_button_init(RazizButton*) {}

void raziz_button_class_init(RazizButtonClass* klass) {
  // GTK makes the accessible object from this type when one is first asked for, so each button of
  // the class gets ours.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), raziz_button_accessible_get_type());
}

// The scale's own accessible value is the adjustment's; this one's replaces it.
G_DEFINE_TYPE_WITH_CODE(RazizScaleAccessible, raziz_scale_accessible, GTK_TYPE_SCALE_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, value_interface_init))

void raziz_scale_accessible_init(RazizScaleAccessible*) {}

void raziz_scale_accessible_class_init(RazizScaleAccessibleClass*) {}

G_DEFINE_TYPE(RazizScale, raziz_scale, GTK_TYPE_SCALE)

void raziz_scale_init(RazizScale*) {}

void raziz_scale_class_init(RazizScaleClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), raziz_scale_accessible_get_type());
}

G_DEFINE_TYPE_WITH_CODE(RazizMenuItemAccessible, raziz_menu_item_accessible, GTK_TYPE_MENU_ITEM_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, menu_action_interface_init))

void raziz_menu_item_accessible_init(RazizMenuItemAccessible*) {}

void raziz_menu_item_accessible_class_init(RazizMenuItemAccessibleClass*) {}

G_DEFINE_TYPE(RazizMenuItem, raziz_menu_item, GTK_TYPE_MENU_ITEM)

void raziz_menu_item_init(RazizMenuItem*) {}

void raziz_menu_item_class_init(RazizMenuItemClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), raziz_menu_item_accessible_get_type());
}

namespace raziz::ui::gtk {

// An underscore in the text marks the mnemonic letter. No gadget is attached, as choose_menu_item
// works from the GTK item alone.
GtkWidget* new_menu_item_with_mnemonic(const char* text) {
  return GTK_WIDGET(g_object_new(raziz_menu_item_get_type(), "label", text, "use-underline", TRUE, nullptr));
}

// The widget is returned with a floating reference, which the container it is added to takes over.
GtkWidget* new_announced_button(TGadget& gadget) {
  GtkWidget* button = GTK_WIDGET(g_object_new(raziz_button_get_type(), nullptr));
  g_object_set_data(G_OBJECT(button), kGadgetKey, &gadget);
  return button;
}

GtkWidget* new_announced_scale(TGadget& gadget, GtkOrientation orientation, GtkAdjustment* adjustment) {
  GtkWidget* scale =
      GTK_WIDGET(g_object_new(raziz_scale_get_type(), "orientation", orientation, "adjustment", adjustment, nullptr));
  // Until this is set, value_of finds no gadget and answers with a default AccessibleValue.
  g_object_set_data(G_OBJECT(scale), kGadgetKey, &gadget);
  return scale;
}

void name_accessible_application() {
  // The object is GTK's own and made once; its class answers for its name on every request.
  auto* klass = ATK_OBJECT_CLASS(g_type_class_ref(GTK_TYPE_TOPLEVEL_ACCESSIBLE));
  // This changes the class itself, so it holds for every object of the type. The class reference
  // is never released, which keeps the class and this override in memory.
  klass->get_name = [](AtkObject*) -> const gchar* { return g_get_application_name(); };
}

void announce_state(GtkWidget* widget, const TGadget& gadget) {
  if (!widget) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (!accessible) return;
  // A slider's listeners are told to read the value again; they get no pressed state.
  if (gadget.kind() == kSlider) {
    g_object_notify(G_OBJECT(accessible), "accessible-value");
    return;
  }
  const bool pressed = gadget.accessible_pressed() == 1;
  // Both states are announced together because ref_state_set adds them together.
  atk_object_notify_state_change(accessible, ATK_STATE_PRESSED, pressed);
  atk_object_notify_state_change(accessible, ATK_STATE_CHECKED, pressed);
}

}  // namespace raziz::ui::gtk
