// Menus: popup menus built in code or loaded from resources, tracked at a
// point in a nested loop.
//
// HMENU values are ids in the window manager's menu table; a destroyed
// menu looks up as nothing and every call fails (FALSE, -1 or 0). A menu
// owns its sub-menus: DestroyMenu destroys them too.
#pragma once

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude;  // screen area the menu must not cover (the button that opened it)
};

// The window class of a tracked menu's window.
inline constexpr const char16_t* WC_MENU_POPUP = u"MenuPopup";

// A new empty menu (for a menu bar) or popup menu; 0 when the table is full.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus. FALSE for a dead menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Adds an item at the end. flags: MF_STRING (item = `text`, id = command),
// MF_SEPARATOR, MF_POPUP (id_or_submenu = the sub-menu, which the menu then
// owns), MF_OWNERDRAW (`text` is passed through as the item data, and the
// owner measures and draws the item), with MF_CHECKED, MF_GRAYED,
// MF_DISABLED, MFT_RADIOCHECK. The text is copied.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text);
// Inserts before the item at `position` (MF_BYPOSITION) or before the item
// with that command (MF_BYCOMMAND); position -1 (or a missing item by
// position) appends.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text);
// Changes an item in place.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text);
// Removes an item; DeleteMenu also destroys its sub-menu, RemoveMenu hands
// the sub-menu back to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// Items found MF_BYCOMMAND are searched in sub-menus too.
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), -1 when
// the item does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Checks item `check` with a radio mark and unchecks the others in
// [first, last] (positions with MF_BYPOSITION, else commands).
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), -1 when
// the item does not exist.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// MF_* flags of the item, -1 when it does not exist.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command of the item at a position; -1 for a sub-menu or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int buffer_chars, UINT flags);

// Shows the popup menu at (x, y) (screen) aligned by the TPM_* flags, kept
// on the screen and off params->rcExclude, and runs until the user picks an
// item or taps outside. The owner gets WM_INITMENUPOPUP before, and
// WM_MEASUREITEM / WM_DRAWITEM for owner-drawn items. With TPM_RETURNCMD
// returns the command picked (0 for none); otherwise posts WM_COMMAND to
// the owner and returns TRUE when an item was picked. 0 on failure.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reserved_rect);

// Ends the menu being tracked on this thread, as a tap outside it would.
BOOL EndMenu();
