// Tables, stock objects, system colours and the helpers every GDI call uses
// to reach what a DC draws on and with.
#include <algorithm>
#include <cstring>

#include "platform/gui/gfx/gdi_internal.h"

namespace gfx::gdi {
namespace {

// The handheld's colour scheme: white windows and dialogs, grey bars and
// buttons, navy selection.
constexpr std::array<COLORREF, kSysColorCount> kSysColors{
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(255, 255, 255),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(224, 224, 224),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(255, 255, 255),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
};

// Sets only the height, weight and face. The face is cut to LF_FACESIZE - 1 characters, each
// widened to WCHAR, and must not be null.
LOGFONTW StockLogfont(const char* face, int height) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face[i] != '\0' && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  return lf;
}

// Builds a FontSpec from the LOGFONTW. Weight 0 means FW_NORMAL, any non-zero flag byte means on,
// and antialiasing is on unless the quality is NONANTIALIASED_QUALITY. When Font::Create fails, 0
// is returned and the table is untouched.
HFONT CreateFontIn(Tables& t, const LOGFONTW& lf, bool stock_font) {
  FontSpec spec;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i] != 0; ++i) spec.face_name.push_back(lf.lfFaceName[i]);
  spec.height = lf.lfHeight;
  spec.weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  spec.italic = lf.lfItalic != 0;
  spec.underline = lf.lfUnderline != 0;
  spec.strikeout = lf.lfStrikeOut != 0;
  spec.antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
  std::shared_ptr<Font> font = Font::Create(spec);
  if (!font) return 0;
  auto object = std::make_unique<FontObject>();
  object->logfont = lf;
  // The stored copy's last face character is forced to 0, so GetObjectW always returns a
  // terminated name.
  object->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  object->font = std::move(font);
  object->stock = stock_font;
  return t.fonts.Add(std::move(object));
}

