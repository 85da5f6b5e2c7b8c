// The "RichInk" window: draws a NoteDocument, turns taps, drags, keys and
// pen strokes into document calls, and answers the note messages of
// rich_ink.h. The document does the editing; this file owns the view
// (layout, scrolling, zoom, modes) and the notifications.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/shell/dialog.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"
#include "platform/gui/core/window.h"
#include "platform/ink/control/note_layout.h"
#include "platform/ink/control/note_stream.h"
#include "platform/ink/control/rich_ink.h"
#include "platform/ink/note_document.h"

namespace ink_control {
namespace {

// Page x is client x minus this margin, so a 200-pixel-wide client gives a 196-pixel page for the
// layout, and drawing adds it back.
constexpr int kMarginX = 2;       // blank page edge left and right of the text
// IsTap measures each point against the press point on each axis separately: moving from (10,10)
// to (12,11) is still a tap, but reaching (13,10) is a stroke.
constexpr int kTapSlop = 3;       // a pen press moving less than this is a tap
// Passed to the layout's InkNear with the stroke's first point to decide whether the stroke joins
// an existing ink object.
constexpr int kInkSlop = 8;       // a stroke this near an ink object joins it
// Used only for SB_LINEUP and SB_LINEDOWN; paging moves by a whole client height.
constexpr int kLineScroll = 16;   // pixels per scroll bar arrow step

// One per window: it is heap-allocated at WM_NCCREATE, kept in window extra slot 0 and deleted at
// WM_NCDESTROY. The layout is a cache of the document at layout_width and zoom, and EnsureLayout
// must run before it is read.
struct ControlState {
  ink::NoteDocument doc;
  FontCache fonts;
  NoteLayout layout;
  // Any change to the content or zoom sets this, and the next EnsureLayout rebuilds.
  bool layout_dirty = true;
  // Starts at -1, which PageWidth (at least 1) never returns, so the first EnsureLayout always
  // builds.
  int layout_width = -1;
  // Percent, held within kMinZoomPercent..kMaxZoomPercent by ClampZoom; cached fonts belong to one
  // zoom.
  unsigned zoom = 100;
  UINT view_mode = VM_TYPING;
  UINT page_style = PAGESTYLE_WRAPTOWINDOW;
  UINT input_mode = INPUTMODE_SELECT;
  // The page pixel row shown at the client's top; UpdateScrollBar and SetScroll keep it within
  // 0..MaxScroll.
  int scroll_y = 0;
  bool focused = false;
  bool selecting = false;  // a drag that selects
  bool drawing = false;    // a pen stroke under way
  // Guards UpdateScrollBar against re-entry: a nested call, for example from the WM_SIZE handler
  // while the bar is being set, returns at once.
  bool updating_bar = false;
  // Created with WS_VSCROLL. The bar clears that style while it hides, so
  // the wish is kept here.
  bool scroll_bar = false;
  // The stroke in progress: the press point first, then each distinct move point. CommitStroke
  // moves it out.
  std::vector<POINT> stroke;  // page pixels
};

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it.
ControlState* StateOf(HWND hwnd) { return reinterpret_cast<ControlState*>(GetWindowLongPtrW(hwnd, 0)); }

// The client rectangle starts at 0,0, so right and bottom are the width and height.
RECT Client(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

// Never below 1, so a client narrower than both margins (3 pixels gives -1) still lays out at
// width 1.
int PageWidth(HWND hwnd) { return std::max(1, static_cast<int>(Client(hwnd).right) - 2 * kMarginX); }

// Client to page coordinates: a press at (50,20) with scroll_y 100 becomes page point (48,120).
POINT ToPage(const ControlState& s, LPARAM lparam) {
  return POINT{GET_X_LPARAM(lparam) - kMarginX, GET_Y_LPARAM(lparam) + s.scroll_y};
}

// Rebuilds only when marked dirty or the width has changed; a memory DC compatible with the screen
// is used just for measuring text and is deleted at once.
void EnsureLayout(HWND hwnd, ControlState& s) {
  const int width = PageWidth(hwnd);
  if (!s.layout_dirty && width == s.layout_width) return;
  HDC dc = CreateCompatibleDC(0);
  s.layout.Build(s.doc.Content(), dc, s.fonts, width, s.zoom);
  DeleteDC(dc);
  s.layout_width = width;
  s.layout_dirty = false;
}

// How far the page can scroll: a 500-pixel layout in a 200-pixel client gives 300; a layout
// shorter than the client gives 0.
int MaxScroll(HWND hwnd, const ControlState& s) {
  return std::max(0, s.layout.Height() - static_cast<int>(Client(hwnd).bottom));
}

// Rebuilds the layout if needed, clamps the scroll, and sets the bar's range, page and position
// when the window asked for a bar.
void UpdateScrollBar(HWND hwnd, ControlState& s) {
  if (s.updating_bar) return;
  s.updating_bar = true;
  EnsureLayout(hwnd, s);
  // Clamp before writing the bar so nPos is always inside its range.
  s.scroll_y = std::clamp(s.scroll_y, 0, MaxScroll(hwnd, s));
  if (s.scroll_bar) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range is inclusive, so height 500 gives 0..499; with nPage 200 the highest position is
    // 499 - 200 + 1 = 300, matching MaxScroll.
    si.nMax = std::max(0, s.layout.Height() - 1);
    si.nPage = static_cast<UINT>(std::max(0, static_cast<int>(Client(hwnd).bottom)));
    si.nPos = s.scroll_y;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  // Showing or hiding the bar changes the width: lay out once more, without
  // touching the bar again (that could flip it back and forth).
  EnsureLayout(hwnd, s);
  // The second layout may be shorter or taller, which moves MaxScroll.
  s.scroll_y = std::clamp(s.scroll_y, 0, MaxScroll(hwnd, s));
  s.updating_bar = false;
}

// Erases the whole client; WM_ERASEBKGND does nothing and Paint fills the background itself.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The dirty mark must come first, or UpdateScrollBar would size the bar from the old layout.
void ContentChanged(HWND hwnd, ControlState& s) {
  s.layout_dirty = true;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd);
}

// Does nothing when the clamped value equals the current scroll, so repeated arrow clicks at the
// top or bottom cause no redraw.
void SetScroll(HWND hwnd, ControlState& s, int y) {
  EnsureLayout(hwnd, s);
  y = std::clamp(y, 0, MaxScroll(hwnd, s));
  if (y == s.scroll_y) return;
  s.scroll_y = y;
  UpdateScrollBar(hwnd, s);
  Redraw(hwnd);
}

// Scrolls as little as needed: with a 200-pixel client, scroll 0 and a caret at 230..246, y
// becomes 46. When the caret is taller than the page, the top check runs last and wins.
void ScrollCaret(HWND hwnd, ControlState& s) {
  EnsureLayout(hwnd, s);
  const RECT caret = s.layout.CaretRect(s.doc.Caret());
  const int page = static_cast<int>(Client(hwnd).bottom);
  int y = s.scroll_y;
  if (caret.bottom > y + page) y = caret.bottom - page;
  if (caret.top < y) y = caret.top;
  SetScroll(hwnd, s, y);
}

// After an edit: draw it, keep the caret in view, then tell the parent
// (last, as the parent may do anything, even destroy the control).
void AfterEdit(HWND hwnd, ControlState& s, const ink::EditResult& result) {
  // Layout and scrolling only when the document reports a change.
  if (result.changed) {
    ContentChanged(hwnd, s);
    ScrollCaret(hwnd, s);
  }
  // Can go out with nothing changed, when the limit refused the whole insert.
  if (result.limit_reached) NotifyParentCommand(hwnd, EN_MAXTEXT);
  // EN_MAXTEXT may already have led the parent to destroy the window, hence the IsWindow check
  // before the second notice.
  if (result.changed && IsWindow(hwnd)) NotifyParentCommand(hwnd, EN_CHANGE);
}

// Undo and redo that find nothing to do produce no redraw and no EN_CHANGE.
void AfterUndoRedo(HWND hwnd, ControlState& s, bool done) {
  if (!done) return;
  ContentChanged(hwnd, s);
  ScrollCaret(hwnd, s);
  NotifyParentCommand(hwnd, EN_CHANGE);
}

// Sets the selection, redraws for the new band and caret, then scrolls so the document's caret is
// visible.
void Select(HWND hwnd, ControlState& s, std::size_t anchor, std::size_t active) {
  s.doc.SetSelection(anchor, active);
  Redraw(hwnd);
  ScrollCaret(hwnd, s);
}

// ---- Drawing -----------------------------------------------------------

COLORREF TextColour(const ink::CharFormat& format) {
  // kAutoColour follows the system window-text colour instead of a fixed one.
  return format.colour == ink::kAutoColour ? GetSysColor(COLOR_WINDOWTEXT) : format.colour;
}

// Ink points are stored in twips relative to the object's origin and are scaled by zoom here; a
// pen is never thinner than one pixel.
void DrawInk(HDC dc, const ink::InkObject& object, POINT origin, unsigned zoom) {
  std::vector<POINT> points;
  for (const ink::InkStroke& stroke : object.strokes) {
    const int width = std::max(1, TwipsToPixels(stroke.width, zoom));
    points.clear();
    for (const ink::InkPoint& p : stroke.points) {
      points.push_back(POINT{origin.x + TwipsToPixels(p.x, zoom), origin.y + TwipsToPixels(p.y, zoom)});
    }
    // Polyline needs at least two points, so a single point is filled as a square: width 3 at
    // (10,10) covers 9..12 on each axis.
    if (points.size() == 1) {
      // A dot: a square of the pen's width.
      const RECT dot{points[0].x - width / 2, points[0].y - width / 2, points[0].x - width / 2 + width,
                     points[0].y - width / 2 + width};
      HBRUSH brush = CreateSolidBrush(stroke.colour);
      FillRect(dc, &dot, brush);
      DeleteObject(brush);
      continue;
    }
    HPEN pen = CreatePen(PS_SOLID, width, stroke.colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// Paints in layers: selection band, then rule, then text and ink on top. line.x is indexed by
// position minus line.start and gives that position's x.
void DrawLine(HDC dc, ControlState& s, const Line& line, int y, int right, bool ruled) {
  const ink::Selection sel = s.doc.GetSelection();
  const std::size_t sel_start = std::max(sel.Start(), line.start);
  const std::size_t sel_end = std::min(sel.End(), line.end);
  if (sel_start < sel_end) {
    const RECT band{kMarginX + line.x[sel_start - line.start], y, kMarginX + line.x[sel_end - line.start],
                    y + line.height};
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  // The rule runs on the line's last pixel row across the whole client, margins included.
  if (ruled) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, y + line.height - 1, nullptr);
    LineTo(dc, right, y + line.height - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  for (const Segment& seg : line.segments) {
    if (seg.ink != nullptr) {
      DrawInk(dc, *seg.ink, POINT{kMarginX + seg.x, y}, s.zoom);
      continue;
    }
    if (seg.text.empty()) continue;  // a tab
    // Fonts come from the cache and are not deleted here; RestoreDC in Paint puts the DC's own
    // font back.
    SelectObject(dc, s.fonts.Get(seg.format, s.zoom));
    // Selected and unselected parts of the segment in their own colours.
    std::size_t from = seg.position;
    // Splits the segment at selection edges. Segment 10..20 with selection 14..17 draws 10..14
    // plain, 14..17 highlighted, then 17..20 plain.
    const std::size_t end = seg.position + seg.length;
    while (from < end) {
      const bool selected = from >= sel.Start() && from < sel.End();
      std::size_t to = selected ? std::min(end, sel.End()) : (sel.Start() > from ? std::min(end, sel.Start()) : end);
      // Makes sure every pass advances, so the loop ends.
      if (to <= from) to = end;
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColour(seg.format));
      // Aligns baselines: with line ascent 14 and segment ascent 10 the text starts 4 pixels
      // lower.
      TextOutW(dc, kMarginX + line.x[from - line.start], y + line.ascent - seg.ascent,
               seg.text.data() + (from - seg.position), static_cast<int>(to - from));
      from = to;
    }
  }
}

// Draws lines from the cached layout in page coordinates shifted by scroll_y; a transparent
// background lets the selection band show through the text.
void Paint(HWND hwnd, ControlState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  EnsureLayout(hwnd, s);
  const RECT c = Client(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  const bool ruled = s.view_mode == VM_WRITING || (s.page_style & PAGESTYLE_RULED) != 0;
  for (const Line& line : s.layout.Lines()) {
    const int y = line.top - s.scroll_y;
    // Skips lines wholly above the client and stops at the first line below it, relying on the
    // lines being in top-to-bottom order.
    if (y + line.height <= 0) continue;
    if (y >= c.bottom) break;
    DrawLine(dc, s, line, y, c.right, ruled);
  }
  // The live stroke is kept in page pixels, so it is shifted back to client coordinates and drawn
  // with the default pen width at the current zoom.
  if (s.drawing && s.stroke.size() > 1) {
    std::vector<POINT> points;
    for (POINT p : s.stroke) points.push_back(POINT{p.x + kMarginX, p.y - s.scroll_y});
    HPEN pen = CreatePen(PS_SOLID, std::max(1, TwipsToPixels(ink::kDefaultPenWidth, s.zoom)), RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  // The caret is a filled rectangle drawn only while focused and with no selection; a selection
  // shows as the band instead.
  if (s.focused && s.doc.GetSelection().IsEmpty()) {
    RECT caret = s.layout.CaretRect(s.doc.Caret());
    OffsetRect(&caret, kMarginX, -s.scroll_y);
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  RestoreDC(dc, saved);
  EndPaint(hwnd, &ps);
}

// ---- Pen strokes -------------------------------------------------------

bool IsTap(const std::vector<POINT>& points) {
  // Each point is compared with the first, not with its neighbour, so a slow drift of 3 pixels or
  // more on either axis ends tap status.
  for (POINT p : points) {
    if (std::abs(p.x - points[0].x) >= kTapSlop || std::abs(p.y - points[0].y) >= kTapSlop) return false;
  }
  return true;
}

// Makes points relative to the ink object's origin and turns them into twips at the current zoom,
// so stored ink does not depend on the zoom it was drawn at.
ink::InkStroke StrokeFrom(const std::vector<POINT>& points, POINT origin, unsigned zoom) {
  ink::InkStroke stroke;
  for (POINT p : points) {
    stroke.points.push_back(ink::InkPoint{static_cast<std::int32_t>(PixelsToTwips(p.x - origin.x, zoom)),
                                          static_cast<std::int32_t>(PixelsToTwips(p.y - origin.y, zoom))});
  }
  return stroke;
}

// A finished stroke joins the ink object it was drawn on, else becomes a
// new object at the place in the text nearest its top-left corner.
void CommitStroke(HWND hwnd, ControlState& s) {
  EnsureLayout(hwnd, s);
  // Taking the points out empties the live stroke before any edit redraws; the clear gives the
  // moved-from vector a known empty state.
  const std::vector<POINT> points = std::move(s.stroke);
  s.stroke.clear();
  // In pen mode a tap still places the caret, at the press point.
  if (IsTap(points)) {
    Select(hwnd, s, s.layout.HitTest(points[0]), s.layout.HitTest(points[0]));
    return;
  }
  std::size_t pos = 0;
  POINT origin{};
  // On a hit, pos and origin describe the nearby ink object, and the stroke is stored relative to
  // that origin.
  if (s.layout.InkNear(points[0], kInkSlop, s.zoom, &pos, &origin)) {
    AfterEdit(hwnd, s, s.doc.AddStrokeToInk(pos, StrokeFrom(points, origin, s.zoom)));
    return;
  }
  // The top-left of the stroke's bounding box picks the text position for a new object.
  POINT corner = points[0];
  for (POINT p : points) {
    corner.x = std::min(corner.x, p.x);
    corner.y = std::min(corner.y, p.y);
  }
  // Written below the text: the handwriting follows the whole note.
  pos = corner.y >= s.layout.Height() ? s.doc.Length() : s.layout.HitTest(corner);
  // The new object's origin is the caret rectangle's top-left at that position, so the stroke's
  // twips are relative to where the object is placed.
  const RECT place = s.layout.CaretRect(pos);
  origin = POINT{place.left, place.top};
  ink::InkObject object;
  object.strokes.push_back(StrokeFrom(points, origin, s.zoom));
  // InsertInk inserts at the caret, so the caret must be moved first.
  s.doc.SetCaret(pos);
  AfterEdit(hwnd, s, s.doc.InsertInk(std::move(object)));
}

// ---- Keys --------------------------------------------------------------

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Control characters become commands; ^V and ^X go through SendMessage so they follow the same
// path as WM_PASTE and WM_CUT. ^C only copies and changes nothing.
void OnChar(HWND hwnd, ControlState& s, char16_t c) {
  switch (c) {
    case 0x01:  // ^A
      Select(hwnd, s, 0, s.doc.Length());
      return;
    case 0x03:  // ^C
      s.doc.Copy();
      return;
    case 0x16:  // ^V
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // ^X
      SendMessageW(hwnd, WM_CUT, 0, 0);
      return;
    case 0x19:  // ^Y
      AfterUndoRedo(hwnd, s, s.doc.Redo());
      return;
    case 0x1A:  // ^Z
      AfterUndoRedo(hwnd, s, s.doc.Undo());
      return;
    case 0x08:  // Backspace
      AfterEdit(hwnd, s, s.doc.DeleteBackward());
      return;
    // Enter and a line feed both type a single CR, the paragraph mark.
    case u'\r':
    case u'\n':
      AfterEdit(hwnd, s, s.doc.TypeText(u"\r"));
      return;
    case u'\t':
      AfterEdit(hwnd, s, s.doc.TypeText(u"\t"));
      return;
    default:
      break;
  }
  // Other control characters are ignored.
  if (c < 0x20) return;
  // Each UTF-16 unit arrives in its own WM_CHAR, so a surrogate pair is typed in two calls.
  AfterEdit(hwnd, s, s.doc.TypeText(std::u16string(1, c)));
}

// Computes the new active end; with Shift the anchor stays and the selection grows, otherwise the
// selection collapses to the new position.
void OnKey(HWND hwnd, ControlState& s, UINT vk) {
  EnsureLayout(hwnd, s);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const ink::Selection sel = s.doc.GetSelection();
  std::size_t caret = sel.active;
  const ink::RichText& content = s.doc.Content();
  switch (vk) {
    case VK_LEFT:
      // Without Shift, Left on a selection goes to its start instead of moving.
      if (!shift && !sel.IsEmpty()) caret = sel.Start();
      else if (caret > 0) caret -= (caret >= 2 && IsLowSurrogate(content.CharAt(caret - 1))) ? 2 : 1;
      break;
    case VK_RIGHT:
      if (!shift && !sel.IsEmpty()) caret = sel.End();
      else if (caret < s.doc.Length()) caret += IsHighSurrogate(content.CharAt(caret)) ? 2 : 1;
      break;
    case VK_UP:
    // Keeps the caret's x and hit-tests at the top of the adjacent line; Up on the first line goes
    // to 0 and Down on the last line to the note's end.
    case VK_DOWN: {
      const std::vector<Line>& lines = s.layout.Lines();
      const std::size_t line = s.layout.LineOf(caret);
      const RECT r = s.layout.CaretRect(caret);
      if (vk == VK_UP && line == 0) caret = 0;
      else if (vk == VK_DOWN && line + 1 >= lines.size()) caret = s.doc.Length();
      else {
        const Line& target = lines[vk == VK_UP ? line - 1 : line + 1];
        caret = s.layout.HitTest(POINT{r.left, target.top});
      }
      break;
    }
    case VK_HOME:
      caret = s.layout.Lines()[s.layout.LineOf(caret)].start;
      break;
    case VK_END:
      caret = s.layout.Lines()[s.layout.LineOf(caret)].end;
      break;
    // Delete edits and returns, leaving the selection to the document.
    case VK_DELETE:
      AfterEdit(hwnd, s, s.doc.DeleteForward());
      return;
    default:
      return;
  }
  Select(hwnd, s, shift ? sel.anchor : caret, caret);
}

// ---- Messages ----------------------------------------------------------

std::size_t Position(LONG value, std::size_t length) {
  return value < 0 ? length : std::min(static_cast<std::size_t>(value), length);
}

// EM_SETSEL / EM_EXSETSEL: a start of -1 only removes the selection; an end
// of -1 means the end of the note.
void SetSelectionMessage(HWND hwnd, ControlState& s, LONG start, LONG end) {
  const std::size_t length = s.doc.Length();
  // Any negative start collapses the selection onto the caret and ignores the end.
  if (start < 0) {
    Select(hwnd, s, s.doc.Caret(), s.doc.Caret());
    return;
  }
  Select(hwnd, s, Position(start, length), Position(end, length));
}

// Clamps to the allowed zoom range: 1000 becomes 800, 10 becomes 25.
unsigned ClampZoom(long percent) {
  return static_cast<unsigned>(std::clamp<long>(percent, kMinZoomPercent, kMaxZoomPercent));
}

// The scroll position is not rescaled; UpdateScrollBar in ContentChanged only clamps it to the new
// height.
void SetZoom(HWND hwnd, ControlState& s, unsigned percent) {
  if (percent == s.zoom) return;
  s.zoom = percent;
  // Cached fonts were made for the old zoom, so they are dropped.
  s.fonts.Clear();
  ContentChanged(hwnd, s);
}

// chars is the buffer size including the terminator: "hello" with chars 4 copies "hel" and returns
// 3. A null buffer or zero size copies nothing.
LRESULT GetText(const ControlState& s, WPARAM chars, LPARAM buffer) {
  if (buffer == 0 || chars == 0) return 0;
  const std::u16string text = s.doc.PlainText();
  const std::size_t n = std::min<std::size_t>(text.size(), chars - 1);
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  text.copy(out, n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// A null pointer gives an empty view; otherwise it reads up to the terminating zero.
std::u16string_view TerminatedText(LPARAM lparam) {
  const auto* text = reinterpret_cast<const WCHAR*>(lparam);
  if (text == nullptr) return {};
  return std::u16string_view(text);
}

// A double click is treated as a press. Capture makes moves and the release outside the window
// still arrive.
LRESULT OnButtonDown(HWND hwnd, ControlState& s, LPARAM lparam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Taking focus sends EN_SETFOCUS, and the parent may destroy the control in answer.
  if (!IsWindow(hwnd)) return 0;
  EnsureLayout(hwnd, s);
  const POINT p = ToPage(s, lparam);
  SetCapture(hwnd);
  // A read-only note in pen mode selects instead of drawing.
  if (s.input_mode == INPUTMODE_PEN && !s.doc.IsReadOnly()) {
    s.drawing = true;
    s.stroke = {p};
    return 0;
  }
  const std::size_t at = s.layout.HitTest(p);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  Select(hwnd, s, shift ? s.doc.GetSelection().anchor : at, at);
  s.selecting = true;
  return 0;
}

void OnMouseMove(HWND hwnd, ControlState& s, LPARAM lparam) {
  const POINT p = ToPage(s, lparam);
  if (s.drawing) {
    // Stops growing at kMaxPointsPerStroke and skips repeats of the last point, so a still pen
    // adds nothing.
    if (s.stroke.size() < ink::kMaxPointsPerStroke && (s.stroke.back().x != p.x || s.stroke.back().y != p.y)) {
      s.stroke.push_back(p);
      Redraw(hwnd);
    }
  } else if (s.selecting) {
    EnsureLayout(hwnd, s);
    // The anchor stays where the press was and the active end follows the pointer.
    Select(hwnd, s, s.doc.GetSelection().anchor, s.layout.HitTest(p));
  }
}

void OnButtonUp(HWND hwnd, ControlState& s, LPARAM lparam) {
  if (s.drawing) {
    // Records the release point before committing.
    OnMouseMove(hwnd, s, lparam);
    // Cleared before ReleaseCapture so the WM_CAPTURECHANGED that follows does not commit the
    // stroke a second time.
    s.drawing = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    Redraw(hwnd);
    CommitStroke(hwnd, s);
    return;
  }
  if (s.selecting) {
    s.selecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
}

// Handles the note and edit messages; any other message sets handled to false so RichInkProc
// handles it as a window message.
LRESULT NoteMessage(HWND hwnd, ControlState& s, UINT msg, WPARAM wparam, LPARAM lparam, bool* handled) {
  *handled = true;
  switch (msg) {
    case EM_STREAMIN: {
      ink::EditResult edit;
      const LRESULT n = StreamIn(s.doc, wparam, reinterpret_cast<EDITSTREAM*>(lparam), &edit);
      // With SFF_SELECTION the stream is one edit and gets the usual notices; a whole load sends
      // no EN_CHANGE.
      if ((wparam & SFF_SELECTION) != 0) {
        AfterEdit(hwnd, s, edit);
      } else if (n > 0 || s.doc.IsEmpty()) {
        s.scroll_y = 0;
        ContentChanged(hwnd, s);
      }
      return n;
    }
    case EM_STREAMOUT:
      return StreamOut(s.doc, wparam, reinterpret_cast<EDITSTREAM*>(lparam));
    case EM_GETSEL: {
      const ink::Selection sel = s.doc.GetSelection();
      // The pointers get full 32-bit positions, but the return packs each into 16 bits, capped:
      // 70000..70010 returns 0xFFFF in both halves.
      if (wparam != 0) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(sel.Start());
      if (lparam != 0) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(sel.End());
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<std::size_t>(sel.Start(), 0xFFFF)),
                                           static_cast<WORD>(std::min<std::size_t>(sel.End(), 0xFFFF))));
    }
    case EM_SETSEL:
      // The casts keep -1 as -1, so the edit-control conventions for start and end hold.
      SetSelectionMessage(hwnd, s, static_cast<LONG>(wparam), static_cast<LONG>(lparam));
      return 0;
    case EM_EXGETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lparam);
      if (range != nullptr) {
        range->cpMin = static_cast<LONG>(s.doc.GetSelection().Start());
        range->cpMax = static_cast<LONG>(s.doc.GetSelection().End());
      }
      return 0;
    }
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lparam);
      if (range != nullptr) SetSelectionMessage(hwnd, s, range->cpMin, range->cpMax);
      // Returns the end after the change, or the current end when the range is null.
      return static_cast<LRESULT>(s.doc.GetSelection().End());
    }
    case EM_REPLACESEL:
      // A null lParam gives empty text, which only deletes the selection.
      AfterEdit(hwnd, s, s.doc.ReplaceSelection(TerminatedText(lparam)));
      return 0;
    case EM_CANUNDO:
      return s.doc.CanUndo() ? TRUE : FALSE;
    case EM_CANREDO:
      return s.doc.CanRedo() ? TRUE : FALSE;
    case EM_UNDO: {
      const bool done = s.doc.Undo();
      AfterUndoRedo(hwnd, s, done);
      return done ? TRUE : FALSE;
    }
    case EM_REDO: {
      const bool done = s.doc.Redo();
      AfterUndoRedo(hwnd, s, done);
      return done ? TRUE : FALSE;
    }
    case EM_EMPTYUNDOBUFFER:
      s.doc.EmptyUndoBuffer();
      return 0;
    case EM_SETUNDOLIMIT:
      s.doc.SetUndoLimit(wparam);
      return static_cast<LRESULT>(wparam);
    case EM_CANPASTE:
      // Read-only notes never report paste as possible.
      return !s.doc.IsReadOnly() && s.doc.CanPaste() ? TRUE : FALSE;
    case WM_CUT:
      AfterEdit(hwnd, s, s.doc.Cut());
      return 0;
    case WM_COPY:
      s.doc.Copy();
      return 0;
    case WM_PASTE:
      AfterEdit(hwnd, s, s.doc.Paste());
      return 0;
    case WM_CLEAR:
      // With no selection there is nothing to clear and no edit is made.
      if (!s.doc.GetSelection().IsEmpty()) AfterEdit(hwnd, s, s.doc.ReplaceSelection(std::u16string_view()));
      return 0;
    case EM_SETREADONLY: {
      // The document flag and the ES_READONLY style are kept in step; WM_CREATE reads the style
      // the other way.
      s.doc.SetReadOnly(wparam != 0);
      LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      style = wparam != 0 ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY));
      SetWindowLongPtrW(hwnd, GWL_STYLE, style);
      return TRUE;
    }
    case EM_LIMITTEXT:
      s.doc.SetTextLimit(wparam);
      return 0;
    case EM_EXLIMITTEXT:
      s.doc.SetTextLimit(static_cast<std::size_t>(lparam));
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.doc.TextLimit());
    case EM_GETMODIFY:
      return s.doc.IsModified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      s.doc.SetModified(wparam != 0);
      return 0;
    case EM_SCROLLCARET:
      ScrollCaret(hwnd, s);
      return TRUE;
    case EM_SETZOOM: {
      const long num = static_cast<long>(wparam);
      const long den = static_cast<long>(lparam);
      if (num == 0 && den == 0) {
        SetZoom(hwnd, s, 100);
        return TRUE;
      }
      if (num <= 0 || den <= 0) return FALSE;
      // The ratio becomes a percentage: 3/2 gives 150, 1/8 gives 12, clamped to 25.
      SetZoom(hwnd, s, ClampZoom(num * 100 / den));
      return TRUE;
    }
    case EM_GETZOOM:
      if (wparam != 0) *reinterpret_cast<int*>(wparam) = static_cast<int>(s.zoom);
      // The zoom is reported as percent over 100.
      if (lparam != 0) *reinterpret_cast<int*>(lparam) = 100;
      return TRUE;
    case EM_SETZOOMPERCENT: {
      const unsigned previous = s.zoom;
      SetZoom(hwnd, s, ClampZoom(static_cast<long>(wparam)));
      // Returns the old percentage even when the clamped value is unchanged.
      return static_cast<LRESULT>(previous);
    }
    case EM_GETZOOMPERCENT:
      return static_cast<LRESULT>(s.zoom);
    case EM_SETVIEWATTRIBUTES: {
      const auto* va = reinterpret_cast<const VIEWATTRIBUTES*>(lparam);
      if (va == nullptr) return FALSE;
      if ((va->mask & VA_VIEWMODE) != 0) s.view_mode = va->viewMode;
      if ((va->mask & VA_PAGESTYLE) != 0) s.page_style = va->pageStyle;
      if ((va->mask & VA_ZOOM) != 0) SetZoom(hwnd, s, ClampZoom(static_cast<long>(va->zoomPercent)));
      // View mode and page style only change whether rules are drawn, not the layout, so a redraw
      // is enough; zoom goes through SetZoom, which lays out again.
      Redraw(hwnd);
      return TRUE;
    }
    case EM_GETVIEWATTRIBUTES: {
      auto* va = reinterpret_cast<VIEWATTRIBUTES*>(lparam);
      if (va == nullptr) return FALSE;
      // Only the masked members are written; the rest keep the caller's values.
      if ((va->mask & VA_VIEWMODE) != 0) va->viewMode = s.view_mode;
      if ((va->mask & VA_PAGESTYLE) != 0) va->pageStyle = s.page_style;
      if ((va->mask & VA_ZOOM) != 0) va->zoomPercent = s.zoom;
      return TRUE;
    }
    case EM_SETINPUTMODE: {
      // Changing the mode does not end a drag or stroke already under way.
      if (wparam != INPUTMODE_SELECT && wparam != INPUTMODE_PEN) return FALSE;
      const UINT previous = s.input_mode;
      s.input_mode = static_cast<UINT>(wparam);
      return static_cast<LRESULT>(previous);
    }
    case EM_GETINPUTMODE:
      return static_cast<LRESULT>(s.input_mode);
    case WM_SETTEXT:
      // Replaces the whole note and starts at the top; like a whole stream-in, it sends no
      // EN_CHANGE.
      s.doc.LoadPlainText(TerminatedText(lparam));
      s.scroll_y = 0;
      ContentChanged(hwnd, s);
      return TRUE;
    case WM_GETTEXT:
      return GetText(s, wparam, lparam);
    case WM_GETTEXTLENGTH:
      // Counts the same plain text WM_GETTEXT copies, without the terminator.
      return static_cast<LRESULT>(s.doc.PlainText().size());
    default:
      *handled = false;
      return 0;
  }
}

// The state lives from WM_NCCREATE, the first message handled here, to WM_NCDESTROY, the last;
// messages outside that span go to DefWindowProcW. Note messages are tried before window messages.
LRESULT RichInkProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  ControlState* s = StateOf(hwnd);
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new ControlState()));
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
  if (msg == WM_NCDESTROY) {
    delete s;
    SetWindowLongPtrW(hwnd, 0, 0);
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
  if (s == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  bool handled = false;
  const LRESULT result = NoteMessage(hwnd, *s, msg, wparam, lparam, &handled);
  if (handled) return result;
  switch (msg) {
    case WM_CREATE:
      // The bar wish is read once from the creation style, since the bar may later clear
      // WS_VSCROLL.
      s->scroll_bar = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL) != 0;
      s->doc.SetReadOnly((GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0);
      UpdateScrollBar(hwnd, *s);
      return 0;
    case WM_SIZE:
      // Marked dirty even when only the height changed, and the scroll is re-clamped for the new
      // client height.
      s->layout_dirty = true;
      UpdateScrollBar(hwnd, *s);
      Redraw(hwnd);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    // Paint fills the whole client itself, so skipping the erase avoids a flash of background.
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      // Keeps a dialog from taking arrows, Tab and Enter away from the note.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      NotifyParentCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Gives the document the chance to close its open undo step when focus leaves.
      s->doc.CloseUndoStep();
      Redraw(hwnd);
      NotifyParentCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      OnChar(hwnd, *s, static_cast<char16_t>(wparam));
      return 0;
    case WM_KEYDOWN:
      OnKey(hwnd, *s, static_cast<UINT>(wparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnButtonDown(hwnd, *s, lparam);
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, *s, lparam);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(hwnd, *s, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-stroke: keep what was drawn so far.
      if (s->drawing) {
        // Cleared before committing so that a capture change caused by the commit does not run
        // this branch again.
        s->drawing = false;
        Redraw(hwnd);
        if (!s->stroke.empty()) CommitStroke(hwnd, *s);
      }
      s->selecting = false;
      return 0;
    case WM_VSCROLL: {
      // The layout must be current for MaxScroll and SetScroll.
      EnsureLayout(hwnd, *s);
      // At least one pixel, so a page step always moves.
      const int page = std::max(1, static_cast<int>(Client(hwnd).bottom));
      switch (LOWORD(wparam)) {
        case SB_LINEUP: SetScroll(hwnd, *s, s->scroll_y - kLineScroll); break;
        case SB_LINEDOWN: SetScroll(hwnd, *s, s->scroll_y + kLineScroll); break;
        case SB_PAGEUP: SetScroll(hwnd, *s, s->scroll_y - page); break;
        case SB_PAGEDOWN: SetScroll(hwnd, *s, s->scroll_y + page); break;
        case SB_TOP: SetScroll(hwnd, *s, 0); break;
        case SB_BOTTOM: SetScroll(hwnd, *s, MaxScroll(hwnd, *s)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si;
          // The track position gives where the thumb is during a drag, not only where it was
          // dropped.
          si.fMask = SIF_TRACKPOS;
          GetScrollInfo(hwnd, SB_VERT, &si);
          SetScroll(hwnd, *s, si.nTrackPos);
          break;
        }
        default: break;
      }
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

// Returns true at once if the class already exists; CS_DBLCLKS lets double clicks arrive, and one
// pointer of extra bytes holds the state.
bool RegisterRichInkClass() {
  WNDCLASSW existing;
  if (GetClassInfoW(0, WC_RICHINK, &existing)) return true;
  WNDCLASSW wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RichInkProc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = WC_RICHINK;
  return RegisterClassW(&wc) != 0;
}

// Checks the class name before reading slot 0, so another window's extra bytes are never read as a
// ControlState; a 16-unit buffer fits "RichInk" and its terminator.
ink::NoteDocument* DocumentOf(HWND hwnd) {
  WCHAR name[16] = {};
  if (GetClassNameW(hwnd, name, 16) == 0 || std::u16string_view(name) != WC_RICHINK) return nullptr;
  ControlState* s = StateOf(hwnd);
  if (s == nullptr) return nullptr;
  // Only marks the layout and redraws; the scroll bar waits for the next edit message.
  s->layout_dirty = true;  // the caller may change the content
  InvalidateRect(hwnd, nullptr, TRUE);
  return &s->doc;
}

}  // namespace ink_control
