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
// the control. Changes the user makes (typing, deleting, cut, paste, undo)
// and EM_REPLACESEL set the modified flag and send EN_UPDATE then
// EN_CHANGE; WM_SETTEXT sends both too but clears the flag and the undo.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/gui/controls/clipboard.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/controls/edit_layout.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal {
namespace {

constexpr size_t kDefaultLimit = 30000;
constexpr int kMargin = 2;

struct EditState {
  HFONT font = 0;
  bool capitalize = false;  // CAPEDIT
  std::u16string text;
  size_t anchor = 0;
  size_t caret = 0;
  int scroll = 0;  // pixels of text scrolled off to the left
  bool focused = false;
  bool modified = false;
  bool tracking = false;
  size_t limit = kDefaultLimit;
  WCHAR password = 0;
  // One step of undo: the text and selection before the last change. A run
  // of typing is one change.
  bool can_undo = false;
  std::u16string undo_text;
  size_t undo_anchor = 0;
  size_t undo_caret = 0;
  bool typing = false;  // the last change was typing at the caret
  // Multi-line only.
  bool multiline = false;
  bool vscroll_bar = false;  // created with WS_VSCROLL (the bar itself hides while all lines fit)
  size_t top_line = 0;       // first line shown
  std::vector<EditLine> lines;
  bool layout_dirty = true;  // the text or font changed since `lines` was made
  int layout_width = -1;     // the width `lines` were made for
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

size_t SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

std::u16string Shown(const EditState& s) {
  return s.password != 0 ? std::u16string(s.text.size(), s.password) : s.text;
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
  if (s.layout_dirty || width != s.layout_width) {
    const HFONT font = s.font;
    s.lines = LayoutEditLines(s.text, width, [font](std::u16string_view text) {
      const std::vector<int> offsets = OffsetsOf(font, text);
      return std::vector<int>(offsets.begin() + 1, offsets.end());
    });
    s.layout_dirty = false;
    s.layout_width = width;
  }
  return s.lines;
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
    const size_t line = LineOfChar(Lines(hwnd, s), s.caret);
    const int width = s.layout_width;
    const size_t page = PageLines(hwnd, s);
    size_t top = s.top_line;
    if (line < top) top = line;
    if (line >= top + page) top = line - page + 1;
    SetTopLine(hwnd, s, static_cast<std::ptrdiff_t>(top));
    Lines(hwnd, s);  // laid out again if the width changed meanwhile
    if (s.layout_width == width) return;
  }
}

// The last caret position that shows on `line`: on a wrapped line the one
// before its last character, as the position after it starts the next line.
size_t LineCaretEnd(const EditLine& line) { return line.wrapped && line.length > 0 ? line.end() - 1 : line.end(); }

std::vector<int> LineOffsets(const EditState& s, const EditLine& line) {
  return OffsetsOf(s.font, std::u16string_view(s.text).substr(line.start, line.length));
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
  const size_t current = LineOfChar(lines, s.caret);
  const auto target = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(current) + delta, 0,
                                                 static_cast<std::ptrdiff_t>(lines.size()) - 1);
  if (static_cast<size_t>(target) == current) return s.caret;
  return IndexAtX(s, lines[static_cast<size_t>(target)], XOfIndex(s, lines[current], s.caret));
}

bool CrLfAt(const std::u16string& text, size_t i) {
  return i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n';
}
bool CrLfBefore(const std::u16string& text, size_t i) { return i >= 2 && CrLfAt(text, i - 2); }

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
  const int x = offsets[s.caret];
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

