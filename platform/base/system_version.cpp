/*
 * Answers version queries with fixed values naming the CE platform, refusing any structure whose
 * size field differs from this OSVERSIONINFOW.
 */
#include "platform/base/system_version.h"

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwMajorVersion = 4;
  info->dwMinorVersion = 20;
  info->dwBuildNumber = 1081;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  info->szCSDVersion[0] = 0;
  return TRUE;
}
