// The desktop page: an owner window and a modal options dialog from a
// template in dialog units, with context help and a message box.
#include "tools/gui_gallery/desktop_page.h"

#include <string>

#include "platform/base/message_box.h"
#include "platform/base/wide_text.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog.h"

namespace gallery {
namespace {

// These private messages ask the owner window to open the dialog and ask the dialog to stage its
// screenshot once it is up.
constexpr UINT kOpenDialog = WM_APP + 20;
constexpr UINT kAfterShow = WM_APP + 21;

// The control identifiers are shared by the template items, HelpFor and the dialog procedure, so
// they must agree across all three.
enum : int {
  kTitle = 1001,
  kAll = 1002,
  kLast = 1003,
  kPeriod = 1004,
  kCategories = 1006,
  kCategoryList = 1007,
  kApply = 1008,
  kAskFirst = 1011,
  kHelpLine = 1012,
};

// Holds the state shared by StartDesktopPage, OwnerProc and OptionsProc, in the single g_page.
struct Page {
  HINSTANCE instance = 0;
  DesktopShow show = DesktopShow::kDialog;
  HFONT bold = 0;
  // Unsaved changes exist; the flag decides whether Apply is enabled.
  bool dirty = false;
};
Page g_page;

// 233 x 190 dialog units in the dialog font.
const DialogTemplate& OptionsTemplate() {
  // The template is built once on first use and kept static, so it stays valid while
  // DialogBoxIndirectParamW reads it.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    d.ex_style = WS_EX_CONTEXTHELP;
    d.cx = 233;
    d.cy = 190;
    d.title = u"Journal Synchronization";
    d.font_face = u"MS Sans Serif";
    d.font_points = 8;
    // Each item gives its class, text, identifier, styles, and position and size in dialog units.
    d.items = {
        {WC_STATIC, u"Journal synchronization", kTitle, SS_LEFT | WS_VISIBLE, 0, 7, 7, 180, 8},
        {WC_STATIC, u"Choose which journal entries are copied between this computer and the handheld.", -1,
         SS_LEFT | WS_VISIBLE, 0, 7, 19, 219, 18},
        {WC_STATIC, u"", -1, SS_ETCHEDHORZ | WS_VISIBLE, 0, 7, 40, 219, 1},
        {WC_BUTTON, u"Synchronize a&ll journal entries", kAll, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE,
         0, 7, 46, 150, 10},
        {WC_BUTTON, u"Synchronize o&nly the last", kLast, BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 7, 60, 93, 10},
        {WC_COMBOBOX, u"", kPeriod, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0, 101, 59, 51,
         80},
        {WC_STATIC, u"of journal entries.", -1, SS_LEFT | WS_VISIBLE, 0, 156, 60, 70, 8},
        {WC_BUTTON, u"Sync&hronize only journal entries in these categories:", kCategories,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, 7, 74, 210, 10},
        {WC_LISTBOX, u"", kCategoryList, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0,
         20, 86, 200, 50},
        {WC_BUTTON, u"Ask before &replacing changed entries", kAskFirst, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0,
         7, 140, 180, 10},
        {WC_STATIC, u"Press ? in the title bar, then a control, for help on it.", kHelpLine, SS_LEFT | WS_VISIBLE, 0, 7,
         154, 219, 8},
        {WC_BUTTON, u"&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 32, 168, 50, 14},
        {WC_BUTTON, u"&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 92, 168, 50, 14},
        {WC_BUTTON, u"&Apply", kApply, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 152, 168, 50, 14},
    };
    return d;
  }();
  return t;
}

// Gives the text placed after "Help on <id>: " in the help line; unlisted identifiers, such as the
// -1 labels, get the fallback.
const char16_t* HelpFor(int id) {
  switch (id) {
    case kAll:
      return u"every journal entry is synchronized.";
    case kLast:
      return u"only entries of the chosen period.";
    case kPeriod:
      return u"how far back entries are synchronized.";
    case kCategories:
      return u"only entries in the checked categories.";
    case kCategoryList:
      return u"the categories in use.";
    case kAskFirst:
      return u"asks before an entry is replaced.";
    case IDOK:
      return u"saves the settings and closes.";
    case IDCANCEL:
      return u"closes without saving.";
    case kApply:
      return u"saves the settings.";
    default:
      return u"no help for this part.";
  }
}

// Which controls can be used follows the chosen radio button.
void Enable(HWND dlg) {
  // The period list is enabled only when kLast is checked, the category list only when kCategories
  // is checked, and Apply only while the page is dirty.
  EnableWindow(GetDlgItem(dlg, kPeriod), IsDlgButtonChecked(dlg, kLast) == BST_CHECKED);
  EnableWindow(GetDlgItem(dlg, kCategoryList), IsDlgButtonChecked(dlg, kCategories) == BST_CHECKED);
  EnableWindow(GetDlgItem(dlg, kApply), g_page.dirty);
}

void Init(HWND dlg) {
  // Uses the bold font made in StartDesktopPage for the title; FALSE skips an immediate redraw.
  SendDlgItemMessageW(dlg, kTitle, WM_SETFONT, static_cast<WPARAM>(g_page.bold), FALSE);
  for (const char16_t* period : {u"1 Week", u"2 Weeks", u"1 Month", u"3 Months", u"1 Year"}) {
    SendDlgItemMessageW(dlg, kPeriod, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(period));
  }
  // Index 2 selects "1 Month".
  SendDlgItemMessageW(dlg, kPeriod, CB_SETCURSEL, 2, 0);
  // LBS_SORT makes the list box show these sorted, not in the order they are added.
  for (const char16_t* category : {u"Business", u"Personal", u"Holiday", u"Ideas", u"Travel", u"<No Category>"}) {
    SendDlgItemMessageW(dlg, kCategoryList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category));
  }
  // Checks kLast and clears the other buttons whose identifiers lie between kAll and kCategories.
  CheckRadioButton(dlg, kAll, kCategories, kLast);
  CheckDlgButton(dlg, kAskFirst, BST_CHECKED);
  // With kLast checked, this first pass enables the period list and disables the category list;
  // Apply is enabled only if StartDesktopPage preset the page as dirty.
  Enable(dlg);
}

// What the page shows for a screenshot once the dialog is up.
void AfterShow(HWND dlg) {
  switch (g_page.show) {
    case DesktopShow::kDialog:
      break;
    case DesktopShow::kMessageBox:
      // Simulates an Apply click, which opens the confirmation box for the screenshot.
      PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), 0);
      break;
    case DesktopShow::kHelp: {
      // "?" sits left of the close button at the caption's right end.
      RECT r;
      GetWindowRect(dlg, &r);
      const int frame = GetSystemMetrics(SM_CXDLGFRAME);
      // With a frame of 3, buttons 18 wide and a caption 18 high, this point lies at r.right - 34
      // and r.top + 12.
      const POINT help{r.right - frame - 2 - GetSystemMetrics(SM_CXSIZE) - 2 - GetSystemMetrics(SM_CXSIZE) / 2,
                       r.top + frame + GetSystemMetrics(SM_CYCAPTION) / 2};
      RECT combo;
      GetWindowRect(GetDlgItem(dlg, kPeriod), &combo);
      const POINT on_combo{(combo.left + combo.right) / 2, (combo.top + combo.bottom) / 2};
      // Clicks "?" and then the centre of the period list, as the help line tells a user to do, so
      // WM_HELP arrives for kPeriod.
      for (POINT p : {help, on_combo}) {
        gui::InjectInput(gui::InputKind::kDown, p);
        gui::InjectInput(gui::InputKind::kUp, p);
      }
      break;
    }
  }
}

