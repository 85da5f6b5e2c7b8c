// The toolbar: a row of buttons with images and texts, laid out left to
// right. A tap on a button presses it while the finger stays on it and
// sends the parent WM_COMMAND with the button's command id when it is
// lifted there; check buttons toggle. A drop-down button (BTNS_DROPDOWN)
// sends TBN_DROPDOWN instead: on its arrow part with
// TBSTYLE_EX_DRAWDDARROWS (the rest acts as a plain button), anywhere on
// it otherwise or with BTNS_WHOLEDROPDOWN.
//
// Button widths: TB_SETBUTTONSIZE for all (default 24 x 22), a button's
// text widens a BTNS_AUTOSIZE button to fit, and with
// TBSTYLE_EX_DRAWDDARROWS a drop-down button gets kArrowWidth more for its
// arrow. Separators are 8 pixels unless their iBitmap says otherwise.
//
// Custom draw: before painting the parent gets NM_CUSTOMDRAW with
// CDDS_PREPAINT (and CDDS_PREERASE with TBSTYLE_CUSTOMERASE); when it
// answers CDRF_NOTIFYITEMDRAW, each button is announced with
// CDDS_ITEMPREPAINT and CDRF_SKIPDEFAULT leaves its drawing to the parent.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/common_controls_internal.h"
#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"

