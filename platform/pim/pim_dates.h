// Dates of appointments and tasks: automation dates (DATE) as the object
// model hands them out, FILETIME ticks as the databases keep them, and the
// "YYYY-MM-DD HH:MM" text of filters and of the device-pim program. All are
// local times without time-zone conversion.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/filetime.h"
#include "platform/com/bstr.h"

namespace pim {

// False for a date outside the years 1601 to 9999 (or not a number).
// Seconds are kept; parts of a second are rounded to the nearest second.
bool DateToTicks(DATE date, ULONGLONG* ticks);
// False for a tick count beyond year 9999.
bool TicksToDate(ULONGLONG ticks, DATE* date);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (blanks around
// it ignored; a 'T' may stand for the blank). False for anything else and
// for dates that do not exist (30 February, hour 24).
bool ParseDateTimeText(std::u16string_view text, SYSTEMTIME* time);
// "YYYY-MM-DD HH:MM" (":SS" added when the seconds are not 0).
std::u16string FormatDateTimeText(const SYSTEMTIME& time);

}  // namespace pim
