// What the basic controls share: their state object kept in the first
// extra window bytes, their font, colours from the parent, and
// notifications. Private to platform/gui.
#pragma once

#include <string>

#include "platform/gui/controls/controls.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_services.h"  // passing taps, popups that close on a tap elsewhere

namespace gui_internal {

// Every control class reserves this many extra bytes; the state pointer
// sits at offset 0.
inline constexpr int kControlExtraBytes = sizeof(void*);

template <typename T>
T* ControlState(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}
template <typename T>
void SetControlState(HWND hwnd, T* state) {
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}

// The life of a control's state: `make()` builds it at WM_NCCREATE and it is
// deleted at WM_NCDESTROY. Returns true for those two messages, with the
// message's result in *result; false for every other message.
template <typename T, typename Make>
bool ControlStateLifetime(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result, Make make) {
  if (msg == WM_NCCREATE) {
    SetControlState<T>(hwnd, make());
    *result = DefWindowProcW(hwnd, msg, wparam, lparam);
    return true;
  }
  if (msg == WM_NCDESTROY) {
    delete ControlState<T>(hwnd);
    SetControlState<T>(hwnd, nullptr);
    *result = 0;
    return true;
  }
  return false;
}
template <typename T>
bool ControlStateLifetime(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  return ControlStateLifetime<T>(hwnd, msg, wparam, lparam, result, [] { return new T(); });
}

// The font a control draws with: the one WM_SETFONT gave it, else the
// system's control font.
HFONT ControlFont(HFONT chosen);
// The height of a line of text in that font (at least 1).
int ControlFontHeight(HFONT chosen);
// Asks the parent for the control's colours (WM_CTLCOLOR*), setting the
// DC's text and background colours; returns the brush for the background.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT ctlcolor_message);
// WM_COMMAND to the parent with the control's id and the code.
void NotifyCommand(HWND hwnd, UINT code);
// The control's text (its window text).
std::u16string WindowText(HWND hwnd);
// The basic controls' window procedures (registered as system classes).
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT ComboDropDownProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The list box inside a combo box's drop-down: it reports a finished tap
// on an item to its parent with this notification code.
inline constexpr UINT kListBoxPicked = 0x7F00;
inline constexpr DWORD kListBoxComboStyle = 0x8000;  // LBS_ bit the list box keeps for this use

}  // namespace gui_internal
