// gui-pickers-gallery: the date and time pickers, the month calendar and
// the save-file dialog on the handheld's 240x320 screen.
//
//   gui-pickers-gallery [--page NAME] [--headless] [--screenshot FILE.png]
//                       [--exit-after-screenshot] [--scale N] [--device-root DIR]
//
// Pages: pickers (default; pickers of each kind and a calendar), dropdown
// (a date picker with its calendar open), save (the save-file dialog).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/controls/month_calendar.h"
#include "platform/gui/shell/program.h"
#include "platform/gui/sdl/program_display.h"
#include "platform/gui/shell/save_file_dialog.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"


namespace {

// Posted once by main with a Page in wparam. It is handled after WM_CREATE has built the controls,
// so StartPage can use g_date.
constexpr UINT kShowPage = WM_APP + 1;
enum class Page { kPickers, kDropDown, kSave };

// The short-date picker. Build sets it and the dropdown page aims its synthetic tap at it; it is 0
// until WM_CREATE runs.
HWND g_date = 0;

// The fixed sample day at the given hour and minute; seconds, milliseconds and day of week stay
// zero.
SYSTEMTIME Sample(int hour, int minute) {
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 3;
  st.wDay = 7;
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  return st;
}

HWND Child(HWND parent, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, static_cast<HMENU>(id), 0,
                         nullptr);
}

