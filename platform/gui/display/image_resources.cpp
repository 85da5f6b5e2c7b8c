// The image tables of the program's modules.
#include "platform/gui/display/image_resources.h"


#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/resource_table.h"
#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/surface.h"

namespace gui {
namespace {

// The table is allocated once and never deleted, so it stays usable while other static objects are
// destroyed at exit; Icons() below follows the same pattern.
ResourceTable<ImageResource>& Bitmaps() {
  static auto* bitmaps = new ResourceTable<ImageResource>();
  return *bitmaps;
}
ResourceTable<ImageResource>& Icons() {
  static auto* icons = new ResourceTable<ImageResource>();
  return *icons;
}

// Only integer ids (MAKEINTRESOURCEW) are looked up; a string name always gives nullptr.
const ImageResource* Lookup(const ResourceTable<ImageResource>& table, HINSTANCE module, LPCWSTR name) {
  return IS_INTRESOURCE(name) ? table.Find(module, RESOURCE_ID(name)) : nullptr;
}

HBITMAP BitmapFrom(const ImageResource& image) {
  // The pixel vector must hold exactly width × height entries (a 16×16 image needs 256); any other
  // size, or a zero or negative dimension, yields no bitmap.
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
  // The width comes from the first row only: with rows {"ab", "a"} the image is 2×2. The missing
  // pixel of the short row is looked up as a space, and any characters past the width are dropped.
  image.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  for (const auto& row : rows) {
    for (int x = 0; x < image.width; ++x) {
      // A space that is not in the palette becomes the transparent pixel 0, like any other unknown
      // character.
      const char c = x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : ' ';
      auto it = palette.find(c);
      image.argb.push_back(it == palette.end() ? 0u : it->second);
    }
  }
  return image;
}

ImageResource ImageFromPng(const void* data, std::size_t size) {
  ImageResource image;
  // A decode failure leaves the image at width 0 with no pixels, and BitmapFrom later rejects it.
  const auto surface = gfx::Surface::LoadPngBytes(std::span(static_cast<const std::uint8_t*>(data), size));
  if (surface == nullptr) return image;
  image.width = surface->Width();
  image.height = surface->Height();
  image.argb.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The surface holds premultiplied pixels; resources hold straight ones.
      const std::uint32_t argb = surface->Argb(x, y);
      const std::uint32_t alpha = argb >> 24;
      // A fully transparent pixel is stored as 0, whatever its colour bits were.
      if (alpha == 0) {
        image.argb.push_back(0);
        continue;
      }
      // The colour channels come back from gfx::ColorrefFromArgb and are repacked with the
      // original alpha into 0xAARRGGBB.
      const COLORREF colour = gfx::ColorrefFromArgb(argb);
      image.argb.push_back((alpha << 24) | (std::uint32_t(GetRValue(colour)) << 16) |
                           (std::uint32_t(GetGValue(colour)) << 8) | GetBValue(colour));
    }
  }
  return image;
}

void RegisterBitmapResource(HINSTANCE module, UINT id, ImageResource image) {
  Bitmaps().Register(module, id, std::move(image));
}
void RegisterIconResource(HINSTANCE module, UINT id, ImageResource image) {
  Icons().Register(module, id, std::move(image));
}

void UnregisterModuleImages(HINSTANCE module) {
  Bitmaps().Unregister(module);
  Icons().Unregister(module);
}

const ImageResource* FindBitmapResource(HINSTANCE module, LPCWSTR name) { return Lookup(Bitmaps(), module, name); }
const ImageResource* FindIconResource(HINSTANCE module, LPCWSTR name) { return Lookup(Icons(), module, name); }

}  // namespace gui

HIMAGELIST ImageList_LoadBitmapW(HINSTANCE module, LPCWSTR name, int width, int /*grow*/, COLORREF mask) {
  const gui::ImageResource* image = gui::FindBitmapResource(module, name);
  // The strip must be at least one image wide. For a 64×16 bitmap with width 16, the list holds
  // 16×16 images with an initial capacity of 64 / 16 = 4.
  if (image == nullptr || width <= 0 || image->width < width) return 0;
  HBITMAP bitmap = gui::BitmapFrom(*image);
  if (bitmap == 0) return 0;
  const bool masked = mask != CLR_NONE;
  HIMAGELIST list = ImageList_Create(width, image->height, ILC_COLOR32 | (masked ? ILC_MASK : 0), image->width / width, 0);
  // added is -1 when the list could not be created, so that case falls through to returning 0.
  const int added = list == 0 ? -1 : masked ? ImageList_AddMasked(list, bitmap, mask) : ImageList_Add(list, bitmap, 0);
  // The list keeps its own copy of the pixels.
  DeleteObject(bitmap);
  // If adding fails, the half-built list is destroyed, so the caller receives either a filled list
  // or 0.
  if (added < 0 && list != 0) {
    ImageList_Destroy(list);
    list = 0;
  }
  return list;
}

// The name is ignored; every call returns the program's own module.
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
  // The icon handle is the bitmap handle itself, which is why DestroyIcon frees it with
  // DeleteObject.
  return static_cast<HICON>(gui::BitmapFrom(*image));
}

BOOL DestroyIcon(HICON icon) { return DeleteObject(static_cast<HGDIOBJ>(icon)); }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  BITMAP bm{};
  // The size comes from the handle's BITMAP; a handle that is not a bitmap draws nothing and
  // returns FALSE.
  if (GetObjectW(static_cast<HGDIOBJ>(icon), sizeof bm, &bm) == 0) return FALSE;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, static_cast<HGDIOBJ>(icon));
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  // AC_SRC_ALPHA makes AlphaBlend use the icon's per-pixel alpha, so transparent pixels leave the
  // destination unchanged.
  BOOL ok = AlphaBlend(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight, blend);
  SelectObject(mem, old);
  DeleteDC(mem);
  return ok;
}

