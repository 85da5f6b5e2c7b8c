// Menus: the menu table and item editing (tracking a popup is in
// menu_tracking.cpp).
#include "platform/gui/shell/menu.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/gfx/handle_table.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/menu_table_internal.h"

namespace {

using gui_internal::MenuItem;

constexpr std::uint32_t kMenuTag = 8;

// Per-handle menu record. popup is false only for menus made by CreateMenu; items holds the
// entries in display order, and a popup entry refers to its child menu only by handle.
struct MenuData {
  bool popup = true;
  std::vector<MenuItem> items;
};

// Guards the table; every exported function below takes it, AppendMenuW through InsertMenuW.
std::recursive_mutex g_mutex;
// Created on first use and never deleted.
gfx::HandleTable<MenuData>& Table() {
  static auto* t = new gfx::HandleTable<MenuData>(kMenuTag);
  return *t;
}

MenuData* FindMenu(HMENU menu) { return Table().Find(menu); }

// Finds an item by position or (recursively) by command.
struct ItemRef {
  MenuData* menu = nullptr;
  size_t index = 0;
};
// Position lookup reads only this menu. Command lookup first scans this menu's own command items,
// then descends into each popup in order, so with menu A holding [popup B, command 5] and B also
// holding command 5, A's item wins. On success out names the menu that actually holds the item,
// which may be a submenu.
bool Locate(HMENU handle, UINT item, UINT flags, ItemRef* out) {
  MenuData* m = FindMenu(handle);
  if (m == nullptr) return false;
  if ((flags & MF_BYPOSITION) != 0) {
    if (item >= m->items.size()) return false;
    *out = ItemRef{m, item};
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    if ((m->items[i].flags & MF_POPUP) == 0 && (m->items[i].flags & MF_SEPARATOR) == 0 && m->items[i].id == item) {
      *out = ItemRef{m, i};
      return true;
    }
  }
  for (auto& it : m->items) {
    // The recursion passes flags without MF_BYPOSITION, so submenus are also searched by command.
    if ((it.flags & MF_POPUP) != 0 && Locate(it.submenu, item, flags, out)) return true;
  }
  return false;
}

// MF_BYPOSITION is dropped because it only says how the call addressed the item. Popups keep the
// handle in submenu and other items keep an id; owner-draw items keep the text pointer as opaque
// data, separators keep no text, and a null text leaves it empty.
MenuItem MakeItem(UINT flags, UINT_PTR id_or_submenu, LPCWSTR text) {
  MenuItem item;
  item.flags = flags & ~(MF_BYPOSITION);
  if ((flags & MF_POPUP) != 0) {
    item.submenu = static_cast<HMENU>(id_or_submenu);
  } else {
    item.id = static_cast<UINT>(id_or_submenu);
  }
  if ((flags & MF_OWNERDRAW) != 0) {
    item.data = reinterpret_cast<ULONG_PTR>(text);
  } else if ((flags & MF_SEPARATOR) == 0 && text != nullptr) {
    item.text = text;
  }
  return item;
}

// Removing the record before visiting its children means a handle reached twice, or through a
// cycle, finds nothing on the second visit and stops.
void DestroyRecursive(HMENU menu) {
  std::unique_ptr<MenuData> data = Table().Remove(menu);
  if (!data) return;
  for (auto& item : data->items)
    if (item.submenu != 0) DestroyRecursive(item.submenu);
}

}  // namespace

HMENU CreateMenu() {
  std::lock_guard lock(g_mutex);
  auto data = std::make_unique<MenuData>();
  data->popup = false;
  return Table().Add(std::move(data));
}

