// Journal items to iCalendar VJOURNAL and back, and files of other programs.
#include "tools/desktop_pim/ical_journal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>

#include "tests/support/system_time.h"

namespace {

using testing_support::MakeSystemTime;

// Puts the process in a time zone for one test (a POSIX TZ rule, so no zone
// files are needed) and restores the previous one.
class ScopedTimeZone {
 public:
  // Saves any existing TZ before overwriting it, so the destructor can tell an unset variable (no
  // stored value) from a set one. tzset makes the C library's local-time conversions use the new
  // rule at once.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // Restoring TZ and calling tzset again keeps later tests out of this test's zone. When TZ was
  // not set before, it is removed rather than set to some value.
  ~ScopedTimeZone() {
    if (old_.has_value()) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Copying is deleted so that two objects can never both restore the same saved zone.
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

// A POSIX rule: standard time five hours west of UTC, with summer time from the second Sunday of
// March (M3.2.0) to the first Sunday of November (M11.1.0).
constexpr const char* kEasternUs = "EST5EDT,M3.2.0,M11.1.0";

// Formats a start as fixed-width text so that an absent start and a present one compare as plain
// strings and a mismatch prints readably. "none" stands for no start.
std::string TimeText(const std::optional<SYSTEMTIME>& t) {
  if (!t.has_value()) return "none";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t->wYear, t->wMonth, t->wDay, t->wHour,
                t->wMinute, t->wSecond);
  return text;
}

// Records a non-fatal failure carrying the importer's message when Import returns false. The items
// are returned either way, so callers still check the size.
std::vector<ical::JournalItem> ImportOk(const std::string& text) {
  std::vector<ical::JournalItem> items;
  std::string error;
  EXPECT_TRUE(ical::Import(text, &items, &error)) << error;
  return items;
}

// ---- Round trip ------------------------------------------------------------

std::vector<ical::JournalItem> EveryFieldItems() {
  // This item fills every field with text that needs escaping in iCalendar: commas, semicolons, a
  // backslash, quotes, CR LF breaks (one blank line among them) and non-ASCII UTF-8. Its subject
  // is long enough to be folded.
  ical::JournalItem full;
  full.uid = "00000000A1B2C3D4@desktop";
  full.subject = "Call with Müller, Böhm & Co; about the \"March\" delivery — a subject long enough to be folded";
  full.body = "First line\r\nSecond line, with a comma; a semicolon\\ and a backslash\r\n\r\nÜmlauts after a gap";
  full.categories = {"Business", "Key customer", "Ärger"};
  full.companies = "Müller GmbH, Böhm & Co; Acme\r\nSecond line";
  full.type = "Phone call";
  full.contacts = {"Müller, Hans", "Böhm, Eva"};
  full.importance = ical::kImportanceHigh;
  full.sensitivity = ical::kSensitivityPersonal;
  // 15 July 2024 10:05:30 with 90 minutes, which the export test expects as
  // DTSTART:20240715T100530 and DURATION:PT1H30M.
  full.start = MakeSystemTime(2024, 7, 15, 10, 5, 30);
  full.duration_minutes = 90;

  std::vector<ical::JournalItem> items{full};
  // These variants give the importance and sensitivity values the full item lacks, so each
  // constant also goes through the round trip.
  const struct {
    int importance, sensitivity;
  } variants[] = {{ical::kImportanceNormal, ical::kSensitivityNormal},
                  {ical::kImportanceLow, ical::kSensitivityPrivate},
                  {ical::kImportanceHigh, ical::kSensitivityConfidential}};
  // n numbers the variants 1, 2 and 3 in their uid and subject.
  int n = 0;
  for (const auto& v : variants) {
    ical::JournalItem item;
    item.uid = "variant-" + std::to_string(++n);
    item.subject = "Variant " + std::to_string(n);
    item.importance = v.importance;
    item.sensitivity = v.sensitivity;
    // 23:59 on the last day of the year, so a shift by any zone offset would also change the day
    // and the year.
    item.start = MakeSystemTime(2023, 12, 31, 23, 59, 0);
    items.push_back(item);
  }
  items.back().duration_minutes = 0x7FFFFFFF;  // the longest the PIM keeps
  ical::JournalItem bare;  // no start, no duration, no texts
  bare.uid = "bare";
  items.push_back(bare);
  return items;
}

// The round trip runs under three zones: one with summer time, one east of UTC without it, and
// UTC. Starts must come back as the same wall-clock time in each zone.
TEST(IcalJournalRoundTrip, ExportThenImportGivesEveryFieldBack) {
  const std::vector<ical::JournalItem> items = EveryFieldItems();
  for (const char* tz : {kEasternUs, "JST-9", "UTC0"}) {
    ScopedTimeZone zone(tz);
    // Export output goes straight into Import, so the escaping, folding and property mapping of
    // the two must agree.
    const std::vector<ical::JournalItem> back = ImportOk(ical::Export(items));
    ASSERT_EQ(back.size(), items.size()) << tz;
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(back[i].subject, items[i].subject) << i;
      EXPECT_EQ(back[i].body, items[i].body) << i;
      EXPECT_EQ(back[i].categories, items[i].categories) << i;
      EXPECT_EQ(back[i].companies, items[i].companies) << i;
      EXPECT_EQ(back[i].type, items[i].type) << i;
      EXPECT_EQ(back[i].contacts, items[i].contacts) << i;
      EXPECT_EQ(back[i].importance, items[i].importance) << i;
      EXPECT_EQ(back[i].sensitivity, items[i].sensitivity) << i;
      EXPECT_EQ(TimeText(back[i].start), TimeText(items[i].start)) << i << " in " << tz;
      EXPECT_EQ(back[i].duration_minutes, items[i].duration_minutes) << i;
      EXPECT_EQ(back[i].uid, items[i].uid) << i;
      // The per-field checks come first so that a failure names the field. operator== then catches
      // any field not checked one by one.
      EXPECT_TRUE(back[i] == items[i]) << i;
    }
  }
}

TEST(IcalJournalRoundTrip, ExportWritesAFoldedCalendarWithFloatingStarts) {
  // rfind with position 0 returning 0 means the text starts with BEGIN:VCALENDAR.
  const std::string text = ical::Export(EveryFieldItems());
  EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  EXPECT_NE(text.find("VERSION:2.0\r\n"), std::string::npos);
  // Neither a Z nor a TZID follows DTSTART: the start is written as floating local time. The 90
  // minutes appear as PT1H30M.
  EXPECT_NE(text.find("DTSTART:20240715T100530\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DURATION:PT1H30M\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CLASS:X-PERSONAL\r\n"), std::string::npos);
  // The expected priorities 1 and 9 must come from the high-importance and low-importance items,
  // since the other items use normal importance.
  EXPECT_NE(text.find("PRIORITY:1\r\n"), std::string::npos);
  EXPECT_NE(text.find("PRIORITY:9\r\n"), std::string::npos);
  EXPECT_NE(text.find("X-ORVAN-CONTACT:"), std::string::npos);
  // Every line ends in CR LF and is at most 75 octets long, and no fold cuts
  // a UTF-8 sequence (a continuation byte never starts a folded line).
  std::size_t pos = 0;
  // Walks the text one line at a time. Each step needs a CR LF, so text after the last CR LF fails
  // the assertion.
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << pos;
    // end - pos counts the octets of a line without its CR LF.
    EXPECT_LE(end - pos, 75u) << text.substr(pos, end - pos);
    // A folded continuation line starts with a space. A next byte whose top two bits are 10
    // (masked with 0xC0, equal to 0x80) is a UTF-8 continuation byte, meaning the fold split a
    // character. A line holding only the space has no second byte and is skipped.
    if (text[pos] == ' ' && end > pos + 1) {
      EXPECT_NE(static_cast<unsigned char>(text[pos + 1]) & 0xC0, 0x80u) << text.substr(pos, end - pos);
    }
    pos = end + 2;
  }
}

