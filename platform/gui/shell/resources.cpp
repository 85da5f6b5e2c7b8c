// The dialog, menu and menu-bar tables of the program's modules.
#include "platform/gui/shell/resources.h"


#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/resource_table.h"
#include "platform/gui/shell/menu.h"
#include "platform/base/string_table.h"

namespace gui {
namespace {

// Each table is created on first use and never destroyed, so lookups stay usable up to program
// exit.
ResourceTable<DialogTemplate>& Dialogs() {
  static auto* dialogs = new ResourceTable<DialogTemplate>();
  return *dialogs;
}
ResourceTable<MenuTemplate>& Menus() {
  static auto* menus = new ResourceTable<MenuTemplate>();
  return *menus;
}
ResourceTable<MenuBarTemplate>& MenuBars() {
  static auto* menu_bars = new ResourceTable<MenuBarTemplate>();
  return *menu_bars;
}

template <typename T>
const T* Lookup(const ResourceTable<T>& table, HINSTANCE module, LPCWSTR name) {
  // Only integer ids (MAKEINTRESOURCEW) are looked up; a string name always finds nothing.
  return IS_INTRESOURCE(name) ? table.Find(module, RESOURCE_ID(name)) : nullptr;
}

// Builds recursively. A popup item gets a new sub-menu that its parent menu then holds. A
// separator drops its text and id. Other items keep their own MF_* flags with MF_STRING added.
void AppendItems(HMENU menu, const std::vector<MenuItemTemplate>& items) {
  for (const auto& item : items) {
    if (!item.popup.empty()) {
      HMENU sub = CreatePopupMenu();
      AppendItems(sub, item.popup);
      AppendMenuW(menu, item.flags | MF_POPUP, static_cast<UINT_PTR>(sub), item.text.c_str());
    } else if ((item.flags & MF_SEPARATOR) != 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, item.flags | MF_STRING, item.id, item.text.c_str());
    }
  }
}

}  // namespace

void RegisterDialogResource(HINSTANCE module, UINT id, DialogTemplate tmpl) {
  Dialogs().Register(module, id, std::move(tmpl));
}
void RegisterMenuResource(HINSTANCE module, UINT id, MenuTemplate tmpl) { Menus().Register(module, id, std::move(tmpl)); }
void RegisterMenuBarResource(HINSTANCE module, UINT id, MenuBarTemplate tmpl) {
  MenuBars().Register(module, id, std::move(tmpl));
}

// Clears all five stores for the module, so a module can be registered again from scratch.
void UnregisterModuleResources(HINSTANCE module) {
  Dialogs().Unregister(module);
  Menus().Unregister(module);
  MenuBars().Unregister(module);
  UnregisterModuleImages(module);
  UnregisterStringTable(module);
}

const DialogTemplate* FindDialogResource(HINSTANCE module, LPCWSTR name) { return Lookup(Dialogs(), module, name); }
const MenuTemplate* FindMenuResource(HINSTANCE module, LPCWSTR name) { return Lookup(Menus(), module, name); }
const MenuBarTemplate* FindMenuBarResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(MenuBars(), module, name);
}

}  // namespace gui

// A missing resource sets ERROR_RESOURCE_NAME_NOT_FOUND and returns 0. Otherwise every top-level
// item of the template is appended to a newly created menu.
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  const gui::MenuTemplate* t = gui::FindMenuResource(module, name);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  HMENU menu = CreateMenu();
  gui::AppendItems(menu, t->items);
  return menu;
}
