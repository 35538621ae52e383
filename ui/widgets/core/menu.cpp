// Menus: a window's menu root, the tree of items under it, and the menu bar rebuilt from the tree.

#include <cstdio>
#include <cstdlib>

#include "ui/widgets/core/core.h"

namespace raziz::ui {

TGadget* Core::MenuRoot(TGadget* window) {
  if (!window || !window->alive_ || window->kind_ != kWindow) return nullptr;
  if (!window->menu_root_) {
    auto& layer = detail::Layer();
    TGadget* root = Driver().MakeGadget(kMenuItem, 0);
    if (!root) root = new TGadget(kMenuItem, 0);
    root->parent = window;
    window->menu_root_ = root;
    layer.live.push_back(root);
    root->NativeCreate();
  }
  return window->menu_root_;
}

bool Core::IsMenuCommand(const TGadget* item) {
  if (!RaisesEvents(item) || item->kind_ != kMenuItem) return false;
  if (!item->parent || item->parent->kind_ != kMenuItem) return false;  // a menu root is the bar, not an entry
  return item->kids.empty();  // an item with children only opens its drop-down
}

TGadget* TGadget::GetMenu() { return Core::MenuRoot(this); }

void TGadget::UpdateMenu() {
  if (!alive_ || kind_ != kWindow) return;
  GetMenu();
  if (!NativeMenuBar()) {
    // The platform ran out of window resources; the program cannot go on without its menu.
    std::fputs("Parent doesn't have a handle - the desktop heap may have run out of memory!\n", stderr);
    std::fflush(stderr);
    std::exit(-1);
  }
}

}  // namespace raziz::ui
