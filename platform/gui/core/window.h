// Windows: classes, creation and destruction, visibility, placement, texts,
// window values and the relations between windows.
//
// A window belongs to the thread that created it; calls that change a
// window (destroy, move, show, set values) are made on that thread. A
// handle of a window that is gone looks up as nothing: queries return 0 or
// FALSE and set ERROR_INVALID_WINDOW_HANDLE.
//
// Siblings are kept in creation order, which is also the dialog tab order;
// a later sibling is drawn over an earlier one where they overlap.
#pragma once

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;

// Extended styles.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;  // desktop: a "?" caption button
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_NOANIMATION = 0x04000000;
inline constexpr DWORD WS_EX_NODRAG = 0x40000000;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

struct WNDCLASSW {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  HANDLE hCursor = 0;
  HBRUSH hbrBackground = 0;  // a brush handle (a stock or system-colour brush), or 0 for no erase
  LPCWSTR lpszMenuName = nullptr;
  LPCWSTR lpszClassName = nullptr;
};

// The record WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTW {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = 0;
  HMENU hMenu = 0;
  HWND hwndParent = 0;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCWSTR lpszName = nullptr;
  LPCWSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// Registers a window class for this process. Class names compare without
// regard to case. Returns the class atom, or 0 with
// ERROR_CLASS_ALREADY_EXISTS when the name is taken and
// ERROR_INVALID_PARAMETER for a missing name or procedure. The name is
// copied.
ATOM RegisterClassW(const WNDCLASSW* wc);
// FALSE when the class does not exist or windows of it still exist.
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR class_name, WNDCLASSW* out);
// Copies the window's class name; returns its length, 0 for a dead window.
int GetClassNameW(HWND hwnd, LPWSTR buffer, int buffer_chars);

// Creates a window. WS_CHILD windows need a live parent of this process;
// the menu argument is then the control id. Other windows take the parent
// argument as their owner. Sends WM_NCCREATE (FALSE aborts), WM_CREATE
// (-1 aborts; the window is then destroyed with WM_DESTROY and
// WM_NCDESTROY), then WM_SIZE and WM_MOVE; WS_VISIBLE shows the window.
// Top-level windows are registered on the window bus so that other
// processes can find them. Returns the handle or 0 (last error set:
// ERROR_CLASS_DOES_NOT_EXIST, ERROR_INVALID_WINDOW_HANDLE for a bad parent,
// ERROR_NOT_ENOUGH_MEMORY when the table is full, ERROR_CANCELLED when the
// window refused creation).
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowW(LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, class_name, window_name, style, x, y, width, height, parent, menu, instance, param);
}

// Destroys the window, the windows it owns and its children: the window
// gets WM_DESTROY, then each child is destroyed the same way, then the
// window gets WM_NCDESTROY. Its timers end, focus and capture inside it are
// released, and its handle becomes dead. FALSE for a dead window or one of
// another thread.
BOOL DestroyWindow(HWND hwnd);

// TRUE while the handle names a live window (of this process, or a
// registered top-level window of a running process on the device root).
BOOL IsWindow(HWND hwnd);
// TRUE when the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
// Shows or hides; returns TRUE when the window was visible before.
// Showing a top-level window (other than with SW_SHOWNA/NOACTIVATE)
// activates it.
BOOL ShowWindow(HWND hwnd, int cmd);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFFFFFF;
inline constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFE;

// Places the window (x, y in the parent's client coordinates, screen
// coordinates for top-level windows). Sends WM_WINDOWPOSCHANGED, then
// WM_MOVE and WM_SIZE when those changed. FALSE for a dead window.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

struct WINDOWPOS {
  HWND hwnd = 0;
  HWND hwndInsertAfter = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// Window rectangle in screen coordinates; client rectangle at (0, 0).
BOOL GetWindowRect(HWND hwnd, RECT* out);
BOOL GetClientRect(HWND hwnd, RECT* out);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Converts points between two windows' client coordinates (0 = screen).
// Returns the offset (low word x, high word y), 0 on failure.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible window under a screen point (disabled children
// included), 0 for none.
HWND WindowFromPoint(POINT screen_point);
// The child of `parent` under a point in the parent's client
// coordinates; the parent itself when no child is there; 0 outside.
HWND ChildWindowFromPoint(HWND parent, POINT client_point);

// Texts. SetWindowTextW sends WM_SETTEXT; GetWindowTextW sends WM_GETTEXT
// for windows of this process and reads the registration of another
// process's window. buffer receives at most buffer_chars - 1 characters and
// a NUL; the result is the number copied (0 for a dead window).
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int buffer_chars);
int GetWindowTextLengthW(HWND hwnd);

// Window values by index.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWLP_WNDPROC = GWL_WNDPROC;
inline constexpr int GWLP_HINSTANCE = GWL_HINSTANCE;
inline constexpr int GWLP_ID = GWL_ID;
inline constexpr int GWLP_USERDATA = GWL_USERDATA;
// Dialog values (dialog windows only). The 32-bit and pointer-sized forms
// name the same values.
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;

// Non-negative indexes address the class's extra window bytes (4 bytes for
// the LONG forms, 8 for the pointer forms). The set calls return the
// previous value. A procedure or pointer does not fit a LONG on this host:
// GWL_WNDPROC through the LONG forms fails with ERROR_INVALID_INDEX; use
// the pointer forms. Failure returns 0 with the last error set.
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Relations. GetParent gives the parent of a child window and the owner of
// a top-level one.
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
// Sibling order is creation order (the first child is GW_CHILD); for
// top-level windows, GW_HWNDFIRST is the topmost.
HWND GetWindow(HWND hwnd, UINT cmd);
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
HWND GetAncestor(HWND hwnd, UINT flags);
// The child (at any depth) with the control id, 0 when none.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
// Calls proc for every descendant in order until it returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam);

// A top-level window by class and title (either may be null to match any),
// in this process first, then in the other processes registered on the
// device root. Class and title compare exactly, the class without regard to
// case. 0 when none.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name);
// The process id that owns the window, 0 for a dead handle.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);

// Screen and system measures.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;  // the desktop dialog frame (0 on the handheld)
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXSIZE = 30;  // a caption button
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);
// Grows a client rectangle to the window rectangle that holds it: the
// frame (border, and on the desktop screen the dialog frame and caption)
// that windows of these styles get. `menu` must be FALSE: windows have no
// menu row here.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
