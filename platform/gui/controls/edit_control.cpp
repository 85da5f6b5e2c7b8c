// The edit control ("EDIT") and its capitalising variant ("CAPEDIT",
// which makes the first letter of the text a capital).
//
// A single-line edit scrolls its text sideways to keep the caret in view.
// With ES_MULTILINE the text wraps to the control's width (edit_layout.h),
// CR LF and LF break lines, Enter types CR LF, Up and Down move between
// lines and the control scrolls by whole lines, with a vertical scroll bar
// when it was created with WS_VSCROLL. Its lines are always laid out flush
// left.
//
// The text, the selection (anchor and caret) and a one-step undo live in
// the control's EditBuffer (edit_buffer.h). Changes the user makes
// (typing, deleting, cut, paste, undo) and EM_REPLACESEL set the modified
// flag and send EN_UPDATE then EN_CHANGE; WM_SETTEXT sends both too but clears the flag and the undo.
#include <algorithm>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/gui/controls/clipboard.h"
#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/controls/edit_buffer.h"
#include "platform/gui/controls/edit_layout.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal {
namespace {

constexpr int kMargin = 2;

struct EditState {
  EditState(bool multiline, bool capitalize_first) : buffer(multiline, capitalize_first), multiline(multiline) {}
  EditBuffer buffer;
  HFONT font = 0;
  int scroll = 0;  // pixels of text scrolled off to the left
  bool focused = false;
  bool tracking = false;
  WCHAR password = 0;
  // Multi-line only.
  const bool multiline;
  bool vscroll_bar = false;  // created with WS_VSCROLL (the bar itself hides while all lines fit)
  size_t top_line = 0;       // first line shown
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

size_t SelStart(const EditState& s) { return s.buffer.SelectionStart(); }
size_t SelEnd(const EditState& s) { return s.buffer.SelectionEnd(); }

std::u16string Shown(const EditState& s) {
  return s.password != 0 ? std::u16string(s.buffer.Size(), s.password) : s.buffer.Text();
}

// Pixel offsets of every caret position in `text` drawn from 0
// (text.size() + 1 entries).
std::vector<int> OffsetsOf(HFONT font, std::u16string_view text) {
  std::vector<int> out(text.size() + 1, 0);
  if (text.empty()) return out;
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  std::vector<int> ends(text.size(), 0);
  SIZE size{};
  int fit = 0;
  GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0x7FFFFFFF, &fit, ends.data(), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (size_t i = 0; i < text.size(); ++i) out[i + 1] = ends[i];
  return out;
}

std::vector<int> Offsets(const EditState& s) { return OffsetsOf(s.font, Shown(s)); }

int LineHeight(const EditState& s) {
  return ControlFontHeight(s.font);
}

int TextWidthOffset(HWND hwnd, const EditState& s, const std::vector<int>& offsets) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int room = r.right - 2 * kMargin;
  const int width = offsets.back();
  const DWORD style = StyleOf(hwnd);
  if (width < room) {
    if ((style & ES_RIGHT) != 0) return room - width;
    if ((style & ES_CENTER) != 0) return (room - width) / 2;
  }
  (void)s;
  return 0;
}

// ---- multi-line: lines, vertical scrolling, caret positions --------------------------

int ClientWidth(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.right;
}

int ClientHeight(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.bottom;
}

// The lines of the text as they show at the control's current width.
const std::vector<EditLine>& Lines(HWND hwnd, EditState& s) {
  const int width = std::max(1, ClientWidth(hwnd) - 2 * kMargin);
  const HFONT font = s.font;
  return s.buffer.Lines(width, [font](std::u16string_view text) {
    const std::vector<int> offsets = OffsetsOf(font, text);
    return std::vector<int>(offsets.begin() + 1, offsets.end());
  });
}

// Whole lines that fit in the control (at least one).
size_t PageLines(HWND hwnd, const EditState& s) {
  return static_cast<size_t>(std::max(1, (ClientHeight(hwnd) - kMargin) / LineHeight(s)));
}

void UpdateScrollBar(HWND hwnd, EditState& s) {
  if (!s.vscroll_bar) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = static_cast<int>(Lines(hwnd, s).size()) - 1;
  si.nPage = static_cast<UINT>(PageLines(hwnd, s));
  si.nPos = static_cast<int>(s.top_line);
  // Showing or hiding the bar resizes the client area: WM_SIZE comes back
  // here with the lines laid out again for the new width.
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Shows the lines from `top` on, kept so that the last page stays full.
// Returns the number of lines the view moved (negative: up).
std::ptrdiff_t SetTopLine(HWND hwnd, EditState& s, std::ptrdiff_t top) {
  const auto count = static_cast<std::ptrdiff_t>(Lines(hwnd, s).size());
  const auto page = static_cast<std::ptrdiff_t>(PageLines(hwnd, s));
  const std::ptrdiff_t clamped = std::clamp<std::ptrdiff_t>(top, 0, std::max<std::ptrdiff_t>(0, count - page));
  const std::ptrdiff_t moved = clamped - static_cast<std::ptrdiff_t>(s.top_line);
  s.top_line = static_cast<size_t>(clamped);
  UpdateScrollBar(hwnd, s);
  if (moved != 0) InvalidateRect(hwnd, nullptr, TRUE);
  return moved;
}

void ScrollCaretLineIntoView(HWND hwnd, EditState& s) {
  // A second pass when the scroll bar came or went, as the lines then wrap
  // at the new width.
  for (int pass = 0; pass < 2; ++pass) {
    const size_t line = LineOfChar(Lines(hwnd, s), s.buffer.Caret());
    const int width = s.buffer.LinesWidth();
    const size_t page = PageLines(hwnd, s);
    size_t top = s.top_line;
    if (line < top) top = line;
    if (line >= top + page) top = line - page + 1;
    SetTopLine(hwnd, s, static_cast<std::ptrdiff_t>(top));
    Lines(hwnd, s);  // laid out again if the width changed meanwhile
    if (s.buffer.LinesWidth() == width) return;
  }
}

// The last caret position that shows on `line`: on a wrapped line the one
// before its last character, as the position after it starts the next line.
size_t LineCaretEnd(const EditLine& line) { return line.wrapped && line.length > 0 ? line.end() - 1 : line.end(); }

std::vector<int> LineOffsets(const EditState& s, const EditLine& line) {
  return OffsetsOf(s.font, std::u16string_view(s.buffer.Text()).substr(line.start, line.length));
}

// The caret position on `line` nearest to x (pixels from the line's start).
size_t IndexAtX(const EditState& s, const EditLine& line, int x) {
  const auto offsets = LineOffsets(s, line);
  const size_t last = LineCaretEnd(line) - line.start;
  size_t best = 0;
  for (size_t i = 1; i <= last; ++i) {
    if (std::abs(offsets[i] - x) < std::abs(offsets[best] - x)) best = i;
  }
  return line.start + best;
}

// The x of caret position `index` on `line`, from the line's start.
int XOfIndex(const EditState& s, const EditLine& line, size_t index) {
  const auto offsets = LineOffsets(s, line);
  return offsets[std::min(index - std::min(index, line.start), line.length)];
}

size_t HitTestMultiline(HWND hwnd, EditState& s, int x, int y) {
  const std::vector<EditLine> lines = Lines(hwnd, s);
  const int height = LineHeight(s);
  // Above the control (a drag going up) counts as the lines above the first shown.
  const int row = y >= 0 ? std::max(0, y - kMargin) / height : -1 - (-y - 1) / height;
  const auto index = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(s.top_line) + row, 0,
                                                static_cast<std::ptrdiff_t>(lines.size()) - 1);
  return IndexAtX(s, lines[static_cast<size_t>(index)], x - kMargin);
}

// The caret position `delta` lines above or below the caret, at the same
// x; the caret itself when there is no such line.
size_t CaretOnOtherLine(HWND hwnd, EditState& s, std::ptrdiff_t delta) {
  const std::vector<EditLine> lines = Lines(hwnd, s);
  const size_t current = LineOfChar(lines, s.buffer.Caret());
  const auto target = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(current) + delta, 0,
                                                 static_cast<std::ptrdiff_t>(lines.size()) - 1);
  if (static_cast<size_t>(target) == current) return s.buffer.Caret();
  return IndexAtX(s, lines[static_cast<size_t>(target)], XOfIndex(s, lines[current], s.buffer.Caret()));
}

