// The dialog, menu and menu-bar tables of the program's modules.
#include "platform/gui/shell/resources.h"

#include <mutex>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/shell/menu.h"
#include "platform/base/string_table.h"

namespace gui {
namespace {

struct ModuleResources {
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, MenuTemplate> menus;
  std::map<UINT, MenuBarTemplate> menu_bars;
};

std::mutex g_mutex;
std::map<HINSTANCE, ModuleResources>& Modules() {
  static auto* modules = new std::map<HINSTANCE, ModuleResources>();
  return *modules;
}

template <typename T>
const T* Lookup(HINSTANCE module, LPCWSTR name, std::map<UINT, T> ModuleResources::*table) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  std::lock_guard lock(g_mutex);
  auto m = Modules().find(module);
  if (m == Modules().end()) return nullptr;
  auto& t = m->second.*table;
  auto it = t.find(RESOURCE_ID(name));
  return it == t.end() ? nullptr : &it->second;
}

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
  std::lock_guard lock(g_mutex);
  Modules()[module].dialogs[id] = std::move(tmpl);
}
void RegisterMenuResource(HINSTANCE module, UINT id, MenuTemplate tmpl) {
  std::lock_guard lock(g_mutex);
  Modules()[module].menus[id] = std::move(tmpl);
}
void RegisterMenuBarResource(HINSTANCE module, UINT id, MenuBarTemplate tmpl) {
  std::lock_guard lock(g_mutex);
  Modules()[module].menu_bars[id] = std::move(tmpl);
}

void UnregisterModuleResources(HINSTANCE module) {
  {
    std::lock_guard lock(g_mutex);
    Modules().erase(module);
  }
  UnregisterModuleImages(module);
  UnregisterStringTable(module);
}

const DialogTemplate* FindDialogResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleResources::dialogs);
}
const MenuTemplate* FindMenuResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleResources::menus);
}
const MenuBarTemplate* FindMenuBarResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleResources::menu_bars);
}

}  // namespace gui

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
