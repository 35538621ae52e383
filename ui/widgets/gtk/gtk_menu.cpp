/*
 * Turns a tree of menu gadgets into GTK menu items. BuildMenuShell calls Build for each entry, and
 * Build calls BuildMenuShell again for an entry with kids, so the recursion ends at the leaves,
 * which report choices to the core.
 */
#include "ui/widgets/gtk/gtk_menu.h"

#include <string>

#include "ui/widgets/core/input.h"
#include "ui/widgets/gtk/gtk_accessible.h"

namespace raziz::ui::gtk {

namespace {

// The toolkit-neutral "&" marks a mnemonic; GTK's mark is "_", and a literal "_" must be doubled.
std::string mnemonic_text(const std::string& text) {
  // "&Open" becomes "_Open", "A && B" becomes "A & B" and "a_b" becomes "a__b". An "&" at the very
  // end has nothing to mark and stays as it is.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out += "__";
    } else if (text[i] == '&' && i + 1 < text.size()) {
      out += text[i + 1] == '&' ? "&" : "_";
      if (text[i + 1] == '&') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

GtkWidget* TGtkMenu::Build() {
  // An entry with neither name nor text is a separator, and its kids are not looked at.
  if (name.empty() && text().empty()) return item_ = gtk_separator_menu_item_new();
  const std::string& label = name.empty() ? text() : name;
  item_ = new_menu_item_with_mnemonic(mnemonic_text(label).c_str());
  if (!kids.empty()) {
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item_), submenu);
    BuildMenuShell(submenu, kids);
  } else {
    g_signal_connect(item_, "activate", to_callback([](GtkMenuItem*, gpointer self) {
                       auto* item = static_cast<TGtkMenu*>(self);
                       if (item->alive()) input::MenuChosen(item);
                     }),
                     this);
  }
  // The menu shell may destroy the item on its own; clearing item_ then keeps NativeDestroy from
  // touching it.
  g_signal_connect(item_, "destroy",
                   to_callback([](GtkWidget*, gpointer self) { static_cast<TGtkMenu*>(self)->item_ = nullptr; }), this);
  return item_;
}

void TGtkMenu::NativeDestroy() {
  if (item_) {
    // The handlers go first, so the destruction below does not run the "destroy" callback on this
    // gadget.
    g_signal_handlers_disconnect_by_data(item_, this);
    gtk_widget_destroy(item_);
    item_ = nullptr;
  }
}

bool BuildMenuShell(GtkWidget* shell, const std::vector<TGadget*>& items) {
  for (TGadget* g : items) {
    auto* item = dynamic_cast<TGtkMenu*>(g);
    // Gadgets of other kinds are passed over and do not count as a failure.
    if (!item) continue;
    GtkWidget* w = item->Build();
    if (!w) return false;
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), w);
    gtk_widget_show_all(w);
  }
  return true;
}

}  // namespace raziz::ui::gtk
