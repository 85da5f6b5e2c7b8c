// PopupMenu: one popup menu of the window system, built in code and shown
// at a point until the user picks an item or taps outside it.
//
// The object owns its menu (and with it every sub-menu appended to it) and,
// when given one, the font its owner draws owner-drawn items with; Destroy
// or the destructor releases both. Owner-drawn items carry a copy of their
// text as item data (WM_MEASUREITEM / WM_DRAWITEM itemData is an LPCWSTR),
// which stays valid until the menu is destroyed.
//
// Used on the user-interface thread only.
#pragma once

#include <list>
#include <string>
#include <utility>

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/shell/menu.h"

class PopupMenu {
 public:
  PopupMenu() = default;
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  ~PopupMenu();

  // Makes a new empty popup menu, destroying the one held before. TRUE when
  // the menu exists afterwards.
  BOOL Create();
  // Destroys the menu with its sub-menus and deletes the font; the object
  // can be created again.
  void Destroy();
  HMENU GetHandle() const { return menu_; }
  BOOL Exists() const;

  // Items are appended at the end. `flags` may add MF_CHECKED, MF_GRAYED,
  // MF_DISABLED. Each returns FALSE without a menu.
  BOOL AppendString(UINT command, LPCWSTR text, UINT flags = 0);
  BOOL AppendSeparator();
  // Appends `sub` as a sub-menu; this menu takes it over (sub is left
  // without a menu, its owner-drawn texts move here). FALSE, and sub left
  // as it was, when either menu is missing or they are the same object.
  BOOL AppendSubMenu(PopupMenu& sub, LPCWSTR text, UINT flags = 0);
  // An item the owner window measures and draws; its item data is a copy
  // of `text` (null: an empty text).
  BOOL AppendOwnerDrawn(UINT command, LPCWSTR text, UINT flags = 0);
  // The text of the first owner-drawn item with that command, searched in
  // this menu and the sub-menus appended to it; null when there is none.
  // Valid until the menu is destroyed.
  LPCWSTR GetOwnerDrawnText(UINT command) const;

  // `by` is MF_BYCOMMAND (sub-menus searched too) or MF_BYPOSITION.
  // Returns the previous check state (MF_CHECKED / MF_UNCHECKED), or
  // (DWORD)-1 when the item does not exist.
  DWORD Check(UINT item, BOOL check, UINT by = MF_BYCOMMAND);
  // Gives the item at position `check` a radio mark and clears the marks of
  // the other items at positions first..last. FALSE when `check` is not an
  // item of that range.
  BOOL RadioCheck(UINT first, UINT last, UINT check);
  // Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1
  // when the item does not exist. Disabling grays the item.
  BOOL Enable(UINT item, BOOL enable, UINT by = MF_BYCOMMAND);
  // MF_* flags of the item, (UINT)-1 when it does not exist.
  UINT GetState(UINT item, UINT by = MF_BYCOMMAND) const;
  int GetItemCount() const;
  // The sub-menu at a position, or 0. This menu keeps owning it.
  HMENU GetSubMenu(int position) const;

  // Takes ownership of the font the owner draws the items with; the
  // previous one is deleted.
  void SetFont(HFONT font);
  HFONT GetFont() const { return font_; }

  // Shows the menu with (x, y) in screen coordinates as the corner given
  // by the TPM_* alignment flags, owned by `owner` (which gets
  // WM_INITMENUPOPUP and the owner-draw messages), kept off `exclude` when
  // given, and waits for the choice. Returns the command picked, 0 when the
  // user picked nothing or the menu could not be shown. Sends no
  // WM_COMMAND: the caller acts on the result.
  UINT Show(int x, int y, HWND owner, UINT align = TPM_LEFTALIGN | TPM_TOPALIGN,
            const RECT* exclude = nullptr) const;

 private:
  HMENU menu_ = 0;
  HFONT font_ = 0;
  // Owner-drawn item texts by command; a list so the texts never move.
  std::list<std::pair<UINT, std::u16string>> owner_drawn_;
};
