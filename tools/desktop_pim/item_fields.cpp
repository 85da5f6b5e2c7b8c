/*
 * Converts the desktop PIM's field values between command-line text, the store's journal items and
 * the iCalendar mapping's items. Small helpers (Digits, Expect) scan a text through a shared
 * position that moves only when a piece is read, and the public parsers are built from them. Dates
 * are handled as automation dates, doubles that count days. ToIcal and FromIcal are the two
 * directions of the item conversion, and both call back into the PimStore: ToIcal reads each
 * linked contact's FileAs, and FromIcal looks contacts up by FileAs in the Contacts folder.
 */
#include "tools/desktop_pim/item_fields.h"

#include <cctype>
#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"

namespace desktop_pim {
namespace {

// Lowers ASCII letters byte by byte. The cast to unsigned char keeps UTF-8 bytes above 0x7F, which
// are negative where char is signed, inside the range tolower accepts.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads exactly `count` digits at *pos.
bool Digits(const std::string& text, std::size_t* pos, int count, int* value) {
  // If too few characters remain or a non-digit appears, this fails without moving *pos; *value
  // may then hold a partial number.
  if (text.size() < *pos + count) return false;
  *value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[*pos + i];
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  *pos += count;
  return true;
}

bool Expect(const std::string& text, std::size_t* pos, char c) {
  if (*pos >= text.size() || text[*pos] != c) return false;
  ++*pos;
  return true;
}

// A text matches entry i by its name, ignoring case, or by the decimal index itself. So "HIGH" and
// "2" both give kImportanceHigh (2), while "02" matches nothing because to_string(2) is "2".
bool ParseNamed(const std::string& text, const char* const* names, int count, int* value) {
  const std::string lower = Lower(text);
  for (int i = 0; i < count; ++i) {
    if (lower == names[i] || lower == std::to_string(i)) {
      *value = i;
      return true;
    }
  }
  return false;
}

const char* const kImportanceNames[] = {"low", "normal", "high"};
const char* const kSensitivityNames[] = {"normal", "personal", "private", "confidential"};

}  // namespace

bool ParseDateText(const std::string& text, double* date) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, &pos, 4, &year) || !Expect(text, &pos, '-') || !Digits(text, &pos, 2, &month) ||
      !Expect(text, &pos, '-') || !Digits(text, &pos, 2, &day))
    return false;
  // Anything after the date must be a time. A bare date leaves hour, minute and second at 0 and so
  // means midnight.
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    if (!Digits(text, &pos, 2, &hour) || !Expect(text, &pos, ':') || !Digits(text, &pos, 2, &minute)) return false;
    // Seconds are optional. Once the minutes are read, any text left must be ":SS".
    if (pos < text.size() && (!Expect(text, &pos, ':') || !Digits(text, &pos, 2, &second))) return false;
    // Only the seconds are range-checked here. Month, day, hour and minute are left to the
    // conversion below, so a 30 February passes the digit checks and fails there.
    if (pos != text.size() || second > 59) return false;
  }
  SYSTEMTIME st{};
  st.wYear = WORD(year);
  st.wMonth = WORD(month);
  st.wDay = WORD(day);
  st.wHour = WORD(hour);
  st.wMinute = WORD(minute);
  st.wSecond = WORD(second);
  // The FILETIME is thrown away; the call serves only as the validity check before the automation
  // date is made.
  FILETIME checked;
  return SystemTimeToFileTime(&st, &checked) && SystemTimeToVariantTime(&st, date);
}

std::string DateText(double date) {
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(date, &st)) return "";
  char text[48];
  // Seconds are written only when non-zero, so a whole-minute date prints as "YYYY-MM-DD HH:MM", a
  // form ParseDateText reads back.
  if (st.wSecond != 0)
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
  else
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  return text;
}

bool ParseMinutes(const std::string& text, int* minutes) {
  // At most 10 digits are accepted, and the sum is kept in a long long, so "2147483648" is refused
  // by the bound below rather than by wrapping around.
  if (text.empty() || text.size() > 10) return false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 0x7FFFFFFF) return false;
  *minutes = static_cast<int>(value);
  return true;
}

bool ParseImportance(const std::string& text, int* importance) {
  return ParseNamed(text, kImportanceNames, 3, importance);
}

bool ParseSensitivity(const std::string& text, int* sensitivity) {
  return ParseNamed(text, kSensitivityNames, 4, sensitivity);
}

const char* ImportanceName(int importance) {
  return importance >= 0 && importance < 3 ? kImportanceNames[importance] : "?";
}

const char* SensitivityName(int sensitivity) {
  return sensitivity >= 0 && sensitivity < 4 ? kSensitivityNames[sensitivity] : "?";
}