INT_PTR OptionsProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      Init(dlg);
      // Posted rather than called, so AfterShow runs only after the dialog is shown and
      // initialized.
      PostMessageW(dlg, kAfterShow, 0, 0);
      return TRUE;
    case kAfterShow:
      AfterShow(dlg);
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lparam);
      // For example, identifier 1004 gives "Help on 1004: how far back entries are synchronized."
      const std::u16string line = u"Help on " + Widen(std::to_string(info->iCtrlId)) + u": " + HelpFor(info->iCtrlId);
      SetDlgItemTextW(dlg, kHelpLine, line.c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      // OK and Cancel both just end the dialog with their own identifier; neither saves anything.
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dlg, id);
      } else if (id == kApply) {
        // Only OK in the box clears dirty; after Cancel, Apply stays enabled.
        if (MessageBoxW(dlg, u"Apply the changed synchronization settings now?", u"Journal Synchronization",
                        MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
          g_page.dirty = false;
        }
        Enable(dlg);
      } else if (code == BN_CLICKED || code == CBN_SELCHANGE || code == LBN_SELCHANGE) {
        g_page.dirty = true;
        Enable(dlg);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case kOpenDialog:
      // Runs a modal loop that returns once the dialog ends, while the owner window stays open.
      DialogBoxIndirectParamW(g_page.instance, &OptionsTemplate(), hwnd, OptionsProc, 0);
      return 0;
    case WM_DESTROY:
      // Closing the owner ends the caller's message loop.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

// Stores the page state, registers the owner class and creates the owner, then posts kOpenDialog;
// the dialog opens once the caller runs its message loop, and false means only that the owner
// could not be created.
bool StartDesktopPage(HINSTANCE instance, DesktopShow show) {
  g_page.instance = instance;
  g_page.show = show;
  // The message-box screenshot starts dirty so Apply is enabled when its click is simulated.
  g_page.dirty = show == DesktopShow::kMessageBox;
  // A negative height asks for a character height of 11 logical units.
  g_page.bold =
      CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"MS Sans Serif");
  WNDCLASSW wc;
  wc.lpszClassName = u"GalleryDesktopOwner";
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = instance;
  wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, wc.lpszClassName, u"Synchronization Manager",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 60, 40, 680, 520,
                               0, 0, instance, nullptr);
  if (owner == 0) return false;
  // Posted so the modal dialog starts from the caller's message loop, not from inside this
  // function.
  PostMessageW(owner, kOpenDialog, 0, 0);
  return true;
}

}  // namespace gallery