TEST(IcalJournalRoundTrip, AStartPastTheYearsAFileHoldsIsRefusedBeforeWriting) {
  std::vector<ical::JournalItem> items = EveryFieldItems();
  std::string error;
  // CanExport first succeeds on the unchanged items, so the later refusal comes from the year
  // alone.
  ASSERT_TRUE(ical::CanExport(items, &error)) << error;
  items.front().start->wYear = 4000;  // libical would write it as a zero date
  EXPECT_FALSE(ical::CanExport(items, &error));
  // The message names the item by its 1-based position, "journal 1" for the first, and contains
  // the refused year.
  EXPECT_NE(error.find("journal 1 "), std::string::npos) << error;
  EXPECT_NE(error.find("4000"), std::string::npos) << error;
}

TEST(IcalJournalRoundTrip, AnItemWithoutUidGetsAFreshOne) {
  ical::JournalItem item;
  item.subject = "no uid";
  // Two identical items without a uid are exported together. Each must come back with its own
  // non-empty uid, so a uid is made per item, not once per export.
  const auto first = ImportOk(ical::Export({item, item}));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(first[0].uid.empty());
  EXPECT_NE(first[0].uid, first[1].uid);
}

// ---- Files written by other programs ---------------------------------------

// As another calendar program writes it: CR LF, a VTIMEZONE, long lines
// folded, commas and semicolons escaped, an event among the journals.
constexpr const char* kOtherProgramFile =
    "BEGIN:VCALENDAR\r\n"
    "PRODID:-//Example Corp//Calendar 1.0//EN\r\n"
    "VERSION:2.0\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Central European\r\n"
    "BEGIN:STANDARD\r\n"
    "DTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0200\r\n"
    "TZOFFSETTO:+0100\r\n"
    "END:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "DTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\n"
    "TZOFFSETTO:+0200\r\n"
    "END:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VJOURNAL\r\n"
    "UID:a1@example.com\r\n"
    "DTSTAMP:20240716T080000Z\r\n"
    "DTSTART;TZID=Central European:20240715T100000\r\n"
    "DTEND;TZID=Central European:20240715T113000\r\n"
    "SUMMARY:Call with the supplier\\, about\r\n"
    "  the March delivery\r\n"
    "DESCRIPTION:First line\\nSecond line with a comma\\, and a semicolon\\; d\r\n"
    " one\r\n"
    "CATEGORIES:Business,Supplier\\, key\r\n"
    "CLASS:CONFIDENTIAL\r\n"
    "PRIORITY:2\r\n"
    "END:VJOURNAL\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:e1@example.com\r\n"
    "DTSTART:20240101T090000Z\r\n"
    "SUMMARY:An event, not a journal\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VJOURNAL\r\n"
    "UID:a2@example.com\r\n"
    "DTSTART:20240102T153000Z\r\n"
    "DURATION:PT45M\r\n"
    "SUMMARY:UTC entry\r\n"
    "CLASS:PUBLIC\r\n"
    "PRIORITY:7\r\n"
    "END:VJOURNAL\r\n"
    "BEGIN:VJOURNAL\r\n"
    "UID:a3@example.com\r\n"
    "DTSTART;VALUE=DATE:20240310\r\n"
    "DTEND;VALUE=DATE:20240312\r\n"
    "SUMMARY:All-day notes\r\n"
    "END:VJOURNAL\r\n"
    "END:VCALENDAR\r\n";