std::vector<std::string> SplitCategories(const std::string& text) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  // The loop also runs when pos equals the size, so the piece after the last comma is seen.
  // Example: " a, ,b " gives {"a", "b"}, because the middle piece trims to empty and is dropped.
  // An empty text gives no names.
  while (pos <= text.size()) {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    std::size_t begin = pos, end = comma;
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (begin < end) names.push_back(text.substr(begin, end - begin));
    pos = comma + 1;
  }
  return names;
}

// A name that contains a comma, or that begins or ends with blanks, does not survive a later
// SplitCategories unchanged.
std::string JoinCategories(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

void SetEndFromDuration(outlook::JournalItem* item) { item->end = item->start + item->duration / (24.0 * 60.0); }

std::vector<std::string> LinkedFileAs(outlook::PimStore& store, const outlook::JournalItem& item) {
  std::vector<std::string> names;
  // Links are EntryIDs. Each one is read back as a contact, so the result can be shorter than the
  // links.
  for (const std::u16string& id : item.links) {
    outlook::Contact contact;
    if (store.ReadContact(id, &contact) == outlook::StoreResult::kOk) names.push_back(WideToUtf8(contact.file_as));
  }
  return names;
}

std::u16string FindContact(outlook::PimStore& store, const std::string& file_as) {
  outlook::FolderInfo folder;
  std::vector<outlook::ItemRef> refs;
  if (store.GetDefaultFolder(outlook::FolderKind::kContacts, &folder) != outlook::StoreResult::kOk ||
      store.ListItems(folder.entry_id, &refs) != outlook::StoreResult::kOk)
    return u"";
  const std::u16string wanted = Utf8ToWide(file_as);
  std::u16string without_case;
  // The folder is scanned once. An exact FileAs returns at once, and the first case-insensitive
  // match is kept as a fallback, so a later exact match still wins. If the store fails, the result
  // is empty, just as when nothing matches.
  for (const outlook::ItemRef& ref : refs) {
    outlook::Contact contact;
    if (ref.item_class != outlook::ItemClass::kContact ||
        store.ReadContact(ref.entry_id, &contact) != outlook::StoreResult::kOk)
      continue;
    if (contact.file_as == wanted) return contact.entry_id;
    if (without_case.empty() && CompareWideNoCase(contact.file_as, wanted) == 0) without_case = contact.entry_id;
  }
  return without_case;
}

ical::JournalItem ToIcal(outlook::PimStore& store, const outlook::JournalItem& item) {
  ical::JournalItem out;
  out.uid = WideToUtf8(item.entry_id);
  out.subject = WideToUtf8(item.subject);
  out.body = WideToUtf8(item.body);
  out.categories = SplitCategories(WideToUtf8(item.categories));
  out.companies = WideToUtf8(item.companies);
  out.type = WideToUtf8(item.type);
  out.contacts = LinkedFileAs(store, item);
  out.importance = item.importance;
  out.sensitivity = item.sensitivity;
  SYSTEMTIME start;
  // A start that cannot be converted leaves out.start empty instead of holding a zero date.
  if (VariantTimeToSystemTime(item.start, &start)) out.start = start;
  out.duration_minutes = item.duration;
  return out;
}

outlook::JournalItem FromIcal(outlook::PimStore& store, const ical::JournalItem& item,
                              std::vector<std::string>* missing) {
  outlook::JournalItem out;
  out.subject = Utf8ToWide(item.subject);
  out.body = Utf8ToWide(item.body);
  out.categories = Utf8ToWide(JoinCategories(item.categories));
  out.companies = Utf8ToWide(item.companies);
  out.type = Utf8ToWide(item.type);
  out.importance = item.importance;
  out.sensitivity = item.sensitivity;
  // An item without a start takes the current local time. Milliseconds are cleared in both cases,
  // so the stored start is whole seconds.
  SYSTEMTIME start;
  if (item.start.has_value()) start = *item.start;
  else GetLocalTime(&start);
  start.wMilliseconds = 0;
  SystemTimeToVariantTime(&start, &out.start);
  out.duration = static_cast<std::int32_t>(item.duration_minutes);
  // This must come after start and duration are set, because End is computed from both.
  SetEndFromDuration(&out);
  for (const std::string& file_as : item.contacts) {
    const std::u16string id = FindContact(store, file_as);
    // Unmatched names do not fail the conversion; they go to *missing, and the item keeps only the
    // links that were found.
    if (id.empty()) missing->push_back(file_as);
    else out.links.push_back(id);
  }
  return out;
}

}  // namespace desktop_pim