// Every object created here is marked stock, so DeleteObject keeps it. Indices that are not
// assigned stay 0.
void MakeStock(Tables& t, Stock& s) {
  auto brush = [&](COLORREF c, UINT style = BS_SOLID) {
    auto b = std::make_unique<BrushObject>();
    b->style = style;
    b->color = c;
    b->stock = true;
    return t.brushes.Add(std::move(b));
  };
  auto pen = [&](int style, COLORREF c) {
    auto p = std::make_unique<PenObject>();
    p->style = style;
    p->color = c;
    p->stock = true;
    return t.pens.Add(std::move(p));
  };
  s.objects[WHITE_BRUSH] = brush(RGB(255, 255, 255));
  s.objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
  s.objects[GRAY_BRUSH] = brush(RGB(128, 128, 128));
  s.objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
  s.objects[BLACK_BRUSH] = brush(RGB(0, 0, 0));
  s.objects[NULL_BRUSH] = brush(0, BS_NULL);
  s.objects[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
  s.objects[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
  s.objects[NULL_PEN] = pen(PS_NULL, 0);
  s.objects[SYSTEM_FONT] = CreateFontIn(t, StockLogfont("Tahoma", -12), true);
  s.objects[DEVICE_DEFAULT_FONT] = CreateFontIn(t, StockLogfont("Tahoma", -12), true);
  s.objects[DEFAULT_GUI_FONT] = CreateFontIn(t, StockLogfont("Tahoma", -11), true);
  s.objects[ANSI_VAR_FONT] = CreateFontIn(t, StockLogfont("Tahoma", -11), true);
  s.objects[OEM_FIXED_FONT] = CreateFontIn(t, StockLogfont("Courier New", -12), true);
  s.objects[ANSI_FIXED_FONT] = CreateFontIn(t, StockLogfont("Courier New", -12), true);
  s.objects[SYSTEM_FIXED_FONT] = CreateFontIn(t, StockLogfont("Courier New", -12), true);
  // One solid stock brush per system colour, in the same index order as kSysColors.
  for (int i = 0; i < kSysColorCount; ++i) s.sys_color_brushes[static_cast<std::size_t>(i)] = brush(kSysColors[i]);
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->surface = Surface::Create(1, 1);
  bitmap->stock = true;
  s.default_bitmap = t.bitmaps.Add(std::move(bitmap));
  // The count is taken after every stock table is filled, so GetGdiObjectCount subtracts exactly
  // these entries; no regions or DCs exist yet.
  s.count = static_cast<int>(t.fonts.Size() + t.brushes.Size() + t.pens.Size() + t.bitmaps.Size());
}

struct Globals {
  Tables tables;
  Stock stock;
  // The stock objects are built in the constructor, so the first GetTables or GetStock call
  // creates them.
  Globals() { MakeStock(tables, stock); }
};

Globals& GetGlobals() {
  // Never destroyed: other libraries may still draw while statics go away.
  static Globals* g = new Globals();
  return *g;
}

bool StateHolds(const DcState& s, HGDIOBJ object) {
  // Regions are never stored in DcState, so only these four slots are compared.
  return s.font == object || s.brush == object || s.pen == object || s.bitmap == object;
}

}  // namespace

std::recursive_mutex& Mutex() {
  // Allocated once and never freed, like the globals. It is recursive so that a public call made
  // while the lock is held, such as SelectClipRgn from SelectObject, can take it again.
  static std::recursive_mutex* m = new std::recursive_mutex();
  return *m;
}

Tables& GetTables() { return GetGlobals().tables; }
const Stock& GetStock() { return GetGlobals().stock; }

std::optional<COLORREF> SysColor(int index) {
  // The flag is cleared first, so COLOR_WINDOW with or without it gives white.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSysColorCount) return std::nullopt;
  return kSysColors[static_cast<std::size_t>(index)];
}

DeviceContext* FindDc(HDC dc) { return GetTables().dcs.Find(dc); }

FontObject* DcFont(DeviceContext& dc) {
  FontObject* f = GetTables().fonts.Find(dc.state.font);
  // A handle that is 0 or no longer in the table falls back to the stock system font. DcBrush and
  // DcPen below fall back the same way, to the white brush and the black pen.
  return f != nullptr ? f : GetTables().fonts.Find(GetStock().objects[SYSTEM_FONT]);
}

BrushObject* DcBrush(DeviceContext& dc) {
  BrushObject* b = GetTables().brushes.Find(dc.state.brush);
  return b != nullptr ? b : GetTables().brushes.Find(GetStock().objects[WHITE_BRUSH]);
}

PenObject* DcPen(DeviceContext& dc) {
  PenObject* p = GetTables().pens.Find(dc.state.pen);
  return p != nullptr ? p : GetTables().pens.Find(GetStock().objects[BLACK_PEN]);
}

Surface* DcSurface(DeviceContext& dc) {
  // A memory DC without a live bitmap draws on the stock 1x1 bitmap. The result is null only if
  // that bitmap is missing too, or if a surface DC has no surface.
  if (!dc.memory) return dc.surface.get();
  BitmapObject* b = GetTables().bitmaps.Find(dc.state.bitmap);
  if (b == nullptr) b = GetTables().bitmaps.Find(GetStock().default_bitmap);
  return b != nullptr ? b->surface.get() : nullptr;
}

POINT LogicalToDevice(const DcState& s, POINT p) {
  // Subtracts the window origin and adds the viewport origin. With window_org (5,0) and
  // viewport_org (0,10), logical (7,3) becomes device (2,13); DeviceToLogical reverses this.
  return POINT{p.x - s.window_org.x + s.viewport_org.x, p.y - s.window_org.y + s.viewport_org.y};
}

POINT DeviceToLogical(const DcState& s, POINT p) {
  return POINT{p.x + s.window_org.x - s.viewport_org.x, p.y + s.window_org.y - s.viewport_org.y};
}

POINT LogicalToSurface(const DeviceContext& dc, POINT p) {
  POINT d = LogicalToDevice(dc.state, p);
  // Adds the DC's origin on its surface to the device point.
  return POINT{d.x + dc.origin.x, d.y + dc.origin.y};
}

std::optional<Painter> DcPainter(DeviceContext& dc) {
  Surface* s = DcSurface(dc);
  if (s == nullptr) return std::nullopt;
  Painter painter(*s);
  // The clip starts as the whole bitmap for memory DCs or as bounds for surface DCs. It is then
  // intersected with the DC clip shifted from device to surface pixels. For example, origin
  // (100,50) with clip {0,0,10,10} gives {100,50,110,60}, and an empty intersection draws nothing.
  RECT clip = dc.memory ? s->Bounds() : dc.bounds;
  if (dc.state.clip) {
    RECT c = *dc.state.clip;
    OffsetRect(&c, dc.origin.x, dc.origin.y);
    if (!IntersectRect(&clip, &clip, &c)) clip = RECT{};
  }
  painter.SetClipRect(clip);
  // The translation is the surface position of logical (0,0), so callers pass logical coordinates.
  painter.SetTranslation(LogicalToSurface(dc, POINT{0, 0}));
  return painter;
}

Paint PaintFor(const BrushObject& brush, const DeviceContext& dc) {
  Paint p = Paint::Solid(brush.color);
  if (brush.style == BS_PATTERN && brush.pattern) {
    p.pattern = brush.pattern.get();
    // The brush origin is in device pixels; adding the DC origin makes the pattern tile from that
    // point in surface pixels. The pattern pointer is borrowed from the brush, so the Paint is
    // only usable while the brush exists.
    p.pattern_origin = POINT{dc.origin.x + dc.state.brush_org.x, dc.origin.y + dc.state.brush_org.y};
  }
  return p;
}

std::optional<BrushPaint> ResolveBrushArgument(HBRUSH brush, const DeviceContext& dc) {
  // Values 1..kSysColorCount are read as a system colour index + 1 before any table lookup; for
  // example (HBRUSH)(COLOR_WINDOW + 1) paints COLOR_WINDOW.
  if (brush != 0 && brush <= static_cast<HBRUSH>(kSysColorCount)) {
    return BrushPaint{false, Paint::Solid(*SysColor(static_cast<int>(brush) - 1))};
  }
  BrushObject* b = GetTables().brushes.Find(brush);
  if (b == nullptr) return std::nullopt;
  if (b->style == BS_NULL) return BrushPaint{true, Paint{}};
  return BrushPaint{false, PaintFor(*b, dc)};
}

bool IsSelectedAnywhere(HGDIOBJ object) {
  bool found = false;
  // Visits every DC's current and saved states; the scan does not stop at the first match.
  GetTables().dcs.ForEach([&](std::uint32_t, const DeviceContext& dc) {
    if (StateHolds(dc.state, object)) found = true;
    for (const DcState& s : dc.saved) {
      if (StateHolds(s, object)) found = true;
    }
  });
  return found;
}

HFONT CreateFont(const LOGFONTW& lf, bool stock_font) { return CreateFontIn(GetTables(), lf, stock_font); }

HBITMAP AddBitmap(std::shared_ptr<Surface> surface) {
  // A null surface returns 0 without adding a table entry.
  if (!surface) return 0;
  auto object = std::make_unique<BitmapObject>();
  object->surface = std::move(surface);
  return GetTables().bitmaps.Add(std::move(object));
}

std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap) {
  BitmapObject* b = GetTables().bitmaps.Find(bitmap);
  // Hands out shared ownership, so the surface outlives a later deletion of the bitmap handle.
  return b != nullptr ? b->surface : nullptr;
}

}  // namespace gfx::gdi
