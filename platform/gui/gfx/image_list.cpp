/*
 * Implements image lists as a handle table of ImageList records, each holding a vector of
 * premultiplied ARGB surfaces of one fixed size. Adding slices a bitmap into cx-wide tiles and
 * applies the mask rules while it copies, so drawing never looks at mask bitmaps again. Drawing
 * picks one stored surface and optionally fills a background. It may then tint a copy of that
 * surface before alpha-blending it through the DC's painter. Every public call takes the shared
 * mutex, and a stale HIMAGELIST simply looks up as null.
 */
#include "platform/gui/gfx/image_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace {

struct ImageList {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  COLORREF bk_color = CLR_NONE;
  // Premultiplied pixels; transparent parts have alpha 0.
  std::vector<std::shared_ptr<gfx::Surface>> images;

  bool Masked() const { return (flags & ILC_MASK) != 0; }
  // 0xFE drops the ILC_MASK bit, so ILC_COLOR32 | ILC_MASK still keeps the source alpha.
  bool KeepsAlpha() const { return (flags & 0xFE) == ILC_COLOR32; }
};

gfx::HandleTable<ImageList>& Lists() {
  // Allocated once and never deleted, so the table stays usable during static destruction.
  static auto* table = new gfx::HandleTable<ImageList>(static_cast<std::uint32_t>(gfx::HandleKind::kImageList));
  return *table;
}

// Cuts image (and mask) into the list's image size.
std::vector<std::shared_ptr<gfx::Surface>> Cut(const ImageList& list, const gfx::Surface& image,
                                               const gfx::Surface* mask, std::optional<COLORREF> mask_color) {
  std::vector<std::shared_ptr<gfx::Surface>> out;
  // The key is compared as RGB only, against pixels whose alpha has already been forced.
  const std::uint32_t key = mask_color ? gfx::ArgbFromColorref(*mask_color) & 0x00FFFFFF : 0;
  // Only whole tiles are cut: a 40-pixel-wide bitmap with cx 16 gives two images, and the last 8
  // columns are dropped.
  for (int left = 0; left + list.cx <= image.Width(); left += list.cx) {
    std::shared_ptr<gfx::Surface> s = gfx::Surface::Create(list.cx, list.cy);
    // If a surface cannot be created, the tiles cut so far are still returned.
    if (!s) break;
    for (int y = 0; y < list.cy; ++y) {
      std::uint32_t* row = s->Row(y);
      for (int x = 0; x < list.cx; ++x) {
        std::uint32_t v = image.Argb(left + x, y);  // 0 below a short bitmap
        // For lists without kept alpha, rows below a short bitmap become opaque black, since Argb
        // returns 0 there.
        if (!list.KeepsAlpha()) v |= 0xFF000000;
        if (list.Masked()) {
          bool transparent = false;
          // Any non-black mask pixel marks the image pixel transparent.
          if (mask != nullptr) transparent = (mask->Argb(left + x, y) & 0x00FFFFFF) != 0;
          if (mask_color) transparent = transparent || (v & 0x00FFFFFF) == key;
          // In masked lists, rows below the bitmap are transparent rather than black.
          if (transparent || y >= image.Height()) v = 0;
        }
        row[x] = v;
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Returns the index of the first appended image. It returns -1 for a dead list, an unresolvable
// image or mask bitmap, or a bitmap narrower than one tile.
int AddImages(HIMAGELIST id, HBITMAP image, HBITMAP mask, std::optional<COLORREF> mask_color) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  std::shared_ptr<gfx::Surface> source = SurfaceOfBitmap(image);
  if (list == nullptr || !source) return -1;
  std::shared_ptr<gfx::Surface> mask_surface = mask != 0 ? SurfaceOfBitmap(mask) : nullptr;
  if (mask != 0 && !mask_surface) return -1;
  auto added = Cut(*list, *source, mask_surface.get(), mask_color);
  if (added.empty()) return -1;
  int first = static_cast<int>(list->images.size());
  list->images.insert(list->images.end(), added.begin(), added.end());
  return first;
}

// The image with every visible pixel mixed with tint: weight 1/2 or 1/4.
std::shared_ptr<gfx::Surface> Tinted(const gfx::Surface& image, COLORREF tint, int percent) {
  // The tint is applied to a copy, so the stored image is left unchanged.
  std::shared_ptr<gfx::Surface> out = image.Copy(image.Bounds());
  const std::uint32_t t = gfx::ArgbFromColorref(tint);
  for (int y = 0; y < out->Height(); ++y) {
    std::uint32_t* row = out->Row(y);
    for (int x = 0; x < out->Width(); ++x) {
      std::uint32_t v = row[x];
      std::uint32_t a = v >> 24;
      if (a == 0) continue;
      std::uint32_t mixed = a << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t c = (v >> shift) & 0xFF;
        // The tint is scaled by the pixel's alpha so the result stays premultiplied. At 50
        // percent, a channel of 0 under tint 200 with alpha 255 becomes 100.
        std::uint32_t tc = (((t >> shift) & 0xFF) * a) / 255;  // premultiplied tint
        mixed |= ((c * (100 - percent) + tc * percent) / 100) << shift;
      }
      row[x] = mixed;
    }
  }
  return out;
}

std::shared_ptr<gfx::Surface> MaskOf(const gfx::Surface& image) {
  std::shared_ptr<gfx::Surface> out = gfx::Surface::Create(image.Width(), image.Height());
  for (int y = 0; y < out->Height(); ++y) {
    for (int x = 0; x < out->Width(); ++x) {
      // Pixels with alpha 0 become opaque white and all others opaque black.
      out->SetArgb(x, y, (image.Argb(x, y) >> 24) == 0 ? 0xFFFFFFFF : 0xFF000000);
    }
  }
  return out;
}

}  // namespace

// The last two arguments are unused. The table returns 0 when it is full.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return 0;
  Lock lock(Mutex());
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  return Lists().Add(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  Lock lock(Mutex());
  return Lists().Remove(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST id) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST id, int* cx, int* cy) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  if (list == nullptr || cx == nullptr || cy == nullptr) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return AddImages(list, image, mask, std::nullopt); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  return AddImages(list, image, 0, mask & 0x00FFFFFF);
}

