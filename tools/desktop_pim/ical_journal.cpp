/*
 * Converts journal items to and from iCalendar text with libical. Export builds one VJOURNAL per
 * item inside a new VCALENDAR and serialises it. Fields without a standard property go into
 * nonstandard X- properties, and personal sensitivity into a custom CLASS value. Import first
 * screens the raw text for NUL bytes, invalid UTF-8 and deep nesting, then parses it, gathers the
 * VJOURNAL components from whatever root the parser returns and reads each through JournalReader,
 * which turns times, durations, priority and class back into item fields. Export itself does not
 * check start years; CanExport reports the first item outside the range Import accepts.
 */
#include "tools/desktop_pim/ical_journal.h"

#include <libical/ical.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>

#include "tools/common/line_ends.h"
#include "tools/common/utf8_check.h"

namespace ical {
namespace {

// Names of the nonstandard properties that carry fields iCalendar has no place for. Import looks
// them up by the same names, so renaming one leaves files written before unread for that field.
constexpr const char* kTypeProperty = "X-ORVAN-TYPE";
constexpr const char* kCompaniesProperty = "X-ORVAN-COMPANIES";
constexpr const char* kContactProperty = "X-ORVAN-CONTACT";
constexpr const char* kPersonalClass = "X-PERSONAL";
// A calendar nests VCALENDAR > VTIMEZONE > STANDARD (and VALARM inside an
// event); anything much deeper is not a calendar, and libical frees and
// prints components recursively.
constexpr int kMaxNesting = 16;
// The years a date may fall in: the PIM's dates start in 1601, and libical
// writes no date after 3000 (it writes zeros instead), so a later one could
// not be exported again.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 3000;

// Deleter that lets a ComponentPtr free its root with libical, together with every component added
// under it.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// ---- Export ----------------------------------------------------------------

void AddText(icalcomponent* journal, icalproperty* (*make)(const char*), const std::string& text) {
  // Empty texts get no property at all. Line ends become LF on the way out and Import turns them
  // back to CRLF, so a body keeps its breaks across a round trip.
  if (!text.empty()) icalcomponent_add_property(journal, make(WithLf(text).c_str()));
}

void AddX(icalcomponent* journal, const char* name, const std::string& text) {
  if (text.empty()) return;
  // The X- name is set after creation, since the constructor only takes the value.
  icalproperty* p = icalproperty_new_x(WithLf(text).c_str());
  icalproperty_set_x_name(p, name);
  icalcomponent_add_property(journal, p);
}

// Maps importance onto iCalendar PRIORITY, where 1 is highest and 9 lowest. Anything neither high
// nor low becomes 5, which Import reads back as normal.
int PriorityOf(int importance) {
  if (importance == kImportanceHigh) return 1;
  if (importance == kImportanceLow) return 9;
  return 5;
}

// Personal has no CLASS value of its own, so that property is built from text with a custom value;
// SensitivityOf recognises it on import.
icalproperty* ClassOf(int sensitivity) {
  switch (sensitivity) {
    case kSensitivityPersonal: return icalproperty_new_from_string((std::string("CLASS:") + kPersonalClass).c_str());
    case kSensitivityPrivate: return icalproperty_new_class(ICAL_CLASS_PRIVATE);
    case kSensitivityConfidential: return icalproperty_new_class(ICAL_CLASS_CONFIDENTIAL);
    default: return icalproperty_new_class(ICAL_CLASS_PUBLIC);
  }
}

// Builds 32 lowercase hex digits from two 64-bit draws, each written lowest four bits first,
// followed by a fixed domain suffix. The generator is seeded once per process from random_device.
std::string NewUid() {
  static std::mt19937_64 generator{std::random_device{}()};
  static const char kHex[] = "0123456789abcdef";
  std::string uid;
  for (int i = 0; i < 2; ++i) {
    auto bits = generator();
    for (int k = 0; k < 16; ++k, bits >>= 4) uid.push_back(kHex[bits & 15]);
  }
  return uid + "@orvan-journal";
}

icalcomponent* JournalComponent(const JournalItem& item) {
  icalcomponent* journal = icalcomponent_new_vjournal();
  // An item without a UID gets a fresh one on every export, so exporting it twice yields two
  // different UIDs.
  icalcomponent_add_property(journal, icalproperty_new_uid(item.uid.empty() ? NewUid().c_str() : item.uid.c_str()));
  // DTSTAMP is the moment of export in UTC, not any time stored with the item.
  const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
  icalcomponent_add_property(journal, icalproperty_new_dtstamp(now));
  // Seconds are kept and milliseconds dropped. No zone is attached, so the time reads as local,
  // which is how MomentOf takes it back.
  if (item.start.has_value()) {
    icaltimetype start = icaltime_null_time();  // no zone: a floating time
    start.year = item.start->wYear;
    start.month = item.start->wMonth;
    start.day = item.start->wDay;
    start.hour = item.start->wHour;
    start.minute = item.start->wMinute;
    start.second = item.start->wSecond;
    icalcomponent_add_property(journal, icalproperty_new_dtstart(start));
  }
  if (item.duration_minutes > 0) {
    // Built from its parts: a duration in seconds does not fit an int for
    // the longest durations the PIM keeps.
    icaldurationtype duration = icaldurationtype_null_duration();
    // For example, 1500 minutes gives 1 day, 1 hour and 0 minutes: 1500 / 1440 = 1, 1500 / 60 % 24
    // = 1 and 1500 % 60 = 0.
    duration.days = static_cast<unsigned>(item.duration_minutes / (24 * 60));
    duration.hours = static_cast<unsigned>(item.duration_minutes / 60 % 24);
    duration.minutes = static_cast<unsigned>(item.duration_minutes % 60);
    icalcomponent_add_property(journal, icalproperty_new_duration(duration));
  }
  AddText(journal, icalproperty_new_summary, item.subject);
  AddText(journal, icalproperty_new_description, item.body);
  // Each category gets its own CATEGORIES property and each contact its own X- property, which
  // Import collects one by one.
  for (const std::string& category : item.categories) AddText(journal, icalproperty_new_categories, category);
  // PRIORITY and CLASS are written for every item, even at their default values.
  icalcomponent_add_property(journal, icalproperty_new_priority(PriorityOf(item.importance)));
  icalcomponent_add_property(journal, ClassOf(item.sensitivity));
  AddX(journal, kTypeProperty, item.type);
  AddX(journal, kCompaniesProperty, item.companies);
  for (const std::string& contact : item.contacts) AddX(journal, kContactProperty, contact);
  return journal;
}

// ---- Import ----------------------------------------------------------------

const char* NonNull(const char* text) { return text != nullptr ? text : ""; }

// Compares the start of the line case-insensitively by upper-casing only the line, so prefix must
// be given in capitals.
bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
  return true;
}

// The text as libical will read it, or an error for what it must not see.
bool CheckText(std::string_view text, std::string* error) {
  // A NUL would cut the text short where Import hands libical a C string, so it is refused
  // outright.
  if (text.find('\0') != std::string_view::npos) {
    *error = "the file holds NUL bytes; it is not an iCalendar text";
    return false;
  }
  if (!IsValidUtf8(text)) {
    *error = "the file is not UTF-8 text";
    return false;
  }
  // Counts BEGIN: and END: lines to bound nesting before libical builds anything, and END: never
  // takes the depth below zero. CR, LF or CRLF all end a line; the empty piece between CR and LF
  // simply matches nothing, and folded continuation lines start with a blank and never match.
  int depth = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // With the limit of 16, the seventeenth BEGIN: still open fails.
    if (StartsWithNoCase(line, "BEGIN:") && ++depth > kMaxNesting) {
      *error = "components are nested more than " + std::to_string(kMaxNesting) + " deep";
      return false;
    }
    if (StartsWithNoCase(line, "END:") && depth > 0) --depth;
    pos = end + 1;
  }
  return true;
}

