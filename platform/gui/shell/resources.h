// Resources compiled into a program: dialog templates, menus and menu-bar
// definitions, looked up by module handle and identifier. Bitmaps and icons
// are the display layer's (display/image_resources.h, included here),
// strings the base's (platform/base/string_table.h).
//
// Programs register their tables at start-up from source tables; the Load*
// calls then read them as the platform's calls did. Registering an id
// again replaces the earlier entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/display/image_resources.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"

namespace gui {

// ---- menus --------------------------------------------------------------------
// One item of a menu template; flags are MF_* (menu.h). An item with a
// non-empty popup list is a sub-menu.
struct MenuItemTemplate {
  std::u16string text;
  UINT id = 0;
  UINT flags = 0;
  std::vector<MenuItemTemplate> popup;
};
struct MenuTemplate {
  std::vector<MenuItemTemplate> items;  // usually one popup per drop-down
};

// ---- menu bars -----------------------------------------------------------------
struct MenuBarButton {
  enum class Kind { kText, kIcon, kSeparator, kNew };
  Kind kind = Kind::kText;
  std::u16string text;  // text buttons
  int image = -1;       // icon buttons: image index in the toolbar bitmap
  UINT command = 0;     // WM_COMMAND id sent when tapped (buttons without a menu)
  int submenu = -1;     // text buttons: index of the drop-down in the bar's menu resource; -1 none
  bool check = false;   // a toggle: stays pressed until tapped again
};
// A menu-bar definition: its buttons left to right, and the menu resource
// (same module) that holds the drop-downs of its text buttons.
struct MenuBarTemplate {
  UINT menu_id = 0;
  std::vector<MenuBarButton> buttons;
};

void RegisterDialogResource(HINSTANCE module, UINT id, DialogTemplate tmpl);
void RegisterMenuResource(HINSTANCE module, UINT id, MenuTemplate tmpl);
void RegisterMenuBarResource(HINSTANCE module, UINT id, MenuBarTemplate tmpl);
// Removes every resource of the module (images and strings too).
void UnregisterModuleResources(HINSTANCE module);

// Lookups by id (MAKEINTRESOURCEW) ; nullptr when absent. The pointers stay
// valid until the resource is replaced or removed.
const DialogTemplate* FindDialogResource(HINSTANCE module, LPCWSTR name);
const MenuTemplate* FindMenuResource(HINSTANCE module, LPCWSTR name);
const MenuBarTemplate* FindMenuBarResource(HINSTANCE module, LPCWSTR name);

}  // namespace gui

// A new popup menu built from the template's items (its first popup when
// the template holds exactly one); the caller destroys it. 0 when absent.
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
