// The list view's painting: the header, the rows with their state
// images, icons and texts, owner-drawn rows and the focus rectangle.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/gui/controls/listview_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal::listview {
namespace {

// ---- painting ----

void DrawCheckBox(HDC dc, RECT box, bool checked) {
  // The box is filled with the window color and framed; the check mark, two strokes with a 2-pixel
  // pen, is drawn only when checked. The old pen is selected back before the new one is deleted.
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, frame);
  if (!checked) return;
  HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  const int h = box.bottom - box.top;
  MoveToEx(dc, box.left + 3, box.top + h / 2, nullptr);
  LineTo(dc, box.left + 5, box.top + h - 4);
  LineTo(dc, box.right - 3, box.top + 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawStateImage(HDC dc, const ListViewState& s, const RECT& area, UINT image) {
  // Image 0 means no state image.
  if (image == 0) return;
  const SIZE size = StateImageSize(s);
  // Centered vertically in the row's state slot.
  const int y = area.top + (area.bottom - area.top - size.cy) / 2;
  if (s.state_images != 0) {
    // State image indexes start at 1, while image list indexes start at 0.
    ImageList_Draw(s.state_images, static_cast<int>(image) - 1, dc, area.left, y, ILD_TRANSPARENT);
  } else if (CheckBoxes(s)) {
    DrawCheckBox(dc, RECT{area.left, y, area.left + size.cx, y + size.cy}, image == kStateImageChecked);
  }
}

// Fills the header band across the client width and gives each column a raised cell, its text
// inset 4 pixels and ended with an ellipsis when it doesn't fit.
void PaintHeader(HWND hwnd, const ListViewState& s, HDC dc) {
  const int h = HeaderHeight(hwnd, s);
  RECT bar{0, 0, Client(hwnd).right, h};
  FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int col = 0; col < static_cast<int>(s.columns.size()); ++col) {
    RECT cell{ColumnLeft(s, col), 0, ColumnLeft(s, col + 1), h};
    RECT edge = cell;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    RECT text = cell;
    InflateRect(&text, -4, 0);
    const std::u16string& t = s.columns[static_cast<size_t>(col)].text;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

void PaintRow(HWND hwnd, ListViewState& s, HDC dc, int index, COLORREF normal_text) {
  const RECT bounds = RowBounds(hwnd, s, index);
  const UINT state = StoredState(hwnd, s, index);
  const bool selected = (state & LVIS_SELECTED) != 0;
  // The selection shows only while the control has the focus or LVS_SHOWSELALWAYS is set.
  const bool show_selection = selected && (s.focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS) != 0);
  if (OwnerDraw(hwnd)) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    // ODS_FOCUS is set only when the control has the focus and this row is the focus item.
    dis.itemState = (selected ? ODS_SELECTED : 0) | (s.focused && (state & LVIS_FOCUSED) != 0 ? ODS_FOCUS : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = bounds;
    // The owner-drawn area reaches at least to the client's right edge.
    dis.rcItem.right = std::max(bounds.right, Client(hwnd).right);
    dis.itemData = OwnerData(hwnd) ? 0 : static_cast<ULONG_PTR>(s.items[static_cast<size_t>(index)].data);
    // SaveDC and RestoreDC keep whatever the parent selects or changes in the DC from carrying
    // over to the next rows.
    const int saved = SaveDC(dc);
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
    return;
  }
  const RowParts parts = PartsOf(hwnd, s, index);
  UINT image = 0;
  // The state image is asked for, possibly of the parent, only when there is a state slot to draw
  // it in.
  if (StateImageSize(s).cx > 0) QueryItem(hwnd, s, index, 0, LVIF_STATE, nullptr, nullptr, &image);
  DrawStateImage(dc, s, parts.state, image);
  if (s.small_images != 0) {
    const int icon = ImageOf(hwnd, s, index);
    const int y = parts.icon.top + (parts.icon.bottom - parts.icon.top - SmallImageSize(s).cy) / 2;
    // A negative icon index draws nothing.
    if (icon >= 0) ImageList_Draw(s.small_images, icon, dc, parts.icon.left, y, ILD_TRANSPARENT);
  }
  const bool full_row = (s.ex_style & LVS_EX_FULLROWSELECT) != 0 && ReportView(hwnd);
  // Without the focus, the highlight is a button-face fill with normal text color.
  const COLORREF highlight_text = s.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal_text;
  HBRUSH highlight = GetSysColorBrush(s.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  const int columns = ReportView(hwnd) ? static_cast<int>(s.columns.size()) : 1;
  for (int col = 0; col < std::max(1, columns); ++col) {
    RECT cell = col == 0 ? parts.label : RECT{ColumnLeft(s, col), bounds.top, ColumnLeft(s, col + 1), bounds.bottom};
    const std::u16string text = TextOf(hwnd, s, index, col);
    RECT text_rect = cell;
    InflateRect(&text_rect, -kMargin, 0);
    // Only column 0 is highlighted unless full-row select applies in report view.
    bool highlighted = show_selection && (col == 0 || full_row);
    if (highlighted) {
      RECT fill = cell;
      // Without full-row select, column 0's highlight spans only the text width plus the margins,
      // clipped to the label.
      if (col == 0 && !full_row) {
        SIZE extent{0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        fill.right = std::min<LONG>(cell.right, cell.left + extent.cx + 2 * kMargin);
      }
      FillRect(dc, &fill, highlight);
    }
    SetTextColor(dc, highlighted ? highlight_text : normal_text);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    // Columns aligned right or center are drawn that way; left alignment is the default.
    if (ReportView(hwnd) && col < static_cast<int>(s.columns.size())) {
      const int fmt = s.columns[static_cast<size_t>(col)].fmt;
      if (fmt == LVCFMT_RIGHT) format |= DT_RIGHT;
      else if (fmt == LVCFMT_CENTER) format |= DT_CENTER;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_rect, format);
  }
}

}  // namespace

void Paint(HWND hwnd, ListViewState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const RECT c = Client(hwnd);
  HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &c, background);
  // Disabled controls draw gray text; otherwise the text color left in the DC by ControlColors is
  // used.
  const COLORREF normal_text = (StyleOf(hwnd) & WS_DISABLED) != 0 ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  if (HasHeader(hwnd)) PaintHeader(hwnd, s, dc);
  const int header = HeaderHeight(hwnd, s);
  // Rows that show at least in part.
  const int visible = (static_cast<int>(c.bottom) - header + s.row_height - 1) / std::max(1, s.row_height);
  // For example, client bottom 200, header 22 and rows of 20 give visible = (178 + 19) / 20 = 9;
  // with top 5 and 100 items, last = 13.
  const int last = std::min(Count(hwnd, s), s.rows.Top() + visible) - 1;
  // The rows the dirty area touches; an owner-data parent hears that range
  // before it is asked for any of them.
  int first_dirty = -1, last_dirty = -1;
  // Finds the first and last rows that intersect the dirty area; rows in between are painted even
  // if they don't intersect.
  for (int i = s.rows.Top(); i <= last; ++i) {
    RECT row = RowBounds(hwnd, s, i);
    row.right = c.right;
    RECT dirty;
    if (!IntersectRect(&dirty, &row, &ps.rcPaint)) continue;
    if (first_dirty < 0) first_dirty = i;
    last_dirty = i;
  }
  if (first_dirty >= 0) {
    if (OwnerData(hwnd)) {
      NMLVCACHEHINT hint;
      hint.iFrom = first_dirty;
      hint.iTo = last_dirty;
      Notify(hwnd, LVN_ODCACHEHINT, &hint.hdr);
    }
    const int saved = SaveDC(dc);
    // Clipping below the header keeps partly shown rows from drawing over it.
    IntersectClipRect(dc, 0, header, c.right, c.bottom);
    // The IsWindow check stops painting if the control was destroyed during a notification sent by
    // PaintRow.
    for (int i = first_dirty; i <= last_dirty && IsWindow(hwnd); ++i) PaintRow(hwnd, s, dc, i, normal_text);
    RestoreDC(dc, saved);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

}  // namespace gui_internal::listview
