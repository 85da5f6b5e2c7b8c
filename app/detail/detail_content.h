// What the detail view shows of an entry: the texts of its header lines,
// the numbers of its two icons and its note stream, taken from the fields
// DbJournal::Read gave.
#pragma once

#include <string>
#include <vector>

#include "app/editing/entry_fields.h"
#include "platform/base/win_types.h"

namespace detail_content {

// Shown when the entry has no subject.
inline constexpr const WCHAR* kNoSubject = u"No Subject";
// The date picture of the date and time line (then " - " and the time).
inline constexpr const WCHAR* kDatePicture = u"ddd, MMM d yyyy gg";

struct HeaderContent {
  std::u16string date_line;
  std::u16string subject = kNoSubject;
  std::u16string type;
  std::u16string duration;
  // Empty: the line is not shown.
  std::u16string company;
  std::u16string contacts;    // file-as names joined by "; "
  std::u16string categories;  // names joined by ", "
  // Image numbers in the icon strips; an unset value shows its pick list's
  // default, as the editor does.
  int priority = 1;
  int sensitivity = 0;
  // The note's rich stream as stored (empty: no note).
  std::vector<BYTE> note;
};

// The content of the entry `fields` holds (after EntryFields::Read).
HeaderContent Of(EntryFields& fields);

// "ddd, MMM d yyyy gg - time" for a local date and time.
std::u16string DateLine(const FILETIME& when);

}  // namespace detail_content
