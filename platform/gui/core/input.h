// Keyboard focus, mouse capture, enabling and the foreground window.
//
// Input from the screen (taps, held presses, typing) is delivered by the
// calling thread's message loop: taps go to the window under the point
// (or the capture window), typing goes to the focus window. Disabled
// windows receive no input: a tap on a disabled child goes to its parent,
// a tap on a disabled top-level window is dropped, and keys for a
// disabled focus window are dropped.
#pragma once

#include "platform/gui/core/gui_types.h"

// Enables or disables the window (WM_ENABLE). Disabling the focus window
// removes the focus; disabling the capture window releases the capture.
// Returns TRUE when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Gives the keyboard focus to the window: the old focus gets WM_KILLFOCUS
// (wParam = new), the new one WM_SETFOCUS (wParam = old). Its top-level
// window becomes the active one. hwnd 0 removes the focus. Returns the
// previous focus, 0 on failure (a dead, disabled or hidden window, or one
// of another thread).
HWND SetFocus(HWND hwnd);
// The calling thread's focus window, 0 when none.
HWND GetFocus();

// The longest time in milliseconds between the two taps of a double tap
// (windows of a CS_DBLCLKS class get WM_LBUTTONDBLCLK for the second).
UINT GetDoubleClickTime();

// All taps go to the capture window until it is released. The window that
// loses the capture gets WM_CAPTURECHANGED. Returns the previous capture.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The active top-level window of the calling thread; activation sends
// WM_ACTIVATE to the window losing it and to the window gaining it.
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);

// The window in front of the screen. A top-level window of this process is
// raised and activated; a window of another process on the device root is
// asked over the window bus to come forward. FALSE for a dead window.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Virtual key codes.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;

// Whether a key is down (high bit set in the result); the shift and
// control keys are tracked from the input the loop delivered.
SHORT GetKeyState(int virtual_key);
