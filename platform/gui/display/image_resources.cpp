// The image tables of the program's modules.
#include "platform/gui/display/image_resources.h"

#include <mutex>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/gfx/bitmap_io.h"

namespace gui {
namespace {

struct ModuleImages {
  std::map<UINT, ImageResource> bitmaps;
  std::map<UINT, ImageResource> icons;
};

std::mutex g_mutex;
std::map<HINSTANCE, ModuleImages>& Modules() {
  static auto* modules = new std::map<HINSTANCE, ModuleImages>();
  return *modules;
}

const ImageResource* Lookup(HINSTANCE module, LPCWSTR name, std::map<UINT, ImageResource> ModuleImages::*table) {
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

void RegisterBitmapResource(HINSTANCE module, UINT id, ImageResource image) {
  std::lock_guard lock(g_mutex);
  Modules()[module].bitmaps[id] = std::move(image);
}
void RegisterIconResource(HINSTANCE module, UINT id, ImageResource image) {
  std::lock_guard lock(g_mutex);
  Modules()[module].icons[id] = std::move(image);
}

void UnregisterModuleImages(HINSTANCE module) {
  std::lock_guard lock(g_mutex);
  Modules().erase(module);
}

const ImageResource* FindBitmapResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleImages::bitmaps);
}
const ImageResource* FindIconResource(HINSTANCE module, LPCWSTR name) {
  return Lookup(module, name, &ModuleImages::icons);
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