TEST(IcalJournalImport, ReadsTextsCategoriesAndFlagsOfAnotherProgramsFile) {
  // The zone is fixed so the import always runs under the same rule; the texts and flags checked
  // here do not depend on it.
  ScopedTimeZone zone(kEasternUs);
  const auto items = ImportOk(kOtherProgramFile);
  ASSERT_EQ(items.size(), 3u);  // the VEVENT is left out
  EXPECT_EQ(items[0].uid, "a1@example.com");
  // The folded SUMMARY continuation begins with two spaces. Unfolding drops only the first, which
  // keeps the space between "about" and "the".
  EXPECT_EQ(items[0].subject, "Call with the supplier, about the March delivery");
  // The \n escape becomes CR LF in the body, and the fold inside "done" is joined with no space
  // added.
  EXPECT_EQ(items[0].body, "First line\r\nSecond line with a comma, and a semicolon; done");
  // An escaped comma stays inside one category; unescaped commas separate categories.
  EXPECT_EQ(items[0].categories, (std::vector<std::string>{"Business", "Supplier, key"}));
  // These come from CLASS:CONFIDENTIAL with PRIORITY:2 on the first journal, and CLASS:PUBLIC with
  // PRIORITY:7 on the second.
  EXPECT_EQ(items[0].sensitivity, ical::kSensitivityConfidential);
  EXPECT_EQ(items[0].importance, ical::kImportanceHigh);
  EXPECT_EQ(items[1].sensitivity, ical::kSensitivityNormal);
  EXPECT_EQ(items[1].importance, ical::kImportanceLow);
  EXPECT_EQ(items[2].subject, "All-day notes");
  // Fields the file has no property for stay empty.
  EXPECT_TRUE(items[2].type.empty() && items[2].companies.empty() && items[2].contacts.empty());
}

