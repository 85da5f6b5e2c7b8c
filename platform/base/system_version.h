// The version of the emulated handheld's operating system, as programs
// read it to show it (the device this system stands in for ran 4.20).
#pragma once

#include "platform/base/win_types.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  WCHAR szCSDVersion[128] = {};
};

inline constexpr DWORD VER_PLATFORM_WIN32_CE = 3;

// Fills the version; FALSE when the structure's size field is wrong.
BOOL GetVersionExW(OSVERSIONINFOW* info);
