// The handheld's shell: the navigation bar at the top of the screen (the
// foreground window's title and, for full-screen dialogs, the title-bar OK),
// the menu bars at the bottom, the input panel, full-screen dialogs and the
// tap-and-hold gesture.
//
// Screen areas: navigation bar (0,0)-(240,26); menu bar (0,294)-(240,320);
// input panel, when raised, (0,214)-(240,294). The visible desktop is the
// screen below the navigation bar, down to the input panel when it is
// raised, else down to the screen's bottom (the menu bar included).
#pragma once

#include "platform/base/guid.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/controls/commctrl.h"  // the toolbar button messages the menu bar answers
#include "platform/gui/core/messages.h"

// ---- shell start ------------------------------------------------------------------
namespace gui {
// Creates the navigation bar and the (lowered) input panel of this process
// on the calling thread, and draws message boxes from then on. On the
// desktop screen only the message boxes. Safe to call again.
void StartShell();
// The screen rectangle of the title-bar OK button; false when the
// foreground window shows none.
bool NavBarOkButtonRect(RECT* out);
HWND NavBarWindow();
HWND InputPanelWindow();
}  // namespace gui

// ---- input panel --------------------------------------------------------------------
inline constexpr DWORD SIPF_OFF = 0x00000000;
inline constexpr DWORD SIPF_ON = 0x00000001;
inline constexpr DWORD SIPF_DOCKED = 0x00000002;
inline constexpr DWORD SIPF_LOCKED = 0x00000004;

struct SIPINFO {
  DWORD cbSize = sizeof(SIPINFO);
  DWORD fdwFlags = 0;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize = 0;
  void* pvImData = nullptr;
};

inline constexpr UINT SPI_GETWORKAREA = 0x0030;
inline constexpr UINT SPI_SETSIPINFO = 224;  // also the wParam of WM_SETTINGCHANGE after a change
inline constexpr UINT SPI_GETSIPINFO = 225;

// SPI_GETWORKAREA fills a RECT (the screen below the navigation bar, the
// whole desktop screen);
// SPI_GETSIPINFO fills a SIPINFO; SPI_SETSIPINFO raises or lowers the panel
// by the SIPF_ON flag of the SIPINFO given. FALSE for other actions.
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT win_ini);
BOOL SHSipInfo(UINT action, UINT param, void* data, UINT win_ini);
BOOL SipGetInfo(SIPINFO* info);
// Raises (SIPF_ON) or lowers (SIPF_OFF) the input panel. A change sends
// WM_SETTINGCHANGE(SPI_SETSIPINFO) to every top-level window.
BOOL SipShowIM(DWORD flags);

enum SIPSTATE { SIP_UP = 0, SIP_DOWN = 1, SIP_FORCEDOWN = 2, SIP_UNCHANGED = 3, SIP_INPUTDIALOG = 4 };
// A window's wish for the panel: SIP_UP raises it, SIP_DOWN and
// SIP_FORCEDOWN lower it.
BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

// ---- full-screen dialogs ------------------------------------------------------------
inline constexpr DWORD SHIDIM_FLAGS = 0x0001;
inline constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
inline constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
inline constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
inline constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;

struct SHINITDLGINFO {
  DWORD dwMask = SHIDIM_FLAGS;
  HWND hDlg = 0;
  DWORD dwFlags = 0;
};

// Makes a dialog a full-screen dialog: SHIDIF_SIZEDLGFULLSCREEN sizes it to
// the screen between the navigation bar and the menu bar
// (SHIDIF_FULLSCREENNOMENUBAR: to the screen's bottom), SHIDIF_SIZEDLG to
// the visible desktop above the input panel; SHIDIF_DONEBUTTON shows the OK
// button in the navigation bar while the dialog is in front (a tap sends
// the dialog WM_COMMAND IDOK); SHIDIF_SIPDOWN lowers the input panel;
// SHIDIF_EMPTYMENU gives the dialog an empty menu bar.
BOOL SHInitDialog(SHINITDLGINFO* info);

struct SHACTIVATEINFO {
  DWORD cbSize = sizeof(SHACTIVATEINFO);
  HWND hwndLastFocus = 0;
  UINT fSipUp = 0;
  UINT fSipOnDeactivation = 0;
  UINT fActive = 0;
  UINT fReserved = 0;
};
// Resizes a full-screen dialog (or a window sized to the visible desktop)
// when the input panel moved. Returns TRUE when it handled the change.
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wparam, LPARAM lparam, SHACTIVATEINFO* info);
BOOL SHHandleWMActivate(HWND hwnd, WPARAM wparam, LPARAM lparam, SHACTIVATEINFO* info, DWORD flags);

