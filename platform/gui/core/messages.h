// Messages: their numbers, the per-thread queue and the calls that move
// messages between windows.
//
// Every thread that creates a window gets its own queue. Sent messages run
// the receiver's window procedure before the call returns; posted messages
// wait in the receiver thread's queue until its loop takes them. Messages to
// a window of another process on the same device root travel over the
// window bus (see BUS_FORMAT.md); only their scalar parameters cross.
#pragma once

#include "platform/gui/core/gui_types.h"

// Message numbers (the handheld's values).
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_WININICHANGE = WM_SETTINGCHANGE;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE states (low word of wParam).
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0;

// Mouse key state carried in wParam of the button messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;

// Where a point lies on a window (WM_NCHITTEST's answer, wParam of the
// WM_NC* mouse messages, which carry the screen point in lParam). Only
// desktop windows have caption parts.
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;
inline constexpr LRESULT HTHELP = 21;

// WM_SYSCOMMAND commands (wParam). SC_CONTEXTHELP enters help mode: the
// next tap on the window sends WM_HELP to the window under it (Escape or a
// tap elsewhere leaves help mode without one).
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_CONTEXTHELP = 0xF180;

// What WM_HELP carries in lParam (valid for the duration of the send). A
// control's default handling passes WM_HELP on to its parent, so a dialog
// hears of help asked for any of its controls.
inline constexpr int HELPINFO_WINDOW = 1;
struct HELPINFO {
  UINT cbSize = sizeof(HELPINFO);
  int iContextType = HELPINFO_WINDOW;
  int iCtrlId = 0;          // the control id of the window help is asked for
  HANDLE hItemHandle = 0;   // that window
  DWORD_PTR dwContextId = 0;
  POINT MousePos{};         // screen point of the tap
};

// Notification header carried by WM_NOTIFY (lParam points at it; the
// sender owns the memory for the duration of the send).
struct NMHDR {
  HWND hwndFrom = 0;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// Generic notification codes.
inline constexpr UINT NM_FIRST = 0;
inline constexpr UINT NM_CLICK = static_cast<UINT>(NM_FIRST - 2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(NM_FIRST - 3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(NM_FIRST - 4);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(NM_FIRST - 7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(NM_FIRST - 8);

// Broadcast target for SendMessageW / PostMessageW: every top-level window
// of this process.
inline constexpr HWND HWND_BROADCAST = 0xFFFF;

// Sends the message to the window's procedure and returns its result.
// Same thread: the procedure runs now. Another thread of this process: the
// call blocks until the owner thread runs it (the caller keeps serving
// messages sent to its own thread meanwhile). Another process: the message
// is posted (no synchronous call crosses processes) and 0 is returned.
// Returns 0 with ERROR_INVALID_WINDOW_HANDLE for a handle that is not a
// window.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Puts the message at the end of the owner thread's queue and returns at
// once; TRUE on success, FALSE for a dead window or an unreachable process.
// hwnd 0 posts to the calling thread's own queue (taken by GetMessageW with
// a null window). Pointer parameters are not followed: to another process
// only the numeric values travel.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Asks the calling thread's loop to end: GetMessageW returns 0 with a
// WM_QUIT message carrying exit_code once the posted messages before it
// have been taken.
void PostQuitMessage(int exit_code);

// Waits for the next message of the calling thread (any window when hwnd
// is 0, and messages posted with a null window) within [min, max] (both 0:
// all). Returns 0 for WM_QUIT, -1 for a bad window filter, non-zero
// otherwise. Order: messages sent from other threads are run first, then
// posted messages, the quit request, input, painting and timers.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max);

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
// As GetMessageW without waiting: FALSE when nothing is there.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);

// Turns key presses into character messages (posted to the same window).
BOOL TranslateMessage(const MSG* msg);
// Runs the message's window procedure (or a timer's callback) and returns
// its result; 0 when the window is gone.
LRESULT DispatchMessageW(const MSG* msg);

// Calls a window procedure as the system would.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// The default handling of every message a window procedure does not handle.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The time of the last message taken and the system tick count in ms
// (the window system's clock, which tests may advance).
DWORD GetMessageTime();
DWORD GetTickCount();

// Blocks until something is waiting for the calling thread's loop.
BOOL WaitMessage();

// Timers. A timer belongs to the thread that owns the window (or the
// calling thread for hwnd 0); WM_TIMER is produced by that thread's loop
// when the period has passed and nothing else is waiting. With a callback,
// DispatchMessageW calls it instead of the window procedure.
// Returns the timer id (a fresh id when hwnd is 0), 0 on failure (dead
// window or a window of another thread). Setting an existing (hwnd, id)
// restarts it with the new period.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
// FALSE when no such timer exists.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Helpers for the common WM_COMMAND / WM_NOTIFY plumbing.
inline WPARAM MakeCommandWParam(UINT id, UINT code) { return MAKEWPARAM(static_cast<int>(id), static_cast<int>(code)); }
// Sends WM_COMMAND(code, id of `from`, from) to the parent of `from`.
LRESULT NotifyParentCommand(HWND from, UINT code);
// Fills hdr (hwndFrom, idFrom, code) and sends WM_NOTIFY to the parent of
// `from`. REQUIRES: hdr points at the start of the notification record.
LRESULT NotifyParent(HWND from, UINT code, NMHDR* hdr);

// The dialog manager's messages that every window may answer: the default
// button, moving the focus, and WM_GETDLGCODE (which keys a control keeps
// for itself).
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;

inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;