TEST(IcalJournalImport, TimesBecomeLocalTimeOfThisMachine) {
  // For example, 08:00 UTC in July falls in eastern summer time, UTC-4, giving 04:00. 15:30 UTC in
  // January is eastern standard time, UTC-5, giving 10:30. JST-9 adds nine hours, moving 15:30 to
  // 00:30 on 3 January.
  const struct {
    const char* tz;
    const char* zoned_start;  // 10:00 Central European summer time = 08:00 UTC
    const char* utc_start;    // 2 January 15:30 UTC
  } cases[] = {
      {kEasternUs, "2024-07-15 04:00:00", "2024-01-02 10:30:00"},
      {"UTC0", "2024-07-15 08:00:00", "2024-01-02 15:30:00"},
      {"JST-9", "2024-07-15 17:00:00", "2024-01-03 00:30:00"},
  };
  for (const auto& c : cases) {
    ScopedTimeZone zone(c.tz);
    const auto items = ImportOk(kOtherProgramFile);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(TimeText(items[0].start), c.zoned_start) << c.tz;
    // 10:00 to 11:30 in the same zone is 90 minutes.
    EXPECT_EQ(items[0].duration_minutes, 90) << c.tz;  // from DTEND
    EXPECT_EQ(TimeText(items[1].start), c.utc_start) << c.tz;
    EXPECT_EQ(items[1].duration_minutes, 45) << c.tz;  // from DURATION
    // An all-day date stays on its day; two days are two days even across
    // the change to summer time on 10 March in the eastern US.
    EXPECT_EQ(TimeText(items[2].start), "2024-03-10 00:00:00") << c.tz;
    // 10 to 12 March gives 2 × 24 × 60 = 2880 minutes, in every zone.
    EXPECT_EQ(items[2].duration_minutes, 2 * 24 * 60) << c.tz;
  }
}

// As the cases show: no PRIORITY or 0 gives normal importance, 4 high, 5 normal, and 6 and 9 low.
// An unknown X- class becomes private, while X-PERSONAL keeps its own value.
TEST(IcalJournalImport, PriorityAndClassValuesMapToImportanceAndSensitivity) {
  const struct {
    const char* lines;
    int importance, sensitivity;
  } cases[] = {
      {"", ical::kImportanceNormal, ical::kSensitivityNormal},
      {"PRIORITY:0\r\n", ical::kImportanceNormal, ical::kSensitivityNormal},
      {"PRIORITY:4\r\nCLASS:PRIVATE\r\n", ical::kImportanceHigh, ical::kSensitivityPrivate},
      {"PRIORITY:5\r\nCLASS:X-PERSONAL\r\n", ical::kImportanceNormal, ical::kSensitivityPersonal},
      {"PRIORITY:6\r\nCLASS:X-SOMETHING-ELSE\r\n", ical::kImportanceLow, ical::kSensitivityPrivate},
      {"PRIORITY:9\r\nCLASS:PUBLIC\r\n", ical::kImportanceLow, ical::kSensitivityNormal},
  };
  for (const auto& c : cases) {
    // Each case's lines are spliced into a minimal calendar holding one journal.
    const auto items = ImportOk(std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\nUID:x\r\n") + c.lines +
                                "END:VJOURNAL\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(items.size(), 1u) << c.lines;
    EXPECT_EQ(items[0].importance, c.importance) << c.lines;
    EXPECT_EQ(items[0].sensitivity, c.sensitivity) << c.lines;
  }
}

TEST(IcalJournalImport, BareJournalsAndSeveralCalendarsAreRead) {
  // A VJOURNAL with no enclosing VCALENDAR and bare LF line ends is still read.
  const auto bare = ImportOk("BEGIN:VJOURNAL\nSUMMARY:bare\nEND:VJOURNAL\n");
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].subject, "bare");
  const std::string one = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VJOURNAL\nSUMMARY:one\nEND:VJOURNAL\nEND:VCALENDAR\n";
  const std::string two = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VJOURNAL\nSUMMARY:two\nEND:VJOURNAL\nEND:VCALENDAR\n";
  // A UTF-8 byte order mark before the first calendar is skipped, and two calendars back to back
  // give their journals in file order.
  const auto both = ImportOk("\xEF\xBB\xBF" + one + two);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].subject, "one");
  EXPECT_EQ(both[1].subject, "two");
  // A calendar without journals succeeds with zero items rather than failing.
  EXPECT_TRUE(ImportOk("BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n").empty());
}

