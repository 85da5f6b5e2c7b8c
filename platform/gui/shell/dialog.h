// Dialogs: windows built from a template of controls, run modally (a
// nested message loop that returns the value given to EndDialog) or
// modeless, with the dialog manager's keyboard handling.
//
// A dialog procedure returns TRUE for a message it handled (its result,
// where the message has one, goes in DWLP_MSGRESULT) and FALSE to leave the
// message to the dialog manager.
//
// Re-entrancy: a modal run dispatches every message of the thread,
// including posted messages of other windows and timers, and can itself
// open further dialogs. A WM_QUIT taken by a modal run ends it and is
// posted again, so the outer loop ends too.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/messages.h"

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;

// One control of a dialog template. Coordinates are dialog units.
struct DialogItemTemplate {
  std::u16string class_name;  // "BUTTON", "STATIC", "CAPEDIT", ... or a registered class
  std::u16string text;
  int id = 0;
  DWORD style = 0;  // WS_CHILD is added
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// A dialog template built in code (or registered as a resource). Without
// DS_ABSALIGN the position is relative to the owner's client area;
// DS_CENTER centres the dialog instead: on the handheld in the area below
// the navigation bar, on the desktop over its owner (or the screen), kept
// on the screen. On the handheld the size is the window's; on the desktop
// it is the client area's, and the frame and caption (with the "?" button
// for WS_EX_CONTEXTHELP, a close button for WS_SYSMENU) go around it.
// Units are the font's dialog units: a quarter of its average character
// width across, an eighth of its height down.
struct DialogTemplate {
  DWORD style = 0x80000000 | 0x00C00000;  // WS_POPUP | WS_CAPTION
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::u16string title;
  std::u16string font_face = u"Tahoma";
  int font_points = 8;
  std::vector<DialogItemTemplate> items;
};

// The dialog window class.
inline constexpr const char16_t* WC_DIALOG = u"Dialog";

// Runs the dialog modally: the owner (its top-level window) is disabled
// while it runs and enabled again before the dialog is destroyed. Returns
// the EndDialog value, or -1 when the dialog could not be created. init is
// passed as lParam of WM_INITDIALOG.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM init);
// As above with a template registered as a resource (resources.h).
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init);
// Creates a modeless dialog; it shows itself when its template has
// WS_VISIBLE. The caller destroys it with DestroyWindow. 0 on failure.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM init);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init);

// Ends a modal dialog with the result (the modal run returns it); a
// modeless dialog is hidden. FALSE for a window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Gives the dialog manager's keyboard handling a chance at msg (Tab and the
// arrows move the focus, Enter presses the default button, Escape sends
// IDCANCEL). Dispatches the message when it belongs to the dialog; returns
// TRUE then, FALSE when the message is for another window.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

// Dialog items by identifier. Each fails (0 / FALSE) when there is no
// item with that id.
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int buffer_chars);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button `check_id` and unchecks the other buttons with ids in
// [first_id, last_id].
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
// The next (or previous) control with WS_TABSTOP that is visible and
// enabled, wrapping around; `control` 0 starts at the beginning.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control in the same WS_GROUP group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Dialog units to pixels for this dialog (its font's base units).
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system dialog font: low word horizontal, high word
// vertical (pixels per 4 and per 8 dialog units).
LONG GetDialogBaseUnits();
