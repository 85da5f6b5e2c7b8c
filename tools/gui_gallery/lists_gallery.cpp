// gui-lists-gallery: the list view, tab strip and toolbar on the handheld's
// 240x320 screen: a header toolbar with two drop-down buttons drawn by the
// program, an owner-data report list of 200 rows with a selection, a list
// of check boxes, and owner-drawn tabs at the bottom.
//
//   gui-lists-gallery [--headless] [--screenshot FILE.png]
//                     [--exit-after-screenshot] [--scale N] [--device-root DIR]
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/shell/program.h"
#include "platform/gui/sdl/program_display.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"


namespace {

// The toolbar's id; OnNotify matches its custom-draw notices by it.
constexpr int kHeaderId = 110;
constexpr int kEntriesId = 101;
constexpr int kCategoriesId = 102;
constexpr int kTabsId = 103;
// The number of rows the owner-data list claims. None is stored; OnNotify builds each one on
// request.
constexpr int kRows = 200;

std::vector<bool> g_checked(8, false);
const char16_t* const kCategories[] = {u"Business", u"Personal", u"Holiday", u"Ideas",
                                       u"Family",   u"Travel",   u"Gifts",   u"Errands"};
// Six subjects, cycled by row % 6 in the list's second column.
const char16_t* const kSubjects[] = {u"Budget meeting", u"Call the bank", u"Lunch with Ana", u"Trip notes",
                                     u"Dentist", u"Project review"};
// The status line, created in Build and rewritten by each notification that reports a tap.
HWND g_status = 0;

// Every child is visible from the start; the child id travels in the HMENU argument, as child
// windows expect.
HWND Child(HWND parent, const char16_t* cls, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, static_cast<HMENU>(id), 0,
                         nullptr);
}

// Sets only the width: the list has no column header, so its columns need no text.
void AddColumn(HWND list, int index, int width) {
  LVCOLUMNW col;
  col.mask = LVCF_WIDTH;
  col.cx = width;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}