// ---- Bad files -------------------------------------------------------------

std::string OneJournal(const std::string& lines) {
  // Wraps extra property lines in a valid journal that has a UID and SUMMARY, so each bad case
  // differs from a good file only in those lines.
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\nUID:bad@x\r\nSUMMARY:s\r\n" + lines +
         "END:VJOURNAL\r\nEND:VCALENDAR\r\n";
}

TEST(IcalJournalImport, BadFilesAreRefusedWithAMessageAndNothingRead) {
  // One VCALENDAR followed by 100 unclosed BEGIN:X-NEST lines, to reach the nesting limit.
  std::string deep = "BEGIN:VCALENDAR\n";
  for (int i = 0; i < 100; ++i) deep += "BEGIN:X-NEST\n";
  // Each case pairs a text with a fragment its error message must contain. The NUL case passes an
  // explicit length so the embedded NUL stays inside the std::string instead of ending it.
  const struct {
    const char* label;
    std::string text;
    const char* message_part;
  } cases[] = {
      {"empty", "", "not an iCalendar text"},
      {"no calendar at all", "hello\nworld\n", "not an iCalendar text"},
      {"cut off", "BEGIN:VCALENDAR\nBEGIN:VJOURNAL\nSUMMARY:x\n", "not an iCalendar text"},
      {"NUL bytes", std::string("BEGIN:VCALENDAR\n\0\nEND:VCALENDAR\n", 33), "NUL"},
      {"not UTF-8", OneJournal("DESCRIPTION:caf\xe9\r\n"), "UTF-8"},
      {"nested too deep", deep, "nested"},
      {"30 February", OneJournal("DTSTART:20240230T100000\r\n"), "DTSTART 20240230T100000 is not a valid date"},
      {"hour 25", OneJournal("DTSTART:20240201T250000\r\n"), "not a valid date or time"},
      {"before 1601", OneJournal("DTSTART:15000101T100000\r\n"), "between the years 1601 and 3000"},
      {"after 3000, which could not be written back", OneJournal("DTSTART;VALUE=DATE:40480202\r\n"),
       "between the years 1601 and 3000"},
      {"unreadable DTSTART", OneJournal("DTSTART:tomorrow\r\n"), "DTSTART"},
      {"unreadable DURATION", OneJournal("DTSTART:20240715T100000\r\nDURATION:P1Xq\r\n"), "DURATION"},
      {"negative DURATION", OneJournal("DTSTART:20240715T100000\r\nDURATION:-PT5M\r\n"), "negative"},
      {"DTEND before DTSTART", OneJournal("DTSTART:20240715T100000\r\nDTEND:20240715T090000\r\n"), "before DTSTART"},
      {"unknown zone", OneJournal("DTSTART;TZID=Nowhere/Land:20240715T100000\r\n"),
       "unknown time zone \"Nowhere/Land\""},
      {"PRIORITY out of range", OneJournal("PRIORITY:12\r\n"), "PRIORITY"},
      {"a duration longer than the PIM keeps", OneJournal("DTSTART:20240715T100000\r\nDURATION:P2000000W\r\n"),
       "too long"},
  };
  for (const auto& c : cases) {
    // Starting with one element lets the test see that a failing Import clears the output rather
    // than leaving it as it was.
    std::vector<ical::JournalItem> items(1);  // must come back empty
    std::string error;
    EXPECT_FALSE(ical::Import(c.text, &items, &error)) << c.label;
    EXPECT_TRUE(items.empty()) << c.label;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.label << ": " << error;
    // Error messages are expected on a single line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.label << ": " << error;
  }
}

TEST(IcalJournalImport, OneBadJournalRefusesTheWholeFileAndIsNamed) {
  // The first journal is valid; the second has month 13. Nothing is read, and the message begins
  // with the journal's 1-based position and its UID, then ": ".
  const std::string text =
      "BEGIN:VCALENDAR\nVERSION:2.0\n"
      "BEGIN:VJOURNAL\nUID:good\nSUMMARY:fine\nEND:VJOURNAL\n"
      "BEGIN:VJOURNAL\nUID:second@x\nDTSTART:20241301T000000\nEND:VJOURNAL\n"
      "END:VCALENDAR\n";
  std::vector<ical::JournalItem> items;
  std::string error;
  EXPECT_FALSE(ical::Import(text, &items, &error));
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(error.rfind("journal 2 (UID second@x): ", 0), 0u) << error;
}

}  // namespace
