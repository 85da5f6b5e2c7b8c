// Journal items as iCalendar (RFC 5545) VJOURNAL components.
//
// Field by field:
//   subject      SUMMARY
//   body         DESCRIPTION (several DESCRIPTIONs are joined by a line break)
//   categories   CATEGORIES (one name per value; a comma inside a name is
//                escaped as "\,"; several CATEGORIES lines add up)
//   companies    X-ORVAN-COMPANIES
//   type         X-ORVAN-TYPE
//   contacts     X-ORVAN-CONTACT, one per linked contact, its FileAs
//   importance   PRIORITY: high 1, normal 5, low 9. Read back 1-4 as high,
//                5 and 0 (undefined) as normal, 6-9 as low.
//   sensitivity  CLASS: PUBLIC, X-PERSONAL, PRIVATE, CONFIDENTIAL. Any other
//                value reads as private, the reading RFC 5545 asks for.
//   start        DTSTART
//   duration     DURATION; when it is absent, DTEND - DTSTART
//   uid          UID
//
// Times. The desktop PIM keeps Start as local wall-clock time with no zone,
// so export writes DTSTART as a floating time (no "Z", no TZID) and it reads
// back unchanged on any machine. Import turns what other programs write
// into the local wall-clock time of this process's time zone (TZ):
//   floating time          taken as it is
//   UTC ("...Z")           converted to local time
//   TZID=...               converted through the file's VTIMEZONE of that id
//                          (or, without one, the system's zone of that name)
//                          to UTC, then to local time
//   all-day date           local midnight of that date; an all-day DTEND
//                          gives whole days of duration
// Durations are whole minutes (seconds are dropped), measured as elapsed
// time between the two instants.
//
// Texts are UTF-8. Line breaks in texts are CR LF on this side (as the
// desktop PIM keeps them) and LF in the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/filetime.h"

namespace ical {

// The desktop PIM's values for Importance and Sensitivity.
enum Importance { kImportanceLow = 0, kImportanceNormal = 1, kImportanceHigh = 2 };
enum Sensitivity { kSensitivityNormal = 0, kSensitivityPersonal = 1, kSensitivityPrivate = 2,
                   kSensitivityConfidential = 3 };

struct JournalItem {
  std::string subject;
  std::string body;
  std::vector<std::string> categories;
  std::string companies;
  std::string type;
  std::vector<std::string> contacts;  // FileAs of each linked contact
  int importance = kImportanceNormal;
  int sensitivity = kSensitivityNormal;
  std::optional<SYSTEMTIME> start;  // local time; wDayOfWeek is not used
  long duration_minutes = 0;
  std::string uid;  // written as UID; a new one is made for an empty uid
};

bool operator==(const JournalItem& a, const JournalItem& b);

// A whole iCalendar text (VERSION 2.0, CR LF line ends, long lines folded)
// holding one VJOURNAL per item, in order. Ask CanExport first: a start
// outside the years it takes would be written as a zero date.
std::string Export(const std::vector<JournalItem>& items);

// Whether Export can write every item; otherwise *error names the first
// one it cannot (a start outside the years 1601-3000).
bool CanExport(const std::vector<JournalItem>& items, std::string* error);

// Reads every VJOURNAL of an iCalendar text (one or several VCALENDARs, or
// a bare VJOURNAL); other components are ignored. All or nothing: on any
// fault returns false with a one-line message in *error naming the
// component ("journal 2: ...") and leaves *items empty.
// Faults: text that is not iCalendar, not UTF-8 or holds NUL bytes;
// components nested deeper than any calendar needs; a property libical
// cannot read; a date or time that does not exist (30 February, hour 24) or
// lies outside the years 1601-3000; a TZID that names no known zone; a
// negative duration or DTEND before DTSTART; PRIORITY outside 0-9.
bool Import(std::string_view text, std::vector<JournalItem>* items, std::string* error);

}  // namespace ical