// Lays out four labelled pickers (ids 10 to 13) with labels at x 4 and pickers at x 66, 24 pixels
// apart, then a month calendar below them. The first three show 14:05 on the sample day and the
// fourth starts with no date.
void Build(HWND hwnd) {
  Child(hwnd, WC_STATIC, u"Date:", SS_LEFT, 4, 6, 60, 18, -1);
  g_date = Child(hwnd, DATETIMEPICK_CLASSW, u"", DTS_SHORTDATEFORMAT | WS_TABSTOP, 66, 4, 110, 20, 10);
  Child(hwnd, WC_STATIC, u"Time:", SS_LEFT, 4, 30, 60, 18, -1);
  HWND time = Child(hwnd, DATETIMEPICK_CLASSW, u"", DTS_TIMEFORMAT | WS_TABSTOP, 66, 28, 110, 20, 11);
  // The custom format "hh:mm tt" shows 12-hour time with AM/PM, so the 14:05 value reads 02:05 PM.
  SendMessageW(time, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"hh:mm tt"));
  Child(hwnd, WC_STATIC, u"Long:", SS_LEFT, 4, 54, 60, 18, -1);
  HWND long_date = Child(hwnd, DATETIMEPICK_CLASSW, u"", DTS_LONGDATEFORMAT | DTS_SHOWNONE, 66, 52, 170, 20, 12);
  Child(hwnd, WC_STATIC, u"End:", SS_LEFT, 4, 78, 60, 18, -1);
  HWND none = Child(hwnd, DATETIMEPICK_CLASSW, u"", DTS_SHORTDATEFORMAT, 66, 76, 110, 20, 13);
  const SYSTEMTIME value = Sample(14, 5);
  for (HWND picker : {g_date, time, long_date})
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  SendMessageW(none, DTM_SETSYSTEMTIME, GDT_NONE, 0);

  // Created at a placeholder 10x10 size and resized once the control reports the minimum size it
  // needs.
  HWND cal = Child(hwnd, MONTHCAL_CLASSW, u"", WS_BORDER, 0, 0, 10, 10, 14);
  RECT need{};
  SendMessageW(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  // Adds 2 pixels for the one-pixel border on each side and centres the result on the 240-pixel
  // screen. A need.right of 164 gives width 166 at x (240 - 166) / 2 = 37.
  MoveWindow(cal, (240 - need.right - 2) / 2, 104, need.right + 2, need.bottom + 2, TRUE);
  const SYSTEMTIME today = Sample(0, 0);
  SYSTEMTIME selected = today;
  // Today is the sample day at midnight, and the selection is moved to day 19 of the same month so
  // it differs from today.
  selected.wDay = 19;
  SendMessageW(cal, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  SendMessageW(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
}

void StartPage(HWND hwnd, Page page) {
  switch (page) {
    case Page::kPickers: break;
    case Page::kDropDown: {
      RECT r;
      // Aims at a point 8 pixels inside the picker's right edge at half its height. It is
      // converted to screen coordinates before injection, and a down followed by an up forms a tap
      // there.
      GetClientRect(g_date, &r);
      POINT p{r.right - 8, r.bottom / 2};
      ClientToScreen(g_date, &p);
      gui::InjectInput(gui::InputKind::kDown, p);
      gui::InjectInput(gui::InputKind::kUp, p);
      break;
    }
    case Page::kSave: {
      std::error_code ec;
      // Creates two folders for the dialog to list. The error_code overload makes a failure leave
      // the folders missing instead of throwing.
      std::filesystem::create_directories(roots::DeviceFilesFolder(roots::DeviceRoot()) / "My Documents" / "Exports", ec);
      std::filesystem::create_directories(roots::DeviceFilesFolder(roots::DeviceRoot()) / "My Documents" / "Letters", ec);
      // The default file name; the 260-element buffer matches nMaxFile.
      WCHAR file[260] = u"journal";
      OPENFILENAMEW ofn;
      ofn.hwndOwner = hwnd;
      // Description/pattern pairs separated by NULs, with the literal's own terminator closing the
      // list. nFilterIndex is 1-based, so 1 picks the CSV pair.
      ofn.lpstrFilter = u"Comma Separated Values\0*.CSV\0Text Files\0*.TXT\0";
      ofn.nFilterIndex = 1;
      ofn.lpstrFile = file;
      ofn.nMaxFile = 260;
      // A path on the device's file system, not on the host.
      ofn.lpstrInitialDir = u"\\My Documents";
      ofn.Flags = OFN_OVERWRITEPROMPT;
      // Runs the dialog modally; the chosen name and the result are not used.
      GetSaveFileNameW(&ofn);
      break;
    }
  }
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE:
      Build(hwnd);
      return 0;
    case kShowPage:
      StartPage(hwnd, static_cast<Page>(wparam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

void Usage() {
  std::printf(
      "usage: gui-pickers-gallery [--page NAME] [--headless] [--screenshot FILE.png] [--exit-after-screenshot]\n"
      "                           [--scale N] [--device-root DIR]\n"
      "  pages: pickers dropdown save\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is checked before any parsing, so --help or -h works in any position.
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
  }
  // Whatever these two calls leave in args goes through the loop below, which accepts only --page
  // NAME.
  roots::ConfigureFromArgs(args);
  gui::ProgramOptions options = gui::TakeProgramOptions(args);
  Page page = Page::kPickers;
  for (size_t i = 0; i < args.size(); ++i) {
    // A --page without a value, or with a name other than the three pages, falls through to the
    // error and exit code 2.
    if (args[i] == "--page" && i + 1 < args.size()) {
      const std::string& name = args[++i];
      if (name == "pickers") { page = Page::kPickers; continue; }
      if (name == "dropdown") { page = Page::kDropDown; continue; }
      if (name == "save") { page = Page::kSave; continue; }
    }
    std::fprintf(stderr, "gui-pickers-gallery: unknown argument %s\n", args[i].c_str());
    Usage();
    return 2;
  }
  // A nonzero code from starting the display is returned unchanged.
  if (const int code = gui::StartProgramDisplay("gui-pickers-gallery", options); code != 0) return code;
  std::string error;
  if (!roots::EnsureDeviceRoot(roots::DeviceRoot(), &error)) {
    std::fprintf(stderr, "gui-pickers-gallery: %s\n", error.c_str());
    return 1;
  }
  gui::StartShell();
  WNDCLASSW wc;
  wc.lpszClassName = u"PickersGallery";
  wc.lpfnWndProc = MainProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassW(&wc);
  // Sits just below the navigation bar and is as tall as the screen minus the navigation and menu
  // bars.
  HWND main = CreateWindowExW(0, u"PickersGallery", u"Pickers", WS_VISIBLE, 0, gui::kNavBarHeight, gui::kScreenWidth,
                              gui::kScreenHeight - gui::kNavBarHeight - gui::kMenuBarHeight, 0, 0, 0, nullptr);
  if (main == 0) {
    std::fprintf(stderr, "gui-pickers-gallery: cannot create the main window\n");
    return 1;
  }
  // Posted rather than sent, so the page starts once RunMessageLoop dispatches it, after WM_CREATE
  // has built the controls.
  PostMessageW(main, kShowPage, static_cast<WPARAM>(page), 0);
  return gui::RunMessageLoop(options);
}