// Collects the VJOURNAL components wherever the parser put them: the root itself, the children of
// one VCALENDAR, or the children of each VCALENDAR under an XROOT. Any other root yields none, and
// Import then succeeds with no items. The pointers stay owned by the root.
std::vector<icalcomponent*> Journals(icalcomponent* root) {
  std::vector<icalcomponent*> journals;
  auto take_from = [&](icalcomponent* calendar) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VJOURNAL_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(calendar, ICAL_VJOURNAL_COMPONENT))
      journals.push_back(c);
  };
  switch (icalcomponent_isa(root)) {
    case ICAL_VJOURNAL_COMPONENT: journals.push_back(root); break;
    case ICAL_VCALENDAR_COMPONENT: take_from(root); break;
    case ICAL_XROOT_COMPONENT:
      for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c != nullptr;
           c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        take_from(c);
      break;
    default: break;
  }
  return journals;
}

// One VJOURNAL's reading; fails with the message of its first fault.
class JournalReader {
 public:
  explicit JournalReader(icalcomponent* journal) : journal_(journal) {}

  // Fills item field by field and stops at the first fault. The UID is read before anything can
  // fail, so Import's error message can name it. An X-LIC-ERROR property, which libical adds where
  // it could not parse a line, fails the whole journal.
  bool Read(JournalItem* item, std::string* error) {
    item->uid = TextOf(ICAL_UID_PROPERTY, icalproperty_get_uid);
    if (icalproperty* p = First(ICAL_XLICERROR_PROPERTY)) return Fail(icalproperty_get_xlicerror(p), error);
    item->subject = TextOf(ICAL_SUMMARY_PROPERTY, icalproperty_get_summary);
    // Several DESCRIPTION properties are joined with CRLF into one body.
    for (icalproperty* p = First(ICAL_DESCRIPTION_PROPERTY); p != nullptr; p = Next(ICAL_DESCRIPTION_PROPERTY)) {
      if (!item->body.empty()) item->body += "\r\n";
      item->body += WithCrLf(NonNull(icalproperty_get_description(p)));
    }
    for (icalproperty* p = First(ICAL_CATEGORIES_PROPERTY); p != nullptr; p = Next(ICAL_CATEGORIES_PROPERTY)) {
      const char* name = icalproperty_get_categories(p);
      if (name != nullptr && *name != '\0') item->categories.push_back(name);
    }
    for (icalproperty* p = First(ICAL_X_PROPERTY); p != nullptr; p = Next(ICAL_X_PROPERTY)) {
      const std::string name = NonNull(icalproperty_get_x_name(p));
      const std::string value = WithCrLf(NonNull(icalproperty_get_x(p)));
      // Unknown X- properties are ignored. A repeated type or companies property keeps the last
      // value.
      if (name == kTypeProperty) item->type = value;
      else if (name == kCompaniesProperty) item->companies = value;
      else if (name == kContactProperty && !value.empty()) item->contacts.push_back(value);
    }
    if (icalproperty* p = First(ICAL_PRIORITY_PROPERTY)) {
      const int priority = icalproperty_get_priority(p);
      if (priority < 0 || priority > 9) return Fail("PRIORITY " + std::to_string(priority) + " is not 0-9", error);
      // PRIORITY 1 to 4 reads as high, 6 to 9 as low, and 0 (undefined) or 5 as normal; so 3 gives
      // high and 7 gives low.
      item->importance = priority >= 1 && priority <= 4   ? kImportanceHigh
                         : priority >= 6                 ? kImportanceLow
                                                         : kImportanceNormal;
    }
    if (icalproperty* p = First(ICAL_CLASS_PROPERTY)) item->sensitivity = SensitivityOf(p);
    return ReadTimes(item, error);
  }

