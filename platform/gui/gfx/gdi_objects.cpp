// Creating, selecting, describing and deleting fonts, brushes, pens,
// bitmaps and regions; stock objects and system colours.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace {

int region_type(const RECT& r) { return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION; }

RECT normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

template <typename T>
int copy_out(const T& value, int size, LPVOID out) {
  if (out == nullptr) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (lf == nullptr) return 0;
  Lock lock(mutex());
  return create_font(*lf, false);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeout, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeout);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  for (int i = 0; face != nullptr && face[i] != 0 && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Lock lock(mutex());
  auto b = std::make_unique<BrushObject>();
  b->color = color & 0x00FFFFFF;
  return tables().brushes.add(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Lock lock(mutex());
  BitmapObject* source = tables().bitmaps.find(bitmap);
  if (source == nullptr || !source->surface) return 0;
  auto b = std::make_unique<BrushObject>();
  b->style = BS_PATTERN;
  b->pattern = source->surface->copy(source->surface->bounds());
  if (!b->pattern) return 0;
  return tables().brushes.add(std::move(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  Lock lock(mutex());
  auto p = std::make_unique<PenObject>();
  p->style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
  p->width = std::max(1, width);
  p->color = color & 0x00FFFFFF;
  return tables().pens.add(std::move(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return 0;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return 0;
  Lock lock(mutex());
  return stock().objects[static_cast<std::size_t>(index)];
}

DWORD GetSysColor(int index) {
  std::optional<COLORREF> c = sys_color(index);
  return c ? *c : 0;
}

HBRUSH GetSysColorBrush(int index) {
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSysColorCount) return 0;
  Lock lock(mutex());
  return stock().sys_color_brushes[static_cast<std::size_t>(index)];
}

HGDIOBJ SelectObject(HDC dc_id, HGDIOBJ object) {
  Lock lock(mutex());
  DeviceContext* dc = find_dc(dc_id);
  if (dc == nullptr) return 0;
  DcState& s = dc->state;
  switch (static_cast<gfx::HandleKind>(gfx::handle_tag(object))) {
    case gfx::HandleKind::kFont:
      if (tables().fonts.find(object) == nullptr) return 0;
      return std::exchange(s.font, object);
    case gfx::HandleKind::kBrush:
      if (tables().brushes.find(object) == nullptr) return 0;
      return std::exchange(s.brush, object);
    case gfx::HandleKind::kPen:
      if (tables().pens.find(object) == nullptr) return 0;
      return std::exchange(s.pen, object);
    case gfx::HandleKind::kBitmap: {
      if (!dc->memory || tables().bitmaps.find(object) == nullptr) return 0;
      if (s.bitmap == object) return object;
      // A bitmap can be drawn on through one DC at a time; the stock 1x1
      // bitmap is shared by every fresh memory DC.
      if (object != stock().default_bitmap) {
        bool elsewhere = false;
        tables().dcs.for_each([&](std::uint32_t id, const DeviceContext& other) {
          if (id != dc_id && other.state.bitmap == object) elsewhere = true;
        });
        if (elsewhere) return 0;
      }
      return std::exchange(s.bitmap, object);
    }
    case gfx::HandleKind::kRegion:
      return static_cast<HGDIOBJ>(SelectClipRgn(dc_id, object));
    default:
      return 0;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(mutex());
  Tables& t = tables();
  auto remove_unless_stock = [&](auto& table) -> BOOL {
    auto* o = table.find(object);
    if (o == nullptr) return FALSE;
    if (o->stock) return TRUE;
    if (is_selected_anywhere(object)) return FALSE;
    table.remove(object);
    return TRUE;
  };
  switch (static_cast<gfx::HandleKind>(gfx::handle_tag(object))) {
    case gfx::HandleKind::kFont: return remove_unless_stock(t.fonts);
    case gfx::HandleKind::kBrush: return remove_unless_stock(t.brushes);
    case gfx::HandleKind::kPen: return remove_unless_stock(t.pens);
    case gfx::HandleKind::kBitmap: return remove_unless_stock(t.bitmaps);
    case gfx::HandleKind::kRegion: return t.regions.remove(object) ? TRUE : FALSE;
    default: return FALSE;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  Lock lock(mutex());
  Tables& t = tables();
  switch (static_cast<gfx::HandleKind>(gfx::handle_tag(object))) {
    case gfx::HandleKind::kFont: return t.fonts.find(object) ? OBJ_FONT : 0;
    case gfx::HandleKind::kBrush: return t.brushes.find(object) ? OBJ_BRUSH : 0;
    case gfx::HandleKind::kPen: return t.pens.find(object) ? OBJ_PEN : 0;
    case gfx::HandleKind::kBitmap: return t.bitmaps.find(object) ? OBJ_BITMAP : 0;
    case gfx::HandleKind::kRegion: return t.regions.find(object) ? OBJ_REGION : 0;
    case gfx::HandleKind::kDc: {
      DeviceContext* dc = t.dcs.find(object);
      return dc == nullptr ? 0 : (dc->memory ? OBJ_MEMDC : OBJ_DC);
    }
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC dc_id, UINT kind) {
  Lock lock(mutex());
  DeviceContext* dc = find_dc(dc_id);
  if (dc == nullptr) return 0;
  switch (kind) {
    case OBJ_FONT: return dc->state.font;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return 0;
  }
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  Lock lock(mutex());
  Tables& t = tables();
  if (FontObject* f = t.fonts.find(object)) return copy_out(f->logfont, size, out);
  if (BitmapObject* b = t.bitmaps.find(object)) {
    BITMAP bm;
    bm.bmWidth = b->surface->width();
    bm.bmHeight = b->surface->height();
    bm.bmWidthBytes = b->surface->stride_bytes();
    return copy_out(bm, size, out);
  }
  if (PenObject* p = t.pens.find(object)) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(p->style);
    lp.lopnWidth.x = p->width;
    lp.lopnColor = p->color;
    return copy_out(lp, size, out);
  }
  if (BrushObject* br = t.brushes.find(object)) {
    LOGBRUSH lb;
    lb.lbStyle = br->style;
    lb.lbColor = br->color;
    return copy_out(lb, size, out);
  }
  return 0;
}

int GetGdiObjectCount() {
  Lock lock(mutex());
  Tables& t = tables();
  std::size_t n = t.fonts.size() + t.brushes.size() + t.pens.size() + t.bitmaps.size() + t.regions.size() +
                  t.dcs.size();
  return static_cast<int>(n) - stock().count;
}

// ---- Bitmaps -------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Lock lock(mutex());
  if (dc != 0 && find_dc(dc) == nullptr) return 0;
  return add_bitmap(gfx::Surface::create(width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (planes != 1 || bits_per_pixel != 32) return 0;
  std::shared_ptr<gfx::Surface> s = gfx::Surface::create(width, height);
  if (!s) return 0;
  if (bits != nullptr) {
    const auto* src = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = s->row(y);
      for (int x = 0; x < width; ++x) row[x] = src[static_cast<std::size_t>(y) * width + x] | 0xFF000000u;
    }
  }
  Lock lock(mutex());
  return add_bitmap(std::move(s));
}

namespace gfx {

HBITMAP CreateBitmapFromPngFile(const char* path) {
  if (path == nullptr) return 0;
  std::shared_ptr<Surface> s = Surface::load_png_file(path);
  Lock lock(mutex());
  return add_bitmap(std::move(s));
}

HBITMAP CreateBitmapFromPngBytes(const void* data, std::size_t size) {
  if (data == nullptr) return 0;
  std::shared_ptr<Surface> s = Surface::load_png_bytes(std::span(static_cast<const std::uint8_t*>(data), size));
  Lock lock(mutex());
  return add_bitmap(std::move(s));
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* argb) {
  if (argb == nullptr || width <= 0 || height <= 0) return 0;
  std::shared_ptr<Surface> s =
      Surface::from_argb(width, height, std::span(argb, static_cast<std::size_t>(width) * height));
  Lock lock(mutex());
  return add_bitmap(std::move(s));
}

}  // namespace gfx

// ---- Regions -------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Lock lock(mutex());
  auto r = std::make_unique<RegionObject>();
  r->rect = normalized(left, top, right, bottom);
  return tables().regions.add(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (r == nullptr) return 0;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Lock lock(mutex());
  RegionObject* r = tables().regions.find(rgn);
  if (r == nullptr) return FALSE;
  r->rect = normalized(left, top, right, bottom);
  return TRUE;
}

int GetRgnBox(HRGN rgn, LPRECT out) {
  Lock lock(mutex());
  RegionObject* r = tables().regions.find(rgn);
  if (r == nullptr || out == nullptr) return ERROR;
  *out = r->rect;
  return region_type(r->rect);
}