inline constexpr DWORD SHDB_SHOW = 0x0001;
inline constexpr DWORD SHDB_HIDE = 0x0002;
// Shows or hides the title-bar OK for a window.
BOOL SHDoneButton(HWND hwnd, DWORD state);

// ---- menu bars ----------------------------------------------------------------------
inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
inline constexpr DWORD SHCMBF_COLORBK = 0x0008;
inline constexpr DWORD SHCMBF_HMENU = 0x0010;

struct SHMENUBARINFO {
  DWORD cbSize = sizeof(SHMENUBARINFO);
  HWND hwndParent = 0;
  DWORD dwFlags = 0;
  UINT nToolBarId = 0;     // the menu-bar definition (resources.h)
  HINSTANCE hInstRes = 0;  // module of the definition and the bitmap
  int nBmpId = 0;          // toolbar bitmap: cBmpImages equally wide images
  int cBmpImages = 0;
  HWND hwndMB = 0;  // out: the menu bar
  COLORREF clrBk = 0;
};

inline constexpr const char16_t* WC_MENUBAR = u"menu_worker";

// Creates the menu bar of a window from a menu-bar definition (or an empty
// one with SHCMBF_EMPTYBAR) along the bottom of the screen. It shows while
// its window shows, belongs to it and is destroyed with it. Taps send the
// window WM_COMMAND; text buttons open their drop-down (the window gets
// WM_INITMENUPOPUP first); the shared New button sends IDM_SHAREDNEW, and
// its arrow offers the New menu to the window (WM_NOTIFY NMN_GETAPPREGKEY
// with the menu) before showing it. FALSE when the window or the definition
// is missing.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// The menu bar of a window, 0 when it has none.
HWND SHFindMenuBar(HWND hwnd);

inline constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;  // lParam: button command -> its drop-down HMENU
inline constexpr UINT SHCMBM_GETMENU = WM_USER + 402;     // the bar's menu (0 when none)

inline constexpr UINT IDM_SHAREDNEW = 10;
inline constexpr UINT IDM_SHAREDNEWDEFAULT = 11;

// The New menu notifications (WM_NOTIFY to the menu bar's window).
inline constexpr UINT NMN_GETAPPREGKEY = 1101;
inline constexpr UINT NMN_NEWMENUDESTROY = 1102;
inline constexpr UINT NMN_INVOKECOMMAND = 1103;
struct NMNEWMENU {
  NMHDR hdr;
  WCHAR szReg[80] = {};
  HMENU hMenu = 0;  // the New menu: the window may append items
  GUID clsid{};
};

// ---- tap and hold -------------------------------------------------------------------
inline constexpr UINT GN_CONTEXTMENU = 1000;
inline constexpr UINT NM_RECOGNIZEGESTURE = static_cast<UINT>(NM_FIRST - 16);

// The tap-and-hold notification: WM_NOTIFY with code GN_CONTEXTMENU; the
// point is in screen coordinates.
struct NMRGINFO {
  NMHDR hdr;
  POINT ptAction;
  DWORD dwItemSpec = 0;
};

inline constexpr DWORD SHRG_RETURNCMD = 0x0001;
inline constexpr DWORD SHRG_NOTIFYPARENT = 0x0002;
inline constexpr DWORD SHRG_LONGDELAY = 0x0008;

struct SHRGINFO {
  DWORD cbSize = sizeof(SHRGINFO);
  HWND hwndClient = 0;
  POINT ptDown;  // client coordinates of hwndClient
  DWORD dwFlags = 0;
};

// Called while handling a tap (WM_LBUTTONDOWN): waits for the press to end.
// When it is held, returns GN_CONTEXTMENU with SHRG_RETURNCMD, otherwise
// sends the tap-and-hold notification to hwndClient (its parent with
// SHRG_NOTIFYPARENT) and returns GN_CONTEXTMENU. A press released before
// that returns 0 (the release is then delivered as usual).
//
// Without a call to SHRecognizeGesture a held press still raises the
// notification: it goes to the parent of the pressed window (or the window
// itself when it is top-level).
DWORD SHRecognizeGesture(SHRGINFO* info);