 private:
  // A DTSTART or DTEND: the local wall-clock time it shows, and the instant
  // on the time line (for a floating time or a date, that of the local time).
  struct Moment {
    SYSTEMTIME local;
    time_t instant = 0;
    bool zoned = false;  // UTC or TZID
  };

  icalproperty* First(icalproperty_kind kind) { return icalcomponent_get_first_property(journal_, kind); }
  icalproperty* Next(icalproperty_kind kind) { return icalcomponent_get_next_property(journal_, kind); }

  // Text of the first property of that kind in CRLF form, or empty when the property or its value
  // is absent.
  std::string TextOf(icalproperty_kind kind, const char* (*get)(const icalproperty*)) {
    icalproperty* p = First(kind);
    const char* text = p != nullptr ? get(p) : nullptr;
    return text != nullptr ? WithCrLf(text) : std::string();
  }

  static bool Fail(const std::string& message, std::string* error) {
    *error = message;
    return false;
  }

  // Standard classes map directly. The custom personal value gives personal, and any other
  // nonstandard class is read as private.
  static int SensitivityOf(icalproperty* p) {
    switch (icalproperty_get_class(p)) {
      case ICAL_CLASS_PUBLIC: return kSensitivityNormal;
      case ICAL_CLASS_CONFIDENTIAL: return kSensitivityConfidential;
      case ICAL_CLASS_PRIVATE: return kSensitivityPrivate;
      default: break;
    }
    const char* text = icalproperty_get_value_as_string(p);
    if (text != nullptr && std::string_view(text) == kPersonalClass) return kSensitivityPersonal;
    return kSensitivityPrivate;
  }

