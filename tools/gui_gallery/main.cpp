// gui-gallery: shows every piece of the window system on the handheld's
// 240x320 screen: the navigation bar, a menu bar with text, icon and New
// buttons, the basic controls, list and combo boxes, popup menus with
// owner-drawn items and sub-menus, a full-screen dialog with the title-bar
// OK, a message box, the input panel, tap-and-hold, the note control and
// the window framework's owner-drawn field list.
//
//   gui-gallery [--page NAME] [--headless] [--screenshot FILE.png]
//               [--exit-after-screenshot] [--scale N] [--device-root DIR]
//
// Pages: controls (default), lists, dropdown, menu, submenu, menubar,
// newmenu, hold, dialog, messagebox, sip, note, fields; and on the desktop
// screen: desktop (an options dialog in dialog units), desktopbox (with a
// message box over it), desktophelp (after the "?" and a tap on a control).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/base/wide_text.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/input.h"
#include "platform/gui/shell/menu.h"
#include "platform/base/message_box.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/shell/program.h"
#include "platform/gui/sdl/program_display.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "platform/base/string_table.h"
#include "platform/gui/core/window.h"
#include "tools/gui_gallery/desktop_page.h"
#include "tools/gui_gallery/field_page.h"
#include "tools/gui_gallery/gallery_resources.h"
#include "tools/gui_gallery/note_page.h"


