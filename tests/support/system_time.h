// A calendar time for tests, written as one call.
#pragma once

#include "platform/base/filetime.h"

namespace testing_support {

// Value-initialisation zeroes every field, so any field not set here, such as the day of the week,
// stays zero. The values are cast to WORD without range checks.
inline SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                 int milliseconds = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(milliseconds);
  return st;
}

}  // namespace testing_support