  // Without DTSTART neither start nor duration is read, even if DURATION or DTEND is present.
  // DURATION wins over DTEND when both appear.
  bool ReadTimes(JournalItem* item, std::string* error) {
    icalproperty* start_property = First(ICAL_DTSTART_PROPERTY);
    if (start_property == nullptr) return true;
    Moment start;
    if (!MomentOf(start_property, "DTSTART", &start, error)) return false;
    item->start = start.local;
    if (icalproperty* p = First(ICAL_DURATION_PROPERTY)) {
      const icaldurationtype d = icalproperty_get_duration(p);
      if (d.is_neg) return Fail("DURATION is negative", error);
      // Added up here rather than by libical, whose int overflows for long
      // durations.
      const long long seconds =
          ((((static_cast<long long>(d.weeks) * 7 + d.days) * 24 + d.hours) * 60 + d.minutes) * 60) + d.seconds;
      // For example, P1W2DT3H gives ((1*7+2)*24+3)*60*60 = 788400 seconds, stored as 13140
      // minutes.
      return SetDuration(seconds, item, error);
    }
    if (icalproperty* p = First(ICAL_DTEND_PROPERTY)) {
      Moment end;
      if (!MomentOf(p, "DTEND", &end, error)) return false;
      // Between two local times the duration is that of the clock on the
      // wall (a day is a day across a change to summer time); once a zone
      // is involved it is the time elapsed.
      const long long seconds = start.zoned || end.zoned ? static_cast<long long>(end.instant - start.instant)
                                                         : WallSeconds(end.local) - WallSeconds(start.local);
      if (seconds < 0) return Fail("DTEND lies before DTSTART", error);
      // A zoned DTSTART of 09:00 UTC and DTEND of 10:30 UTC give 5400 seconds, stored as 90
      // minutes.
      return SetDuration(seconds, item, error);
    }
    return true;
  }

  static bool SetDuration(long long seconds, JournalItem* item, std::string* error) {
    // Leftover seconds are dropped, so 90 seconds are stored as 1 minute. Anything beyond INT_MAX
    // minutes is refused.
    if (seconds / 60 > INT_MAX) return Fail("the duration is too long", error);
    item->duration_minutes = static_cast<long>(seconds / 60);
    return true;
  }

  // The calendar's VTIMEZONE of that id, else the system's zone of that name.
  icaltimezone* ZoneNamed(const char* tzid) {
    if (icalcomponent* calendar = icalcomponent_get_parent(journal_))
      if (icaltimezone* zone = icalcomponent_get_timezone(calendar, tzid)) return zone;
    return icaltimezone_get_builtin_timezone(tzid);
  }

  // A tm_isdst of -1 lets mktime decide whether summer time applies to the fields.
  static std::tm TmOf(const SYSTEMTIME& t) {
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    tm.tm_isdst = -1;
    return tm;
  }

  // Treats the wall-clock fields as UTC, so the difference of two results counts clock time with
  // no summer-time jumps.
  static long long WallSeconds(const SYSTEMTIME& t) {
    std::tm tm = TmOf(t);
    return static_cast<long long>(timegm(&tm));
  }

  // Reads a DTSTART or DTEND into a Moment. Years outside 1601 to 3000 are refused first.
  // SystemTimeToFileTime then rejects impossible fields such as 30 February, and second 60 is
  // refused explicitly.
  bool MomentOf(icalproperty* p, const char* name, Moment* moment, std::string* error) {
    icaltimetype t = icalproperty_isa(p) == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p)
                                                                   : icalproperty_get_dtend(p);
    // The property's own text goes into every message, so the user sees the value that failed.
    const std::string what = std::string(name) + " " + NonNull(icalproperty_get_value_as_string(p));
    if (icaltime_is_null_time(t) || t.year < kFirstYear || t.year > kLastYear)
      return Fail(what + " is not a date-time between the years " + std::to_string(kFirstYear) + " and " +
                      std::to_string(kLastYear),
                  error);
    SYSTEMTIME fields;
    fields.wYear = WORD(t.year);
    fields.wMonth = WORD(t.month);
    fields.wDay = WORD(t.day);
    if (!t.is_date) {
      fields.wHour = WORD(t.hour);
      fields.wMinute = WORD(t.minute);
      fields.wSecond = WORD(t.second);
    }
    FILETIME check;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.minute < 0 || t.second < 0 ||
        t.second > 59 || !SystemTimeToFileTime(&fields, &check))
      return Fail(what + " is not a valid date or time", error);
    // A UTC time uses the UTC zone. A TZID replaces it, except on a plain date, where the
    // parameter is ignored.
    const icaltimezone* zone = icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : nullptr;
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (tzid != nullptr && !t.is_date) {
      const char* name = NonNull(icalparameter_get_tzid(tzid));
      zone = ZoneNamed(name);
      if (zone == nullptr) return Fail(what + ": unknown time zone \"" + name + "\"", error);
    }
    if (zone == nullptr || t.is_date) {
      // Floating times and dates are local already.
      moment->local = fields;
      std::tm tm = TmOf(fields);
      // mktime itself decides between summer and standard time for the local fields.
      moment->instant = std::mktime(&tm);
      return true;
    }
    moment->zoned = true;
    // A zoned time is turned into an instant and then into the system's local wall time. A failed
    // conversion, or a result outside the accepted years, is refused.
    moment->instant = icaltime_as_timet_with_zone(t, zone);
    std::tm tm{};
    if (localtime_r(&moment->instant, &tm) == nullptr || tm.tm_year + 1900 < kFirstYear || tm.tm_year + 1900 > kLastYear)
      return Fail(what + " has no local time", error);
    moment->local = SYSTEMTIME{};
    moment->local.wYear = WORD(tm.tm_year + 1900);
    moment->local.wMonth = WORD(tm.tm_mon + 1);
    moment->local.wDay = WORD(tm.tm_mday);
    moment->local.wHour = WORD(tm.tm_hour);
    moment->local.wMinute = WORD(tm.tm_min);
    // A leap second from localtime_r is clamped to 59, so it fits the range checked for parsed
    // times.
    moment->local.wSecond = WORD(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    return true;
  }

  icalcomponent* journal_;
};