namespace gui_internal {
namespace {

// Keeps a toolbar's buttons, string pool, image list and sizes in a ToolbarState, which
// ToolbarEvents holds by reference and changes as messages arrive. Every geometry query goes
// through ButtonRect, which works out a button's x by adding up the widths of all buttons before
// it. So a change to size, text, style or hidden state moves every later button, and such changes
// are followed by a full redraw. Painting, hit testing and the tap handlers share that one layout.
// A tap records the held button in pressed from tap down until tap up or loss of capture.
constexpr int kArrowWidth = 14;
constexpr int kSeparatorWidth = 8;
constexpr int kTextPad = 6;

struct Button {
  TBBUTTON info;
  // Resolved from iString once, when the button is inserted; strings added to the pool later do
  // not change it, only TB_SETBUTTONINFOW does.
  std::u16string text;
};

struct ToolbarState {
  HFONT font = 0;
  DWORD ex_style = 0;
  std::vector<Button> buttons;
  // The pool that iString values below 0x10000 index into, filled by TB_ADDSTRINGW in order.
  std::vector<std::u16string> strings;
  HIMAGELIST images = 0;
  int button_cx = 24;
  int button_cy = 22;
  int pressed = -1;  // index of the button held down
  // Whether the last tap position was over the pressed button, so OnTapMove changes the pressed
  // look only when the finger crosses the button's edge.
  bool pressed_inside = false;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
int Count(const ToolbarState& s) { return static_cast<int>(s.buttons.size()); }
bool Valid(const ToolbarState& s, int i) { return i >= 0 && i < Count(s); }
bool Separator(const Button& b) { return (b.info.fsStyle & BTNS_SEP) != 0; }
bool Hidden(const Button& b) { return (b.info.fsState & TBSTATE_HIDDEN) != 0; }
// The arrow is drawn, and its width added, for a drop-down button when either the extended style
// or BTNS_WHOLEDROPDOWN is set; OnButtonDown decides separately which part of the button opens the
// drop-down.
bool DrawsArrow(const ToolbarState& s, const Button& b) {
  return (b.info.fsStyle & BTNS_DROPDOWN) != 0 && ((s.ex_style & TBSTYLE_EX_DRAWDDARROWS) != 0 ||
                                                   (b.info.fsStyle & BTNS_WHOLEDROPDOWN) != 0);
}

// Looks up by command id, not position; separators never match, so an id shared with a separator
// finds the real button, and the first match wins.
int IndexOfCommand(const ToolbarState& s, int id) {
  for (int i = 0; i < Count(s); ++i)
    if (s.buttons[static_cast<size_t>(i)].info.idCommand == id && !Separator(s.buttons[static_cast<size_t>(i)])) return i;
  return -1;
}

// Measures with a memory DC made for each call, using the same font Paint selects, so measured and
// drawn widths agree.
int TextWidth(const ToolbarState& s, const std::u16string& text) {
  if (text.empty()) return 0;
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

// A hidden button takes no room at all, and a separator is iBitmap pixels wide when that is
// positive, else 8. Example: a BTNS_AUTOSIZE button whose text measures 40 px is 40 + 2*6 = 52
// wide, or 66 with a drop-down arrow; without text it keeps button_cx.
int ButtonWidth(const ToolbarState& s, const Button& b) {
  if (Hidden(b)) return 0;
  if (Separator(b)) return b.info.iBitmap > 0 ? b.info.iBitmap : kSeparatorWidth;
  int w = s.button_cx;
  if ((b.info.fsStyle & BTNS_AUTOSIZE) != 0 && !b.text.empty()) w = TextWidth(s, b.text) + 2 * kTextPad;
  if (DrawsArrow(s, b)) w += kArrowWidth;
  return w;
}

// Sums the widths of all earlier buttons on each call, so the cost grows with the index; index
// must be valid. Example: a 24 px button, then a default separator, then index 2 gives {32, 1, 56,
// 23} with default sizes. Row 0 is left for the divider Paint draws.
RECT ButtonRect(const ToolbarState& s, int index) {
  int x = 0;
  for (int i = 0; i < index; ++i) x += ButtonWidth(s, s.buttons[static_cast<size_t>(i)]);
  const int top = 1;
  return RECT{x, top, x + ButtonWidth(s, s.buttons[static_cast<size_t>(index)]), top + s.button_cy};
}

// Returns the first non-separator, visible button whose rectangle holds p, or -1 for a miss, a
// separator or empty space past the last button.
int ButtonAt(const ToolbarState& s, POINT p) {
  for (int i = 0; i < Count(s); ++i) {
    const Button& b = s.buttons[static_cast<size_t>(i)];
    if (Separator(b) || Hidden(b)) continue;
    RECT r = ButtonRect(s, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Maps the button's state bits to custom-draw item flags: a missing enabled bit becomes
// CDIS_DISABLED, pressed becomes CDIS_SELECTED.
UINT ItemState(const ToolbarState& s, int index) {
  const BYTE st = s.buttons[static_cast<size_t>(index)].info.fsState;
  UINT state = 0;
  if ((st & TBSTATE_ENABLED) == 0) state |= CDIS_DISABLED;
  if ((st & TBSTATE_CHECKED) != 0) state |= CDIS_CHECKED;
  if ((st & TBSTATE_PRESSED) != 0) state |= CDIS_SELECTED;
  return state;
}

// Only the listed fields are set here; the parent's return value, such as CDRF_SKIPDEFAULT or
// CDRF_NOTIFYITEMDRAW, is passed back unchanged.
LRESULT CustomDraw(HWND hwnd, DWORD stage, HDC dc, RECT rc, DWORD_PTR item, UINT state, LPARAM data) {
  NMCUSTOMDRAW cd;
  cd.dwDrawStage = stage;
  cd.hdc = dc;
  cd.rc = rc;
  cd.dwItemSpec = item;
  cd.uItemState = state;
  cd.lItemlParam = data;
  return NotifyParent(hwnd, NM_CUSTOMDRAW, &cd.hdr);
}

// Draws a downward triangle of four rows, each one pixel narrower on both sides: row 0 spans cx-3
// to cx+4 at cy-1, row 3 a single pixel at cx, cy+2.
void DrawArrow(HDC dc, int cx, int cy, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  for (int row = 0; row < 4; ++row) {
    RECT line{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
    FillRect(dc, &line, brush);
  }
  DeleteObject(brush);
}

// Pressed or checked buttons get a shadow fill and a sunken edge. Other buttons get a raised edge
// unless the toolbar is TBSTYLE_FLAT. The arrow's kArrowWidth strip is taken from the right before
// the image and text are placed in what remains.
void DrawButton(HWND hwnd, const ToolbarState& s, HDC dc, int index) {
  const Button& b = s.buttons[static_cast<size_t>(index)];
  RECT r = ButtonRect(s, index);
  const bool down = (b.info.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
  if (down) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  } else if ((StyleOf(hwnd) & TBSTYLE_FLAT) == 0) {
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
  }
  const bool enabled = (b.info.fsState & TBSTATE_ENABLED) != 0;
  RECT content = r;
  if (DrawsArrow(s, b)) {
    content.right -= kArrowWidth;
    DrawArrow(dc, content.right + kArrowWidth / 2, (r.top + r.bottom) / 2, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  int image_cx = 0, image_cy = 0;
  // An image is drawn only when iBitmap is a valid index into the image list and the icon size can
  // be read; otherwise the button shows text alone.
  const bool has_image = s.images != 0 && b.info.iBitmap >= 0 && b.info.iBitmap < ImageList_GetImageCount(s.images) &&
                         ImageList_GetIconSize(s.images, &image_cx, &image_cy);
  // An image without text is centred in the content area and nothing more is drawn.
  if (has_image && b.text.empty()) {
    ImageList_Draw(s.images, b.info.iBitmap, dc, (content.left + content.right - image_cx) / 2,
                   (content.top + content.bottom - image_cy) / 2, ILD_TRANSPARENT);
    return;
  }
  // With text, the image sits 3 px from the left and the text is centred in the space to its
  // right.
  if (has_image) {
    ImageList_Draw(s.images, b.info.iBitmap, dc, content.left + 3, (content.top + content.bottom - image_cy) / 2,
                   ILD_TRANSPARENT);
    content.left += image_cx + 3;
  }
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &content,
            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The order matters: the optional CDDS_PREERASE, then the background fill, CDDS_PREPAINT, the
// buttons, and last the one-pixel divider along row 0, which buttons starting at y = 1 never
// cover. CDRF_SKIPDEFAULT from PREPAINT skips every button but still draws the divider.
void Paint(HWND hwnd, ToolbarState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  bool erase = true;
  if ((StyleOf(hwnd) & TBSTYLE_CUSTOMERASE) != 0)
    erase = (CustomDraw(hwnd, CDDS_PREERASE, dc, client, 0, 0, 0) & CDRF_SKIPDEFAULT) == 0;
  if (erase) FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const LRESULT pre = CustomDraw(hwnd, CDDS_PREPAINT, dc, client, 0, 0, 0);
  if ((pre & CDRF_SKIPDEFAULT) == 0) {
    // IsWindow stops the loop if a parent's custom-draw handler destroyed the toolbar while it was
    // being painted.
    for (int i = 0; i < Count(s) && IsWindow(hwnd); ++i) {
      const Button& b = s.buttons[static_cast<size_t>(i)];
      if (Separator(b) || Hidden(b)) continue;
      if ((pre & CDRF_NOTIFYITEMDRAW) != 0) {
        // Saving and restoring the DC undoes any font, colour or mode change the parent makes
        // during its item notification before the default drawing uses the DC.
        const int saved = SaveDC(dc);
        const LRESULT item = CustomDraw(hwnd, CDDS_ITEMPREPAINT, dc, ButtonRect(s, i), static_cast<DWORD_PTR>(b.info.idCommand),
                                        ItemState(s, i), static_cast<LPARAM>(b.info.dwData));
        RestoreDC(dc, saved);
        if ((item & CDRF_SKIPDEFAULT) != 0) continue;
      }
      DrawButton(hwnd, s, dc, i);
    }
  }
  if ((StyleOf(hwnd) & CCS_NODIVIDER) == 0) {
    RECT divider{0, 0, client.right, 1};
    FillRect(dc, &divider, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Values below 0x10000 are pool indices, and an index past the pool gives empty text. Larger
// values are read as a pointer to zero-terminated text; negative values give empty text.
std::u16string TextOf(const ToolbarState& s, INT_PTR string) {
  if (string < 0) return std::u16string();
  if (string < 0x10000) {
    return static_cast<size_t>(string) < s.strings.size() ? s.strings[static_cast<size_t>(string)] : std::u16string();
  }
  return std::u16string(reinterpret_cast<LPCWSTR>(string));
}

// An out-of-range index appends, as std::clamp shows: index 99 with 3 buttons inserts at 3.
// Buttons keep their order by going in at index + k. buttons must point to count entries, and a
// count of 0 still succeeds and redraws.
BOOL InsertButtons(HWND hwnd, ToolbarState& s, int index, int count, const TBBUTTON* buttons) {
  if (buttons == nullptr || count < 0) return FALSE;
  index = std::clamp(index, 0, Count(s));
  for (int k = 0; k < count; ++k) {
    Button b;
    b.info = buttons[k];
    b.text = TextOf(s, b.info.iString);
    s.buttons.insert(s.buttons.begin() + index + k, std::move(b));
  }
  Redraw(hwnd);
  return TRUE;
}

// Strings: one, or several each ended by a zero with an extra zero after
// the last. Returns the index of the first.
int AddStrings(ToolbarState& s, LPCWSTR text) {
  // Each string advances text past its terminator, and the loop ends at the first empty string.
  // Example: "Open\0Save\0\0" adds two strings and returns the pool size before them. Input
  // starting with a zero adds nothing but still returns that size.
  if (text == nullptr) return -1;
  const int first = static_cast<int>(s.strings.size());
  while (*text != 0) {
    std::u16string one(text);
    text += one.size() + 1;
    s.strings.push_back(std::move(one));
  }
  return first;
}

// iItem carries the command id, not the position; rcButton is in the toolbar's client coordinates.
void SendDropDown(HWND hwnd, ToolbarState& s, int index) {
  NMTOOLBARW nm;
  const Button& b = s.buttons[static_cast<size_t>(index)];
  nm.iItem = b.info.idCommand;
  nm.tbButton = b.info;
  nm.rcButton = ButtonRect(s, index);
  NotifyParent(hwnd, TBN_DROPDOWN, &nm.hdr);
}

// Does nothing when the bits are already as asked, avoiding a repaint. Only this button's
// rectangle is invalidated, so callers that change a width-affecting bit such as TBSTATE_HIDDEN
// must redraw the whole toolbar.
void SetButtonState(HWND hwnd, ToolbarState& s, int index, BYTE bits, bool on) {
  BYTE& st = s.buttons[static_cast<size_t>(index)].info.fsState;
  const BYTE next = on ? static_cast<BYTE>(st | bits) : static_cast<BYTE>(st & ~bits);
  if (next == st) return;
  st = next;
  RECT r = ButtonRect(s, index);
  InvalidateRect(hwnd, &r, TRUE);
}

// Taps on empty space, separators or disabled buttons are ignored. A split drop-down, which needs
// the extended style and no BTNS_WHOLEDROPDOWN, opens only from its rightmost kArrowWidth pixels.
// Any other drop-down opens from anywhere on it. Opening sends TBN_DROPDOWN at once, with no
// pressed look, capture or command.
void OnButtonDown(HWND hwnd, ToolbarState& s, POINT p) {
  const int index = ButtonAt(s, p);
  if (index < 0) return;
  const Button& b = s.buttons[static_cast<size_t>(index)];
  if ((b.info.fsState & TBSTATE_ENABLED) == 0) return;
  if ((b.info.fsStyle & BTNS_DROPDOWN) != 0) {
    const RECT r = ButtonRect(s, index);
    const bool split = (s.ex_style & TBSTYLE_EX_DRAWDDARROWS) != 0 && (b.info.fsStyle & BTNS_WHOLEDROPDOWN) == 0;
    if (!split || p.x >= r.right - kArrowWidth) {
      SendDropDown(hwnd, s, index);
      return;
    }
  }
  s.pressed = index;
  s.pressed_inside = true;
  SetButtonState(hwnd, s, index, TBSTATE_PRESSED, true);
  // Capture makes the tap up reach the toolbar even when lifted outside it.
  SetCapture(hwnd);
}

// The command fires only when the tap ends over the button that was pressed.
void OnButtonUp(HWND hwnd, ToolbarState& s, POINT p) {
  if (s.pressed < 0) return;
  const int index = s.pressed;
  // pressed is cleared before ReleaseCapture, so OnCaptureLost, if capture loss is reported, finds
  // nothing to cancel, and handlers running during WM_COMMAND see no press.
  s.pressed = -1;
  ReleaseCapture();
  // The held button may have been deleted while the finger was down.
  if (!Valid(s, index)) return;
  SetButtonState(hwnd, s, index, TBSTATE_PRESSED, false);
  if (ButtonAt(s, p) != index) return;
  Button& b = s.buttons[static_cast<size_t>(index)];
  if ((b.info.fsStyle & BTNS_CHECK) != 0) {
    // A group check button unchecks every other button in the whole toolbar whose style has all
    // BTNS_CHECKGROUP bits, then checks itself, so tapping the checked one leaves it checked. A
    // plain check button toggles.
    const bool group = (b.info.fsStyle & BTNS_GROUP) != 0;
    if (group) {
      for (int i = 0; i < Count(s); ++i)
        if (i != index && (s.buttons[static_cast<size_t>(i)].info.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
          SetButtonState(hwnd, s, i, TBSTATE_CHECKED, false);
      SetButtonState(hwnd, s, index, TBSTATE_CHECKED, true);
    } else {
      SetButtonState(hwnd, s, index, TBSTATE_CHECKED, (b.info.fsState & TBSTATE_CHECKED) == 0);
    }
  }
  // Sent synchronously, with notification code 0 and the toolbar's handle as lparam, after the
  // state bits have been updated.
  SendMessageW(GetParent(hwnd), WM_COMMAND, MakeCommandWParam(static_cast<UINT>(b.info.idCommand), 0),
               static_cast<LPARAM>(hwnd));
}

// The toolbar's messages, typed.
class ToolbarEvents final : public ControlEvents {
 public:
  ToolbarEvents(HWND hwnd, ToolbarState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  // Paint does the erasing itself, so background erase reports 1 and leaves the area untouched.
  void OnPaint() override { Paint(Handle(), s_); }
  void OnEraseBackground() override { SetResult(1); }
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    if (redraw) Redraw(Handle());
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  void OnTapDown(POINT p) override { OnButtonDown(Handle(), s_, p); }
  // Only changes the pressed look on the held button; sliding onto another button never presses
  // that one.
  void OnTapMove(POINT p) override {
    if (s_.pressed < 0) return;
    const bool inside = ButtonAt(s_, p) == s_.pressed;
    if (inside != s_.pressed_inside) {
      s_.pressed_inside = inside;
      SetButtonState(Handle(), s_, s_.pressed, TBSTATE_PRESSED, inside);
    }
  }
  void OnTapUp(POINT p) override { OnButtonUp(Handle(), s_, p); }
  // Cancels a press without sending a command.
  void OnCaptureLost(HWND) override {
    if (s_.pressed >= 0 && Valid(s_, s_.pressed)) SetButtonState(Handle(), s_, s_.pressed, TBSTATE_PRESSED, false);
    s_.pressed = -1;
  }
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    // wparam is an index for some messages and a command id for others; each handler treats id
    // accordingly.
    const int id = static_cast<int>(static_cast<std::intptr_t>(wparam));
    if (auto r = ButtonListMessage(msg, id, wparam, lparam)) return *r;
    if (auto r = LookMessage(msg, id, wparam, lparam)) return *r;
    if (auto r = ButtonStateMessage(msg, id, lparam)) return *r;
    return ControlEvents::OnMessage(msg, wparam, lparam);
  }

  // Adding, removing and naming buttons. Nothing for other messages.
  std::optional<LRESULT> ButtonListMessage(UINT msg, int id, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      // The structure size is accepted and ignored; TBBUTTON is always read as this build's
      // layout.
      case TB_BUTTONSTRUCTSIZE:
        return 0;
      case TB_ADDBUTTONSW:
        return InsertButtons(Handle(), s_, Count(s_), static_cast<int>(wparam), reinterpret_cast<const TBBUTTON*>(lparam));
      case TB_INSERTBUTTONW:
        return InsertButtons(Handle(), s_, id, 1, reinterpret_cast<const TBBUTTON*>(lparam));
      // Deletes by position; later buttons shift left.
      case TB_DELETEBUTTON:
        if (!Valid(s_, id)) return FALSE;
        s_.buttons.erase(s_.buttons.begin() + id);
        Redraw(Handle());
        return TRUE;
      case TB_BUTTONCOUNT:
        return Count(s_);
      case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lparam);
        if (out == nullptr || !Valid(s_, id)) return FALSE;
        *out = s_.buttons[static_cast<size_t>(id)].info;
        return TRUE;
      }
      case TB_COMMANDTOINDEX:
        return IndexOfCommand(s_, id);
      case TB_ADDSTRINGW:
        if (wparam != 0) return -1;  // strings from resources are not offered
        return AddStrings(s_, reinterpret_cast<LPCWSTR>(lparam));
      // Looks up by command id. With lparam 0 it only returns the length, excluding the
      // terminator. Otherwise it copies the text and a zero terminator, so the buffer must hold
      // length + 1 characters.
      case TB_GETBUTTONTEXTW: {
        const int index = IndexOfCommand(s_, id);
        if (index < 0) return -1;
        const std::u16string& t = s_.buttons[static_cast<size_t>(index)].text;
        if (lparam != 0) {
          auto* out = reinterpret_cast<LPWSTR>(lparam);
          t.copy(out, t.size());
          out[t.size()] = 0;
        }
        return static_cast<LRESULT>(t.size());
      }
      // Of the mask bits only TBIF_TEXT is acted on; a null pszText sets empty text, and other
      // requested fields are left unchanged while TRUE is still returned.
      case TB_SETBUTTONINFOW: {
        const int index = IndexOfCommand(s_, id);
        const auto* info = reinterpret_cast<const TBBUTTONINFOW*>(lparam);
        if (index < 0 || info == nullptr) return FALSE;
        if ((info->dwMask & TBIF_TEXT) != 0) {
          s_.buttons[static_cast<size_t>(index)].text = info->pszText != nullptr ? info->pszText : u"";
          Redraw(Handle());  // an autosized button changes width with its text
        }
        return TRUE;
      }
      default:
        return std::nullopt;
    }
  }

  // Sizes, images, the extended style and where the toolbar and its
  // buttons sit. Nothing for other messages.
  std::optional<LRESULT> LookMessage(UINT msg, int id, WPARAM, LPARAM lparam) {
    switch (msg) {
      // A zero half keeps its old value: MAKELPARAM(32, 0) gives buttons 32 wide while the height
      // stays 22.
      case TB_SETBUTTONSIZE: {
        const int cx = LOWORD(static_cast<std::uintptr_t>(lparam));
        const int cy = HIWORD(static_cast<std::uintptr_t>(lparam));
        if (cx > 0) s_.button_cx = cx;
        if (cy > 0) s_.button_cy = cy;
        Redraw(Handle());
        return TRUE;
      }
      case TB_GETBUTTONSIZE:
        return MAKELPARAM(s_.button_cx, s_.button_cy);
      // Accepted without effect; image size comes from the image list itself.
      case TB_SETBITMAPSIZE:
        return TRUE;
      // Stores the handle and returns the previous one; the old list is not destroyed here.
      case TB_SETIMAGELIST: {
        const HIMAGELIST old = s_.images;
        s_.images = static_cast<HIMAGELIST>(lparam);
        Redraw(Handle());
        return static_cast<LRESULT>(old);
      }
      case TB_GETIMAGELIST:
        return static_cast<LRESULT>(s_.images);
      // The whole extended style is replaced, with no mask, and the old value is returned.
      case TB_SETEXTENDEDSTYLE: {
        const DWORD old = s_.ex_style;
        s_.ex_style = static_cast<DWORD>(lparam);
        Redraw(Handle());
        return static_cast<LRESULT>(old);
      }
      case TB_GETEXTENDEDSTYLE:
        return static_cast<LRESULT>(s_.ex_style);
      // TB_GETITEMRECT takes a position and TB_GETRECT a command id; both fill the rectangle from
      // ButtonRect.
      case TB_GETITEMRECT:
      case TB_GETRECT: {
        const int index = msg == TB_GETRECT ? IndexOfCommand(s_, id) : id;
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (out == nullptr || !Valid(s_, index)) return FALSE;
        *out = ButtonRect(s_, index);
        return TRUE;
      }
      case TB_AUTOSIZE:
        AutoSize();
        return 0;
      default:
        return std::nullopt;
    }
  }

  // The state bits of one button (enabled, checked, pressed, hidden).
  // Nothing for other messages.
  std::optional<LRESULT> ButtonStateMessage(UINT msg, int id, LPARAM lparam) {
    switch (msg) {
      case TB_ENABLEBUTTON:
      case TB_CHECKBUTTON:
      case TB_PRESSBUTTON:
      case TB_HIDEBUTTON: {
        const int index = IndexOfCommand(s_, id);
        if (index < 0) return FALSE;
        // Only the low word of lparam decides on or off.
        const bool on = LOWORD(static_cast<std::uintptr_t>(lparam)) != 0;
        const BYTE bit = msg == TB_ENABLEBUTTON  ? TBSTATE_ENABLED
                         : msg == TB_CHECKBUTTON ? TBSTATE_CHECKED
                         : msg == TB_PRESSBUTTON ? TBSTATE_PRESSED
                                                 : TBSTATE_HIDDEN;
        SetButtonState(Handle(), s_, index, bit, on);
        // Hiding changes widths, so all later buttons move and the whole toolbar is repainted.
        if (bit == TBSTATE_HIDDEN) Redraw(Handle());
        return TRUE;
      }
      case TB_ISBUTTONENABLED:
      case TB_ISBUTTONCHECKED:
      case TB_ISBUTTONPRESSED: {
        const int index = IndexOfCommand(s_, id);
        if (index < 0) return FALSE;
        const BYTE bit = msg == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED : TBSTATE_PRESSED;
        return (s_.buttons[static_cast<size_t>(index)].info.fsState & bit) != 0 ? TRUE : FALSE;
      }
      case TB_SETSTATE: {
        const int index = IndexOfCommand(s_, id);
        if (index < 0) return FALSE;
        // Replaces every state bit at once with the low byte of lparam's low word.
        s_.buttons[static_cast<size_t>(index)].info.fsState = static_cast<BYTE>(LOWORD(static_cast<std::uintptr_t>(lparam)));
        Redraw(Handle());
        return TRUE;
      }
      case TB_GETSTATE: {
        const int index = IndexOfCommand(s_, id);
        // Unknown command ids give -1, distinct from any byte of state.
        return index < 0 ? -1 : static_cast<LRESULT>(s_.buttons[static_cast<size_t>(index)].info.fsState);
      }
      default:
        return std::nullopt;
    }
  }

  // Spans the parent's width at its top or bottom, as high as a button.
  void AutoSize() {
    // The height is the button height plus 2: row 0 for the divider, the buttons from row 1, and
    // one row below. Example: a 600 x 400 parent with 22 px buttons and CCS_BOTTOM puts the
    // toolbar at y = 376, 600 wide, 24 high. CCS_NORESIZE leaves it where it is.
    if ((Style() & CCS_NORESIZE) != 0) return;
    RECT parent{0, 0, 0, 0};
    GetClientRect(GetParent(Handle()), &parent);
    const int h = s_.button_cy + 2;
    const int y = (Style() & CCS_BOTTOM) == CCS_BOTTOM ? static_cast<int>(parent.bottom) - h : 0;
    MoveWindow(Handle(), 0, y, parent.right, h, TRUE);
  }

  ToolbarState& s_;
};

}  // namespace

// The toolbar's window procedure: every message goes to RunControl together with the toolbar's
// state and event types.
LRESULT ToolbarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return RunControl<ToolbarState, ToolbarEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
