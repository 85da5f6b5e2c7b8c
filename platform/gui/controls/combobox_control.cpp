// The combo box: a field with a drop-down list. CBS_DROPDOWN puts an edit
// in the field; CBS_DROPDOWNLIST shows the selected item there. The height
// given at creation, or a taller size later, includes the drop-down: the
// field itself is one text line high and the rest is the most the list may
// take.
//
// Notifications: CBN_DROPDOWN before the list shows; a tap on an item sends
// CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP; closing without a pick (a tap
// elsewhere, Escape, CB_SHOWDROPDOWN FALSE) sends CBN_SELENDCANCEL and
// CBN_CLOSEUP; typing in the edit sends CBN_EDITUPDATE and CBN_EDITCHANGE.
// The parent may destroy the combo box while handling any of them.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/core/window_manager_services.h"

namespace gui_internal {
namespace {

// The edit's child id; OnCommand ignores any WM_COMMAND whose id is not this one.
constexpr int kEditId = 1001;
// The list's child id; ComboDropDownProc forwards list notifications to the combo box only when
// they carry this id.
constexpr int kListId = 1000;
// Width of the arrow button at the right edge of the field. The edit is sized to leave this plus 3
// pixels of frame: in a 120-wide field the edit sits at x 2 and is 101 wide.
constexpr int kButtonWidth = 16;
// Window class of the drop-down popup that holds the list; the popup keeps the combo box's handle
// in GWLP_USERDATA.
constexpr const char16_t* kDropDownClass = u"ComboDropDown";

// Per-combo-box state, fetched with ControlState<ComboState> and shared by ComboEvents and
// ComboDropDownProc. edit stays 0 for CBS_DROPDOWNLIST. list is 0 before Create and after
// OnDestroy, and ComboBoxProc checks this.
struct ComboState {
  HFONT font = 0;
  HWND edit = 0;
  HWND popup = 0;
  HWND list = 0;
  // Height of the field alone. Create and OnSetFont replace it with FieldHeightFor's result.
  int field_height = 20;
  // The most height the list may take when dropped. It stays 100 when the creation height leaves
  // nothing beyond the field.
  int drop_height = 100;
  // True while the popup is shown; Drop and CloseUp each return at once when it already has the
  // state they would set.
  bool dropped = false;
  // Drives the highlight of a drop-down list field and the select-all in ShowCurrent; with an edit
  // it follows EN_SETFOCUS and EN_KILLFOCUS.
  bool focused = false;
  // OnCommand reads this flag, so EN_UPDATE and EN_CHANGE raised by SetEditText are not forwarded.
  bool setting_text = false;  // our own edit changes are not the user's
};


// One text line of the font plus 7 pixels for frame and padding: a font with tmHeight 13 gives a
// 20-pixel field. It measures in a memory DC and restores the old object before deleting the DC.
int FieldHeightFor(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight + 7;
}

// The client area's rightmost kButtonWidth columns at full height. Paint draws the arrow here and
// OnTapDown hit-tests against it.
RECT ButtonRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return RECT{r.right - kButtonWidth, 0, r.right, r.bottom};
}

// Asks for the length first and gives LB_GETTEXT room for the terminator, then trims the string to
// the length. A bad index (LB_ERR) yields an empty string.
std::u16string ItemText(const ComboState& s, int index) {
  const LRESULT length = SendMessageW(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return u"";
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(s.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Does nothing for a drop-down list, which has no edit.
void SetEditText(ComboState& s, const std::u16string& text) {
  if (s.edit == 0) return;
  s.setting_text = true;
  SetWindowTextW(s.edit, text.c_str());
  s.setting_text = false;
}

// The field shows the current item (the edit when there is one).
void ShowCurrent(HWND hwnd, ComboState& s) {
  // With no selection, current is negative and the edit is emptied.
  const int current = static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0));
  if (s.edit != 0) {
    SetEditText(s, current >= 0 ? ItemText(s, current) : u"");
    // Selects the whole text while the edit has focus, so typing replaces the item just shown.
    if (s.focused || GetFocus() == s.edit) SendMessageW(s.edit, EM_SETSEL, 0, -1);
  }
  // A drop-down list draws the item itself in Paint, so the field must repaint.
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Only the edit moves. It stays inset 2 at the left and 1 at the top and stops before the button;
// std::max keeps the width from going negative in a very narrow field.
void Layout(HWND hwnd, ComboState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (s.edit != 0) MoveWindow(s.edit, 2, 1, std::max(0, static_cast<int>(r.right) - kButtonWidth - 3), r.bottom - 2, TRUE);
}

// Fills the whole client area, which is why OnEraseBackground only returns 1. The brush comes from
// ControlColors, asked as an edit when there is one and as a list box otherwise.
void Paint(HWND hwnd, ComboState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HBRUSH background = ControlColors(hwnd, dc, s.edit != 0 ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  FillRect(dc, &r, background);
  // Without an edit the field paints the selected item's text itself.
  if (s.edit == 0) {
    RECT text{2, 1, r.right - kButtonWidth - 1, r.bottom - 1};
    const int current = static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0));
    // The highlight shows only while focused with the list closed; an open list shows the choice
    // instead.
    const bool lit = s.focused && !s.dropped;
    if (lit) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (current >= 0) {
      const std::u16string t = ItemText(s, current);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                : lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
      RECT inner = text;
      inner.left += 2;
      DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(dc, old);
    }
  }
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT button = ButtonRect(hwnd);
  FillRect(dc, &button, GetSysColorBrush(s.dropped ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
  // Arrow colour: highlight text while dropped, black when enabled, gray when disabled.
  const COLORREF ink = s.dropped ? GetSysColor(COLOR_HIGHLIGHTTEXT) : enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  // The brush and pen are made on each paint and deleted only after the old objects are selected
  // back.
  HBRUSH arrow_brush = CreateSolidBrush(ink);
  HPEN arrow_pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ ob = SelectObject(dc, arrow_brush);
  HGDIOBJ op = SelectObject(dc, arrow_pen);
  const int cx = (button.left + button.right) / 2;
  const int cy = (button.top + button.bottom) / 2;
  // A downward triangle centred in the button. For a 120x20 client area the button spans 104..120,
  // so cx 112 and cy 10 give the points (109,9), (115,9) and (112,12).
  POINT arrow[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
  Polygon(dc, arrow, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(arrow_brush);
  DeleteObject(arrow_pen);
  EndPaint(hwnd, &ps);
}

// Sizes and places the popup from the list's item count and item height, then shows it without
// activating it, so focus stays in the field.
void Drop(HWND hwnd, ComboState& s) {
  if (s.dropped || s.popup == 0) return;
  // CBN_DROPDOWN goes out before measuring, so items the parent adds in response are counted. The
  // parent may destroy the combo box here, hence the IsWindow check.
  NotifyCommand(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
  const int item_height = static_cast<int>(SendMessageW(s.list, LB_GETITEMHEIGHT, 0, 0));
  RECT field;
  GetWindowRect(hwnd, &field);
  // Room for every item, at least one row, plus 2 for the popup border.
  const int wanted = std::max(1, count) * item_height + 2;
  // Clamped between one row and drop_height, and never taller than the items need. With 3 items of
  // 16 and drop_height 100: wanted is 50, and height is min(max(18, 100), 50) = 50.
  int height = std::min(std::max(item_height + 2, s.drop_height), wanted);
  int top = field.bottom;
  const int screen_bottom = gui::ScreenSize().cy;
  // The handheld's navigation bar stays clear.
  const int screen_top = gui::IsDesktopScreen() ? 0 : gui::kNavBarHeight;
  // If the list would run off the screen bottom, it flips above the field when that fits below
  // screen_top. Otherwise it keeps its place and shrinks to the space left, but never below one
  // row.
  if (top + height > screen_bottom) {
    if (field.top - height >= screen_top) {
      top = field.top - height;
    } else {
      height = std::max(item_height + 2, screen_bottom - top);
    }
  }
  // Screen coordinates from GetWindowRect, as the popup is top-level; it gets the field's width.
  SetWindowPos(s.popup, HWND_TOP, field.left, top, field.right - field.left, height, SWP_NOACTIVATE);
  // The list is inset 2 inside the popup for its border.
  MoveWindow(s.list, 0, 0, field.right - field.left - 2, height - 2, TRUE);
  const LRESULT current = SendMessageW(s.list, LB_GETCURSEL, 0, 0);
  // Puts the list's caret on the selected item.
  if (current >= 0) SendMessageW(s.list, LB_SETCARETINDEX, static_cast<WPARAM>(current), 0);
  s.dropped = true;
  ShowWindow(s.popup, SW_SHOWNA);
  // Pairs the popup with this combo box; CloseUp and OnDestroy undo the pairing with
  // ClearOutsideTapPopup.
  SetOutsideTapPopup(s.popup, hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Closes the list; `picked` tells a confirmed choice from a cancel.
void CloseUp(HWND hwnd, ComboState& s, bool picked) {
  // The state is cleared and the popup hidden before any notification, so a parent that reacts,
  // even by destroying the combo box, sees the list closed.
  if (!s.dropped) return;
  s.dropped = false;
  ClearOutsideTapPopup(s.popup);
  ShowWindow(s.popup, SW_HIDE);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyCommand(hwnd, picked ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!IsWindow(hwnd)) return;
  NotifyCommand(hwnd, CBN_CLOSEUP);
}

// ShowCurrent runs first, so the field already shows the picked item when the parent gets
// CBN_SELCHANGE. After that, CloseUp sends CBN_SELENDOK and CBN_CLOSEUP unless the parent
// destroyed the window.
void Pick(HWND hwnd, ComboState& s) {
  ShowCurrent(hwnd, s);
  NotifyCommand(hwnd, CBN_SELCHANGE);
  if (!IsWindow(hwnd)) return;
  CloseUp(hwnd, s, true);
}

// Keys of the drop-down list field (and the arrows in the edit's place).
void OnKey(HWND hwnd, ComboState& s, UINT vk) {
  // Escape and Return act only while the list is open; otherwise they fall through and are
  // ignored.
  if (vk == VK_ESCAPE && s.dropped) {
    CloseUp(hwnd, s, false);
    return;
  }
  if (vk == VK_RETURN && s.dropped) {
    Pick(hwnd, s);
    return;
  }
  if (vk != VK_UP && vk != VK_DOWN) return;
  const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  int current = static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0));
  // With no selection, either arrow picks item 0. At the last of 5 items, Down clamps to 4, equals
  // current and returns without a notification.
  const int next = std::clamp(current < 0 ? 0 : current + (vk == VK_DOWN ? 1 : -1), 0, count - 1);
  if (next == current) return;
  SendMessageW(s.list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  ShowCurrent(hwnd, s);
  NotifyCommand(hwnd, CBN_SELCHANGE);
}

// Forwards a CB_ message to the list as the matching LB_ message.
LRESULT ToList(ComboState& s, UINT msg, WPARAM wparam, LPARAM lparam) { return SendMessageW(s.list, msg, wparam, lparam); }

// The combo box's messages, typed.
class ComboEvents final : public ControlEvents {
 public:
  // s_ is only a reference to the state, which this object does not own.
  ComboEvents(HWND hwnd, ComboState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  // Create's -1 becomes the WM_CREATE result.
  void OnCreate(const CREATESTRUCTW& cs) override { SetResult(Create(cs)); }
  // The popup is top-level rather than a child of the combo box, so it is destroyed here, and the
  // list with it. Zeroing list makes ComboBoxProc answer later messages with DefWindowProcW.
  void OnDestroy() override {
    if (s_.popup == 0) return;
    ClearOutsideTapPopup(s_.popup);
    DestroyWindow(s_.popup);
    s_.popup = 0;
    s_.list = 0;
  }
  void OnSize(SIZE size) override {
    // Sized taller than its field, the combo box takes the extra height as
    // the most its list may drop, as at creation; the field stays one line.
    if (size.cy > s_.field_height) {
      // Example: field 20 and size.cy 120 give drop_height 100, and the window shrinks to 20. The
      // WM_SIZE that follows, at cy 20, is not taller than the field and reaches Layout.
      s_.drop_height = size.cy - s_.field_height;
      SetWindowPos(Handle(), 0, 0, 0, size.cx, s_.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
    Layout(Handle(), s_);
  }
  void OnPaint() override { Paint(Handle(), s_); }
  void OnEraseBackground() override { SetResult(1); }
  // Passes the font to the list and the edit, then resizes the window to the new field height,
  // keeping its width; drop_height is unchanged.
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    const auto wparam = static_cast<WPARAM>(font);
    const LPARAM lparam = redraw ? 1 : 0;
    SendMessageW(s_.list, WM_SETFONT, wparam, lparam);
    if (s_.edit != 0) SendMessageW(s_.edit, WM_SETFONT, wparam, lparam);
    s_.field_height = FieldHeightFor(s_.font);
    RECT r;
    GetClientRect(Handle(), &r);
    SetWindowPos(Handle(), 0, 0, 0, r.right, s_.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  // Disabling closes an open list as a cancel.
  void OnEnable(bool enabled) override {
    if (s_.edit != 0) EnableWindow(s_.edit, enabled);
    if (!enabled) CloseUp(Handle(), s_, false);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  // Keeps dialog navigation from taking the arrows and characters that OnKey and OnChar handle.
  LRESULT OnDialogCode(const MSG*) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  // With an edit, focus moves on to it, and focus notifications come from EN_SETFOCUS and
  // EN_KILLFOCUS in OnCommand instead.
  void OnFocusIn() override {
    if (s_.edit != 0) {
      SetFocus(s_.edit);
      return;
    }
    s_.focused = true;
    InvalidateRect(Handle(), nullptr, TRUE);
    NotifyCommand(Handle(), CBN_SETFOCUS);
  }
  void OnFocusOut() override {
    if (s_.edit != 0) return;
    s_.focused = false;
    InvalidateRect(Handle(), nullptr, TRUE);
    NotifyCommand(Handle(), CBN_KILLFOCUS);
  }
  void OnOutsideTap() override { CloseUp(Handle(), s_, false); }
  // A drop-down list takes focus on any tap on the field. With an edit, only a tap on the button
  // reaches the toggle. The toggle closes the list as a cancel when it is open and drops it
  // otherwise.
  void OnTapDown(POINT p) override {
    const HWND self = Handle();
    const RECT button = ButtonRect(self);
    if (s_.edit == 0 && GetFocus() != self) SetFocus(self);
    // SetFocus sends CBN_SETFOCUS, and the parent may destroy the combo box in response.
    if (!IsWindow(self)) return;
    if (s_.edit != 0 && !PtInRect(&button, p)) return;
    if (s_.dropped) {
      CloseUp(self, s_, false);
      return;
    }
    if (s_.edit != 0 && GetFocus() != s_.edit) SetFocus(s_.edit);
    if (IsWindow(self)) Drop(self, s_);
  }
  void OnKeyDown(UINT vk) override { OnKey(Handle(), s_, vk); }
  void OnChar(char16_t c) override {
    // Control characters below 0x20 are ignored, as is all typing when an edit handles it.
    if (s_.edit != 0 || c < 0x20) return;
    // Type-ahead in the list field.
    const WCHAR text[2] = {c, 0};
    const LRESULT current = SendMessageW(s_.list, LB_GETCURSEL, 0, 0);
    // Looks for an item starting with the typed character, from the current selection (-1 when
    // none) as the search start. A match that is already selected changes nothing.
    const LRESULT found = SendMessageW(s_.list, LB_FINDSTRING, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(text));
    if (found != LB_ERR && found != current) {
      SendMessageW(s_.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      ShowCurrent(Handle(), s_);
      NotifyCommand(Handle(), CBN_SELCHANGE);
    }
  }
  // The edit field's notifications, passed on as the combo box's own.
  void OnCommand(WORD id, WORD code, HWND) override {
    // Only the edit's notifications are translated.
    if (id != kEditId || s_.edit == 0) return;
    switch (code) {
      case EN_UPDATE:
        if (!s_.setting_text) NotifyCommand(Handle(), CBN_EDITUPDATE);
        break;
      case EN_CHANGE:
        if (!s_.setting_text) NotifyCommand(Handle(), CBN_EDITCHANGE);
        break;
      case EN_SETFOCUS:
        s_.focused = true;
        NotifyCommand(Handle(), CBN_SETFOCUS);
        break;
      case EN_KILLFOCUS:
        s_.focused = false;
        NotifyCommand(Handle(), CBN_KILLFOCUS);
        break;
      default:
        break;
    }
  }
  // A drop-down list accepts only text that exactly matches an item, else it returns CB_ERR and
  // changes nothing. With an edit, the text is always set and the selection follows an exact match
  // or is cleared.
  LRESULT OnSetText(const char16_t* text) override {
    const std::u16string value = text != nullptr ? text : u"";
    const LRESULT found = SendMessageW(s_.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
    if (s_.edit == 0) {
      if (found == LB_ERR) return CB_ERR;
      SendMessageW(s_.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    }
    SendMessageW(s_.list, LB_SETCURSEL, found == LB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(found), 0);
    SetEditText(s_, value);
    return TRUE;
  }
  // Copies at most room-1 characters and terminates them, returning the count without the
  // terminator: room 4 with "Hello" gives "Hel" and 3.
  LRESULT OnGetText(size_t room, char16_t* buffer) override {
    if (buffer == nullptr || room == 0) return 0;
    const std::u16string text = Text();
    const size_t n = std::min(text.size(), room - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
  }
  LRESULT OnGetTextLength() override { return static_cast<LRESULT>(Text().size()); }
  // An empty optional means the message is not a combo box message of that kind, so it falls
  // through to the next handler.
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (auto r = ListMessage(msg, wparam, lparam)) return *r;
    if (auto r = FieldMessage(msg, wparam, lparam)) return *r;
    return ControlEvents::OnMessage(msg, wparam, lparam);
  }

  // The text in the field: the edit's, or the selected item's.
  std::u16string Text() const {
    if (s_.edit != 0) return WindowText(s_.edit);
    const int current = static_cast<int>(SendMessageW(s_.list, LB_GETCURSEL, 0, 0));
    return current >= 0 ? ItemText(s_, current) : std::u16string();
  }

  // CB_ messages about the items, most passed on to the list as the
  // matching LB_ message. Nothing for other messages.
  std::optional<LRESULT> ListMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case CB_ADDSTRING: return ToList(s_, LB_ADDSTRING, wparam, lparam);
      case CB_INSERTSTRING: return ToList(s_, LB_INSERTSTRING, wparam, lparam);
      case CB_DELETESTRING: return ToList(s_, LB_DELETESTRING, wparam, lparam);
      case CB_GETCOUNT: return ToList(s_, LB_GETCOUNT, wparam, lparam);
      case CB_GETLBTEXT: return ToList(s_, LB_GETTEXT, wparam, lparam);
      case CB_GETLBTEXTLEN: return ToList(s_, LB_GETTEXTLEN, wparam, lparam);
      case CB_SETITEMDATA: return ToList(s_, LB_SETITEMDATA, wparam, lparam);
      case CB_GETITEMDATA: return ToList(s_, LB_GETITEMDATA, wparam, lparam);
      case CB_FINDSTRING: return ToList(s_, LB_FINDSTRING, wparam, lparam);
      case CB_FINDSTRINGEXACT: return ToList(s_, LB_FINDSTRINGEXACT, wparam, lparam);
      // The list's answer is -1 (LB_ERR) when nothing is selected.
      case CB_GETCURSEL: return ToList(s_, LB_GETCURSEL, 0, 0);
      case CB_SETITEMHEIGHT: return ToList(s_, LB_SETITEMHEIGHT, 0, lparam);
      case CB_GETITEMHEIGHT: return ToList(s_, LB_GETITEMHEIGHT, 0, 0);
      // Emptying the items also empties the edit, so no stale text stays in the field.
      case CB_RESETCONTENT:
        ToList(s_, LB_RESETCONTENT, 0, 0);
        SetEditText(s_, u"");
        InvalidateRect(Handle(), nullptr, TRUE);
        return CB_OKAY;
      // Returns the list's result but refreshes the field either way, so -1 clears a shown item.
      case CB_SETCURSEL: {
        const LRESULT r = ToList(s_, LB_SETCURSEL, wparam, 0);
        ShowCurrent(Handle(), s_);
        return r;
      }
      case CB_SELECTSTRING: {
        const LRESULT r = ToList(s_, LB_SELECTSTRING, wparam, lparam);
        if (r != LB_ERR) ShowCurrent(Handle(), s_);
        return r;
      }
      default:
        return std::nullopt;
    }
  }

  // CB_ messages about the edit field and the drop-down. Nothing for
  // other messages.
  std::optional<LRESULT> FieldMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    // Edit-only messages answer CB_ERR for a drop-down list.
    switch (msg) {
      case CB_GETEDITSEL:
        return s_.edit != 0 ? SendMessageW(s_.edit, EM_GETSEL, wparam, lparam) : CB_ERR;
      case CB_SETEDITSEL:
        if (s_.edit == 0) return CB_ERR;
        // lParam carries the start in its low word and the end in its high word, each read as a
        // signed 16-bit value, so 0xFFFF becomes -1: 0xFFFF0000 gives start 0 and end -1.
        SendMessageW(s_.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)))),
                     static_cast<LPARAM>(static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam)))));
        return TRUE;
      case CB_LIMITTEXT:
        if (s_.edit == 0) return CB_ERR;
        SendMessageW(s_.edit, EM_LIMITTEXT, wparam, 0);
        return TRUE;
      case CB_SHOWDROPDOWN:
        if (wparam != 0) Drop(Handle(), s_);
        else CloseUp(Handle(), s_, false);
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return s_.dropped ? TRUE : FALSE;
      // Reports the field's screen rectangle extended down by drop_height, not where Drop last
      // placed the popup.
      case CB_GETDROPPEDCONTROLRECT: {
        if (lparam == 0) return CB_ERR;
        RECT r;
        GetWindowRect(Handle(), &r);
        r.bottom += s_.drop_height;
        *reinterpret_cast<RECT*>(lparam) = r;
        return TRUE;
      }
      default:
        return std::nullopt;
    }
  }

  // Makes the drop-down popup with its list, and the edit field unless
  // the combo box is a drop-down list. -1 when the popup cannot be made.
  LRESULT Create(const CREATESTRUCTW& cs) {
    // Sets the state used by every later message. Only a failed popup makes WM_CREATE fail.
    const HWND self = Handle();
    const DWORD style = static_cast<DWORD>(cs.style);
    // Scroll bars belong to the list, not the field.
    if ((style & (WS_VSCROLL | WS_HSCROLL)) != 0)
      SetWindowLongPtrW(self, GWL_STYLE, static_cast<LONG_PTR>(style & ~(WS_VSCROLL | WS_HSCROLL)));
    // No font has been set yet, so the field is measured with what ControlFont gives for 0.
    s_.field_height = FieldHeightFor(0);
    // Example: a field of 20 with cs.cy 120 gives drop_height 100. A cs.cy of 20 or less gives 0,
    // which falls back to 100.
    s_.drop_height = std::max(0, cs.cy - s_.field_height);
    if (s_.drop_height == 0) s_.drop_height = 100;
    DWORD list_style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | kListBoxComboStyle;
    // CBS_SORT is carried over to the list as LBS_SORT.
    if ((style & CBS_SORT) != 0) list_style |= LBS_SORT;
    // A topmost tool-window popup owned by the root window, so the list can reach beyond the
    // parent's client area.
    s_.popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kDropDownClass, u"", WS_POPUP | WS_BORDER, 0, 0, cs.cx,
                               s_.drop_height, GetAncestor(self, GA_ROOT), 0, cs.hInstance, nullptr);
    if (s_.popup == 0) return -1;
    // ComboDropDownProc reads this to find the combo box its list belongs to.
    SetWindowLongPtrW(s_.popup, GWLP_USERDATA, static_cast<LONG_PTR>(self));
    s_.list = CreateWindowExW(0, WC_LISTBOX, u"", list_style, 0, 0, cs.cx - 2, s_.drop_height - 2, s_.popup,
                              static_cast<HMENU>(kListId), cs.hInstance, nullptr);
    // The low two style bits pick the kind; every kind except CBS_DROPDOWNLIST gets an edit.
    if ((style & 0x3) != CBS_DROPDOWNLIST) {
      s_.edit = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2, 1,
                                std::max(0, cs.cx - kButtonWidth - 3), s_.field_height - 2, self,
                                static_cast<HMENU>(kEditId), cs.hInstance, nullptr);
    }
    // After creation the window is only the field high; the rest of cs.cy is already kept in
    // drop_height.
    SetWindowPos(self, 0, 0, 0, cs.cx, s_.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }

  ComboState& s_;
};

}  // namespace

// Window procedure of the popup. An item pick in the list (kListBoxPicked) becomes Pick on the
// combo box. Other list notifications are swallowed with 0, and erasing is skipped.
LRESULT ComboDropDownProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  const HWND combo = static_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_COMMAND && LOWORD(wparam) == kListId && combo != 0) {
    auto* s = ControlState<ComboState>(combo);
    if (s != nullptr && HIWORD(wparam) == kListBoxPicked) Pick(combo, *s);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Without its list (before WM_CREATE made it, or after WM_DESTROY took it
  // away) the combo box answers like a plain window.
  const auto* s = ControlState<ComboState>(hwnd);
  // WM_CREATE, WM_DESTROY and WM_NCDESTROY still reach RunControl, so the state can be set up and
  // torn down.
  if (s != nullptr && s->list == 0 && msg != WM_CREATE && msg != WM_DESTROY && msg != WM_NCDESTROY)
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  return RunControl<ComboState, ComboEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