namespace {

using namespace gallery;

// Posted by main once the window exists, so StartPage runs inside the message loop, where modal
// menus, dialogs and injected taps can be handled. wParam carries the Page.
constexpr UINT kShowPage = WM_APP + 1;
// The progress timer that the menu bar's timer button starts and stops.
constexpr int kTimerId = 119;

// main posts a Page as wParam, and kShowPage casts it back, so the numbering must stay in step
// with PageByName.
enum class Page {
  kControls, kLists, kDropDown, kMenu, kSubMenu, kMenuBar, kNewMenu, kHold, kDialog, kMessageBox, kSip, kNote, kFields,
  kDesktop, kDesktopBox, kDesktopHelp
};

// One instance, g, holds the window and control handles shared by the build, draw and command
// functions.
struct Gallery {
  HINSTANCE instance = 0;
  HWND main = 0;
  HWND menu_bar = 0;
  // Stepped by the timer.
  HWND progress = 0;
  // The SS_NOTIFY static whose STN_CLICKED (id 20) changes its text.
  HWND tap_me = 0;
  // Opened by the dropdown page.
  HWND droplist = 0;
  // Each Make call appends here, so ShowPage can show or hide a whole page at once.
  std::vector<HWND> controls_page;
  std::vector<HWND> lists_page;
  // Stays 0 unless GALLERY_WITH_NOTE or GALLERY_WITH_FIELDS builds it in; ShowPage then skips it.
  HWND note = 0;
  HWND fields = 0;
  HFONT bold = 0;
  // Selected into the DC both to measure and to draw menu items, so the measured widths match the
  // drawn text.
  HFONT menu_font = 0;
  // Loaded from kCheckBitmap in main and drawn beside checked owner-drawn menu items.
  HBITMAP check = 0;
  bool sort_by_date = true;
};
Gallery g;

// Creates each child hidden (no WS_VISIBLE) under g.main, so g.main must already be set. ShowPage
// makes the children visible.
HWND Make(std::vector<HWND>& page, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h,
          int id = 0, DWORD ex = 0) {
  HWND hwnd = CreateWindowExW(ex, cls, text, WS_CHILD | style, x, y, w, h, g.main, static_cast<HMENU>(id), g.instance,
                              nullptr);
  page.push_back(hwnd);
  return hwnd;
}

void BuildControlsPage() {
  auto& p = g.controls_page;
  HWND title = Make(p, WC_STATIC, u"Basic controls", SS_LEFT, 6, 4, 160, 16);
  SendMessageW(title, WM_SETFONT, static_cast<WPARAM>(g.bold), FALSE);
  // SS_NOTIFY lets the static send STN_CLICKED, which OnCommand handles as id 20.
  g.tap_me = Make(p, WC_STATIC, u"Tap this text", SS_NOTIFY | SS_RIGHT, 140, 6, 94, 14, 20);
  Make(p, WC_BUTTON, u"Save", BS_DEFPUSHBUTTON | WS_TABSTOP, 6, 24, 70, 22, 21);
  Make(p, WC_BUTTON, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 82, 24, 70, 22, 22);
  Make(p, WC_BUTTON, u"Off", BS_PUSHBUTTON | WS_DISABLED, 158, 24, 70, 22, 23);
  HWND confirm = Make(p, WC_BUTTON, u"Confirm deletes", BS_AUTOCHECKBOX | WS_TABSTOP, 6, 52, 120, 16, 24);
  SendMessageW(confirm, BM_SETCHECK, BST_CHECKED, 0);
  Make(p, WC_BUTTON, u"Show notes", BS_AUTOCHECKBOX | WS_TABSTOP, 130, 52, 104, 16, 25);
  Make(p, WC_BUTTON, u"Priority", BS_GROUPBOX, 6, 72, 228, 40, 26);
  // WS_GROUP on Low starts the radio group; Normal and High join it, so choosing one clears the
  // others.
  Make(p, WC_BUTTON, u"Low", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 90, 60, 16, 27);
  HWND normal = Make(p, WC_BUTTON, u"Normal", BS_AUTORADIOBUTTON, 80, 90, 70, 16, 28);
  Make(p, WC_BUTTON, u"High", BS_AUTORADIOBUTTON, 156, 90, 60, 16, 29);
  SendMessageW(normal, BM_SETCHECK, BST_CHECKED, 0);
  Make(p, WC_STATIC, u"Company:", SS_LEFT, 6, 122, 60, 14);
  Make(p, WC_CAPEDIT, u"Tessaly trading", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 118, 164, 20, 30);
  Make(p, WC_STATIC, u"Subject:", SS_LEFT, 6, 146, 60, 14);
  HWND subject = Make(p, WC_EDIT, u"Meeting about the budget", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 142, 164, 20, 31);
  // Selects characters 12 to 16, so the edit opens with part of its text highlighted.
  SendMessageW(subject, EM_SETSEL, 12, 17);
  SetFocus(subject);
  Make(p, WC_STATIC, u"A static text wraps onto a second line when it is longer than its box.", SS_LEFT, 6, 168,
       228, 28);
  Make(p, WC_STATIC, u"Syncing:", SS_LEFT, 6, 204, 60, 14);
  g.progress = Make(p, PROGRESS_CLASSW, u"", 0, 70, 202, 164, 16, 32);
  SendMessageW(g.progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendMessageW(g.progress, PBM_SETPOS, 60, 0);
  // No range is set, so this bar keeps the default of 0 to 100 and shows 35 of it.
  HWND smooth = Make(p, PROGRESS_CLASSW, u"", PBS_SMOOTH, 70, 222, 164, 10, 33);
  SendMessageW(smooth, PBM_SETPOS, 35, 0);
  Make(p, WC_STATIC, u"Tap and hold anywhere for a menu.", SS_CENTER | SS_NOPREFIX, 6, 244, 228, 16);
}

void BuildListsPage() {
  auto& p = g.lists_page;
  HWND title = Make(p, WC_STATIC, u"Lists", SS_LEFT, 6, 4, 160, 16);
  SendMessageW(title, WM_SETFONT, static_cast<WPARAM>(g.bold), FALSE);
  // LBS_SORT orders the entries, so LB_SETCURSEL 2 below picks the third in sorted order: E-mail
  // message, after Conversation and Document.
  HWND list = Make(p, WC_LISTBOX, u"", WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | WS_TABSTOP, 6, 24, 110, 110, 40);
  for (const char16_t* s : {u"Phone call", u"Meeting", u"E-mail message", u"Letter", u"Fax", u"Conversation",
                            u"Document", u"Note", u"Task", u"Remote session", u"Task request"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  HWND multi = Make(p, WC_LISTBOX, u"", WS_BORDER | LBS_MULTIPLESEL | LBS_NOTIFY | WS_TABSTOP, 124, 24, 110, 110, 41);
  for (const char16_t* s : {u"Business", u"Personal", u"Holiday", u"Ideas", u"Family", u"Travel"})
    SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // wParam TRUE selects and lParam is the index, so Business (0) and Ideas (3) start selected.
  // This box is unsorted, so the indexes follow insertion order.
  SendMessageW(multi, LB_SETSEL, TRUE, 0);
  SendMessageW(multi, LB_SETSEL, TRUE, 3);
  HWND columns = Make(p, WC_LISTBOX, u"", WS_BORDER | LBS_MULTICOLUMN | WS_HSCROLL, 6, 140, 228, 56, 42);
  // With 56-pixel columns the 228-pixel box shows four of them; further columns are reached with
  // the horizontal scroll bar.
  SendMessageW(columns, LB_SETCOLUMNWIDTH, 56, 0);
  for (const char16_t* s : {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct",
                            u"Nov", u"Dec", u"Q1", u"Q2"})
    SendMessageW(columns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Index 4 selects May.
  SendMessageW(columns, LB_SETCURSEL, 4, 0);
  Make(p, WC_STATIC, u"Duration:", SS_LEFT, 6, 206, 60, 14);
  HWND combo = Make(p, WC_COMBOBOX, u"", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 70, 202, 164, 100, 43);
  for (const char16_t* s : {u"0 minutes", u"5 minutes", u"15 minutes", u"30 minutes", u"1 hour", u"2 hours", u"1 day"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // CBS_DROPDOWN has an edit field, so its text need not be one of the list's entries.
  SetWindowTextW(combo, u"45 minutes");
  Make(p, WC_STATIC, u"Priority:", SS_LEFT, 6, 232, 60, 14);
  g.droplist = Make(p, WC_COMBOBOX, u"", CBS_DROPDOWNLIST | WS_TABSTOP, 70, 228, 164, 80, 44);
  for (const char16_t* s : {u"Low", u"Normal", u"High"})
    SendMessageW(g.droplist, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Normal is preselected.
  SendMessageW(g.droplist, CB_SETCURSEL, 1, 0);
}

// Shows the windows of one page (controls, lists, note or fields) and hides
// the others'.
void ShowPage(Page page) {
  const int note = page == Page::kNote ? SW_SHOW : SW_HIDE;
  const int fields = page == Page::kFields ? SW_SHOW : SW_HIDE;
  const int lists = page == Page::kLists ? SW_SHOW : SW_HIDE;
  const int controls = page == Page::kControls ? SW_SHOW : SW_HIDE;
  if (g.note != 0) ShowWindow(g.note, note);
  if (g.fields != 0) ShowWindow(g.fields, fields);
  for (HWND h : g.controls_page) ShowWindow(h, controls);
  for (HWND h : g.lists_page) ShowWindow(h, lists);
}

// ---- the owner-drawn context menu -----------------------------------------------------

void ContextMenu(POINT screen) {
  // Each owner-drawn item keeps its string pointer as item data. MeasureItem and DrawItem read the
  // text from there, and the separator's null pointer marks a divider.
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_OWNERDRAW, kCmdCopy, u"Copy");
  AppendMenuW(menu, MF_OWNERDRAW | MF_CHECKED, kCmdDelete, u"Delete");
  AppendMenuW(menu, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_OWNERDRAW, kCmdExport, u"Export Selected");
  // The quadrant of the tap decides which way the menu opens.
  RECT client;
  GetClientRect(g.main, &client);
  POINT local = screen;
  ScreenToClient(g.main, &local);
  UINT flags = 0;
  // TPM_RIGHTALIGN puts the menu's right edge at the tap point: in a 240-pixel-wide client, a tap
  // at x 180 (past 120) opens the menu to the left. TPM_BOTTOMALIGN does the same upward for the
  // lower half.
  if (local.x > client.right / 2) flags |= TPM_RIGHTALIGN;
  if (local.y > client.bottom / 2) flags |= TPM_BOTTOMALIGN;
  // Blocks until the menu closes. The chosen command reaches MainProc as WM_COMMAND, and then the
  // menu is destroyed.
  TrackPopupMenuEx(menu, flags, screen.x, screen.y, g.main, nullptr);
  DestroyMenu(menu);
}

void MeasureItem(MEASUREITEMSTRUCT* mis) {
  const auto* text = reinterpret_cast<LPCWSTR>(mis->itemData);
  // The separator (null or empty text) gets a fixed 50 by 10 without any text being measured.
  if (text == nullptr || *text == 0) {
    mis->itemWidth = 50;
    mis->itemHeight = 10;
    return;
  }
  HDC dc = GetDC(g.main);
  HGDIOBJ old = SelectObject(dc, g.menu_font);
  SIZE size{};
  const int length = lstrlenW(text);
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(g.main, dc);
  // The length is never 0 here, since empty text returned above. The width adds five average
  // character widths for the check column and margin: text 28 pixels wide in 4 characters gives 28
  // + 7 * 5 = 63.
  mis->itemWidth = static_cast<UINT>(size.cx + size.cx / length * 5);
  // Two pixels taller than the line of text.
  mis->itemHeight = static_cast<UINT>(size.cy + 2);
}

void DrawItem(const DRAWITEMSTRUCT* dis) {
  HDC dc = dis->hDC;
  RECT r = dis->rcItem;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // Dark blue behind a selected item and pale blue otherwise; the brush is deleted once it has
  // been used.
  HBRUSH fill = CreateSolidBrush(selected ? RGB(40, 70, 150) : RGB(236, 242, 250));
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  const auto* text = reinterpret_cast<LPCWSTR>(dis->itemData);
  if (text == nullptr || *text == 0) {
    // The separator is a one-pixel line across the middle, 6 pixels in from each side.
    const int y = (r.top + r.bottom) / 2;
    RECT line{r.left + 6, y, r.right - 6, y + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    return;
  }
  if ((dis->itemState & ODS_CHECKED) != 0) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, g.check);
    // Copies the 12x12 check mark 3 pixels in, skipping white pixels so the row's fill shows
    // through.
    TransparentBlt(dc, r.left + 3, r.top + 3, 12, 12, mem, 0, 0, 12, 12, RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  HGDIOBJ old_font = SelectObject(dc, g.menu_font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
  RECT t = r;
  // The text starts 18 pixels in, past the check mark's space, whether or not the item is checked.
  t.left += 18;
  DrawTextW(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // Puts the DC's earlier font back before returning.
  SelectObject(dc, old_font);
}

// ---- the full-screen dialog ---------------------------------------------------------------

INT_PTR DialogProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SHINITDLGINFO info;
      info.hDlg = dlg;
      // Requests the title-bar OK button, a lowered input panel, a dialog sized to the full screen
      // and an empty menu bar.
      info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU;
      SHInitDialog(&info);
      // These ids are those of the kPlainDialog template in gallery_resources.cpp.
      HWND type = GetDlgItem(dlg, 302);
      for (const char16_t* s : {u"Meeting", u"Phone call", u"Letter", u"Note"})
        SendMessageW(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendMessageW(type, CB_SETCURSEL, 0, 0);
      SetDlgItemTextW(dlg, 301, u"Quarterly review");
      // A read-only multi-line box: wrapped paragraphs and a scroll bar.
      SetDlgItemTextW(dlg, 305,
                      u"This program is licensed, not sold. You may install it on one handheld and one desktop.\r\n"
                      u"\r\nYou may not copy the program except as a backup, nor change, rent or lend it.\r\n\r\n"
                      u"The program comes as it is, without any warranty. No one who made it is liable for damage "
                      u"that using it may cause.");
      CheckDlgButton(dlg, 303, BST_CHECKED);
      (void)lparam;
      // Returning TRUE lets the dialog manager set the default focus.
      return TRUE;
    }
    case WM_SETTINGCHANGE:
      // Passes the change to the shell so it can resize the dialog, for example when the input
      // panel moves.
      SHHandleWMSettingChange(dlg, wparam, lparam, nullptr);
      return TRUE;
    case WM_COMMAND:
      // The title-bar OK sends IDOK; the dialog returns the id that was pressed.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wparam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A down and an up at the same point, the input a finger tap makes.
void TapAt(int x, int y) {
  gui::InjectInput(gui::InputKind::kDown, POINT{x, y});
  gui::InjectInput(gui::InputKind::kUp, POINT{x, y});
}

// Runs once, from kShowPage, to put the program into the state the chosen page names.
void StartPage(Page page) {
  switch (page) {
    case Page::kControls:
    case Page::kLists:
    case Page::kNote:
    case Page::kFields: ShowPage(page); break;
    case Page::kDesktop:
    case Page::kDesktopBox:
    case Page::kDesktopHelp: break;  // opened by main() on the desktop screen
    case Page::kDropDown:
      ShowPage(Page::kLists);
      // Opens the drop-down list on the lists page.
      SendMessageW(g.droplist, CB_SHOWDROPDOWN, TRUE, 0);
      break;
    case Page::kMenu: ContextMenu(POINT{60, 100}); break;
    case Page::kSubMenu: {
      // Uses plain string items, unlike ContextMenu's owner-drawn ones. The sort popup belongs to
      // menu, so DestroyMenu(menu) also destroys it.
      HMENU menu = CreatePopupMenu();
      HMENU sort = CreatePopupMenu();
      AppendMenuW(sort, MF_STRING | MF_CHECKED, kCmdSortDate, u"Date");
      AppendMenuW(sort, MF_STRING, kCmdSortSubject, u"Subject");
      AppendMenuW(menu, MF_STRING, kCmdCopy, u"Copy");
      AppendMenuW(menu, MF_STRING | MF_GRAYED, kCmdDelete, u"Delete");
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_POPUP, sort, u"Sort by");
      // Opens the sub-menu as a tap on its item would.
      RECT item{};
      // The tap is queued before TrackPopupMenuEx, because that call does not return until the
      // menu closes.
      gui::InjectInput(gui::InputKind::kDown, POINT{40, 60 + 20 + 20 + 7 + 8});
      gui::InjectInput(gui::InputKind::kUp, POINT{40, 60 + 20 + 20 + 7 + 8});
      (void)item;
      // The menu's top-left corner is at screen point 20,60.
      TrackPopupMenuEx(menu, 0, 20, 60, g.main, nullptr);
      DestroyMenu(menu);
      break;
    }
    case Page::kMenuBar: TapAt(80, 307); break;
    case Page::kNewMenu: TapAt(48, 307); break;
    case Page::kHold:
      // Down, hold and up at one point: the input sequence of a tap-and-hold.
      gui::InjectInput(gui::InputKind::kDown, POINT{180, 230});
      gui::InjectInput(gui::InputKind::kHold, POINT{180, 230});
      gui::InjectInput(gui::InputKind::kUp, POINT{180, 230});
      break;
    case Page::kDialog:
      // Modal: returns only when the dialog ends. Because a posted message leads here, this runs
      // inside the message loop.
      DialogBoxParamW(g.instance, MAKEINTRESOURCEW(kPlainDialog), g.main, DialogProc, 0);
      break;
    case Page::kMessageBox:
      MessageBoxW(g.main, u"Delete the selected entries? This cannot be undone.", u"Orvan Gallery",
                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      break;
    case Page::kSip:
      // Control 30 is the CapEdit on the controls page; it takes the focus before the input panel
      // shows.
      SetFocus(GetDlgItem(g.main, 30));
      SipShowIM(SIPF_ON);
      break;
  }
}

// Builds the pages under the menu bar; -1 refuses the window.
LRESULT OnCreate(HWND hwnd) {
  // Set first, because Make and the page builders parent their children to g.main.
  g.main = hwnd;
  SHMENUBARINFO mb;
  mb.hwndParent = hwnd;
  mb.nToolBarId = kMenuBar;
  mb.hInstRes = g.instance;
  mb.nBmpId = kToolbarBitmap;
  mb.cBmpImages = kToolbarImages;
  // Returning -1 makes CreateWindowExW fail, which main reports. The menu bar depends on
  // RegisterResources having run.
  if (!SHCreateMenuBar(&mb)) return -1;
  g.menu_bar = mb.hwndMB;
  BuildControlsPage();
  BuildListsPage();
#ifdef GALLERY_WITH_NOTE
  g.note = gallery::BuildNotePage(hwnd, g.instance, 50);
#endif
#ifdef GALLERY_WITH_FIELDS
  g.fields = gallery::BuildFieldPage(hwnd, 60);
#endif
  // Only the controls page starts visible.
  ShowPage(Page::kControls);
  return 0;
}

// The menu bar's commands and the controls' notifications.
LRESULT OnCommand(HWND hwnd, WPARAM wparam) {
  const UINT id = LOWORD(wparam);
  switch (id) {
    case kCmdControls: ShowPage(Page::kControls); return 0;
    case kCmdLists: ShowPage(Page::kLists); return 0;
    case kCmdNote: ShowPage(Page::kNote); return 0;
    case kCmdFields: ShowPage(Page::kFields); return 0;
    case kCmdDialog: StartPage(Page::kDialog); return 0;
    case kCmdMessageBox: StartPage(Page::kMessageBox); return 0;
    case kCmdContextMenu: ContextMenu(POINT{120, 150}); return 0;
    // Toggles the input panel from its current state.
    case kCmdSip: {
      SIPINFO info;
      SipGetInfo(&info);
      SipShowIM((info.fdwFlags & SIPF_ON) != 0 ? SIPF_OFF : SIPF_ON);
      return 0;
    }
    case kCmdSortDate:
    case kCmdSortSubject: {
      HMENU bar_menu = static_cast<HMENU>(SendMessageW(g.menu_bar, SHCMBM_GETMENU, 0, 0));
      CheckMenuRadioItem(GetSubMenu(GetSubMenu(bar_menu, 0), 7), kCmdSortDate, kCmdSortSubject, id, MF_BYCOMMAND);
      return 0;
    }
    case kCmdTimer:
      // The button is checkable. After a tap, its checked state decides whether to start the
      // timer, which steps the progress bar every 500 ms, or to stop it.
      if (SendMessageW(g.menu_bar, TB_ISBUTTONCHECKED, kCmdTimer, 0)) {
        SetTimer(hwnd, kTimerId, 500, nullptr);
      } else {
        KillTimer(hwnd, kTimerId);
      }
      return 0;
    case kCmdFind:
    case kCmdFilter:
      MessageBoxW(hwnd, id == kCmdFind ? u"Find was tapped." : u"Filter was tapped.", u"Gallery", MB_OK | MB_ICONINFORMATION);
      return 0;
    // IDM_SHAREDNEW is the New button's own command; kCmdNewItem is the first entry added to its
    // menu in MainProc.
    case IDM_SHAREDNEW:
    case kCmdNewItem:
      MessageBoxW(hwnd, u"A new item would open here.", u"New", MB_OK);
      return 0;
    case 20:
      // Only a click notification changes the text; other codes from the static are ignored.
      if (HIWORD(wparam) == STN_CLICKED) SetWindowTextW(g.tap_me, u"Tapped!");
      return 0;
    default: return 0;
  }
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_COMMAND:
      return OnCommand(hwnd, wparam);
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lparam);
      // The New button asks for entries for its menu; two are appended to the menu it passes.
      if (hdr->code == NMN_GETAPPREGKEY) {
        auto* nm = reinterpret_cast<NMNEWMENU*>(lparam);
        AppendMenuW(nm->hMenu, MF_STRING, kCmdNewItem, u"Gallery Item");
        AppendMenuW(nm->hMenu, MF_STRING, kCmdNewItem + 1, u"Gallery Note");
      } else if (hdr->code == GN_CONTEXTMENU) {
        ContextMenu(reinterpret_cast<NMRGINFO*>(lparam)->ptAction);
      }
      return 0;
    }
    case WM_MEASUREITEM:
#ifdef GALLERY_WITH_FIELDS
      // The field list claims its own records first; every other record is taken to be a menu
      // item.
      if (gallery::MeasureFieldRow(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam))) return TRUE;
#endif
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DRAWITEM:
#ifdef GALLERY_WITH_FIELDS
      if (gallery::DrawFieldRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))) return TRUE;
#endif
      DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_TIMER:
      // Other timers are ignored.
      if (wparam == kTimerId) SendMessageW(g.progress, PBM_STEPIT, 0, 0);
      return 0;
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(hwnd, wparam, lparam, nullptr);
      return 0;
    // wParam is the Page that main posted.
    case kShowPage:
      StartPage(static_cast<Page>(wparam));
      return 0;
    case WM_DESTROY:
#ifdef GALLERY_WITH_FIELDS
      // Releases the field list and clears its handle before the quit message ends the loop.
      gallery::DestroyFieldPage();
      g.fields = 0;
#endif
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

// An exact, case-sensitive match. When no name matches, *out is left unchanged and false is
// returned.
bool PageByName(const std::string& name, Page* out) {
  const std::pair<const char*, Page> pages[] = {
      {"controls", Page::kControls}, {"lists", Page::kLists},       {"dropdown", Page::kDropDown},
      {"menu", Page::kMenu},         {"submenu", Page::kSubMenu},   {"menubar", Page::kMenuBar},
      {"newmenu", Page::kNewMenu},   {"hold", Page::kHold},         {"dialog", Page::kDialog},
      {"messagebox", Page::kMessageBox}, {"sip", Page::kSip}, {"note", Page::kNote}, {"fields", Page::kFields},
      {"desktop", Page::kDesktop}, {"desktopbox", Page::kDesktopBox}, {"desktophelp", Page::kDesktopHelp}};
  for (const auto& [n, p] : pages) {
    if (name == n) {
      *out = p;
      return true;
    }
  }
  return false;
}

void Usage() {
  std::printf(
      "usage: gui-gallery [--page NAME] [--headless] [--screenshot FILE.png] [--exit-after-screenshot]\n"
      "                   [--scale N] [--device-root DIR]\n"
      "  Shows the window system's pieces on the 240x320 handheld screen, and on the 800x600\n"
      "  desktop screen for the desktop pages.\n"
      "  pages: controls lists dropdown menu submenu menubar newmenu hold dialog messagebox sip note fields\n"
      "         desktop desktopbox desktophelp\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out argv[0].
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
  }
  roots::ConfigureFromArgs(args);
  // Takes the shared options out of args, leaving --page pairs as the only valid remainder.
  gui::ProgramOptions options = gui::TakeProgramOptions(args);
  Page page = Page::kControls;
  for (size_t i = 0; i < args.size(); ++i) {
    // A --page with no value or an unknown name falls through and is reported as an unknown
    // argument. When --page repeats, the last one counts.
    if (args[i] == "--page" && i + 1 < args.size() && PageByName(args[i + 1], &page)) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "gui-gallery: unknown argument %s\n", args[i].c_str());
    Usage();
    return 2;
  }
  // Desktop pages take a separate path that uses no gallery resources, no fonts and no handheld
  // main window.
  const bool desktop = page == Page::kDesktop || page == Page::kDesktopBox || page == Page::kDesktopHelp;
  // The screen is chosen before the display opens and the first window.
  if (desktop) gui::UseScreen(gui::ScreenKind::kDesktop);
  // Any nonzero code from starting the display becomes the exit code.
  if (const int code = gui::StartProgramDisplay("gui-gallery", options); code != 0) return code;
  g.instance = GetModuleHandleW(nullptr);
  if (desktop) {
    gui::StartShell();
    const DesktopShow show = page == Page::kDesktopBox    ? DesktopShow::kMessageBox
                             : page == Page::kDesktopHelp ? DesktopShow::kHelp
                                                          : DesktopShow::kDialog;
    if (!StartDesktopPage(g.instance, show)) {
      std::fprintf(stderr, "gui-gallery: cannot create the desktop window\n");
      return 1;
    }
    return gui::RunMessageLoop(options);
  }
  // Must come before the window is created: OnCreate builds the menu bar from these resources, and
  // the strings are loaded below.
  RegisterResources(g.instance);
  gui::StartShell();
  g.bold = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  // A separate handle for menu items, created with the same face, height and weight as the bold
  // font.
  g.menu_font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  g.check = LoadBitmapW(g.instance, MAKEINTRESOURCEW(kCheckBitmap));

  // 32-character buffers for the registered class name and the title; longer strings are cut.
  WCHAR cls[32];
  WCHAR title[32];
  LoadStringW(g.instance, kStrClass, cls, 32);
  LoadStringW(g.instance, kStrTitle, title, 32);
  WNDCLASSW wc;
  wc.lpszClassName = cls;
  wc.lpfnWndProc = MainProc;
  wc.hInstance = g.instance;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassW(&wc);
  SIPINFO sip;
  SipGetInfo(&sip);
  const RECT& desk = sip.rcVisibleDesktop;
  // With the input panel up, the visible desktop already stops above it, so nothing more is taken
  // off. Otherwise the menu bar's height is left free at the bottom.
  const int height = desk.bottom - desk.top - ((sip.fdwFlags & SIPF_ON) != 0 ? 0 : gui::kMenuBarHeight);
  HWND main = CreateWindowExW(0, cls, title, WS_VISIBLE, desk.left, desk.top, desk.right - desk.left, height, 0, 0,
                              g.instance, nullptr);
  if (main == 0) {
    std::fprintf(stderr, "gui-gallery: cannot create the main window\n");
    return 1;
  }
  // Posted rather than called, so StartPage's modal menus, dialogs and injected input run once
  // RunMessageLoop is pumping.
  PostMessageW(main, kShowPage, static_cast<WPARAM>(page), 0);
  return gui::RunMessageLoop(options);
}
