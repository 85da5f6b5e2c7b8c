// The calling thread's last error code, and the system's text for a code.
#pragma once

#include <string>

#include "platform/base/win_types.h"

DWORD GetLastError();
void SetLastError(DWORD code);

// The system's message text for an error code, without a trailing line end
// ("The system cannot find the file specified." for 2). Unknown codes give
// "Unknown error N.".
std::u16string SystemErrorText(DWORD code);
