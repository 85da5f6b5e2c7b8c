// The button control: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons. A tap (press and release inside) clicks:
// automatic check boxes toggle, automatic radio buttons check themselves
// and uncheck the others of their group, and the parent gets BN_CLICKED.
#include <algorithm>
#include <vector>

#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"

namespace gui_internal {
namespace {

// Side length in pixels of the check box or radio circle, which is centred vertically in the
// client area.
constexpr int kBoxSize = 13;

// One per button, reached through ButtonEvents by reference. tracking stays set while a pressed
// pointer is dragged outside the button; pushed follows whether the pointer is inside.
struct ButtonState {
  HFONT font = 0;
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // pressed and captured
  bool focused = false;
};

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckType(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsPushType(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON; }

// Three one-pixel strokes, each one row lower, make a tick three pixels thick. With the box at
// (0,0), the first stroke runs from (3,6) to (5,8) and then up to (10,3).
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const int x = box.left + 3;
  const int y = box.top + 6;
  for (int d = 0; d < 3; ++d) {
    MoveToEx(dc, x, y + d, nullptr);
    LineTo(dc, x + 2, y + 2 + d);
    LineTo(dc, x + 7, y - 3 + d);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Selects the control font and restores the old one afterwards. The transparent mode keeps the
// fill drawn earlier behind the text.
void DrawText(HWND hwnd, HDC dc, RECT r, UINT format, COLORREF color, ButtonState& s) {
  const std::u16string text = WindowText(hwnd);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SelectObject(dc, old);
}

// Chooses one of four drawing paths by button type. An owner-drawn button is drawn entirely by the
// parent through WM_DRAWITEM.
void Paint(HWND hwnd, ButtonState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const DWORD type = style & BS_TYPEMASK;
  const bool enabled = (style & WS_DISABLED) == 0;
  const COLORREF text_color = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);

  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    // The pressed, focused and disabled looks map onto the draw-item state flags.
    dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else if (IsPushType(type)) {
    HBRUSH face = ControlColors(hwnd, dc, WM_CTLCOLORBTN);
    FillRect(dc, &r, s.pushed ? GetSysColorBrush(COLOR_HIGHLIGHT) : face);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // A default push button gets a second frame one pixel inside the first.
    if (type == BS_DEFPUSHBUTTON) {
      RECT inner = r;
      InflateRect(&inner, -1, -1);
      FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    DrawText(hwnd, dc, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
             s.pushed ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text_color, s);
    // The focus rectangle is hidden while the button is drawn pressed.
    if (s.focused && !s.pushed) {
      RECT focus = r;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  } else if (type == BS_GROUPBOX) {
    HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    RECT frame = r;
    // The frame starts half a text line down, so the label sits across its top edge.
    frame.top += tm.tmHeight / 2;
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    const std::u16string text = WindowText(hwnd);
    if (!text.empty()) {
      RECT label{r.left + 6, r.top, r.right - 6, r.top + tm.tmHeight};
      RECT measure = label;
      old = SelectObject(dc, ControlFont(s.font));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
      SelectObject(dc, old);
      // The label is clipped to the measured text plus 4 pixels, and the fill starts 2 pixels
      // earlier to erase the frame under it. For example, 40-pixel text gives a fill from x 4 to
      // 50 and text from x 6.
      label.right = std::min(label.right, measure.right + 4);
      label.left -= 2;
      FillRect(dc, &label, background);
      label.left += 2;
      DrawText(hwnd, dc, label, DT_LEFT | DT_SINGLELINE, text_color, s);
    }
  } else {
    // Check box or radio button: the box, then the text beside it.
    HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, background);
    const bool left_text = (style & BS_LEFTTEXT) != 0;
    // For example, a 20-pixel-high client area gives top 3, so the box spans rows 3 to 16.
    const int top = (r.bottom - kBoxSize) / 2;
    RECT box = left_text ? RECT{r.right - kBoxSize, top, r.right, top + kBoxSize} : RECT{0, top, kBoxSize, top + kBoxSize};
    const COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HBRUSH fill = CreateSolidBrush(s.pushed ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, fill);
    if (IsRadioType(type)) {
      // The circle is drawn one pixel smaller than the box on the right and bottom.
      Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
      if (s.check == BST_CHECKED) {
        HBRUSH dot = CreateSolidBrush(ink);
        SelectObject(dc, dot);
        Ellipse(dc, box.left + 3, box.top + 3, box.right - 4, box.bottom - 4);
        SelectObject(dc, fill);
        DeleteObject(dot);
      }
    } else {
      Rectangle(dc, box.left, box.top, box.right, box.bottom);
      if (s.check == BST_CHECKED) DrawCheckMark(dc, box, ink);
      // An indeterminate check box shows a shaded square 3 pixels inside the box instead of a
      // tick.
      if (s.check == BST_INDETERMINATE) {
        RECT inner = box;
        InflateRect(&inner, -3, -3);
        FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNSHADOW));
      }
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(fill);
    RECT text = r;
    if (left_text) {
      // The text keeps a 4-pixel gap from the box on whichever side the box is.
      text.right = box.left - 4;
    } else {
      text.left = box.right + 4;
    }
    DrawText(hwnd, dc, text, (left_text ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE, text_color, s);
    if (s.focused) {
      RECT focus = text;
      // The focus rectangle is widened by one pixel sideways and shrunk by one pixel vertically
      // around the text area.
      InflateRect(&focus, 1, -1);
      DrawFocusRect(dc, &focus);
    }
  }
  EndPaint(hwnd, &ps);
}

// Unchecks the other automatic radio buttons of this one's group.
void UncheckGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(parent, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  size_t index = 0;
  while (index < siblings.size() && siblings[index] != hwnd) ++index;
  if (index == siblings.size()) return;
  size_t first = index;
  while (first > 0 && (GetWindowLongPtrW(siblings[first], GWL_STYLE) & WS_GROUP) == 0) --first;
  for (size_t i = first; i < siblings.size(); ++i) {
    if (i > first && (GetWindowLongPtrW(siblings[i], GWL_STYLE) & WS_GROUP) != 0) break;
    if (siblings[i] == hwnd) continue;
    WCHAR cls[16];
    // The class name is truncated to 15 characters plus the terminator.
    GetClassNameW(siblings[i], cls, 16);
    if (std::u16string(cls) == WC_BUTTON && TypeOf(siblings[i]) == BS_AUTORADIOBUTTON)
      SendMessageW(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The check changes through BM_SETCHECK, so SetCheck's rules apply. A three-state box cycles 0 → 1
// → 2 → 0. Non-automatic buttons only notify, and BN_CLICKED goes out after any check change.
void Click(HWND hwnd, ButtonState& s) {
  const DWORD type = TypeOf(hwnd);
  if (type == BS_AUTOCHECKBOX) {
    SendMessageW(hwnd, BM_SETCHECK, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTO3STATE) {
    SendMessageW(hwnd, BM_SETCHECK, (s.check + 1) % 3, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    UncheckGroup(hwnd);
  }
  NotifyCommand(hwnd, BN_CLICKED);
}

// Repaints only when the pushed look actually changes.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The button's messages, typed.
class ButtonEvents final : public ControlEvents {
 public:
  ButtonEvents(HWND hwnd, ButtonState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  DWORD type() const { return Style() & BS_TYPEMASK; }
  bool notifies() const { return (Style() & BS_NOTIFY) != 0; }

  void OnPaint() override { Paint(Handle(), s_); }
  // Reports the background as erased, so nothing is drawn before Paint.
  void OnEraseBackground() override { SetResult(1); }
  LRESULT OnSetText(const char16_t*) override {
    // The default handler stores the text first; the repaint then draws the new text.
    const LRESULT stored = Default();
    InvalidateRect(Handle(), nullptr, TRUE);
    return stored;
  }
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  void OnEnable(bool) override { InvalidateRect(Handle(), nullptr, TRUE); }
  // Tells dialog navigation how to treat each button type.
  LRESULT OnDialogCode(const MSG*) override {
    const DWORD t = type();
    if (t == BS_GROUPBOX) return DLGC_STATIC;
    if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadioType(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
  }
  void OnFocusIn() override {
    s_.focused = true;
    InvalidateRect(Handle(), nullptr, TRUE);
    // Focus notifications go to the parent only when BS_NOTIFY is set.
    if (notifies()) NotifyCommand(Handle(), BN_SETFOCUS);
  }
  void OnFocusOut() override {
    s_.focused = false;
    InvalidateRect(Handle(), nullptr, TRUE);
    if (notifies()) NotifyCommand(Handle(), BN_KILLFOCUS);
  }
  void OnChar(char16_t c) override {
    // A space clicks at once for every type except a group box, owner-drawn buttons included.
    if (c == u' ' && type() != BS_GROUPBOX) Click(Handle(), s_);
  }
  void OnTapDown(POINT) override {
    if (type() == BS_GROUPBOX) return;
    SetFocus(Handle());
    s_.tracking = true;
    SetPushed(Handle(), s_, true);
    // Capture keeps move and release events coming when the pointer leaves the button.
    SetCapture(Handle());
  }
  void OnTapMove(POINT p) override {
    if (!s_.tracking) return;
    RECT r;
    GetClientRect(Handle(), &r);
    SetPushed(Handle(), s_, PtInRect(&r, p) != 0);
  }
  void OnTapUp(POINT) override {
    if (!s_.tracking) return;
    s_.tracking = false;
    // OnTapMove kept pushed up to date, so releasing outside the button does not click.
    const bool inside = s_.pushed;
    SetPushed(Handle(), s_, false);
    // tracking is already cleared, so the capture-lost event this may cause does nothing.
    ReleaseCapture();
    if (inside) Click(Handle(), s_);
  }
  void OnCaptureLost(HWND new_capture) override {
    // Another window taking capture cancels the press without a click.
    if (s_.tracking && new_capture != Handle()) {
      s_.tracking = false;
      SetPushed(Handle(), s_, false);
    }
  }
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    switch (msg) {
      // Push buttons, group boxes and owner-drawn buttons always report 0.
      case BM_GETCHECK: return IsCheckType(type()) || IsRadioType(type()) ? static_cast<LRESULT>(s_.check) : 0;
      case BM_SETCHECK: SetCheck(wparam); return 0;
      case BM_GETSTATE: return static_cast<LRESULT>(s_.check) | (s_.pushed ? BST_PUSHED : 0) | (s_.focused ? BST_FOCUS : 0);
      // Changes only the pressed look and never clicks.
      case BM_SETSTATE: SetPushed(Handle(), s_, wparam != 0); return 0;
      case BM_SETSTYLE: {
        LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
        // Only the type bits are replaced; a nonzero lparam asks for a repaint.
        style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | static_cast<LONG_PTR>(wparam & BS_TYPEMASK);
        SetWindowLongPtrW(Handle(), GWL_STYLE, style);
        if (lparam != 0) InvalidateRect(Handle(), nullptr, TRUE);
        return 0;
      }
      case BM_CLICK:
        // A disabled button ignores BM_CLICK.
        if (IsWindowEnabled(Handle())) Click(Handle(), s_);
        return 0;
      default: return ControlEvents::OnMessage(msg, wparam, lparam);
    }
  }

  // Ignored by types without a check. Indeterminate is kept only on three-state boxes, and any
  // value above indeterminate becomes checked. For example, 2 on a normal check box and 5 on any
  // box both become checked.
  void SetCheck(WPARAM value) {
    const DWORD t = type();
    if (!IsCheckType(t) && !IsRadioType(t)) return;
    if (value == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) value = BST_CHECKED;
    if (value > BST_INDETERMINATE) value = BST_CHECKED;
    if (s_.check != value) {
      s_.check = value;
      InvalidateRect(Handle(), nullptr, TRUE);
    }
    // A checked radio button is the one the Tab key lands on.
    if (t == BS_AUTORADIOBUTTON) {
      LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
      const LONG_PTR wanted = value == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
      // Only automatic radio buttons move WS_TABSTOP; plain radio buttons keep their style.
      if (wanted != style) SetWindowLongPtrW(Handle(), GWL_STYLE, wanted);
    }
  }

  // The state is owned outside this object and must outlive it.
  ButtonState& s_;
};

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    // A group box lets taps through to the controls it frames.
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Decided once from the creation style; a later BM_SETSTYLE does not change whether taps pass
    // through.
    SetPassesTaps(hwnd, (static_cast<DWORD>(cs->style) & BS_TYPEMASK) == BS_GROUPBOX);
  }
  return RunControl<ButtonState, ButtonEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