size_t HitTestAt(HWND hwnd, EditState& s, LPARAM point) {
  if (s.multiline) return HitTestMultiline(hwnd, s, GET_X_LPARAM(point), GET_Y_LPARAM(point));
  return HitTest(hwnd, s, GET_X_LPARAM(point));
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
    ExtTextOutW(dc, kMargin, top_of(k), ETO_CLIPPED, &clip, s.text.c_str() + lines[k].start,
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
      ExtTextOutW(dc, sel.left, y, ETO_CLIPPED | ETO_OPAQUE, &sel, s.text.c_str() + from, static_cast<UINT>(to - from),
                  nullptr);
    }
  }
  const size_t caret_line = LineOfChar(lines, s.caret);
  if (s.focused && caret_line >= s.top_line && caret_line < last) {
    const int x = kMargin + XOfIndex(s, lines[caret_line], s.caret);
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
    const int x = origin + offsets[s.caret];
    if (x >= 1 && x < r.right - 1) {
      RECT caret{x, top, x + 1, top + tm.tmHeight};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

void Changed(HWND hwnd, EditState& s) {
  s.layout_dirty = true;
  ScrollCaretIntoView(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyCommand(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) NotifyCommand(hwnd, EN_CHANGE);
}

void SaveUndo(EditState& s) {
  s.can_undo = true;
  s.undo_text = s.text;
  s.undo_anchor = s.anchor;
  s.undo_caret = s.caret;
}

// Replaces the selection with text, within the limit. Returns false when
// nothing changed. `typing` joins consecutive typing into one undo step.
bool Replace(HWND hwnd, EditState& s, std::u16string insert, bool typing) {
  const DWORD style = StyleOf(hwnd);
  if ((style & ES_UPPERCASE) != 0) CharUpperInPlace(insert);
  if ((style & ES_LOWERCASE) != 0)
    for (auto& c : insert) c = CharLowerOne(c);
  const size_t start = SelStart(s);
  const size_t end = SelEnd(s);
  const size_t kept = s.text.size() - (end - start);
  bool truncated = false;
  if (kept + insert.size() > s.limit) {
    insert.resize(s.limit > kept ? s.limit - kept : 0);
    truncated = true;
  }
  if (insert.empty() && start == end) {
    if (truncated) NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  if (!(typing && s.typing)) SaveUndo(s);
  s.typing = typing;
  if (s.capitalize && start == 0 && !insert.empty()) insert[0] = CharUpperOne(insert[0]);
  s.text.replace(start, end - start, insert);
  s.caret = s.anchor = start + insert.size();
  s.modified = true;
  Changed(hwnd, s);
  if (truncated && IsWindow(hwnd)) NotifyCommand(hwnd, EN_MAXTEXT);
  return true;
}

void Select(HWND hwnd, EditState& s, size_t anchor, size_t caret) {
  s.anchor = std::min(anchor, s.text.size());
  s.caret = std::min(caret, s.text.size());
  s.typing = false;
  ScrollCaretIntoView(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool IsWordChar(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

void Undo(HWND hwnd, EditState& s) {
  if (!s.can_undo) return;
  std::swap(s.text, s.undo_text);
  std::swap(s.anchor, s.undo_anchor);
  std::swap(s.caret, s.undo_caret);
  s.anchor = std::min(s.anchor, s.text.size());
  s.caret = std::min(s.caret, s.text.size());
  s.typing = false;
  s.modified = true;
  Changed(hwnd, s);
}

void OnChar(HWND hwnd, EditState& s, WCHAR c) {
  const bool readonly = (StyleOf(hwnd) & ES_READONLY) != 0;
  switch (c) {
    case 0x01:  // ^A
      Select(hwnd, s, 0, s.text.size());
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
      if (readonly) return;
      if (SelStart(s) == SelEnd(s)) {
        if (s.caret == 0) return;
        s.anchor = s.caret - (s.multiline && CrLfBefore(s.text, s.caret) ? 2 : 1);
      }
      Replace(hwnd, s, u"", false);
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
      *caret = lines[LineOfChar(lines, s.caret)].start;
      return true;
    }
    case VK_END: {
      const auto& lines = Lines(hwnd, s);
      *caret = LineCaretEnd(lines[LineOfChar(lines, s.caret)]);
      return true;
    }
    default:
      return false;
  }
}

void OnKey(HWND hwnd, EditState& s, UINT vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  size_t caret = s.caret;
  if (s.multiline && MultilineCaretKey(hwnd, s, vk, &caret)) {
    Select(hwnd, s, shift ? s.anchor : caret, caret);
    return;
  }
  // A multi-line edit steps over a CR LF pair as one character.
  const size_t step_back = s.multiline && CrLfBefore(s.text, caret) ? 2 : 1;
  const size_t step_on = s.multiline && CrLfAt(s.text, caret) ? 2 : 1;
  switch (vk) {
    case VK_LEFT:
      if (!shift && SelStart(s) != SelEnd(s)) caret = SelStart(s);
      else if (caret > 0) caret -= std::min(caret, step_back);
      break;
    case VK_RIGHT:
      if (!shift && SelStart(s) != SelEnd(s)) caret = SelEnd(s);
      else if (caret < s.text.size()) caret += step_on;
      break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = s.text.size(); break;
    case VK_DELETE:
      if ((StyleOf(hwnd) & ES_READONLY) != 0) return;
      if (SelStart(s) == SelEnd(s)) {
        if (s.caret >= s.text.size()) return;
        s.anchor = s.caret + step_on;
      }
      Replace(hwnd, s, u"", false);
      return;
    default:
      return;
  }
  Select(hwnd, s, shift ? s.anchor : caret, caret);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<EditState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto state = std::make_unique<EditState>();
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      WCHAR cls[16];
      GetClassNameW(hwnd, cls, 16);
      state->capitalize = EqualsNoCase(cls, WC_CAPEDIT);
      const auto style = static_cast<DWORD>(cs->style);
      state->multiline = (style & ES_MULTILINE) != 0;
      state->vscroll_bar = state->multiline && (style & WS_VSCROLL) != 0;
      if ((style & ES_PASSWORD) != 0 && !state->multiline) state->password = u'*';
      if (cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) state->text = cs->lpszName;
      SetControlState(hwnd, state.release());
      return TRUE;
    }
    case WM_NCDESTROY:
      delete s;
      SetControlState<EditState>(hwnd, nullptr);
      return 0;
    default:
      break;
  }
  if (s == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      if (s->multiline) {
        SetTopLine(hwnd, *s, static_cast<std::ptrdiff_t>(s->top_line));
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        ScrollCaretIntoView(hwnd, *s);
      }
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lparam);
      s->text = text != nullptr ? text : u"";
      s->anchor = s->caret = 0;
      s->scroll = 0;
      s->top_line = 0;
      s->modified = false;
      s->can_undo = false;
      s->typing = false;
      Changed(hwnd, *s);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lparam);
      if (buffer == nullptr || wparam == 0) return 0;
      const size_t n = std::min(s->text.size(), static_cast<size_t>(wparam - 1));
      s->text.copy(buffer, n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wparam);
      s->layout_dirty = true;
      ScrollCaretIntoView(hwnd, *s);
      if (lparam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ENABLE:
    case WM_STYLECHANGED:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Enter in a dialog presses its default button, unless a writable
      // multi-line edit with ES_WANTRETURN keeps it for a new line.
      const auto* key = reinterpret_cast<const MSG*>(lparam);
      const DWORD style = StyleOf(hwnd);
      if (s->multiline && key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN &&
          (style & ES_WANTRETURN) != 0 && (style & ES_READONLY) == 0)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      s->typing = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      OnChar(hwnd, *s, static_cast<WCHAR>(wparam));
      return 0;
    case WM_KEYDOWN:
      OnKey(hwnd, *s, static_cast<UINT>(wparam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      const size_t at = HitTestAt(hwnd, *s, lparam);
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      Select(hwnd, *s, shift ? s->anchor : at, at);
      s->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) Select(hwnd, *s, s->anchor, HitTestAt(hwnd, *s, lparam));
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // Selects the word under the tap.
      size_t at = HitTestAt(hwnd, *s, lparam);
      size_t start = at;
      size_t end = at;
      while (start > 0 && IsWordChar(s->text[start - 1])) --start;
      while (end < s->text.size() && IsWordChar(s->text[end])) ++end;
      Select(hwnd, *s, start, end);
      return 0;
    }
    case WM_CAPTURECHANGED:
      s->tracking = false;
      return 0;
    case EM_GETSEL: {
      const size_t start = SelStart(*s);
      const size_t end = SelEnd(*s);
      if (wparam != 0) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
      if (lparam != 0) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
      return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL: {
      const auto start = static_cast<std::intptr_t>(static_cast<int>(wparam));
      const auto end = static_cast<std::intptr_t>(static_cast<int>(lparam));
      if (start < 0) {
        Select(hwnd, *s, s->caret, s->caret);
        return 0;
      }
      const size_t e = end < 0 ? s->text.size() : static_cast<size_t>(end);
      Select(hwnd, *s, static_cast<size_t>(start), e);
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lparam);
      Replace(hwnd, *s, text != nullptr ? text : u"", false);
      if (wparam == 0 && IsWindow(hwnd)) s->can_undo = false;
      return 0;
    }
    case EM_SCROLLCARET:
      ScrollCaretIntoView(hwnd, *s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wparam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return s->multiline ? static_cast<LRESULT>(Lines(hwnd, *s).size()) : 1;
    case EM_GETFIRSTVISIBLELINE: {
      if (s->multiline) return static_cast<LRESULT>(s->top_line);
      // A single line answers with its first visible character.
      const auto offsets = Offsets(*s);
      const auto first = std::lower_bound(offsets.begin(), offsets.end(), s->scroll);
      const auto index = static_cast<size_t>(first - offsets.begin());
      return static_cast<LRESULT>(std::min(index, s->text.size()));
    }
    case EM_LINEINDEX: {
      // wParam -1: the caret's line.
      if (!s->multiline) return (wparam == 0 || static_cast<int>(wparam) == -1) ? 0 : -1;
      const auto& lines = Lines(hwnd, *s);
      const size_t line = static_cast<int>(wparam) == -1 ? LineOfChar(lines, s->caret) : static_cast<size_t>(wparam);
      return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
    }
    case EM_LINEFROMCHAR: {
      // wParam -1: the line of the selection's start.
      if (!s->multiline) return 0;
      const size_t at = static_cast<int>(wparam) == -1 ? SelStart(*s) : std::min<size_t>(wparam, s->text.size());
      return static_cast<LRESULT>(LineOfChar(Lines(hwnd, *s), at));
    }
    case EM_LINELENGTH: {
      if (!s->multiline) return static_cast<LRESULT>(s->text.size());
      const auto& lines = Lines(hwnd, *s);
      if (static_cast<int>(wparam) != -1)
        return static_cast<LRESULT>(lines[LineOfChar(lines, std::min<size_t>(wparam, s->text.size()))].length);
      // -1: the characters outside the selection on the lines it touches.
      const EditLine& first = lines[LineOfChar(lines, SelStart(*s))];
      const EditLine& last = lines[LineOfChar(lines, SelEnd(*s))];
      const size_t before = SelStart(*s) - first.start;
      const size_t after = last.end() > SelEnd(*s) ? last.end() - SelEnd(*s) : 0;
      return static_cast<LRESULT>(before + after);
    }
    case EM_GETLINE: {
      // The buffer's first WORD holds its size in characters; no terminator is written.
      auto* buffer = reinterpret_cast<LPWSTR>(lparam);
      if (buffer == nullptr) return 0;
      const size_t room = static_cast<WORD>(buffer[0]);
      if (!s->multiline) {
        const size_t n = std::min(room, s->text.size());
        s->text.copy(buffer, n);
        return static_cast<LRESULT>(n);
      }
      const auto& lines = Lines(hwnd, *s);
      if (wparam >= lines.size()) return 0;
      const size_t n = std::min(room, lines[wparam].length);
      s->text.copy(buffer, n, lines[wparam].start);
      return static_cast<LRESULT>(n);
    }
    case EM_LINESCROLL:
      // lParam: lines to scroll down (negative: up). Lines never scroll sideways.
      if (!s->multiline) return FALSE;
      SetTopLine(hwnd, *s, static_cast<std::ptrdiff_t>(s->top_line) + static_cast<int>(lparam));
      return TRUE;
    case EM_SCROLL: {
      if (!s->multiline) return FALSE;
      const auto page = static_cast<std::ptrdiff_t>(PageLines(hwnd, *s));
      std::ptrdiff_t by = 0;
      switch (LOWORD(wparam)) {
        case SB_LINEUP: by = -1; break;
        case SB_LINEDOWN: by = 1; break;
        case SB_PAGEUP: by = -page; break;
        case SB_PAGEDOWN: by = page; break;
        default: return FALSE;
      }
      const std::ptrdiff_t moved = SetTopLine(hwnd, *s, static_cast<std::ptrdiff_t>(s->top_line) + by);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<short>(moved)), TRUE));
    }
    case WM_VSCROLL: {
      if (!s->multiline) return 0;
      const auto page = static_cast<std::ptrdiff_t>(PageLines(hwnd, *s));
      const auto top = static_cast<std::ptrdiff_t>(s->top_line);
      switch (LOWORD(wparam)) {
        case SB_LINEUP: SetTopLine(hwnd, *s, top - 1); break;
        case SB_LINEDOWN: SetTopLine(hwnd, *s, top + 1); break;
        case SB_PAGEUP: SetTopLine(hwnd, *s, top - page); break;
        case SB_PAGEDOWN: SetTopLine(hwnd, *s, top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTopLine(hwnd, *s, HIWORD(wparam)); break;
        case SB_TOP: SetTopLine(hwnd, *s, 0); break;
        case SB_BOTTOM: SetTopLine(hwnd, *s, static_cast<std::ptrdiff_t>(Lines(hwnd, *s).size())); break;
        default: break;
      }
      return 0;
    }
    case EM_LIMITTEXT:
      s->limit = wparam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wparam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_CANUNDO:
      return s->can_undo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!s->can_undo || (StyleOf(hwnd) & ES_READONLY) != 0) return FALSE;
      Undo(hwnd, *s);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      s->can_undo = false;
      s->typing = false;
      return 0;
    case EM_SETREADONLY: {
      LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      style = wparam != 0 ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY));
      SetWindowLongPtrW(hwnd, GWL_STYLE, style);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s->password = static_cast<WCHAR>(wparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_COPY:
      if (SelStart(*s) != SelEnd(*s) && s->password == 0)
        gui::SetClipboardText(s->text.substr(SelStart(*s), SelEnd(*s) - SelStart(*s)));
      return 0;
    case WM_CUT:
      if (SelStart(*s) == SelEnd(*s) || (StyleOf(hwnd) & ES_READONLY) != 0) return 0;
      if (s->password == 0) gui::SetClipboardText(s->text.substr(SelStart(*s), SelEnd(*s) - SelStart(*s)));
      Replace(hwnd, *s, u"", false);
      return 0;
    case WM_CLEAR:
      if (SelStart(*s) != SelEnd(*s) && (StyleOf(hwnd) & ES_READONLY) == 0) Replace(hwnd, *s, u"", false);
      return 0;
    case WM_PASTE: {
      if ((StyleOf(hwnd) & ES_READONLY) != 0 || !gui::ClipboardHasText()) return 0;
      std::u16string text = gui::GetClipboardText();
      // A single line: the text up to its first line break.
      if (!s->multiline) text = text.substr(0, text.find_first_of(u"\r\n"));
      Replace(hwnd, *s, text, false);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace gui_internal