// ---- caret into view ------------------------------------------------------------------------

void ScrollCaretIntoView(HWND hwnd, EditState& s) {
  if (s.multiline) {
    ScrollCaretLineIntoView(hwnd, s);
    return;
  }
  RECT r;
  GetClientRect(hwnd, &r);
  const int room = std::max(1, static_cast<int>(r.right) - 2 * kMargin - 1);
  const auto offsets = Offsets(s);
  const int x = offsets[s.buffer.Caret()];
  if (x - s.scroll > room) s.scroll = x - room;
  if (x < s.scroll) s.scroll = x;
  // Do not leave empty room on the right when text was removed.
  s.scroll = std::max(0, std::min(s.scroll, std::max(0, offsets.back() - room)));
}

size_t HitTest(HWND hwnd, const EditState& s, int x) {
  const auto offsets = Offsets(s);
  const int text_x = x - kMargin + s.scroll - TextWidthOffset(hwnd, s, offsets);
  size_t best = 0;
  for (size_t i = 1; i < offsets.size(); ++i) {
    if (std::abs(offsets[i] - text_x) < std::abs(offsets[best] - text_x)) best = i;
  }
  return best;
}

size_t HitTestAt(HWND hwnd, EditState& s, POINT p) {
  if (s.multiline) return HitTestMultiline(hwnd, s, p.x, p.y);
  return HitTest(hwnd, s, p.x);
}