void Build(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A client rectangle's left edge is 0, so right is the width.
  const int width = client.right;

  HWND header = Child(hwnd, TOOLBARCLASSNAME, TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0,
                      width, 26, kHeaderId);
  SendMessageW(header, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  // The two buttons share the width less 40 pixels; a 240-pixel client gives each one 100 by 22.
  SendMessageW(header, TB_SETBUTTONSIZE, 0, MAKELPARAM((width - 40) / 2, 22));
  TBBUTTON buttons[2];
  buttons[0].idCommand = 112;
  buttons[0].fsStyle = BTNS_DROPDOWN;
  buttons[0].iString = reinterpret_cast<INT_PTR>(u"All categories");
  buttons[1].idCommand = 111;
  buttons[1].fsStyle = BTNS_DROPDOWN;
  buttons[1].iString = reinterpret_cast<INT_PTR>(u"Date");
  // Ids 111 and 112 come back in TBN_DROPDOWN, where 111 stands for the Date button.
  SendMessageW(header, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));

  // Placed right under the 26-pixel toolbar.
  HWND entries = Child(hwnd, WC_LISTVIEW,
                       LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_VSCROLL,
                       0, 26, width, 120, kEntriesId);
  SendMessageW(entries, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumn(entries, 0, 60);
  AddColumn(entries, 1, 180);
  // With owner data, the count alone makes 200 rows exist; their text is asked for through
  // LVN_GETDISPINFOW.
  SendMessageW(entries, LVM_SETITEMCOUNT, kRows, 0);
  // The second column takes up the rest of the list's width.
  SendMessageW(entries, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
  LVITEMW select;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Selects and focuses the third row (index 2); LVS_SHOWSELALWAYS keeps it highlighted while the
  // list lacks focus.
  SendMessageW(entries, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select));

  HWND categories = Child(hwnd, WC_LISTVIEW, LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER, 4, 152,
                          width - 8, 70, kCategoriesId);
  SendMessageW(categories, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  for (int i = 0; i < 8; ++i) {
    std::u16string text = kCategories[i];
    LVITEMW item;
    item.mask = LVIF_TEXT;
    // Each item goes in at index i, so the list keeps kCategories' order.
    item.iItem = i;
    item.pszText = text.data();
    SendMessageW(categories, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  LVITEMW check;
  // The checked state image is put on items 1 and 3, so Personal and Ideas start ticked.
  check.state = INDEXTOSTATEIMAGEMASK(kStateImageChecked);
  check.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(categories, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&check));
  SendMessageW(categories, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&check));

  g_status = Child(hwnd, WC_STATIC, SS_LEFT, 4, 226, width - 8, 14, -1);
  SetWindowTextW(g_status, u"Tap a row, a box or a tab.");

  // Made 10 pixels high at the top, then moved below once its tabs can be measured.
  HWND tabs = Child(hwnd, WC_TABCONTROL, TCS_BOTTOM | TCS_OWNERDRAWFIXED | TCS_FOCUSNEVER, 0, 0, width, 10, kTabsId);
  for (int i = 0; i < 2; ++i) {
    std::u16string text = i == 0 ? u"Entry" : u"Note";
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // The strip is as high as its row of tabs plus the line above them.
  RECT tab;
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  // For example, tabs 20 pixels high in one row give a 22-pixel strip placed at client.bottom -
  // 22.
  const int height = (tab.bottom - tab.top) * static_cast<int>(SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0)) + 2;
  MoveWindow(tabs, 0, client.bottom - height, width, height, TRUE);
}

LRESULT OnNotify(NMHDR* hdr) {
  // The owner-data list asks here for the text and lParam of each row it shows.
  if (hdr->idFrom == kEntriesId && hdr->code == LVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
    const int row = info->item.iItem;
    if ((info->item.mask & LVIF_TEXT) != 0) {
      std::u16string text;
      if (info->item.iSubItem == 0) {
        // The dates cycle 28 days a month over twelve months: row 30 gives day 3 of month 2, and
        // row 336 wraps back to day 1 of month 1.
        const int day = 1 + row % 28;
        const int month = 1 + (row / 28) % 12;
        std::string s = std::to_string(month) + "/" + std::to_string(day) + "/26";
        // Digits and slashes are ASCII, so widening each char keeps them unchanged.
        text.assign(s.begin(), s.end());
      } else {
        text = kSubjects[row % 6];
      }
      // Cuts the text to cchTextMax - 1 characters so the closing zero still fits in the buffer.
      const size_t n = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
      text.copy(info->item.pszText, n);
      info->item.pszText[n] = 0;
    }
    if ((info->item.mask & LVIF_PARAM) != 0) info->item.lParam = 1000 + row;
    return 0;
  }
  if (hdr->idFrom == kHeaderId && hdr->code == NM_CUSTOMDRAW) {
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
    // Asking for item draws makes the toolbar send CDDS_ITEMPREPAINT for each button.
    if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
      // The program draws the header's buttons: a tinted label box with
      // the text and an arrow.
      HBRUSH fill = CreateSolidBrush(RGB(222, 232, 246));
      RECT box = cd->rc;
      // Insets the box 1 pixel on the left and right and 2 pixels on the top and bottom.
      InflateRect(&box, -1, -2);
      FillRect(cd->hdc, &box, fill);
      DeleteObject(fill);
      WCHAR text[64] = {};
      SendMessageW(hdr->hwndFrom, TB_GETBUTTONTEXTW, cd->dwItemSpec, reinterpret_cast<LPARAM>(text));
      SetBkMode(cd->hdc, TRANSPARENT);
      SetTextColor(cd->hdc, RGB(0, 0, 0));
      RECT label = box;
      label.left += 4;
      // Keeps 14 pixels free on the right for the arrow.
      label.right -= 14;
      DrawTextW(cd->hdc, text, -1, &label, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
      const int x = box.right - 9;
      const int y = (box.top + box.bottom) / 2 - 1;
      // Three shrinking lines, each one row lower and centred on x, form a down arrow 7, 5 and 3
      // pixels wide.
      for (int i = 0; i < 3; ++i) {
        RECT line{x - 3 + i, y + i, x + 4 - i, y + i + 1};
        FillRect(cd->hdc, &line, GetSysColorBrush(COLOR_BTNTEXT));
      }
      // Skips the toolbar's own drawing of this button, so only the box, the text and the arrow
      // show.
      return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
  }
  // The only toolbar here is the header, so idFrom is not checked.
  if (hdr->code == TBN_DROPDOWN) {
    SetWindowTextW(g_status, reinterpret_cast<NMTOOLBARW*>(hdr)->iItem == 111 ? u"Sort menu" : u"Show menu");
    // No menu opens; only the status line changes.
    return TBDDRET_DEFAULT;
  }
  if (hdr->code == TCN_SELCHANGE) {
    SetWindowTextW(g_status, SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0) == 0 ? u"Entry tab" : u"Note tab");
    return 0;
  }
  // NMITEMACTIVATE's iItem is -1 when the tap hits no row.
  if (hdr->idFrom == kEntriesId && hdr->code == NM_CLICK) {
    const int item = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem;
    std::string s = "Row " + std::to_string(item) + " tapped";
    SetWindowTextW(g_status, std::u16string(s.begin(), s.end()).c_str());
  }
  return 0;
}

// Reads the tab text back into a 16-character buffer, so a longer label would be cut.
void DrawTab(const DRAWITEMSTRUCT* dis) {
  WCHAR text[16] = {};
  TCITEMW item;
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 16;
  SendMessageW(dis->hwndItem, TCM_GETITEMW, dis->itemID, reinterpret_cast<LPARAM>(&item));
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  RECT r = dis->rcItem;
  // Only the selected tab gets a fill; the others keep the strip's background.
  if (selected) FillRect(dis->hDC, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dis->hDC, TRANSPARENT);
  SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  DrawTextW(dis->hDC, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE:
      Build(hwnd);
      return 0;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lparam));
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Tabs are the only owner-drawn control here; any other record is answered TRUE without
      // being drawn.
      if (dis->CtlType == ODT_TAB) DrawTab(dis);
      return TRUE;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

void Usage() {
  std::printf(
      "usage: gui-lists-gallery [--headless] [--screenshot FILE.png] [--exit-after-screenshot]\n"
      "                         [--scale N] [--device-root DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out argv[0], so args holds only the options.
  std::vector<std::string> args(argv + 1, argv + argc);
  // --help counts wherever it stands, before any other option is parsed.
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
  }
  roots::ConfigureFromArgs(args);
  // Takes out of args the options it knows; anything left over is unknown and ends the program
  // with 2.
  gui::ProgramOptions options = gui::TakeProgramOptions(args);
  if (!args.empty()) {
    std::fprintf(stderr, "gui-lists-gallery: unknown argument %s\n", args[0].c_str());
    Usage();
    return 2;
  }
  // Any nonzero code from starting the display becomes the exit code.
  if (const int code = gui::StartProgramDisplay("gui-lists-gallery", options); code != 0) return code;
  std::string error;
  if (!roots::EnsureDeviceRoot(roots::DeviceRoot(), &error)) {
    std::fprintf(stderr, "gui-lists-gallery: %s\n", error.c_str());
    return 1;
  }
  gui::StartShell();
  WNDCLASSW wc;
  wc.lpszClassName = u"ListsGallery";
  wc.lpfnWndProc = MainProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassW(&wc);
  // The window fills the screen between the navigation bar at the top and the menu bar at the
  // bottom.
  HWND main = CreateWindowExW(0, u"ListsGallery", u"Lists", WS_VISIBLE, 0, gui::kNavBarHeight, gui::kScreenWidth,
                              gui::kScreenHeight - gui::kNavBarHeight - gui::kMenuBarHeight, 0, 0, 0, nullptr);
  if (main == 0) {
    std::fprintf(stderr, "gui-lists-gallery: cannot create the main window\n");
    return 1;
  }
  return gui::RunMessageLoop(options);
}
