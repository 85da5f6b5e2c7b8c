// The GDI calls' shared state: object tables, stock objects, device contexts
// and the lock. Internal to the drawing layer.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/gfx/font.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/handle_table.h"
#include "platform/gui/gfx/painter.h"
#include "platform/gui/gfx/surface.h"

namespace gfx::gdi {

// Every public call holds this lock for its whole run.
std::recursive_mutex& Mutex();
using Lock = std::lock_guard<std::recursive_mutex>;

struct FontObject {
  LOGFONTW logfont;
  std::shared_ptr<Font> font;
  bool stock = false;
};

struct BrushObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  std::shared_ptr<Surface> pattern;  // BS_PATTERN only
  bool stock = false;
};

struct PenObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool stock = false;
};

struct BitmapObject {
  std::shared_ptr<Surface> surface;
  bool stock = false;
};

struct RegionObject {
  RECT rect{};
};

// What SaveDC keeps.
struct DcState {
  HFONT font = 0;
  HBRUSH brush = 0;
  HPEN pen = 0;
  HBITMAP bitmap = 0;  // memory DCs only
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  POINT viewport_org{};
  POINT window_org{};
  POINT brush_org{};
  POINT position{};
  std::optional<RECT> clip;  // device coordinates; none: the whole DC
};

struct DeviceContext {
  bool memory = false;
  std::shared_ptr<Surface> surface;  // surface DCs; memory DCs draw on their bitmap
  POINT origin{};                    // surface pixel of device (0, 0)
  RECT bounds{};                     // surface pixels the DC may touch
  DcState state;
  std::vector<DcState> saved;
};

struct Tables {
  HandleTable<FontObject> fonts{static_cast<std::uint32_t>(HandleKind::kFont)};
  HandleTable<BrushObject> brushes{static_cast<std::uint32_t>(HandleKind::kBrush)};
  HandleTable<PenObject> pens{static_cast<std::uint32_t>(HandleKind::kPen)};
  HandleTable<BitmapObject> bitmaps{static_cast<std::uint32_t>(HandleKind::kBitmap)};
  HandleTable<DeviceContext> dcs{static_cast<std::uint32_t>(HandleKind::kDc)};
  HandleTable<RegionObject> regions{static_cast<std::uint32_t>(HandleKind::kRegion)};
};

inline constexpr int kStockCount = DEFAULT_GUI_FONT + 1;
inline constexpr int kSysColorCount = COLOR_GRADIENTINACTIVECAPTION + 1;

struct Stock {
  std::array<HGDIOBJ, kStockCount> objects{};
  std::array<HBRUSH, kSysColorCount> sys_color_brushes{};
  HBITMAP default_bitmap = 0;  // 1x1, selected into new memory DCs
  int count = 0;               // stock entries in the tables
};

// REQUIRES for all below: Mutex() held.
Tables& GetTables();
const Stock& GetStock();

// The system colour for an index (with or without the index flag); nullopt
// for an unknown index.
std::optional<COLORREF> SysColor(int index);

DeviceContext* FindDc(HDC dc);
// The objects a DC draws with: what is selected, or the stock default when
// that is gone.
FontObject* DcFont(DeviceContext& dc);
BrushObject* DcBrush(DeviceContext& dc);
PenObject* DcPen(DeviceContext& dc);
// The surface a DC draws on: a surface DC's surface or a memory DC's bitmap.
Surface* DcSurface(DeviceContext& dc);

// A painter for the DC: translated so that logical coordinates can be
// passed, clipped to the DC's clip. nullopt when there is nothing to draw on.
std::optional<Painter> DcPainter(DeviceContext& dc);
// Logical to surface pixels and back.
POINT LogicalToSurface(const DeviceContext& dc, POINT p);
POINT LogicalToDevice(const DcState& s, POINT p);
POINT DeviceToLogical(const DcState& s, POINT p);

// The paint of a brush in the DC (pattern brushes tile from the brush origin).
Paint PaintFor(const BrushObject& brush, const DeviceContext& dc);
// A brush argument of FillRect-style calls: a live brush, or a system
// colour index + 1. nullopt when neither; paint null for the null brush.
struct BrushPaint {
  bool null_brush = false;
  Paint paint;
};
std::optional<BrushPaint> ResolveBrushArgument(HBRUSH brush, const DeviceContext& dc);

// Whether any DC holds the object in its current or a saved state.
bool IsSelectedAnywhere(HGDIOBJ object);

// Draws one line of text with its cell's top-left corner at logical
// (x, top): in OPAQUE mode the cell filled with the background colour, then
// the glyphs in the text colour, then a line under each character listed in
// underlined. dx and tab_stop as for Font::Layout. Returns the line's width.
int DrawTextLine(DeviceContext& dc, Painter& painter, const Font& font, int x, int top, std::u16string_view text,
                 const int* dx, int tab_stop, std::span<const std::size_t> underlined);

// Internal creation shared by the public calls.
HFONT CreateFont(const LOGFONTW& lf, bool stock);
HBITMAP AddBitmap(std::shared_ptr<Surface> surface);
std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap);

}  // namespace gfx::gdi
