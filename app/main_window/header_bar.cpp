/*
 * Builds and runs the header toolbar with its two labels. CreateBar makes the toolbar, stores the
 * object in GWLP_USERDATA and subclasses it, so Procedure can route taps and owner-drawn menu
 * messages to the object. The parent forwards NM_CUSTOMDRAW to OnCustomDraw, which paints each
 * button with DrawButton. A tap inside a label area marks that button open and sends TBN_DROPDOWN
 * to the parent, and MenuClosed clears the mark. Taps are ignored while a menu is open.
 */
#include "app/main_window/header_bar.h"

#include <algorithm>

#include "app/resources/resource_ids.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/core/window.h"

namespace {

constexpr int kLabelPad = 20;    // a label box is its text plus this
constexpr int kTextInset = 4;    // the text starts this far into the box
constexpr int kArrowSize = 12;
constexpr int kArrowFromRight = 13;
constexpr int kTapSlack = 12;    // the tap area reaches this far past the text
constexpr int kGap = 40;         // the space between the two buttons

// The two buttons share the width left around the separator: a 240-pixel client gives (240 - 40) /
// 2 = 100 each.
int ButtonWidth(int bar_width) { return (bar_width - kGap) / 2; }

}  // namespace

// The journal fills form_, and the destructor empties it with RemoveAll.
HeaderBar::HeaderBar(DbJournal& journal) { journal.Initialize(&form_); }

HeaderBar::~HeaderBar() {
  form_.RemoveAll();
  if (look_.font != 0) DeleteObject(look_.font);
  if (look_.background != 0) DeleteObject(look_.background);
  if (look_.check != 0) DeleteObject(look_.check);
  if (arrow_ != 0) DeleteObject(arrow_);
}

