// Creating, selecting, describing and deleting fonts, brushes, pens,
// bitmaps and regions; stock objects and system colours.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace {

// NULLREGION when the rectangle has no area, SIMPLEREGION otherwise; a RegionObject holds a single
// rectangle, so no other type can come out here.
int RegionType(const RECT& r) { return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION; }

// Orders the corners so that left <= right and top <= bottom; for example (10, 20, 0, 5) becomes
// {0, 5, 10, 20}.
RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Uses the GetObject size convention. A null buffer asks for the size needed. A buffer smaller
// than T gives 0 and nothing is written. Otherwise T is copied and its size returned; for example,
// a LOGPEN asked for with a 4-byte buffer returns 0.
template <typename T>
int CopyOut(const T& value, int size, LPVOID out) {
  if (out == nullptr) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

}  // namespace

// A null description fails with 0 before the lock is taken. CreateFont returns 0 when Font::Create
// cannot build a font, so callers must check the handle.
HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (lf == nullptr) return 0;
  Lock lock(Mutex());
  return CreateFont(*lf, false);
}

// Packs the arguments into a LOGFONTW and goes through CreateFontIndirectW. Each DWORD flag is cut
// to its low byte, so 0x101 for italic is stored as 1.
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
  // Copies at most LF_FACESIZE - 1 characters, which keeps the last slot for the terminator; a
  // null face copies nothing.
  for (int i = 0; face != nullptr && face[i] != 0 && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Lock lock(Mutex());
  auto b = std::make_unique<BrushObject>();
  // Only the RGB bytes are kept; for example 0x01FF0000 is stored as 0x00FF0000.
  b->color = color & 0x00FFFFFF;
  return GetTables().brushes.Add(std::move(b));
}

