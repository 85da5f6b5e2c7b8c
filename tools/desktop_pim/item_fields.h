// How desktop-pim shows, reads and converts the desktop PIM's fields:
// dates and names on the command line, and journal items as the store keeps
// them versus the iCalendar mapping's items.
#pragma once

#include <string>
#include <vector>

#include "platform/base/filetime.h"
#include "platform/outlook/store/pim_store.h"
#include "tools/desktop_pim/ical_journal.h"

namespace desktop_pim {

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a 'T' may
// stand for the blank) as an automation date; false for anything else,
// including days and times that do not exist.
bool ParseDateText(const std::string& text, double* date);
// "YYYY-MM-DD HH:MM", with ":SS" when the seconds are not zero; "" for a
// date that cannot be shown.
std::string DateText(double date);

// Whole minutes from 0 to 2^31 - 1.
bool ParseMinutes(const std::string& text, int* minutes);

// "low", "normal", "high" (or 0-2); "normal", "personal", "private",
// "confidential" (or 0-3). Letter case is ignored. False for other texts.
bool ParseImportance(const std::string& text, int* importance);
bool ParseSensitivity(const std::string& text, int* sensitivity);
const char* ImportanceName(int importance);    // "?" for an unknown value
const char* SensitivityName(int sensitivity);  // "?" for an unknown value

// The names of a Categories text: split at each comma, blanks around a
// name dropped, empty names left out.
std::vector<std::string> SplitCategories(const std::string& text);
std::string JoinCategories(const std::vector<std::string>& names);  // ", "

// Sets End from Start and Duration, as the desktop PIM keeps them.
void SetEndFromDuration(outlook::JournalItem* item);

// The FileAs of each linked contact; a link whose contact cannot be read
// is left out.
std::vector<std::string> LinkedFileAs(outlook::PimStore& store, const outlook::JournalItem& item);
// The EntryID of the first contact of the Contacts folder whose FileAs is
// `file_as` (exact match first, then ignoring letter case); empty when
// there is none.
std::u16string FindContact(outlook::PimStore& store, const std::string& file_as);

// A store item as an iCalendar item: its EntryID becomes the UID.
ical::JournalItem ToIcal(outlook::PimStore& store, const outlook::JournalItem& item);
// An iCalendar item as a new store item (not saved). Contacts are looked up
// by FileAs; the names that match no contact are put in *missing. An item
// without a start starts now.
outlook::JournalItem FromIcal(outlook::PimStore& store, const ical::JournalItem& item,
                              std::vector<std::string>* missing);

}  // namespace desktop_pim
