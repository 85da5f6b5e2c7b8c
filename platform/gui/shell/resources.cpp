// The resource tables of the program's modules.
#include "platform/gui/shell/resources.h"

#include <mutex>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/shell/menu.h"
#include "platform/base/string_table.h"

namespace gui {
namespace {

struct ModuleResources {
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, MenuTemplate> menus;
  std::map<UINT, MenuBarTemplate> menu_bars;
  std::map<UINT, ImageResource> bitmaps;
  std::map<UINT, ImageResource> icons;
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

HBITMAP BitmapFrom(const ImageResource& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    return 0;
  }
  return gfx::CreateBitmapFromPixels(image.width, image.height, image.argb.data());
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

ImageResource PixelArt(const std::vector<std::string>& rows, const std::map<char, std::uint32_t>& palette) {
  ImageResource image;
  image.height = static_cast<int>(rows.size());
  image.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  for (const auto& row : rows) {
    for (int x = 0; x < image.width; ++x) {
      const char c = x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : ' ';
      auto it = palette.find(c);
      image.argb.push_back(it == palette.end() ? 0u : it->second);
    }
  }
  return image;
}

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
void RegisterBitmapResource(HINSTANCE module, UINT id, ImageResource image) {
  std::lock_guard lock(g_mutex);
  Modules()[module].bitmaps[id] = std::move(image);
}
void RegisterIconResource(HINSTANCE module, UINT id, ImageResource image) {
  std::lock_guard lock(g_mutex);
  Modules()[module].icons[id] = std::move(image);
}

void UnregisterModuleResources(HINSTANCE module) {
  {
    std::lock_guard lock(g_mutex);
    Modules().erase(module);
  }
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
const ImageResource* FindBitmapResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleResources::bitmaps);
}
const ImageResource* FindIconResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleResources::icons);
}

}  // namespace gui

HINSTANCE GetModuleHandleW(LPCWSTR /*module_name*/) { return gui::kProgramModule; }

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  const gui::ImageResource* image = gui::FindBitmapResource(module, name);
  if (image == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return gui::BitmapFrom(*image);
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  const gui::ImageResource* image = gui::FindIconResource(module, name);
  if (image == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return static_cast<HICON>(gui::BitmapFrom(*image));
}

BOOL DestroyIcon(HICON icon) { return DeleteObject(static_cast<HGDIOBJ>(icon)); }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  BITMAP bm{};
  if (GetObjectW(static_cast<HGDIOBJ>(icon), sizeof bm, &bm) == 0) return FALSE;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, static_cast<HGDIOBJ>(icon));
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  BOOL ok = AlphaBlend(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight, blend);
  SelectObject(mem, old);
  DeleteDC(mem);
  return ok;
}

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