// The brush keeps its own copy of the bitmap's whole surface, so later drawing on the bitmap, or
// deleting it, leaves the brush unchanged. Returns 0 for an unknown handle, a bitmap without a
// surface, or a failed copy.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Lock lock(Mutex());
  BitmapObject* source = GetTables().bitmaps.Find(bitmap);
  if (source == nullptr || !source->surface) return 0;
  auto b = std::make_unique<BrushObject>();
  b->style = BS_PATTERN;
  b->pattern = source->surface->Copy(source->surface->Bounds());
  if (!b->pattern) return 0;
  return GetTables().brushes.Add(std::move(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  Lock lock(Mutex());
  auto p = std::make_unique<PenObject>();
  // Styles outside PS_SOLID..PS_INSIDEFRAME become PS_SOLID, and widths below 1, zero and
  // negatives included, become 1.
  p->style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
  p->width = std::max(1, width);
  p->color = color & 0x00FFFFFF;
  return GetTables().pens.Add(std::move(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return 0;
  // Only lopnWidth.x is used as the width; lopnWidth.y is ignored.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HGDIOBJ GetStockObject(int index) {
  // The range check runs before the lock. Indices that MakeStock never fills keep their
  // zero-initialised entry and return 0.
  if (index < 0 || index >= kStockCount) return 0;
  Lock lock(Mutex());
  return GetStock().objects[static_cast<std::size_t>(index)];
}

DWORD GetSysColor(int index) {
  // An unknown index returns 0, which cannot be told apart from black.
  std::optional<COLORREF> c = SysColor(index);
  return c ? *c : 0;
}

HBRUSH GetSysColorBrush(int index) {
  // The index flag is stripped first, so both forms pick the same brush. These brushes are stock,
  // so DeleteObject reports success on them but keeps them.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSysColorCount) return 0;
  Lock lock(Mutex());
  return GetStock().sys_color_brushes[static_cast<std::size_t>(index)];
}

// Dispatches on the kind tag carried in the handle. Each kind has its own DcState slot, and the
// handle it replaces is returned so the caller can restore it. An unknown DC, a stale handle or an
// unsupported kind returns 0 and leaves the DC unchanged.
HGDIOBJ SelectObject(HDC dc_id, HGDIOBJ object) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return 0;
  DcState& s = dc->state;
  switch (static_cast<gfx::HandleKind>(gfx::HandleTag(object))) {
    case gfx::HandleKind::kFont:
      if (GetTables().fonts.Find(object) == nullptr) return 0;
      return std::exchange(s.font, object);
    case gfx::HandleKind::kBrush:
      if (GetTables().brushes.Find(object) == nullptr) return 0;
      return std::exchange(s.brush, object);
    case gfx::HandleKind::kPen:
      if (GetTables().pens.Find(object) == nullptr) return 0;
      return std::exchange(s.pen, object);
    case gfx::HandleKind::kBitmap: {
      // Bitmaps can only go into memory DCs.
      if (!dc->memory || GetTables().bitmaps.Find(object) == nullptr) return 0;
      if (s.bitmap == object) return object;
      // A bitmap can be drawn on through one DC at a time; the stock 1x1
      // bitmap is shared by every fresh memory DC.
      if (object != GetStock().default_bitmap) {
        bool elsewhere = false;
        // Only the current state of the other DCs is checked, not their saved states.
        GetTables().dcs.ForEach([&](std::uint32_t id, const DeviceContext& other) {
          if (id != dc_id && other.state.bitmap == object) elsewhere = true;
        });
        if (elsewhere) return 0;
      }
      return std::exchange(s.bitmap, object);
    }
    case gfx::HandleKind::kRegion:
      // A region is not kept in DcState. The DC's clip is set from it, and SelectClipRgn's int
      // result is returned cast to a handle.
      return static_cast<HGDIOBJ>(SelectClipRgn(dc_id, object));
    default:
      return 0;
  }
}

// Stock objects report TRUE but stay in their table. An object held by any DC, in its current or a
// saved state, gives FALSE and survives. Regions are never held in DcState, so they are removed
// directly.
BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(Mutex());
  Tables& t = GetTables();
  auto remove_unless_stock = [&](auto& table) -> BOOL {
    auto* o = table.Find(object);
    if (o == nullptr) return FALSE;
    if (o->stock) return TRUE;
    if (IsSelectedAnywhere(object)) return FALSE;
    table.Remove(object);
    return TRUE;
  };
  switch (static_cast<gfx::HandleKind>(gfx::HandleTag(object))) {
    case gfx::HandleKind::kFont: return remove_unless_stock(t.fonts);
    case gfx::HandleKind::kBrush: return remove_unless_stock(t.brushes);
    case gfx::HandleKind::kPen: return remove_unless_stock(t.pens);
    case gfx::HandleKind::kBitmap: return remove_unless_stock(t.bitmaps);
    case gfx::HandleKind::kRegion: return t.regions.Remove(object) ? TRUE : FALSE;
    default: return FALSE;
  }
}

// Each case checks the table as well as the tag, so a stale handle with a valid-looking tag
// returns 0.
DWORD GetObjectType(HGDIOBJ object) {
  Lock lock(Mutex());
  Tables& t = GetTables();
  switch (static_cast<gfx::HandleKind>(gfx::HandleTag(object))) {
    case gfx::HandleKind::kFont: return t.fonts.Find(object) ? OBJ_FONT : 0;
    case gfx::HandleKind::kBrush: return t.brushes.Find(object) ? OBJ_BRUSH : 0;
    case gfx::HandleKind::kPen: return t.pens.Find(object) ? OBJ_PEN : 0;
    case gfx::HandleKind::kBitmap: return t.bitmaps.Find(object) ? OBJ_BITMAP : 0;
    case gfx::HandleKind::kRegion: return t.regions.Find(object) ? OBJ_REGION : 0;
    case gfx::HandleKind::kDc: {
      DeviceContext* dc = t.dcs.Find(object);
      return dc == nullptr ? 0 : (dc->memory ? OBJ_MEMDC : OBJ_DC);
    }
    default: return 0;
  }
}

// Returns the handle exactly as stored, not the stock fallback that DcFont, DcBrush or DcPen would
// substitute. OBJ_REGION and any other kind give 0.
HGDIOBJ GetCurrentObject(HDC dc_id, UINT kind) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return 0;
  switch (kind) {
    case OBJ_FONT: return dc->state.font;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return 0;
  }
}

