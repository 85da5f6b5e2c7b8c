/*
 * Wraps one popup menu handle together with the font and the owner-drawn texts that go with it,
 * and Destroy releases all three. Owner-drawn texts live in a std::list, whose strings never move,
 * so the pointers given as item data stay valid. AppendSubMenu moves the sub-menu's texts here
 * along with its handle, because that sub-menu is from then on destroyed with this menu. Show
 * blocks until the user picks an item and returns the command instead of sending WM_COMMAND.
 */
#include "ui/popup_menu.h"

PopupMenu::~PopupMenu() { Destroy(); }

BOOL PopupMenu::Create() {
  Destroy();
  menu_ = CreatePopupMenu();
  return menu_ != 0 ? TRUE : FALSE;
}

void PopupMenu::Destroy() {
  if (menu_ != 0) DestroyMenu(menu_);
  menu_ = 0;
  if (font_ != 0) DeleteObject(font_);
  font_ = 0;
  // The texts are dropped only after the menu whose items point at them is gone.
  owner_drawn_.clear();
}

BOOL PopupMenu::Exists() const { return menu_ != 0 && IsMenu(menu_) ? TRUE : FALSE; }

BOOL PopupMenu::AppendString(UINT command, LPCWSTR text, UINT flags) {
  if (menu_ == 0) return FALSE;
  // Only the check and gray bits of flags pass through; any other bits are ignored.
  return AppendMenuW(menu_, MF_STRING | (flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), command,
                     text != nullptr ? text : u"");
}

BOOL PopupMenu::AppendSeparator() {
  if (menu_ == 0) return FALSE;
  return AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
}

BOOL PopupMenu::AppendSubMenu(PopupMenu& sub, LPCWSTR text, UINT flags) {
  // A menu cannot be appended to itself, and an empty sub-object is refused before anything
  // changes.
  if (menu_ == 0 || sub.menu_ == 0 || &sub == this) return FALSE;
  if (!AppendMenuW(menu_, MF_POPUP | (flags & (MF_GRAYED | MF_DISABLED)), sub.menu_, text != nullptr ? text : u""))
    return FALSE;
  // The sub-menu now belongs to this menu's item; its texts must live as
  // long as this menu does.
  sub.menu_ = 0;
  // splice moves the list nodes without copying them, so the item data already stored in the
  // sub-menu's items stays valid.
  owner_drawn_.splice(owner_drawn_.end(), sub.owner_drawn_);
  return TRUE;
}

BOOL PopupMenu::AppendOwnerDrawn(UINT command, LPCWSTR text, UINT flags) {
  if (menu_ == 0) return FALSE;
  // The text is stored before the item exists so the item can point at it, and the entry is
  // removed again if the append fails.
  owner_drawn_.emplace_back(command, text != nullptr ? std::u16string(text) : std::u16string());
  const UINT item_flags = MF_OWNERDRAW | (flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED));
  if (!AppendMenuW(menu_, item_flags, command, owner_drawn_.back().second.c_str())) {
    owner_drawn_.pop_back();
    return FALSE;
  }
  return TRUE;
}

LPCWSTR PopupMenu::GetOwnerDrawnText(UINT command) const {
  for (const auto& [id, text] : owner_drawn_)
    if (id == command) return text.c_str();
  return nullptr;
}

DWORD PopupMenu::Check(UINT item, BOOL check, UINT by) {
  if (menu_ == 0) return static_cast<DWORD>(-1);
  return CheckMenuItem(menu_, item, (by & MF_BYPOSITION) | (check ? MF_CHECKED : MF_UNCHECKED));
}

BOOL PopupMenu::RadioCheck(UINT first, UINT last, UINT check) {
  if (menu_ == 0 || check < first || check > last) return FALSE;
  // The window system clears the range even when `check` cannot carry the
  // mark; refuse first so a bad call changes nothing.
  const UINT state = GetMenuState(menu_, check, MF_BYPOSITION);
  // (UINT)-1 means there is no item at that position; separators and sub-menu items cannot carry
  // the radio mark.
  if (state == static_cast<UINT>(-1) || (state & (MF_SEPARATOR | MF_POPUP)) != 0) return FALSE;
  return CheckMenuRadioItem(menu_, first, last, check, MF_BYPOSITION);
}

BOOL PopupMenu::Enable(UINT item, BOOL enable, UINT by) {
  if (menu_ == 0) return -1;
  return EnableMenuItem(menu_, item, (by & MF_BYPOSITION) | (enable ? MF_ENABLED : MF_GRAYED));
}

UINT PopupMenu::GetState(UINT item, UINT by) const {
  if (menu_ == 0) return static_cast<UINT>(-1);
  return GetMenuState(menu_, item, by & MF_BYPOSITION);
}

int PopupMenu::GetItemCount() const { return menu_ != 0 ? GetMenuItemCount(menu_) : -1; }

HMENU PopupMenu::GetSubMenu(int position) const { return menu_ != 0 ? ::GetSubMenu(menu_, position) : 0; }

void PopupMenu::SetFont(HFONT font) {
  // Passing the font already held keeps it; any other previous font is deleted.
  if (font_ != 0 && font_ != font) DeleteObject(font_);
  font_ = font;
}

UINT PopupMenu::Show(int x, int y, HWND owner, UINT align, const RECT* exclude) const {
  if (menu_ == 0) return 0;
  TPMPARAMS params;
  if (exclude != nullptr) params.rcExclude = *exclude;
  // Only the placement bits of align are kept, and TPM_RETURNCMD is always added so the choice
  // comes back as the return value.
  const UINT placement = align & (TPM_CENTERALIGN | TPM_RIGHTALIGN | TPM_VCENTERALIGN | TPM_BOTTOMALIGN);
  const BOOL chosen = TrackPopupMenuEx(menu_, placement | TPM_RETURNCMD, x, y, owner,
                                       exclude != nullptr ? &params : nullptr);
  // Both "nothing picked" and failure come out as 0.
  return chosen > 0 ? static_cast<UINT>(chosen) : 0;
}
