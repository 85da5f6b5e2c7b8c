// How the device library reaches the running journal application: its main
// window, found by class and title, and the messages it accepts.
#pragma once

#include "platform/base/win_types.h"

namespace journal_window {
inline constexpr const char16_t* kClassName = u"JCLASS";
inline constexpr const char16_t* kTitle = u"Orvan Journal";
// Where the application is installed on the device.
inline constexpr const char16_t* kProgramPath = u"\\Program Files\\Orvan Journal\\Journal.exe";
// wParam 2 at the end of a synchronization; lParam the engine's parameter.
inline constexpr UINT WM_JOURNAL_SYNCSTATE = 0x0465;
// wParam: low word the PIM item kind, high word the number of items;
// lParam: the first item's oid.
inline constexpr UINT WM_JOURNAL_PIMITEM = 0x0466;
}  // namespace journal_window