BOOL ImageList_Replace(HIMAGELIST id, int index, HBITMAP image, HBITMAP mask) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  std::shared_ptr<gfx::Surface> source = SurfaceOfBitmap(image);
  if (list == nullptr || !source || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  std::shared_ptr<gfx::Surface> mask_surface = mask != 0 ? SurfaceOfBitmap(mask) : nullptr;
  // Unlike AddImages, a mask bitmap that does not resolve is used as no mask. Only the first tile
  // replaces the image, and any further tiles are discarded.
  auto added = Cut(*list, *source, mask_surface.get(), std::nullopt);
  if (added.empty()) return FALSE;
  list->images[static_cast<std::size_t>(index)] = added.front();
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST id, int index) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  if (list == nullptr) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Later images move down one index.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST id, COLORREF color) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  if (list == nullptr) return CLR_NONE;
  // Only the RGB part of a real colour is stored, so CLR_NONE stays distinguishable.
  return std::exchange(list->bk_color, color == CLR_NONE ? CLR_NONE : (color & 0x00FFFFFF));
}

COLORREF ImageList_GetBkColor(HIMAGELIST id) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  return list != nullptr ? list->bk_color : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST id, int index, HDC dc_id, int x, int y, int width, int height, COLORREF bk,
                      COLORREF fg, UINT style) {
  Lock lock(Mutex());
  ImageList* list = Lists().Find(id);
  DeviceContext* dc = FindDc(dc_id);
  if (list == nullptr || dc == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  std::optional<gfx::Painter> painter = DcPainter(*dc);
  if (!painter) return FALSE;
  std::shared_ptr<gfx::Surface> image = list->images[static_cast<std::size_t>(index)];
  // A width or height of 0 or less means the full tile, and larger values are clamped to the tile
  // size.
  const int w = width > 0 ? std::min(width, list->cx) : list->cx;
  const int h = height > 0 ? std::min(height, list->cy) : list->cy;
  const RECT src{0, 0, w, h};
  const RECT dst{x, y, x + w, y + h};

  if (style & ILD_MASK) {
    // The mask path ignores background and tint and returns at once.
    painter->Blit(POINT{x, y}, *MaskOf(*image), src);
    return TRUE;
  }
  COLORREF background = bk == CLR_DEFAULT ? list->bk_color : bk;
  if (!(style & ILD_TRANSPARENT) && background != CLR_NONE) painter->FillRect(dst, background & 0x00FFFFFF);
  if (style & (ILD_BLEND50 | ILD_BLEND25)) {
    // BLEND50 wins when both blend bits are set.
    COLORREF tint = (fg == CLR_DEFAULT || fg == CLR_NONE) ? GetSysColor(COLOR_HIGHLIGHT) : fg;
    image = Tinted(*image, tint, (style & ILD_BLEND50) ? 50 : 25);
  }
  // Constant alpha 255 with source alpha leaves transparent parts showing whatever is beneath,
  // including the background fill.
  painter->AlphaBlit(dst, *image, src, 255, true);
  return TRUE;
}
