// The single-line edit control ("EDIT") and its capitalising variant
// ("CAPEDIT", which makes the first letter of the text a capital).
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
#include "platform/gui/clipboard.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/dialog.h"
#include "platform/gui/input.h"
#include "platform/gui/paint.h"

namespace gui_internal {
namespace {

// This is the default maximum number of characters; EM_LIMITTEXT changes it per control.
constexpr size_t kDefaultLimit = 30000;
// This is the blank space in pixels left of the text, and right of it when computing room.
constexpr int kMargin = 2;

// The state is created on WM_NCCREATE, owned through SetControlState, and deleted on WM_NCDESTROY.
// anchor and caret are character indices kept within 0..text.size(), and they are equal when
// nothing is selected.
struct EditState {
  HFONT font = 0;
  bool capitalize = false;  // CAPEDIT
  std::u16string text;
  size_t anchor = 0;
  size_t caret = 0;
  int scroll = 0;  // pixels of text scrolled off to the left
  bool focused = false;
  bool modified = false;
  // tracking is set from a button-down until the button-up or a capture loss.
  bool tracking = false;
  size_t limit = kDefaultLimit;
  // When password is nonzero, each character is shown as this character.
  WCHAR password = 0;
  // One step of undo: the text and selection before the last change. A run
  // of typing is one change.
  bool can_undo = false;
  std::u16string undo_text;
  size_t undo_anchor = 0;
  size_t undo_caret = 0;
  bool typing = false;  // the last change was typing at the caret
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

size_t SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

std::u16string Shown(const EditState& s) {
  // Measuring and drawing both use this masked text, so caret positions match what is on screen.
  return s.password != 0 ? std::u16string(s.text.size(), s.password) : s.text;
}

// Pixel offsets of every caret position (text.size() + 1 entries).
std::vector<int> Offsets(const EditState& s) {
  const std::u16string shown = Shown(s);
  std::vector<int> out(shown.size() + 1, 0);
  if (shown.empty()) return out;
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  std::vector<int> ends(shown.size(), 0);
  SIZE size{};
  int fit = 0;
  // The very large maximum extent lets every character fit, so ends[i] is the width of the first
  // i+1 characters. For "ab" with widths 5 and 6, ends is {5, 11} and out becomes {0, 5, 11}.
  GetTextExtentExPointW(dc, shown.c_str(), static_cast<int>(shown.size()), 0x7FFFFFFF, &fit, ends.data(), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (size_t i = 0; i < shown.size(); ++i) out[i + 1] = ends[i];
  return out;
}

// Right or centre alignment shifts the text only when it is narrower than the room. With room 100
// and width 40, ES_RIGHT gives 60 and ES_CENTER gives 30. Wider text is left-aligned and scrolled
// instead.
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

void ScrollCaretIntoView(HWND hwnd, EditState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  // One pixel is held back for the caret itself, and room is at least 1 even in a very narrow
  // control.
  const int room = std::max(1, static_cast<int>(r.right) - 2 * kMargin - 1);
  const auto offsets = Offsets(s);
  const int x = offsets[s.caret];
  // With room 50, a caret at x 80 and scroll 0, scroll becomes 30 so the caret sits at the right
  // edge.
  if (x - s.scroll > room) s.scroll = x - room;
  if (x < s.scroll) s.scroll = x;
  // Do not leave empty room on the right when text was removed.
  s.scroll = std::max(0, std::min(s.scroll, std::max(0, offsets.back() - room)));
}

size_t HitTest(HWND hwnd, const EditState& s, int x) {
  const auto offsets = Offsets(s);
  // The client x is turned into a text coordinate by undoing the margin, the scroll and the
  // alignment shift.
  const int text_x = x - kMargin + s.scroll - TextWidthOffset(hwnd, s, offsets);
  size_t best = 0;
  for (size_t i = 1; i < offsets.size(); ++i) {
    // The nearest caret position wins; on a tie the lower index is kept because the comparison is
    // strict.
    if (std::abs(offsets[i] - text_x) < std::abs(offsets[best] - text_x)) best = i;
  }
  return best;
}

void Paint(HWND hwnd, EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = StyleOf(hwnd);
  const bool readonly_look = (style & (ES_READONLY | WS_DISABLED)) != 0;
  // The background brush comes from the parent through ControlColors. Read-only and disabled
  // controls ask with WM_CTLCOLORSTATIC.
  HBRUSH background = ControlColors(hwnd, dc, readonly_look ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, background);
  if ((style & WS_DISABLED) != 0) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const std::u16string shown = Shown(s);
  const auto offsets = Offsets(s);
  const int origin = kMargin - s.scroll + TextWidthOffset(hwnd, s, offsets);
  const int top = (r.bottom - tm.tmHeight) / 2;
  // The clip keeps one pixel clear on each side.
  RECT clip{1, 0, r.right - 1, r.bottom};
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, origin, top, ETO_CLIPPED, &clip, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
  const bool show_selection = s.focused || (style & ES_NOHIDESEL) != 0;
  // The selected part is drawn again, opaquely in highlight colours, over the plain text.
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
    // The caret is drawn only when it falls inside the clip.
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
  // The EN_UPDATE handler may destroy the control, so EN_CHANGE is sent only if the window still
  // exists.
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
  // Case conversion is applied before the limit is checked.
  const DWORD style = StyleOf(hwnd);
  if ((style & ES_UPPERCASE) != 0) CharUpperInPlace(insert);
  if ((style & ES_LOWERCASE) != 0)
    for (auto& c : insert) c = CharLowerOne(c);
  const size_t start = SelStart(s);
  const size_t end = SelEnd(s);
  // kept is the length left after removing the selection. Text of 10 with 3 selected keeps 7; with
  // a limit of 8, an insert of "abc" is cut to "a".
  const size_t kept = s.text.size() - (end - start);
  bool truncated = false;
  if (kept + insert.size() > s.limit) {
    insert.resize(s.limit > kept ? s.limit - kept : 0);
    truncated = true;
  }
  // If nothing is inserted into an empty selection, the text does not change and no undo step is
  // saved; only EN_MAXTEXT is sent, when the insert was cut.
  if (insert.empty() && start == end) {
    if (truncated) NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  // While typing continues, the first saved state is kept, so one undo reverts the whole run.
  if (!(typing && s.typing)) SaveUndo(s);
  s.typing = typing;
  // CAPEDIT capitalises only text inserted at position 0.
  if (s.capitalize && start == 0 && !insert.empty()) insert[0] = CharUpperOne(insert[0]);
  s.text.replace(start, end - start, insert);
  s.caret = s.anchor = start + insert.size();
  s.modified = true;
  Changed(hwnd, s);
  // EN_MAXTEXT follows EN_UPDATE and EN_CHANGE, and only if the window survived them.
  if (truncated && IsWindow(hwnd)) NotifyCommand(hwnd, EN_MAXTEXT);
  return true;
}

// Indices past the end are clamped, and any selection change ends a typing run.
void Select(HWND hwnd, EditState& s, size_t anchor, size_t caret) {
  s.anchor = std::min(anchor, s.text.size());
  s.caret = std::min(caret, s.text.size());
  s.typing = false;
  ScrollCaretIntoView(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Any character other than a space or a tab counts as part of a word.
bool IsWordChar(char16_t c) { return c != u' ' && c != u'\t'; }

void Undo(HWND hwnd, EditState& s) {
  if (!s.can_undo) return;
  // Swapping rather than restoring means a second undo redoes the change.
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
        // A backspace with no selection first selects the one character left of the caret, then
        // deletes it like a selection.
        s.anchor = s.caret - 1;
      }
      Replace(hwnd, s, u"", false);
      return;
    default:
      break;
  }
  // Other control characters are dropped. ES_NUMBER accepts only the digits 0 to 9.
  if (c < 0x20 || readonly) return;
  if ((StyleOf(hwnd) & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) return;
  Replace(hwnd, s, std::u16string(1, c), true);
}

void OnKey(HWND hwnd, EditState& s, UINT vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  size_t caret = s.caret;
  switch (vk) {
    case VK_LEFT:
      // Without Shift, Left and Right first collapse a selection to its start or end edge.
      if (!shift && SelStart(s) != SelEnd(s)) caret = SelStart(s);
      else if (caret > 0) --caret;
      break;
    case VK_RIGHT:
      if (!shift && SelStart(s) != SelEnd(s)) caret = SelEnd(s);
      else if (caret < s.text.size()) ++caret;
      break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = s.text.size(); break;
    case VK_DELETE:
      if ((StyleOf(hwnd) & ES_READONLY) != 0) return;
      if (SelStart(s) == SelEnd(s)) {
        if (s.caret >= s.text.size()) return;
        // Delete with no selection selects the character after the caret; at the end of the text
        // it does nothing.
        s.anchor = s.caret + 1;
      }
      Replace(hwnd, s, u"", false);
      return;
    default:
      return;
  }
  // With Shift the anchor stays put and only the caret moves, which extends the selection.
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
      // The CAPEDIT variant is recognised by the window's class name.
      state->capitalize = EqualsNoCase(cls, WC_CAPEDIT);
      if ((static_cast<DWORD>(cs->style) & ES_PASSWORD) != 0) state->password = u'*';
      // The window name becomes the initial text unless it is a resource id.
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
  // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and messages go to
  // DefWindowProcW.
  if (s == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 skips erasing, because Paint fills the background itself.
      return 1;
    case WM_SIZE:
      ScrollCaretIntoView(hwnd, *s);
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lparam);
      s->text = text != nullptr ? text : u"";
      // Setting the text resets the selection, the scroll, the modified flag and the undo.
      s->anchor = s->caret = 0;
      s->scroll = 0;
      s->modified = false;
      s->can_undo = false;
      s->typing = false;
      Changed(hwnd, *s);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lparam);
      if (buffer == nullptr || wparam == 0) return 0;
      // At most wparam - 1 characters are copied, plus a terminating 0. A 5-unit buffer and "hello
      // world" get "hell" and a return value of 4.
      const size_t n = std::min(s->text.size(), static_cast<size_t>(wparam - 1));
      s->text.copy(buffer, n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wparam);
      ScrollCaretIntoView(hwnd, *s);
      if (lparam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ENABLE:
    case WM_STYLECHANGED:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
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
      // Focus handlers may destroy the control, so its existence is checked before use.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      const size_t at = HitTest(hwnd, *s, GET_X_LPARAM(lparam));
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      Select(hwnd, *s, shift ? s->anchor : at, at);
      s->tracking = true;
      // Capture keeps mouse moves coming while dragging outside the control.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) Select(hwnd, *s, s->anchor, HitTest(hwnd, *s, GET_X_LPARAM(lparam)));
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // Selects the word under the tap.
      size_t at = HitTest(hwnd, *s, GET_X_LPARAM(lparam));
      size_t start = at;
      size_t end = at;
      while (start > 0 && IsWordChar(s->text[start - 1])) --start;
      while (end < s->text.size() && IsWordChar(s->text[end])) ++end;
      // Both scans stop at a space or tab. In "ab cd", a tap nearest position 4 selects 3 to 5,
      // that is "cd".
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
      // The out-pointers get full values, but the packed result is -1 when either end exceeds 16
      // bits.
      return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL: {
      // The values are sign-extended through int, so -1 survives. A start of -1 removes the
      // selection at the caret, and an end of -1 means the end of the text; (0, -1) selects all.
      // Select clamps anything larger.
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
      // A wparam of 0 makes the replacement impossible to undo.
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
      return 1;
    case EM_LIMITTEXT:
      // A limit of 0 means the largest limit, 0x7FFFFFFE.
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
      // Password text is never copied to the clipboard; cut still deletes it.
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
      text = text.substr(0, text.find_first_of(u"\r\n"));
      Replace(hwnd, *s, text, false);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace gui_internal