BOOL HeaderBar::CreateBar(HINSTANCE module, HWND parent, int width) {
  const RECT rect{0, 0, width, kHeight};
  if (!Create(parent, res::kHeaderBarId, rect,
              TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | WS_BORDER)) {
    return FALSE;
  }
  // The pointer must be stored before subclassing, since Procedure passes everything to
  // DefWindowProcW while it reads null.
  SetValue(GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Subclass(&HeaderBar::Procedure);
  look_.font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  SendMessageW(GetHwnd(), WM_SETFONT, static_cast<WPARAM>(look_.font), FALSE);
  if (HBITMAP pattern = LoadBitmapW(module, MAKEINTRESOURCEW(res::kBitmapPattern))) {
    look_.background = CreatePatternBrush(pattern);
    DeleteObject(pattern);
  }
  look_.check = LoadBitmapW(module, MAKEINTRESOURCEW(res::kBitmapHeaderCheck));
  look_.width_chars = 7;
  look_.text_indent = 20;
  arrow_ = LoadBitmapW(module, MAKEINTRESOURCEW(res::kBitmapArrow));

  TBBUTTON buttons[3] = {};
  buttons[0].idCommand = kShow;
  buttons[0].fsStyle = BTNS_DROPDOWN;
  // For a separator, iBitmap is its width, so the gap between the buttons is kGap pixels.
  buttons[1].iBitmap = kGap;
  buttons[1].fsStyle = BTNS_SEP;
  buttons[2].idCommand = kSort;
  buttons[2].fsStyle = BTNS_DROPDOWN;
  AddButtons(3, buttons);
  // Resize sets the button size from the client area the border leaves.
  Resize(width);
  return TRUE;
}

void HeaderBar::Resize(int width) {
  Move(0, 0, width, kHeight, TRUE);
  // The buttons share what the border leaves.
  RECT client{};
  GetClientRect(&client);
  SetButtonSize(ButtonWidth(client.right - client.left), kButtonHeight);
}

int HeaderBar::LabelTextWidth(int command) const {
  WString text;
  GetButtonText(command, &text);
  HDC dc = GetDC();
  // The text is measured with the same font DrawButton paints it with, so the tap areas match the
  // painted labels.
  HGDIOBJ old = SelectObject(dc, look_.font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.CStr(), std::max(text.Length(), 0), &size);
  SelectObject(dc, old);
  ReleaseDC(dc);
  return size.cx;
}

RECT HeaderBar::ShowLabelArea() const {
  RECT button{};
  GetButtonRect(kShow, &button);
  // The area runs from the Show button's left edge to kTapSlack pixels past its text, over the
  // bar's full height.
  return RECT{button.left, 0, button.left + LabelTextWidth(kShow) + kTapSlack, kHeight};
}

RECT HeaderBar::SortLabelArea() const {
  RECT client{};
  GetClientRect(&client);
  RECT button{};
  GetButtonRect(kSort, &button);
  // The area is anchored at the right: it starts text width plus kTapSlack before the client's
  // right edge and ends at the Sort button's right edge.
  return RECT{client.right - LabelTextWidth(kSort) - kTapSlack, 0, button.right, kHeight};
}

void HeaderBar::OnTap(POINT point) {
  // A tap while a menu is open is ignored until MenuClosed.
  if (menu_open_ != 0) return;
  int command = 0;
  const RECT show = ShowLabelArea();
  const RECT sort = SortLabelArea();
  if (PtInRect(&show, point)) command = kShow;
  else if (PtInRect(&sort, point)) command = kSort;
  if (command == 0) return;
  // The label goes back to its plain name before the menu shows.
  SetButtonText(command, command == kShow ? u"Show" : u"Sort");
  menu_open_ = command;
  Invalidate();
  // Invalidate followed by Update repaints at once, so the etched frame is visible before the
  // parent runs the menu.
  Update();
  NMTOOLBARW notice{};
  notice.hdr.hwndFrom = GetHwnd();
  notice.hdr.idFrom = res::kHeaderBarId;
  notice.hdr.code = TBN_DROPDOWN;
  notice.iItem = command;
  GetButtonRect(command, &notice.rcButton);
  // Sent, not posted, so the parent handles the notice, and with it the menu, before OnTap
  // returns.
  SendMessageW(GetParentWindow(), WM_NOTIFY, res::kHeaderBarId, reinterpret_cast<LPARAM>(&notice));
}

void HeaderBar::MenuClosed() {
  menu_open_ = 0;
  Invalidate();
}

LRESULT HeaderBar::OnCustomDraw(NMCUSTOMDRAW* draw) {
  switch (draw->dwDrawStage) {
    case CDDS_PREERASE: {
      RECT client{};
      GetClientRect(&client);
      // Without a pattern brush the button-face colour is used. Skipping the default keeps the
      // toolbar from erasing over the fill.
      FillRect(draw->hdc, &client, look_.background != 0 ? look_.background : GetSysColorBrush(COLOR_BTNFACE));
      return CDRF_SKIPDEFAULT;
    }
    case CDDS_PREPAINT:
      // Asking for item notifications makes each button arrive at CDDS_ITEMPREPAINT.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      DrawButton(draw->hdc, static_cast<int>(draw->dwItemSpec), draw->rc);
      return CDRF_SKIPDEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

void HeaderBar::DrawButton(HDC dc, int command, const RECT& button) {
  WString text;
  GetButtonText(command, &text);
  const int text_width = LabelTextWidth(command);
  RECT box = button;
  // Show's box grows right from the button's left edge, and Sort's grows left from 4 pixels inside
  // its right edge. With text 30 wide and the button at 0, Show's box runs from 1 to 1 + 30 + 20 =
  // 51.
  if (command == kShow) {
    box.left = button.left + 1;
    box.right = box.left + text_width + kLabelPad;
  } else {
    box.right = button.right - 4;
    box.left = box.right - text_width - kLabelPad;
  }
  HGDIOBJ old_font = SelectObject(dc, look_.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT label = box;
  label.left += kTextInset;
  // Sort keeps room for the arrow at the right end of its box.
  if (command == kSort) label.right -= kArrowSize;
  DrawTextW(dc, text.CStr(), std::max(text.Length(), 0), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old_font);
  DrawArrow(dc, command == kShow ? box.right - kArrowFromRight : box.right - kArrowSize, box);
  // Only the button whose menu is open gets the etched frame.
  if (menu_open_ == command) DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT | BF_FLAT);
}

void HeaderBar::DrawArrow(HDC dc, int x, const RECT& box) {
  if (arrow_ == 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, arrow_);
  // Centres the 12-pixel arrow vertically: a box 22 high puts it at top + (22 - 12) / 2 = top + 5.
  const int y = box.top + (box.bottom - box.top - kArrowSize) / 2;
  // White pixels of the arrow bitmap are left transparent.
  TransparentBlt(dc, x, y, kArrowSize, kArrowSize, source, 0, 0, kArrowSize, kArrowSize, RGB(255, 255, 255));
  SelectObject(source, old);
  DeleteDC(source);
}

LRESULT HeaderBar::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* bar = reinterpret_cast<HeaderBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (bar == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_LBUTTONDOWN:
      // The tap is handled here and not passed on, so the toolbar's own button press never runs.
      bar->OnTap(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_MEASUREITEM:
      // The menus the bar owns are measured and drawn with the bar's look.
      MeasureMenuItem(bar->look_, hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DRAWITEM:
      DrawMenuItem(bar->look_, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    default:
      return bar->CallPreviousProcedure(message, wparam, lparam);
  }
}