// Equal when both are absent, or when both are present and agree to the second; day of week and
// milliseconds are not compared.
bool SameTime(const std::optional<SYSTEMTIME>& a, const std::optional<SYSTEMTIME>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a.has_value()) return true;
  return a->wYear == b->wYear && a->wMonth == b->wMonth && a->wDay == b->wDay && a->wHour == b->wHour &&
         a->wMinute == b->wMinute && a->wSecond == b->wSecond;
}

}  // namespace

// Field-by-field equality, with start compared through SameTime.
bool operator==(const JournalItem& a, const JournalItem& b) {
  return a.subject == b.subject && a.body == b.body && a.categories == b.categories && a.companies == b.companies &&
         a.type == b.type && a.contacts == b.contacts && a.importance == b.importance &&
         a.sensitivity == b.sensitivity && SameTime(a.start, b.start) && a.duration_minutes == b.duration_minutes &&
         a.uid == b.uid;
}

// Items without a start always pass. The first out-of-range start is reported with its 1-based
// position and UID, so a start in 3001 on the second item reads as journal 2.
bool CanExport(const std::vector<JournalItem>& items, std::string* error) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& start = items[i].start;
    if (!start.has_value() || (start->wYear >= kFirstYear && start->wYear <= kLastYear)) continue;
    *error = "journal " + std::to_string(i + 1) + " (UID " + items[i].uid + ") starts in the year " +
             std::to_string(start->wYear) + "; iCalendar files here hold the years " + std::to_string(kFirstYear) +
             " to " + std::to_string(kLastYear);
    return false;
  }
  return true;
}

std::string Export(const std::vector<JournalItem>& items) {
  // The calendar owns each journal component added to it, and ComponentPtr frees them all together
  // once the text is made.
  ComponentPtr calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orvan Journal//desktop-pim//EN"));
  for (const JournalItem& item : items) icalcomponent_add_component(calendar.get(), JournalComponent(item));
  // The reentrant form returns a buffer the caller owns, so it is freed right after copying.
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  std::string out = text != nullptr ? text : "";
  icalmemory_free_buffer(text);
  return out;
}

// Parses the whole text or nothing. items is cleared first and filled only after every journal has
// been read, so a fault in the third journal leaves it empty.
bool Import(std::string_view text, std::vector<JournalItem>* items, std::string* error) {
  items->clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  if (!CheckText(text, error)) return false;
  // Makes libical record errors instead of aborting on them, so malformed input comes back as
  // X-LIC-ERROR properties or a null root.
  icalerror_set_errors_are_fatal(0);
  // The copy gives the parser the NUL-terminated string it needs, since a string_view need not end
  // in one.
  const std::string terminated(text);
  ComponentPtr root(icalparser_parse_string(terminated.c_str()));
  if (root == nullptr) {
    *error = "not an iCalendar text (no complete BEGIN:VCALENDAR ... END:VCALENDAR)";
    return false;
  }
  std::vector<JournalItem> read;
  int number = 0;
  for (icalcomponent* journal : Journals(root.get())) {
    ++number;
    JournalItem item;
    std::string message;
    // Journals are numbered from 1 in the order Journals found them, and the UID appears in the
    // message when it was read.
    if (!JournalReader(journal).Read(&item, &message)) {
      *error = "journal " + std::to_string(number) + (item.uid.empty() ? "" : " (UID " + item.uid + ")") + ": " +
               message;
      return false;
    }
    read.push_back(std::move(item));
  }
  *items = std::move(read);
  return true;
}

}  // namespace ical
