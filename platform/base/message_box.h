// Message boxes: the one call through which every layer reports to the user.
//
// A process with a display shows the box as a modal window (the window
// system installs that presenter). Without one, a responder installed by a
// test sees the box and chooses the button; with neither, the box is written
// to standard error and its default button is taken.
#pragma once

#include <functional>
#include <string>

#include "platform/base/win_types.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows the box and returns the pressed button (IDOK, IDYES, ...).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags);

// The button a box takes by default: the one its MB_DEFBUTTONn flag names.
int DefaultButtonOf(UINT flags);

struct MessageBoxRequest {
  HWND owner = 0;
  std::u16string text;
  std::u16string caption;
  UINT flags = 0;
};
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installed by the window system when it has a display; returns the previous.
MessageBoxHandler SetMessageBoxPresenter(MessageBoxHandler presenter);

namespace Testing {
// A test's responder takes precedence over any presenter; pass an empty
// function to remove it. Returns the previous responder.
MessageBoxHandler SetMessageBoxResponder(MessageBoxHandler responder);
}  // namespace Testing