HMENU CreatePopupMenu() {
  std::lock_guard lock(g_mutex);
  return Table().Add(std::make_unique<MenuData>());
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard lock(g_mutex);
  if (FindMenu(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  DestroyRecursive(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard lock(g_mutex);
  return FindMenu(menu) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text) {
  // Position -1 makes InsertMenuW skip the lookup and append.
  return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id_or_submenu, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text) {
  std::lock_guard lock(g_mutex);
  MenuData* m = FindMenu(menu);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // A popup item must name a live menu, which it then references by handle.
  if ((flags & MF_POPUP) != 0 && FindMenu(static_cast<HMENU>(id_or_submenu)) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  MenuItem item = MakeItem(flags, id_or_submenu, text);
  ItemRef ref;
  // A found position gets the new item placed before it, in whichever menu holds it; a missing
  // position appends to this menu instead of failing, so by-position 7 in a three-item menu lands
  // at index 3.
  if (position != static_cast<UINT>(-1) && Locate(menu, position, flags, &ref)) {
    ref.menu->items.insert(ref.menu->items.begin() + static_cast<long>(ref.index), std::move(item));
  } else {
    m->items.push_back(std::move(item));
  }
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  if (!Locate(menu, position, flags, &ref)) return FALSE;
  // The whole item is replaced; a submenu the old item pointed to stays in the table.
  ref.menu->items[ref.index] = MakeItem(flags, id_or_submenu, text);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  if (!Locate(menu, position, flags, &ref)) return FALSE;
  // The handle is read before the erase invalidates the item, and its subtree is then destroyed.
  HMENU sub = ref.menu->items[ref.index].submenu;
  ref.menu->items.erase(ref.menu->items.begin() + static_cast<long>(ref.index));
  if (sub != 0) DestroyRecursive(sub);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  if (!Locate(menu, position, flags, &ref)) return FALSE;
  // Unlike DeleteMenu, the detached submenu stays alive under the caller's handle.
  ref.menu->items.erase(ref.menu->items.begin() + static_cast<long>(ref.index));
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  if (!Locate(menu, item, flags, &ref)) return static_cast<DWORD>(-1);
  MenuItem& it = ref.menu->items[ref.index];
  const DWORD previous = it.flags & MF_CHECKED;
  // Checking also clears MFT_RADIOCHECK, turning a radio mark into a plain check; only the
  // MF_CHECKED bit of flags is applied.
  it.flags = (it.flags & ~(MF_CHECKED | MFT_RADIOCHECK)) | (flags & MF_CHECKED);
  return previous;
}

// Only this menu's own items are scanned, keyed by index with MF_BYPOSITION or else by id. Within
// [first, last], skipping separators and popups, the match gets a radio mark and the rest are
// cleared: positions 0 to 3 with first 1, last 3, check 2 mark item 2, clear 1 and 3, and leave 0.
// FALSE when nothing matched check, though the range is still cleared.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard lock(g_mutex);
  MenuData* m = FindMenu(menu);
  if (m == nullptr) return FALSE;
  bool found = false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    const UINT key = (flags & MF_BYPOSITION) != 0 ? static_cast<UINT>(i) : it.id;
    if (key < first || key > last || (it.flags & (MF_SEPARATOR | MF_POPUP)) != 0) continue;
    if (key == check) {
      it.flags |= MF_CHECKED | MFT_RADIOCHECK;
      found = true;
    } else {
      it.flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
    }
  }
  return found ? TRUE : FALSE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  if (!Locate(menu, item, flags, &ref)) return -1;
  MenuItem& it = ref.menu->items[ref.index];
  // Returns the stored grayed and disabled bits, then flags replaces both.
  const BOOL previous = static_cast<BOOL>(it.flags & (MF_GRAYED | MF_DISABLED));
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  if (!Locate(menu, item, flags, &ref)) return static_cast<UINT>(-1);
  return ref.menu->items[ref.index].flags;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(g_mutex);
  MenuData* m = FindMenu(menu);
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(g_mutex);
  MenuData* m = FindMenu(menu);
  // Position only; popups yield -1 and separators yield their stored id, which MakeItem leaves at
  // 0.
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) != 0 ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(g_mutex);
  MenuData* m = FindMenu(menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
  return m->items[static_cast<size_t>(position)].submenu;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int buffer_chars, UINT flags) {
  std::lock_guard lock(g_mutex);
  ItemRef ref;
  // A missing item returns 0, the same as an empty string.
  if (!Locate(menu, item, flags, &ref)) return 0;
  const std::u16string& text = ref.menu->items[ref.index].text;
  if (buffer == nullptr || buffer_chars <= 0) return static_cast<int>(text.size());
  // Room is kept for the terminator: "Open" into a three-character buffer copies "Op" and returns
  // 2.
  const size_t n = std::min(text.size(), static_cast<size_t>(buffer_chars - 1));
  text.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace gui_internal {

// Copying under the lock gives popup tracking a snapshot that later edits leave unchanged.
bool CopyMenuItems(HMENU menu, std::vector<MenuItem>* out) {
  std::lock_guard lock(g_mutex);
  MenuData* m = FindMenu(menu);
  if (m == nullptr) return false;
  *out = m->items;
  return true;
}

}  // namespace gui_internal