// Draws the visible lines: the text, then the selection over it, then the
// caret.
void PaintLines(HWND hwnd, EditState& s, HDC dc, const RECT& r, DWORD style) {
  const std::vector<EditLine> lines = Lines(hwnd, s);
  const int height = LineHeight(s);
  RECT clip{1, 0, r.right - 1, r.bottom};
  size_t last = s.top_line;
  while (last < lines.size() && kMargin + static_cast<int>(last - s.top_line) * height < r.bottom) ++last;
  auto top_of = [&](size_t k) { return kMargin + static_cast<int>(k - s.top_line) * height; };
  SetBkMode(dc, TRANSPARENT);
  for (size_t k = s.top_line; k < last; ++k)
    ExtTextOutW(dc, kMargin, top_of(k), ETO_CLIPPED, &clip, s.buffer.Text().c_str() + lines[k].start,
                static_cast<UINT>(lines[k].length), nullptr);
  const bool show_selection = s.focused || (style & ES_NOHIDESEL) != 0;
  if (show_selection && SelStart(s) != SelEnd(s)) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (size_t k = s.top_line; k < last; ++k) {
      const size_t from = std::max(SelStart(s), lines[k].start);
      const size_t to = std::min(SelEnd(s), lines[k].end());
      if (from >= to) continue;
      const auto offsets = LineOffsets(s, lines[k]);
      const int y = top_of(k);
      RECT sel{kMargin + offsets[from - lines[k].start], y, kMargin + offsets[to - lines[k].start], y + height};
      IntersectRect(&sel, &sel, &clip);
      ExtTextOutW(dc, sel.left, y, ETO_CLIPPED | ETO_OPAQUE, &sel, s.buffer.Text().c_str() + from, static_cast<UINT>(to - from),
                  nullptr);
    }
  }
  const size_t caret_line = LineOfChar(lines, s.buffer.Caret());
  if (s.focused && caret_line >= s.top_line && caret_line < last) {
    const int x = kMargin + XOfIndex(s, lines[caret_line], s.buffer.Caret());
    if (x >= 1 && x < r.right - 1) {
      RECT caret{x, top_of(caret_line), x + 1, top_of(caret_line) + height};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
}

void Paint(HWND hwnd, EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = StyleOf(hwnd);
  const bool readonly_look = (style & (ES_READONLY | WS_DISABLED)) != 0;
  HBRUSH background = ControlColors(hwnd, dc, readonly_look ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, background);
  if ((style & WS_DISABLED) != 0) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  if (s.multiline) {
    PaintLines(hwnd, s, dc, r, style);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return;
  }
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const std::u16string shown = Shown(s);
  const auto offsets = Offsets(s);
  const int origin = kMargin - s.scroll + TextWidthOffset(hwnd, s, offsets);
  const int top = (r.bottom - tm.tmHeight) / 2;
  RECT clip{1, 0, r.right - 1, r.bottom};
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, origin, top, ETO_CLIPPED, &clip, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
  const bool show_selection = s.focused || (style & ES_NOHIDESEL) != 0;
  if (show_selection && SelStart(s) != SelEnd(s)) {
    RECT sel{origin + offsets[SelStart(s)], top, origin + offsets[SelEnd(s)], top + tm.tmHeight};
    IntersectRect(&sel, &sel, &clip);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, origin + offsets[SelStart(s)], top, ETO_CLIPPED | ETO_OPAQUE, &sel, shown.c_str() + SelStart(s),
                static_cast<UINT>(SelEnd(s) - SelStart(s)), nullptr);
  }
  if (s.focused) {
    const int x = origin + offsets[s.buffer.Caret()];
    if (x >= 1 && x < r.right - 1) {
      RECT caret{x, top, x + 1, top + tm.tmHeight};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

void Changed(HWND hwnd, EditState& s) {
  ScrollCaretIntoView(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyCommand(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) NotifyCommand(hwnd, EN_CHANGE);
}

// Replaces the selection with text, in the case the style asks for and
// within the limit. Returns false when nothing changed. `typing` joins
// consecutive typing into one undo step.
bool Replace(HWND hwnd, EditState& s, std::u16string insert, bool typing) {
  const DWORD style = StyleOf(hwnd);
  if ((style & ES_UPPERCASE) != 0) CharUpperInPlace(insert);
  if ((style & ES_LOWERCASE) != 0)
    for (auto& c : insert) c = CharLowerOne(c);
  const EditBuffer::ReplaceResult result = s.buffer.Replace(std::move(insert), typing);
  if (!result.changed) {
    if (result.truncated) NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  Changed(hwnd, s);
  if (result.truncated && IsWindow(hwnd)) NotifyCommand(hwnd, EN_MAXTEXT);
  return true;
}

void Select(HWND hwnd, EditState& s, size_t anchor, size_t caret) {
  s.buffer.Select(anchor, caret);
  ScrollCaretIntoView(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Undo(HWND hwnd, EditState& s) {
  if (s.buffer.Undo()) Changed(hwnd, s);
}

void TypeChar(HWND hwnd, EditState& s, WCHAR c) {
  const bool readonly = (StyleOf(hwnd) & ES_READONLY) != 0;
  switch (c) {
    case 0x01:  // ^A
      Select(hwnd, s, 0, s.buffer.Size());
      return;
    case 0x03:  // ^C
      SendMessageW(hwnd, WM_COPY, 0, 0);
      return;
    case 0x16:  // ^V
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // ^X
      SendMessageW(hwnd, WM_CUT, 0, 0);
      return;
    case 0x1A:  // ^Z
      if (!readonly) Undo(hwnd, s);
      return;
    case 0x08:  // Backspace
      if (!readonly && s.buffer.SelectCharBefore()) Replace(hwnd, s, u"", false);
      return;
    case u'\r':  // Enter: a new line (a dialog keeps Enter for its default button unless ES_WANTRETURN)
      if (s.multiline && !readonly) Replace(hwnd, s, u"\r\n", false);
      return;
    default:
      break;
  }
  if (c < 0x20 || readonly) return;
  if ((StyleOf(hwnd) & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) return;
  Replace(hwnd, s, std::u16string(1, c), true);
}

// Keys that only a multi-line edit knows: moving between lines and to the
// ends of the caret's line. Returns false for other keys.
bool MultilineCaretKey(HWND hwnd, EditState& s, UINT vk, size_t* caret) {
  const auto page = static_cast<std::ptrdiff_t>(PageLines(hwnd, s));
  switch (vk) {
    case VK_UP: *caret = CaretOnOtherLine(hwnd, s, -1); return true;
    case VK_DOWN: *caret = CaretOnOtherLine(hwnd, s, 1); return true;
    case VK_PRIOR: *caret = CaretOnOtherLine(hwnd, s, -page); return true;
    case VK_NEXT: *caret = CaretOnOtherLine(hwnd, s, page); return true;
    case VK_HOME: {
      const auto& lines = Lines(hwnd, s);
      *caret = lines[LineOfChar(lines, s.buffer.Caret())].start;
      return true;
    }
    case VK_END: {
      const auto& lines = Lines(hwnd, s);
      *caret = LineCaretEnd(lines[LineOfChar(lines, s.buffer.Caret())]);
      return true;
    }
    default:
      return false;
  }
}

void OnKey(HWND hwnd, EditState& s, UINT vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const EditBuffer& b = s.buffer;
  size_t caret = b.Caret();
  if (s.multiline && MultilineCaretKey(hwnd, s, vk, &caret)) {
    Select(hwnd, s, shift ? b.Anchor() : caret, caret);
    return;
  }
  switch (vk) {
    case VK_LEFT: caret = !shift && b.HasSelection() ? b.SelectionStart() : b.PositionBefore(caret); break;
    case VK_RIGHT: caret = !shift && b.HasSelection() ? b.SelectionEnd() : b.PositionAfter(caret); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = b.Size(); break;
    case VK_DELETE:
      if ((StyleOf(hwnd) & ES_READONLY) == 0 && s.buffer.SelectCharAfter()) Replace(hwnd, s, u"", false);
      return;
    default:
      return;
  }
  Select(hwnd, s, shift ? b.Anchor() : caret, caret);
}

// The edit control's messages, typed.
class EditEvents final : public ControlEvents {
 public:
  EditEvents(HWND hwnd, EditState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  bool readonly() const { return (Style() & ES_READONLY) != 0; }

  void OnPaint() override { Paint(Handle(), s_); }
  void OnEraseBackground() override { SetResult(1); }
  void OnSize(SIZE) override {
    if (!s_.multiline) {
      ScrollCaretIntoView(Handle(), s_);
      return;
    }
    SetTopLine(Handle(), s_, static_cast<std::ptrdiff_t>(s_.top_line));
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  LRESULT OnSetText(const char16_t* text) override {
    s_.buffer.SetText(text != nullptr ? text : u"");
    s_.scroll = 0;
    s_.top_line = 0;
    Changed(Handle(), s_);
    return TRUE;
  }
  LRESULT OnGetText(size_t room, char16_t* buffer) override {
    if (buffer == nullptr || room == 0) return 0;
    const size_t n = std::min(s_.buffer.Size(), room - 1);
    s_.buffer.Text().copy(buffer, n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
  }
  LRESULT OnGetTextLength() override { return static_cast<LRESULT>(s_.buffer.Size()); }
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    s_.buffer.InvalidateLines();
    ScrollCaretIntoView(Handle(), s_);
    if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  void OnEnable(bool) override { InvalidateRect(Handle(), nullptr, TRUE); }
  void OnStyleChanged() override { InvalidateRect(Handle(), nullptr, TRUE); }
  LRESULT OnDialogCode(const MSG* key) override {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Enter in a dialog presses its default button, unless a writable
    // multi-line edit with ES_WANTRETURN keeps it for a new line.
    if (s_.multiline && key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN &&
        (Style() & ES_WANTRETURN) != 0 && !readonly())
      code |= DLGC_WANTALLKEYS;
    return code;
  }
  void OnFocusIn() override {
    s_.focused = true;
    InvalidateRect(Handle(), nullptr, TRUE);
    NotifyCommand(Handle(), EN_SETFOCUS);
  }
  void OnFocusOut() override {
    s_.focused = false;
    s_.buffer.EndTyping();
    InvalidateRect(Handle(), nullptr, TRUE);
    NotifyCommand(Handle(), EN_KILLFOCUS);
  }
  void OnChar(char16_t c) override { TypeChar(Handle(), s_, c); }
  void OnKeyDown(UINT vk) override { OnKey(Handle(), s_, vk); }
  void OnTapDown(POINT p) override {
    if (GetFocus() != Handle()) SetFocus(Handle());
    if (!IsWindow(Handle())) return;
    const size_t at = HitTestAt(Handle(), s_, p);
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    Select(Handle(), s_, shift ? s_.buffer.Anchor() : at, at);
    s_.tracking = true;
    SetCapture(Handle());
  }
  void OnTapMove(POINT p) override {
    if (s_.tracking) Select(Handle(), s_, s_.buffer.Anchor(), HitTestAt(Handle(), s_, p));
  }
  void OnTapUp(POINT) override {
    if (!s_.tracking) return;
    s_.tracking = false;
    ReleaseCapture();
  }
  // A double tap selects the word under it.
  void OnDoubleTap(POINT p) override {
    const auto [start, end] = s_.buffer.WordAt(HitTestAt(Handle(), s_, p));
    Select(Handle(), s_, start, end);
  }
  void OnCaptureLost(HWND) override { s_.tracking = false; }
  void OnScroll(int bar, int request, int thumb) override {
    if (bar != SB_VERT) {
      PassOn();
      return;
    }
    if (!s_.multiline) return;
    const auto page = static_cast<std::ptrdiff_t>(PageLines(Handle(), s_));
    const auto top = static_cast<std::ptrdiff_t>(s_.top_line);
    switch (request) {
      case SB_LINEUP: SetTopLine(Handle(), s_, top - 1); break;
      case SB_LINEDOWN: SetTopLine(Handle(), s_, top + 1); break;
      case SB_PAGEUP: SetTopLine(Handle(), s_, top - page); break;
      case SB_PAGEDOWN: SetTopLine(Handle(), s_, top + page); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: SetTopLine(Handle(), s_, thumb); break;
      case SB_TOP: SetTopLine(Handle(), s_, 0); break;
      case SB_BOTTOM: SetTopLine(Handle(), s_, static_cast<std::ptrdiff_t>(Lines(Handle(), s_).size())); break;
      default: break;
    }
  }
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (auto r = TextMessage(msg, wparam, lparam)) return *r;
    if (auto r = LineMessage(msg, wparam, lparam)) return *r;
    if (auto r = ClipboardMessage(msg)) return *r;
    return ControlEvents::OnMessage(msg, wparam, lparam);
  }

  // The selection, the modified flag, the limit, undo and the look of the
  // text. Nothing for other messages.
  std::optional<LRESULT> TextMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    EditBuffer& b = s_.buffer;
    switch (msg) {
      case EM_GETSEL: {
        const size_t start = b.SelectionStart();
        const size_t end = b.SelectionEnd();
        if (wparam != 0) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
        if (lparam != 0) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
        return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
      }
      case EM_SETSEL: {
        // A negative start removes the selection; a negative end is the end of the text.
        const auto start = static_cast<std::intptr_t>(static_cast<int>(wparam));
        const auto end = static_cast<std::intptr_t>(static_cast<int>(lparam));
        if (start < 0) Select(Handle(), s_, b.Caret(), b.Caret());
        else Select(Handle(), s_, static_cast<size_t>(start), end < 0 ? b.Size() : static_cast<size_t>(end));
        return 0;
      }
      case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        Replace(Handle(), s_, text != nullptr ? text : u"", false);
        if (wparam == 0 && IsWindow(Handle())) b.EmptyUndo();
        return 0;
      }
      case EM_SCROLLCARET:
        ScrollCaretIntoView(Handle(), s_);
        InvalidateRect(Handle(), nullptr, TRUE);
        return TRUE;
      case EM_GETMODIFY: return b.IsModified() ? TRUE : FALSE;
      case EM_SETMODIFY: b.SetModified(wparam != 0); return 0;
      case EM_LIMITTEXT: b.SetLimit(wparam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wparam)); return 0;
      case EM_GETLIMITTEXT: return static_cast<LRESULT>(b.Limit());
      case EM_CANUNDO: return b.CanUndo() ? TRUE : FALSE;
      case EM_UNDO:
      case WM_UNDO:
        if (!b.CanUndo() || readonly()) return FALSE;
        Undo(Handle(), s_);
        return TRUE;
      case EM_EMPTYUNDOBUFFER: b.EmptyUndo(); return 0;
      case EM_SETREADONLY: {
        LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
        style = wparam != 0 ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY));
        SetWindowLongPtrW(Handle(), GWL_STYLE, style);
        InvalidateRect(Handle(), nullptr, TRUE);
        return TRUE;
      }
      case EM_SETPASSWORDCHAR:
        s_.password = static_cast<WCHAR>(wparam);
        InvalidateRect(Handle(), nullptr, TRUE);
        return 0;
      default:
        return std::nullopt;
    }
  }

  // Lines and scrolling by lines; a single-line edit answers as one line.
  // Nothing for other messages.
  std::optional<LRESULT> LineMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    const EditBuffer& b = s_.buffer;
    switch (msg) {
      case EM_GETLINECOUNT:
        return s_.multiline ? static_cast<LRESULT>(Lines(Handle(), s_).size()) : 1;
      case EM_GETFIRSTVISIBLELINE: {
        if (s_.multiline) return static_cast<LRESULT>(s_.top_line);
        // A single line answers with its first visible character.
        const auto offsets = Offsets(s_);
        const auto first = std::lower_bound(offsets.begin(), offsets.end(), s_.scroll);
        return static_cast<LRESULT>(std::min(static_cast<size_t>(first - offsets.begin()), b.Size()));
      }
      case EM_LINEINDEX: {
        // wParam -1: the caret's line.
        if (!s_.multiline) return (wparam == 0 || static_cast<int>(wparam) == -1) ? 0 : -1;
        const auto& lines = Lines(Handle(), s_);
        const size_t line = static_cast<int>(wparam) == -1 ? LineOfChar(lines, b.Caret()) : static_cast<size_t>(wparam);
        return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
      }
      case EM_LINEFROMCHAR: {
        // wParam -1: the line of the selection's start.
        if (!s_.multiline) return 0;
        const size_t at = static_cast<int>(wparam) == -1 ? b.SelectionStart() : std::min<size_t>(wparam, b.Size());
        return static_cast<LRESULT>(LineOfChar(Lines(Handle(), s_), at));
      }
      case EM_LINELENGTH: return LineLength(wparam);
      case EM_GETLINE: return GetLine(wparam, reinterpret_cast<LPWSTR>(lparam));
      case EM_LINESCROLL:
        // lParam: lines to scroll down (negative: up). Lines never scroll sideways.
        if (!s_.multiline) return FALSE;
        SetTopLine(Handle(), s_, static_cast<std::ptrdiff_t>(s_.top_line) + static_cast<int>(lparam));
        return TRUE;
      case EM_SCROLL: return ScrollRequest(LOWORD(wparam));
      default:
        return std::nullopt;
    }
  }

  LRESULT LineLength(WPARAM wparam) {
    const EditBuffer& b = s_.buffer;
    if (!s_.multiline) return static_cast<LRESULT>(b.Size());
    const auto& lines = Lines(Handle(), s_);
    if (static_cast<int>(wparam) != -1)
      return static_cast<LRESULT>(lines[LineOfChar(lines, std::min<size_t>(wparam, b.Size()))].length);
    // -1: the characters outside the selection on the lines it touches.
    const EditLine& first = lines[LineOfChar(lines, b.SelectionStart())];
    const EditLine& last = lines[LineOfChar(lines, b.SelectionEnd())];
    const size_t before = b.SelectionStart() - first.start;
    const size_t after = last.end() > b.SelectionEnd() ? last.end() - b.SelectionEnd() : 0;
    return static_cast<LRESULT>(before + after);
  }

  // The buffer's first WORD holds its size in characters; no terminator is written.
  LRESULT GetLine(WPARAM line, LPWSTR buffer) {
    if (buffer == nullptr) return 0;
    const std::u16string& text = s_.buffer.Text();
    const size_t room = static_cast<WORD>(buffer[0]);
    if (!s_.multiline) return static_cast<LRESULT>(text.copy(buffer, std::min(room, text.size())));
    const auto& lines = Lines(Handle(), s_);
    if (line >= lines.size()) return 0;
    return static_cast<LRESULT>(text.copy(buffer, std::min(room, lines[line].length), lines[line].start));
  }

  // EM_SCROLL: by a line or a page; answers the lines moved and TRUE.
  LRESULT ScrollRequest(int request) {
    if (!s_.multiline) return FALSE;
    const auto page = static_cast<std::ptrdiff_t>(PageLines(Handle(), s_));
    std::ptrdiff_t by = 0;
    switch (request) {
      case SB_LINEUP: by = -1; break;
      case SB_LINEDOWN: by = 1; break;
      case SB_PAGEUP: by = -page; break;
      case SB_PAGEDOWN: by = page; break;
      default: return FALSE;
    }
    const std::ptrdiff_t moved = SetTopLine(Handle(), s_, static_cast<std::ptrdiff_t>(s_.top_line) + by);
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<short>(moved)), TRUE));
  }

  // Copy, cut, clear and paste; a password is never copied. Nothing for
  // other messages.
  std::optional<LRESULT> ClipboardMessage(UINT msg) {
    const EditBuffer& b = s_.buffer;
    switch (msg) {
      case WM_COPY:
        if (b.HasSelection() && s_.password == 0) gui::SetClipboardText(b.SelectedText());
        return 0;
      case WM_CUT:
        if (!b.HasSelection() || readonly()) return 0;
        if (s_.password == 0) gui::SetClipboardText(b.SelectedText());
        Replace(Handle(), s_, u"", false);
        return 0;
      case WM_CLEAR:
        if (b.HasSelection() && !readonly()) Replace(Handle(), s_, u"", false);
        return 0;
      case WM_PASTE: {
        if (readonly() || !gui::ClipboardHasText()) return 0;
        std::u16string text = gui::GetClipboardText();
        // A single line: the text up to its first line break.
        if (!s_.multiline) text = text.substr(0, text.find_first_of(u"\r\n"));
        Replace(Handle(), s_, text, false);
        return 0;
      }
      default:
        return std::nullopt;
    }
  }

  EditState& s_;
};

// The state for a new edit: its kind from its class and styles, its text
// from the creation parameters.
EditState* NewEditState(HWND hwnd, const CREATESTRUCTW& cs) {
  WCHAR cls[16];
  GetClassNameW(hwnd, cls, 16);
  const auto style = static_cast<DWORD>(cs.style);
  auto* state = new EditState((style & ES_MULTILINE) != 0, EqualsNoCase(cls, WC_CAPEDIT));
  state->vscroll_bar = state->multiline && (style & WS_VSCROLL) != 0;
  if ((style & ES_PASSWORD) != 0 && !state->multiline) state->password = u'*';
  // Set as it is: the first capital applies only to what is typed or pasted.
  if (cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName)) state->buffer.SetText(cs.lpszName);
  return state;
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The edit keeps its text itself: creating it leaves the window text
  // (which FindWindowW matches) empty, so WM_NCCREATE skips DefWindowProcW.
  if (msg == WM_NCCREATE) {
    SetControlState(hwnd, NewEditState(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lparam)));
    return TRUE;
  }
  if (msg == WM_NCDESTROY) {
    delete ControlState<EditState>(hwnd);
    SetControlState<EditState>(hwnd, nullptr);
    return 0;
  }
  return DispatchControl<EditState, EditEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
