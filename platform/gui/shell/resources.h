// Resources compiled into a program: dialog templates, menus, menu-bar
// definitions, bitmaps and icons (string tables are in string_table.h),
// looked up by module handle and identifier.
//
// Programs register their tables at start-up from source tables; the Load*
// calls then read them as the platform's calls did. Registering an id
// again replaces the earlier entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/shell/dialog.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"

// The module handle of the running program (for its own resources).
HINSTANCE GetModuleHandleW(LPCWSTR module_name);

namespace gui {

inline constexpr HINSTANCE kProgramModule = 0x00010000;
// The window system's own images (message box icons, check marks).
inline constexpr HINSTANCE kSystemModule = 0x00020000;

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

// ---- images -----------------------------------------------------------------------
// Straight 0xAARRGGBB pixels, top row first.
struct ImageResource {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
// Builds an image from rows of characters and a colour for each character
// (characters not in the palette are transparent). All rows must be equally
// long.
ImageResource PixelArt(const std::vector<std::string>& rows, const std::map<char, std::uint32_t>& palette);

void RegisterDialogResource(HINSTANCE module, UINT id, DialogTemplate tmpl);
void RegisterMenuResource(HINSTANCE module, UINT id, MenuTemplate tmpl);
void RegisterMenuBarResource(HINSTANCE module, UINT id, MenuBarTemplate tmpl);
void RegisterBitmapResource(HINSTANCE module, UINT id, ImageResource image);
void RegisterIconResource(HINSTANCE module, UINT id, ImageResource image);
// Removes every resource of the module (strings too).
void UnregisterModuleResources(HINSTANCE module);

// Lookups by id (MAKEINTRESOURCEW) ; nullptr when absent. The pointers stay
// valid until the resource is replaced or removed.
const DialogTemplate* FindDialogResource(HINSTANCE module, LPCWSTR name);
const MenuTemplate* FindMenuResource(HINSTANCE module, LPCWSTR name);
const MenuBarTemplate* FindMenuBarResource(HINSTANCE module, LPCWSTR name);
const ImageResource* FindBitmapResource(HINSTANCE module, LPCWSTR name);
const ImageResource* FindIconResource(HINSTANCE module, LPCWSTR name);

}  // namespace gui

// A new bitmap from the resource; the caller deletes it with DeleteObject.
// 0 when absent.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// Icons are bitmaps with transparency: an HICON is a bitmap handle, drawn
// with DrawIcon and freed with DestroyIcon. 0 when absent.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// A new popup menu built from the template's items (its first popup when
// the template holds exactly one); the caller destroys it. 0 when absent.
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