// The handle is looked up in each table in turn rather than by its tag. Returns the bytes written,
// or the size needed when out is null. Regions, DCs and unknown handles give 0.
int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  Lock lock(Mutex());
  Tables& t = GetTables();
  if (FontObject* f = t.fonts.Find(object)) return CopyOut(f->logfont, size, out);
  if (BitmapObject* b = t.bitmaps.Find(object)) {
    BITMAP bm;
    bm.bmWidth = b->surface->Width();
    bm.bmHeight = b->surface->Height();
    bm.bmWidthBytes = b->surface->StrideBytes();
    return CopyOut(bm, size, out);
  }
  if (PenObject* p = t.pens.Find(object)) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(p->style);
    lp.lopnWidth.x = p->width;
    lp.lopnColor = p->color;
    return CopyOut(lp, size, out);
  }
  if (BrushObject* br = t.brushes.Find(object)) {
    LOGBRUSH lb;
    // A pattern brush reports BS_PATTERN with the color field it was created with, which
    // CreatePatternBrush leaves at 0.
    lb.lbStyle = br->style;
    lb.lbColor = br->color;
    return CopyOut(lb, size, out);
  }
  return 0;
}

int GetGdiObjectCount() {
  Lock lock(Mutex());
  Tables& t = GetTables();
  // Counts every live object, DCs and regions included, then subtracts the entries MakeStock
  // created. A fresh state with no DCs or regions therefore reports 0.
  std::size_t n = t.fonts.Size() + t.brushes.Size() + t.pens.Size() + t.bitmaps.Size() + t.regions.Size() +
                  t.dcs.Size();
  return static_cast<int>(n) - GetStock().count;
}

// ---- Bitmaps -------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Lock lock(Mutex());
  // A zero DC is allowed; any other handle must name a live DC. The DC's contents play no part in
  // the new bitmap. A null surface from Surface::Create makes AddBitmap return 0.
  if (dc != 0 && FindDc(dc) == nullptr) return 0;
  return AddBitmap(gfx::Surface::Create(width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  // Only single-plane 32-bit pixel data is accepted.
  if (planes != 1 || bits_per_pixel != 32) return 0;
  std::shared_ptr<gfx::Surface> s = gfx::Surface::Create(width, height);
  if (!s) return 0;
  if (bits != nullptr) {
    const auto* src = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = s->Row(y);
      // The source is read as rows of exactly width pixels with no padding. Alpha is forced to
      // opaque; for example 0x00336699 is stored as 0xFF336699.
      for (int x = 0; x < width; ++x) row[x] = src[static_cast<std::size_t>(y) * width + x] | 0xFF000000u;
    }
  }
  // The lock is taken only after the pixels are copied, so the copy runs outside it.
  Lock lock(Mutex());
  return AddBitmap(std::move(s));
}

namespace gfx {

HBITMAP CreateBitmapFromPngFile(const char* path) {
  if (path == nullptr) return 0;
  // Decoding runs before the lock. A failed load gives a null surface, and AddBitmap then returns
  // 0.
  std::shared_ptr<Surface> s = Surface::LoadPngFile(path);
  Lock lock(Mutex());
  return AddBitmap(std::move(s));
}

HBITMAP CreateBitmapFromPngBytes(const void* data, std::size_t size) {
  if (data == nullptr) return 0;
  std::shared_ptr<Surface> s = Surface::LoadPngBytes(std::span(static_cast<const std::uint8_t*>(data), size));
  Lock lock(Mutex());
  return AddBitmap(std::move(s));
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* argb) {
  if (argb == nullptr || width <= 0 || height <= 0) return 0;
  // The span length width * height is computed in size_t.
  std::shared_ptr<Surface> s =
      Surface::FromArgb(width, height, std::span(argb, static_cast<std::size_t>(width) * height));
  Lock lock(Mutex());
  return AddBitmap(std::move(s));
}

}  // namespace gfx

// ---- Regions -------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  auto r = std::make_unique<RegionObject>();
  // The corners are normalised, so a stored region never has right < left or bottom < top.
  r->rect = Normalized(left, top, right, bottom);
  return GetTables().regions.Add(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (r == nullptr) return 0;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  RegionObject* r = GetTables().regions.Find(rgn);
  if (r == nullptr) return FALSE;
  // Replaces the rectangle in place; the handle stays the same.
  r->rect = Normalized(left, top, right, bottom);
  return TRUE;
}

int GetRgnBox(HRGN rgn, LPRECT out) {
  Lock lock(Mutex());
  RegionObject* r = GetTables().regions.Find(rgn);
  // ERROR for an unknown region or a null out; otherwise the region type of the box.
  if (r == nullptr || out == nullptr) return ERROR;
  *out = r->rect;
  return RegionType(r->rect);
}
