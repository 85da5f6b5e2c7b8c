// The text an entry's field is exported as, the same in both file formats:
//   Date          the short date of the entry's date-time
//   Time          the time of day without seconds
//   Subject, Company   the stored text
//   Priority, Sensitivity, Type   the pick-list name of the stored index;
//                 empty when the index is unset (-1) or outside the list
//   Duration      the duration text ("1 hour 30 min")
//   Categories    the category names joined by ", "
//   Contacts      the contacts' file-as names joined by "; "
//   Body          the note's plain text, read from its stored stream as the
//                 note control shows it (the same reader Find uses)
// An entry without a date (the property absent, read as 0) gives empty Date
// and Time values rather than a day in 1601.
#pragma once

#include <string>

#include "store/db_jitem.h"

namespace export_values {

// Replaces *out with the field's export text.
void ValueText(DbJItem& field, std::u16string* out);

}  // namespace export_values
