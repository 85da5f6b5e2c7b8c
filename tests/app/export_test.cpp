// Export driven headless through the whole journal program, as a person
// would: Tools "Export" (or "Export Selected"), a name and a type in the
// save-file dialog, the scope, the fields and the header or labels box in
// the export dialog, the title-bar OK. Each test reads the file that came
// out byte for byte; the round-trip tests hand it to Python's csv module
// and to the sqlite3 shell and compare every value they read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/export/ansi_text_writer.h"
#include "app/export/entry_writer.h"
#include "app/export/export_dialog.h"
#include "app/resources/export_template.h"
#include "app/resources/resource_ids.h"
#include "platform/base/codepage.h"
#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/base/roots.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_writer.h"
#include "store/byte_stream.h"
#include "store/journal_schema.h"
#include "tests/app/app_fixture.h"
#include "ui/dialog_route.h"

namespace {

using app_test::DateOf;
using namespace res;

// The save-file dialog's name field and type list.
constexpr int kSaveNameId = 1152;
constexpr int kSaveTypeId = 1136;
constexpr int kAbsent = -1000;  // a 16-bit field the record does not hold

// Rows of the field list, in the journal's field order.
enum FieldRow {
  // Row numbers index both the field list in the export dialog and the columns of a parsed file,
  // so kSubject and kBody pick values out of a read-back row.
  kSubject,
  kDate,
  kTime,
  kPriority,
  kSensitivity,
  kDuration,
  kType,
  kCompany,
  kCategories,
  kContacts,
  kBody
};

// The header when every field is chosen: each name quoted, commas between them, the line ended by
// CR LF as every exported line is.
constexpr char kFullHeader[] =
    "\"Subject\",\"Date\",\"Time\",\"Priority\",\"Sensitivity\",\"Duration\",\"Type\",\"Company\",\"Categories\","
    "\"Contacts\",\"Body\"\r\n";

// One entry with every field the journal knows; empty texts and lists and
// kAbsent numbers are left out of the record.
struct Entry {
  // Always written to the record, even when empty.
  std::u16string subject;
  // An all-zero date is left out of the record.
  FILETIME date{};
  int priority = kAbsent;
  int sensitivity = kAbsent;
  int type = kAbsent;
  // A tick count. When unset the field is left out, and the exported line shows "0 minutes".
  std::optional<ULONGLONG> duration;
  std::u16string company;
  std::vector<std::u16string> categories;
  std::vector<std::pair<std::u16string, std::u16string>> contacts;  // file-as, company
  std::u16string note;                                              // plain text of the Body; empty: no Body
};

// Copies the stream's bytes so that a blob made from them can outlive the stream.
std::vector<BYTE> BytesOf(const ByteStream& stream) {
  return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// The entries the format tests share, in the journal's order (newest first).
Entry Budget() {
  // Each number here maps to a name in kBudgetLine: priority 2 is "High", sensitivity 1
  // "Personal", type 5 "Meeting", and 90 minutes "1 hour 30 min". The note's CR LF stays inside
  // its quoted value.
  Entry e;
  e.subject = u"Budget review";
  e.date = DateOf(2024, 5, 6, 14, 30);
  e.priority = 2;
  e.sensitivity = 1;
  e.type = 5;
  e.duration = 90 * DateTime::kTicksPerMinute;
  e.company = u"Harbour Ltd";
  e.categories = {u"Business", u"Travel"};
  e.contacts = {{u"Doe, Ann", u"Harbour Ltd"}, {u"Roe, Bo", u""}};
  e.note = u"Agenda\r\nCosts";
  return e;
}
// Priority -1 and type 42 come out as empty quoted values. Sensitivity 3 reads "Confidential", and
// two days and an hour reads "2 days 1 hour".
Entry OutOfRange() {
  Entry e;
  e.subject = u"Out of range";
  e.date = DateOf(2024, 4, 2, 8, 0);
  e.priority = -1;  // unset, as a new record holds it
  e.sensitivity = 3;
  e.type = 42;  // beyond the 19 types
  e.duration = 2 * DateTime::kTicksPerDay + DateTime::kTicksPerHour;
  return e;
}
// Only a subject and a date. Every other field comes out as an empty quoted value, and the missing
// duration as "0 minutes".
Entry Call() {
  Entry e;
  e.subject = u"Call";
  e.date = DateOf(2024, 3, 1, 9, 5);
  return e;
}

// Categories are joined by ", ". Contacts show only each file-as name, joined by "; ", without the
// company. The commas in those joins are safe because every value is quoted.
constexpr char kBudgetLine[] =
    "\"Budget review\",\"5/6/24\",\"2:30 PM\",\"High\",\"Personal\",\"1 hour 30 min\",\"Meeting\",\"Harbour Ltd\","
    "\"Business, Travel\",\"Doe, Ann; Roe, Bo\",\"Agenda\r\nCosts\"\r\n";
constexpr char kOutOfRangeLine[] =
    "\"Out of range\",\"4/2/24\",\"8:00 AM\",\"\",\"Confidential\",\"2 days 1 hour\",\"\",\"\",\"\",\"\",\"\"\r\n";
constexpr char kCallLine[] = "\"Call\",\"3/1/24\",\"9:05 AM\",\"\",\"\",\"0 minutes\",\"\",\"\",\"\",\"\",\"\"\r\n";

// ---- reading an exported file with other programs ------------------------------

using Rows = std::vector<std::vector<std::u16string>>;

// Turns each pair of hex digits into one byte; a trailing odd digit is dropped.
std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Lines of "hex|hex|..." into rows; each value's bytes decoded by `decode`.
Rows ParseHexRows(const std::string& text, const std::function<std::u16string(const std::string&)>& decode) {
  Rows rows;
  std::istringstream lines(text);
  std::string line;
  // Each line is one row. Splitting on '|' cannot cut a value, because values arrive as hex. An
  // empty line gives a row of one empty value.
  while (std::getline(lines, line)) {
    std::vector<std::u16string> row;
    size_t from = 0;
    while (true) {
      const size_t bar = line.find('|', from);
      row.push_back(decode(Unhex(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from))));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Joins each byte pair, low byte first, into one UTF-16 unit; an odd last byte is dropped.
std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return text;
}

// What the user does in the two dialogs.
struct Choices {
  // The command posted to the main window. kCmdExportSelected is expected to open the dialog with
  // the selected-entries radio checked.
  UINT command = kCmdExport;
  std::u16string name = u"journal";  // typed in the save dialog
  int type_row = 0;                  // 0 comma-separated values, 1 text
  // A nonzero value is the control id of the radio to tap.
  int scope = 0;                     // radio to tap; 0: as the dialog starts
  std::vector<int> untick;           // field rows tapped off
  bool untick_header = false;
  // Runs before the scope, field and header taps, so it sees the dialog as it opened.
  std::function<void()> inside;  // runs in the export dialog first
};

class ExportTest : public app_test::AppTest {
 protected:
  void TearDown() override {
    // The progress test's observer captures that test's locals by reference, so it must not
    // outlive the test.
    export_testing::SetProgressObserverForTesting(nullptr);
    // A queued step whose window never appeared counts as stuck. This catches an export that
    // skipped a dialog the test expected.
    EXPECT_EQ(driver_.stuck_count(), 0) << "a step waited for something that never came";
    AppTest::TearDown();
  }

  // Writes one record straight into the journal database and returns its id, or 0 when the
  // database cannot be opened.
  CEOID Add(const Entry& e) {
    DbJournal journal;
    if (journal.Open(0) == 0) return 0;
    std::vector<CEPROPVAL> values;
    auto add = [&values](CEPROPID id, auto&& set) {
      CEPROPVAL v{};
      v.propid = id;
      set(v.val);
      values.push_back(v);
    };
    // The blob values only point into these buffers, so they must live until WriteRecord.
    std::vector<BYTE> categories, contacts;
    std::string body;
    add(journal::kPropSubject, [&](CEVALUNION& u) { u.lpwstr = const_cast<LPWSTR>(e.subject.c_str()); });
    if (e.date.dwLowDateTime != 0 || e.date.dwHighDateTime != 0)
      add(journal::kPropDate, [&](CEVALUNION& u) { u.filetime = e.date; });
    // The 16-bit fields. kAbsent keeps a field out of the record, while -1 is stored as a value.
    const std::pair<CEPROPID, int> shorts[] = {
        {journal::kPropPriority, e.priority}, {journal::kPropSensitivity, e.sensitivity}, {journal::kPropType, e.type}};
    for (const auto& [id, value] : shorts)
      if (value != kAbsent) add(id, [value](CEVALUNION& u) { u.iVal = static_cast<SHORT>(value); });
    if (e.duration)
      add(journal::kPropDuration, [&](CEVALUNION& u) {
        // The 64-bit tick count split across the FILETIME's low and high words.
        u.filetime = FILETIME{static_cast<DWORD>(*e.duration), static_cast<DWORD>(*e.duration >> 32)};
      });
    if (!e.company.empty())
      add(journal::kPropCompany, [&](CEVALUNION& u) { u.lpwstr = const_cast<LPWSTR>(e.company.c_str()); });
    if (!e.categories.empty()) {
      ByteStream stream;
      for (const auto& name : e.categories) {
        // Each category is written as a record number of 0 followed by its name.
        stream.WriteULong(0);
        stream.WriteWide(name.c_str());
      }
      categories = BytesOf(stream);
      add(journal::kPropCategories, [&](CEVALUNION& u) {
        u.blob = CEBLOB{static_cast<DWORD>(categories.size()), categories.data()};
      });
    }
    if (!e.contacts.empty()) {
      ByteStream stream;
      for (const auto& [file_as, company] : e.contacts) {
        // Each contact is a record number of 0, then its file-as name, then its company.
        stream.WriteULong(0);
        stream.WriteWide(file_as.c_str());
        stream.WriteWide(company.c_str());
      }
      contacts = BytesOf(stream);
      add(journal::kPropContacts, [&](CEVALUNION& u) {
        u.blob = CEBLOB{static_cast<DWORD>(contacts.size()), contacts.data()};
      });
    }
    if (!e.note.empty()) {
      // The note is stored as RTF made from the plain text. The export is expected to give back
      // that plain text.
      body = ink::WriteRtf(ink::FromPlainText(e.note));
      add(journal::kPropBody, [&](CEVALUNION& u) {
        u.blob = CEBLOB{static_cast<DWORD>(body.size()), reinterpret_cast<BYTE*>(body.data())};
      });
    }
    const CEOID oid = journal.WriteRecord(0, static_cast<WORD>(values.size()), values.data());
    journal.CloseDb();
    return oid;
  }

  // Starts the journal (its first start clears every entry's categories,
  // so the entries come after it) and adds the entries; their records.
  std::vector<CEOID> StartWith(const std::vector<Entry>& entries) {
    StartApp();
    std::vector<CEOID> oids;
    for (const Entry& e : entries) oids.push_back(Add(e));
    // Refill makes the list show the entries written behind its back, which selection and the
    // selected scope depend on.
    app_->MainWindow()->List().Refill();
    driver_.RunUntilIdle();
    return oids;
  }

  // Every row of the file as Python's csv module reads it, decoded from code
  // page 1252 (the header is the first row).
  static Rows ReadWithPython(const std::filesystem::path& csv, const std::filesystem::path& work) {
    const std::filesystem::path script = work / "read_csv.py";
    const std::filesystem::path out = work / "python_rows.txt";
    // The script reads strictly, so bad quoting makes python exit non-zero. It writes each value
    // as UTF-16LE hex joined by '|', so quotes, commas and line breaks inside values cannot
    // disturb the lines read back.
    std::ofstream(script) << "import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                             "    rows = list(csv.reader(f, strict=True))\n"
                             "with open(sys.argv[2], 'w', newline='\\n') as out:\n"
                             "    for row in rows:\n"
                             "        out.write('|'.join(v.encode('utf-16-le').hex() for v in row) + '\\n')\n";
    // Without this, an output left by an earlier call would be read if this run wrote none.
    std::filesystem::remove(out);
    const int code = RunProgram({"/usr/bin/env", "python3", script.string(), csv.string(), out.string()});
    EXPECT_EQ(code, 0) << "python3 could not read " << csv;
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseHexRows(text.str(), FromUtf16Le);
  }

  // Every data row as the sqlite3 shell's CSV import stores it (the header
  // names the columns), its bytes decoded from code page 1252.
  static Rows ReadWithSqlite(const std::filesystem::path& csv, const std::filesystem::path& work,
                             const std::vector<std::string>& columns) {
    const std::filesystem::path out = work / "sqlite_rows.txt";
    // For the columns Subject and Date this builds SELECT hex("Subject")||'|'||hex("Date") FROM t
    // ORDER BY rowid. Ordering by rowid keeps the rows in file order.
    std::string select = "SELECT ";
    for (size_t i = 0; i < columns.size(); ++i)
      select += (i ? "||'|'||" : "") + std::string("hex(\"") + columns[i] + "\")";
    select += " FROM t ORDER BY rowid;";
    std::filesystem::remove(out);
    // The import takes the header row as column names, so only data rows come back.
    const int code = RunProgram({"/usr/bin/env", "sqlite3", ":memory:", ".import --csv '" + csv.string() + "' t",
                                 ".once '" + out.string() + "'", select});
    EXPECT_EQ(code, 0) << "sqlite3 could not import " << csv;
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // sqlite keeps the file's bytes unchanged, so they are decoded here as code page 1252.
    return ParseHexRows(text.str(), [](const std::string& bytes) { return AnsiToWide(bytes, 1252); });
  }

  // Null when no export dialog is running; Item then returns 0.
  static ExportDialog* Dialog() { return DialogRoute<ExportDialog>::Running(); }
  static HWND Item(int id) { return Dialog() != nullptr ? GetDlgItem(Dialog()->GetHwnd(), id) : 0; }
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Checked(int id) const { return driver_.IsChecked(Item(id)); }

  std::filesystem::path HostPath(const std::u16string& file) const {
    // The device's My Documents folder as it lies on the host, where exported files land.
    return roots::DeviceFilesFolder(root_.path()) / "My Documents" / WideToUtf8(file);
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Queues what the user does in the save-file dialog.
  void AnswerSaveDialog(const std::u16string& name, int type_row) {
    // Queued steps run in order while the program waits for input; the save dialog is the first to
    // appear.
    driver_.Then([this, name, type_row] {
      HWND save = driver_.FindByText(u"Save As");
      ASSERT_NE(save, 0u) << "no save-file dialog";
      HWND field = GetDlgItem(save, kSaveNameId);
      // The field is cleared so the typed name replaces any name the dialog suggests.
      SetWindowTextW(field, u"");
      SetFocus(field);
      driver_.Type(name);
      // The chosen type also decides the extension Export looks for.
      SendMessageW(GetDlgItem(save, kSaveTypeId), CB_SETCURSEL, static_cast<WPARAM>(type_row), 0);
    });
    driver_.Then([this] { ASSERT_TRUE(driver_.PressTitleOk()); });
  }

  // Taps row `row` of the field list.
  void TapField(int row) {
    HWND list = Item(kExportFields);
    RECT r{};
    // LB_ERR means the row does not exist, so there would be nothing to tap.
    ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    ASSERT_TRUE(driver_.TapClient(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    driver_.AdvanceClock(1000);  // the next tap is no double tap
  }

  // Runs an export through both dialogs; the file's bytes ("" when none
  // was written).
  std::string Export(const Choices& c) {
    // All steps are queued before the command is posted: the save dialog, then the work inside the
    // export dialog, then its OK.
    AnswerSaveDialog(c.name, c.type_row);
    driver_.Then([this, &c] {
      ASSERT_NE(Dialog(), nullptr) << "no export dialog";
      if (c.inside) c.inside();
      if (c.scope != 0) {
        ASSERT_TRUE(driver_.TapControl(Item(c.scope)));
      }
      for (int row : c.untick) TapField(row);
      if (c.untick_header) {
        ASSERT_TRUE(driver_.TapControl(Item(kExportHeader)));
      }
    });
    driver_.Then([this] { ASSERT_TRUE(driver_.PressTitleOk()); });
    // Posted rather than sent, so the command runs inside RunUntilIdle, where the queued steps
    // answer the dialogs.
    PostMessageW(MainWindow(), WM_COMMAND, c.command, 0);
    driver_.RunUntilIdle();
    EXPECT_EQ(Dialog(), nullptr) << "the export dialog is still open";
    // The types' patterns give the extensions.
    const std::u16string file = c.name + (c.type_row == 1 ? u".TXT" : u".CSV");
    // A missing file gives "", the same as an empty one; tests that must tell them apart check
    // existence themselves.
    return std::filesystem::exists(HostPath(file)) ? Read(HostPath(file)) : std::string();
  }

  // The last message box's text, or "" when none was shown.
  std::u16string LastBox() const { return driver_.message_boxes().empty() ? u"" : driver_.message_boxes().back().text; }

  void Select(const std::vector<CEOID>& oids) {
    // Each SelectEntry adds one entry, and the check wants the selection in the given order.
    for (CEOID oid : oids) app_->MainWindow()->List().SelectEntry(oid);
    driver_.RunUntilIdle();
    ASSERT_EQ(app_->Selection().selected, oids);
  }
};

// ---- the file's contents ------------------------------------------------------

TEST_F(ExportTest, CsvOfAllEntriesHasTheHeaderAndOneQuotedLinePerEntryInJournalOrder) {
  // Added out of date order: Call is March, Budget May, OutOfRange April. The file must list them
  // May, April, March.
  StartWith({Call(), Budget(), OutOfRange()});
  const std::string file = Export({});
  EXPECT_EQ(file, std::string(kFullHeader) + kBudgetLine + kOutOfRangeLine + kCallLine);
  EXPECT_EQ(LastBox(), u"Exported 3 records");
  ASSERT_FALSE(driver_.message_boxes().empty());
  EXPECT_EQ(driver_.message_boxes().back().caption, u"Journal Export");
  // No icon bits: success shows a plain message.
  EXPECT_EQ(driver_.message_boxes().back().flags & MB_ICONMASK, 0u);
}

TEST_F(ExportTest, CsvWithoutHeaderAndWithChosenFieldsOnly) {
  StartWith({Call(), Budget()});
  Choices c;
  // Leaves Subject, Date, Company and Categories, the four columns expected.
  c.untick = {kTime, kPriority, kSensitivity, kDuration, kType, kContacts, kBody};
  c.untick_header = true;
  EXPECT_EQ(Export(c),
            "\"Budget review\",\"5/6/24\",\"Harbour Ltd\",\"Business, Travel\"\r\n"
            "\"Call\",\"3/1/24\",\"\",\"\"\r\n");

  // A field ticked off and on again is exported again; the header follows
  // the chosen fields.
  c.name = u"again";
  // kTime is listed twice, tapped off then on, so Time is exported after Subject and Date. The new
  // name keeps the first file from being replaced.
  c.untick = {kTime, kPriority, kSensitivity, kDuration, kType, kCompany, kCategories, kContacts, kBody, kTime};
  c.untick_header = false;
  EXPECT_EQ(Export(c),
            "\"Subject\",\"Date\",\"Time\"\r\n\"Budget review\",\"5/6/24\",\"2:30 PM\"\r\n"
            "\"Call\",\"3/1/24\",\"9:05 AM\"\r\n");
}

TEST_F(ExportTest, SimpleTextWithAndWithoutLabels) {
  StartWith({Call(), Budget()});
  std::vector<bool> fields_enabled;
  std::vector<std::u16string> texts;
  Choices c;
  c.type_row = 1;
  // Captured in both runs, so the field list must be disabled for text each time.
  c.inside = [&] {
    fields_enabled.push_back(Enabled(kExportFields));
    texts.push_back(driver_.Text(Item(kExportFormat)) + u"|" + driver_.Text(Item(kExportHeader)));
  };
  // With labels each field is "Label: value" on its own line, and the note follows a bare "Body:"
  // line. An empty note leaves an empty line.
  EXPECT_EQ(Export(c),
            "Subject: Budget review\r\nDate: 5/6/24\r\nTime: 2:30 PM\r\nPriority: High\r\nSensitivity: Personal\r\n"
            "Duration: 1 hour 30 min\r\nType: Meeting\r\nCompany: Harbour Ltd\r\nCategories: Business, Travel\r\n"
            "Contacts: Doe, Ann; Roe, Bo\r\nBody:\r\nAgenda\r\nCosts\r\n"
            "Subject: Call\r\nDate: 3/1/24\r\nTime: 9:05 AM\r\nPriority: \r\nSensitivity: \r\nDuration: 0 minutes\r\n"
            "Type: \r\nCompany: \r\nCategories: \r\nContacts: \r\nBody:\r\n\r\n");

  c.name = u"bare";
  c.untick_header = true;
  // Without labels only values remain, one per line, so empty fields become empty lines.
  EXPECT_EQ(Export(c),
            "Budget review\r\n5/6/24\r\n2:30 PM\r\nHigh\r\nPersonal\r\n1 hour 30 min\r\nMeeting\r\nHarbour Ltd\r\n"
            "Business, Travel\r\nDoe, Ann; Roe, Bo\r\nAgenda\r\nCosts\r\n"
            "Call\r\n3/1/24\r\n9:05 AM\r\n\r\n\r\n0 minutes\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(fields_enabled, (std::vector<bool>{false, false}));
  EXPECT_EQ(texts[0], u"Format\nSimple Text|Write Labels to File");
}

TEST_F(ExportTest, FormatTextAndControlsAsTheDialogOpens) {
  StartWith({Call(), Budget()});
  std::u16string format, header, title;
  std::vector<int> selected_rows;
  // Each flag starts opposite to its expected value, so a capture that never ran would fail.
  bool progress_visible = true, header_checked = false, all_checked = false;
  Choices c;
  c.inside = [&] {
    format = driver_.Text(Item(kExportFormat));
    header = driver_.Text(Item(kExportHeader));
    title = driver_.Text(Dialog()->GetHwnd());
    progress_visible = IsWindowVisible(Item(kExportProgress)) != FALSE;
    header_checked = Checked(kExportHeader);
    all_checked = Checked(kExportAll);
    const int count = static_cast<int>(SendMessageW(Item(kExportFields), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (SendMessageW(Item(kExportFields), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected_rows.push_back(i);
  };
  Export(c);
  EXPECT_EQ(title, u"Export...");
  EXPECT_EQ(format, u"Format\nComma Separated Value");
  EXPECT_EQ(header, u"Write column &header to file");
  EXPECT_FALSE(progress_visible);
  EXPECT_TRUE(header_checked);
  EXPECT_TRUE(all_checked);
  // All eleven rows start selected.
  EXPECT_EQ(selected_rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(ExportTest, EveryFieldDeselectedCountsEachEntryButWritesNothing) {
  StartWith({Call(), Budget()});
  Choices c;
  for (int row = kSubject; row <= kBody; ++row) c.untick.push_back(row);
  // An empty result together with the existing file shows the file was created empty.
  EXPECT_EQ(Export(c), "");
  EXPECT_TRUE(std::filesystem::exists(HostPath(u"journal.CSV")));
  // Nothing was written, yet both entries count.
  EXPECT_EQ(LastBox(), u"Exported 2 records");
}

TEST_F(ExportTest, AnExistingLongerFileKeepsNothingAfterTheNewEnd) {
  StartWith({Call()});
  const std::string old(5000, 'x');
  // An old file of 5000 bytes, longer than the new content.
  std::ofstream(HostPath(u"journal.CSV"), std::ios::binary) << old;
  // Queued before the export, to answer the replace question.
  driver_.QueueMessageBoxAnswer(IDYES);  // replace it
  // Only the new header and line remain: the file was cut to its new length.
  EXPECT_EQ(Export({}), std::string(kFullHeader) + kCallLine);
  ASSERT_GE(driver_.message_boxes().size(), 2u);
  EXPECT_EQ(driver_.message_boxes()[0].text, u"journal.CSV already exists.\nDo you want to replace it?");
}

// ---- which entries ------------------------------------------------------------

TEST_F(ExportTest, ScopesAllSelectedAndFiltered) {
  const std::vector<CEOID> oids = StartWith({Call(), Budget(), OutOfRange()});
  const CEOID call = oids[0], range = oids[2];
  Choices c;
  c.untick = {kDate, kTime, kPriority, kSensitivity, kDuration, kType, kCompany, kCategories, kContacts, kBody};
  c.untick_header = true;

  // Nothing selected, no filter: only "all" can be chosen.
  std::vector<bool> enabled;
  // Captured on every run; each check reads what the most recent export saw.
  c.inside = [&] { enabled = {Enabled(kExportAll), Enabled(kExportSelected), Enabled(kExportFiltered)}; };
  EXPECT_EQ(Export(c), "\"Budget review\"\r\n\"Out of range\"\r\n\"Call\"\r\n");
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false}));

  // Selected entries go out in the order they were selected.
  Select({call, range});
  c.name = u"selected";
  c.scope = kExportSelected;
  // Selected Call then Out of range: the file follows that order, not the journal's, which would
  // put Out of range first.
  EXPECT_EQ(Export(c), "\"Call\"\r\n\"Out of range\"\r\n");
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(LastBox(), u"Exported 2 records");

  // The filter: March and May only.
  EntryFilter& filter = app_->Filter();
  filter.active = TRUE;
  filter.range = FALSE;
  // Bits 2 and 4, March and May: Call and Budget pass, and the April entry does not.
  filter.months = (1u << 2) | (1u << 4);
  app_->MainWindow()->List().Refill();
  c.name = u"filtered";
  c.scope = kExportFiltered;
  EXPECT_EQ(Export(c), "\"Budget review\"\r\n\"Call\"\r\n");
  EXPECT_TRUE(enabled[2]);
}

TEST_F(ExportTest, ExportSelectedStartsWithTheSelectedEntriesChosen) {
  const CEOID call = StartWith({Call(), Budget()})[0];
  struct Case {
    UINT command;
    bool select;
    int checked;  // the radio checked as the dialog opens
    const char* file;
  };
  const Case cases[] = {
      {kCmdExportSelected, true, kExportSelected, "\"Call\"\r\n"},
      {kCmdExport, true, kExportAll, "\"Budget review\"\r\n\"Call\"\r\n"},
      // Nothing selected: "selected" cannot be offered.
      {kCmdExportSelected, false, kExportAll, "\"Budget review\"\r\n\"Call\"\r\n"},
  };
  int n = 0;
  // Each case gets its own file name, so no replace question appears.
  for (const Case& k : cases) {
    SCOPED_TRACE(n);
    if (k.select) {
      Select({call});
    } else {
      // The third case expects nothing selected when the dialog opens.
      app_->MainWindow()->List().SelectEntry(0);
      app_->Selection().Clear();
    }
    int checked = 0;
    Choices c;
    c.command = k.command;
    c.name = u"scope" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
    c.untick = {kDate, kTime, kPriority, kSensitivity, kDuration, kType, kCompany, kCategories, kContacts, kBody};
    c.untick_header = true;
    // Records whichever radio is checked as the dialog opens, before any tap.
    c.inside = [&] {
      for (int id : {kExportAll, kExportSelected, kExportFiltered})
        if (Checked(id)) checked = id;
    };
    EXPECT_EQ(Export(c), k.file);
    EXPECT_EQ(checked, k.checked);
  }
}

TEST_F(ExportTest, TheCountSaysRecordForOneAndRecordsOtherwise) {
  const std::vector<CEOID> oids = StartWith({Call(), Budget()});
  const CEOID call = oids[0], budget = oids[1];
  struct Case {
    std::vector<CEOID> selected;
    int scope;
    const char16_t* message;
  };
  const Case cases[] = {
      {{call}, kExportSelected, u"Exported 1 record"},
      {{call, budget}, kExportSelected, u"Exported 2 records"},
      // A filter that nothing passes.
      {{}, kExportFiltered, u"Exported 0 records"},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(n);
    // Cleared each time so that one case's selection does not add to the next.
    app_->Selection().Clear();
    if (!k.selected.empty()) Select(k.selected);
    if (k.scope == kExportFiltered) {
      app_->Filter().active = TRUE;
      app_->Filter().range = FALSE;
      // No entry is from December, so the filtered scope exports 0.
      app_->Filter().months = 1u << 11;  // December
      app_->MainWindow()->List().Refill();
    }
    Choices c;
    c.name = u"count" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
    c.scope = k.scope;
    Export(c);
    EXPECT_EQ(LastBox(), k.message);
  }
}

// ---- refusals -----------------------------------------------------------------

TEST_F(ExportTest, AnEmptyJournalSaysSoWithoutAskingForAFile) {
  StartApp();
  PostMessageW(MainWindow(), WM_COMMAND, kCmdExport, 0);
  driver_.RunUntilIdle();  // no step: a save dialog waiting would count as stuck
  ASSERT_EQ(driver_.message_boxes().size(), 1u);
  const MessageBoxRequest& box = driver_.message_boxes()[0];
  EXPECT_EQ(box.text, u"No records to export!");
  EXPECT_EQ(box.caption, u"Journal Export");
  EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  // No save dialog was opened.
  EXPECT_EQ(driver_.FindByText(u"Save As"), 0u);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(ExportTest, CancellingTheSaveDialogWritesNothing) {
  StartWith({Call()});
  driver_.Then([this] {
    HWND save = driver_.FindByText(u"Save As");
    ASSERT_NE(save, 0u);
    // A name is typed, but the dialog is cancelled, so no file of that name may appear.
    SetWindowTextW(GetDlgItem(save, kSaveNameId), u"never");
    ASSERT_TRUE(driver_.TapControl(GetDlgItem(save, IDCANCEL)));
  });
  PostMessageW(MainWindow(), WM_COMMAND, kCmdExport, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(driver_.message_boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(HostPath(u"never.CSV")));
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedNotCounted) {
  Entry big = Budget();
  // 40 entries, each with a 3000-character note, run far past the 16 KB limit.
  big.note = std::u16string(3000, u'n');
  StartWith(std::vector<Entry>(40, big));
  // The file may not grow beyond 16 KB: writes past it fail as on a full
  // disk. The limit goes as soon as the export reports.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process.
  const auto previous_signal = signal(SIGXFSZ, SIG_IGN);
  // Lifts the limit as soon as any box shows, so nothing after the report is held to it.
  driver_.SetMessageBoxHandler([&](const MessageBoxRequest&) {
    setrlimit(RLIMIT_FSIZE, &before);
    return IDOK;
  });
  Choices c;
  // Set inside the export dialog, after the save dialog is done.
  c.inside = [] {
    rlimit small{16 * 1024, RLIM_INFINITY};
    small.rlim_max = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &small);
  };
  const std::string file = Export(c);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous_signal);
  // The file holds exactly the bytes the limit allowed.
  EXPECT_EQ(file.size(), 16u * 1024u);
  ASSERT_EQ(driver_.message_boxes().size(), 1u);
  // One box only: the failure is reported with the system text for a full disk, and no "Exported"
  // count follows it.
  EXPECT_EQ(driver_.message_boxes()[0].text,
            u"The export file could not be written.\n" + SystemErrorText(ERROR_DISK_FULL));
  EXPECT_EQ(driver_.message_boxes()[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// ---- code page ----------------------------------------------------------------

TEST_F(ExportTest, TextsTheCodePageLacksBecomeTheirBestFitOrAQuestionMark) {
  struct Case {
    UINT code_page;
    const char16_t* subject;
    std::string written;
  };
  const Case cases[] = {
      // Code page 1252 holds é, € and the curly quotes; Ł and ź fit as L and
      // z; the snowman and the CJK characters (and an emoji, one character
      // of two units) have no fit.
      {1252, u"Caf\u00E9 \u20AC5 \u201Cok\u201D \u0141\u00F3d\u017A \u2603 \u65E5\u672C \U0001F600 end",
       "Caf\xE9 \x80"
       "5 \x93ok\x94 L\xF3"
       "dz ? ?? ? end"},
      {20127, u"Caf\u00E9 \u0141\u00F3d\u017A end", "Caf? L?dz end"},
      {65001, u"Caf\u00E9 \u2603 end", "Caf\xC3\xA9 \xE2\x98\x83 end"},
  };
  Entry e = Call();
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code_page);
    // The app stops before the code page changes and restarts after, so each export runs under the
    // new page.
    EndApp();
    ASSERT_TRUE(SetAnsiCodePage(k.code_page));
    e.subject = k.subject;
    // The company gets the same text, so each line holds the converted text twice.
    e.company = k.subject;
    e.date = DateOf(2025, 1, 1 + n);  // each newer than the one before: first in the file
    Add(e);
    StartApp();
    Choices c;
    c.name = u"cp" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
    c.untick = {kDate, kTime, kPriority, kSensitivity, kDuration, kType, kCategories, kContacts, kBody};
    c.untick_header = true;
    const std::string file = Export(c);
    // Back to 1252 before the next round adds its entry.
    SetAnsiCodePage(1252);
    const std::string line = "\"" + k.written + "\",\"" + k.written + "\"\r\n";
    // The newest entry is the file's first line.
    EXPECT_EQ(file.substr(0, line.size()), line);
    // No line was cut short: one whole line for each entry written so far.
    size_t lines = 0;
    for (size_t at = file.find("\"\r\n"); at != std::string::npos; at = file.find("\"\r\n", at + 1)) ++lines;
    // n was already incremented, so it equals the number of entries added so far, one per round.
    EXPECT_EQ(lines, static_cast<size_t>(n));
    EXPECT_EQ(file.substr(file.size() - 3), "\"\r\n");
  }
}

// ---- read back by other programs ---------------------------------------------------

const std::vector<std::string> kColumns = {"Subject", "Date",    "Time",       "Priority", "Sensitivity", "Duration",
                                           "Type",    "Company", "Categories", "Contacts", "Body"};

TEST_F(ExportTest, QuotesAndLineBreaksInsideValuesReadBackAsTheyWere) {
  Entry e = Call();
  // Quotes, a comma and CR LF inside the subject, ending in two quotes.
  e.subject = u"He said \"stop\", then\r\nleft \"\"";
  e.note = u"First \"line\"\r\nSecond, \"quoted\"\r\n\"";
  StartWith({e});
  Export({});
  const std::filesystem::path csv = HostPath(u"journal.CSV");
  const Rows python = ReadWithPython(csv, root_.path());
  // The header plus one data row of eleven values.
  ASSERT_EQ(python.size(), 2u);
  ASSERT_EQ(python[1].size(), 11u);
  EXPECT_EQ(python[1][kSubject], e.subject);
  EXPECT_EQ(python[1][kBody], e.note);
  const Rows sqlite = ReadWithSqlite(csv, root_.path(), kColumns);
  ASSERT_EQ(sqlite.size(), 1u);
  // sqlite's single data row must match python's.
  EXPECT_EQ(sqlite[0], python[1]);
}

TEST_F(ExportTest, AVariedJournalOpensWholeInPythonAndInSqlite) {
  const std::u16string subjects[] = {u"Plain",
                                     u"He said \"hi\"",
                                     u"a, b, c",
                                     u"line one\r\nline two",
                                     u"line feed\nonly",
                                     u"carriage return\ronly",
                                     u"Caf\u00E9 cr\u00E8me \u20AC5",
                                     u"\u201Cquoted\u201D \u2019tis",
                                     u"",
                                     u"\"\"",
                                     u"ends with a quote\"",
                                     u",",
                                     u"  spaced  ",
                                     u"x\"y\"\"z,\r\n\"w\""};
  const std::u16string companies[] = {u"", u"Smith & Sons, Ltd.", u"O\u2019Neil \"Best\"", u"M\u00FCller GmbH"};
  const std::vector<std::u16string> category_lists[] = {
      {}, {u"Business"}, {u"Business", u"Travel, abroad"}, {u"Caf\u00E9", u"\"Q\""}};
  const std::vector<std::pair<std::u16string, std::u16string>> contact_lists[] = {
      {}, {{u"Doe, Ann", u"Harbour"}}, {{u"Roe, \"Bo\"", u""}, {u"M\u00FCller, J\u00FCrgen", u"X"}}};
  const std::u16string notes[] = {u"", u"One line", u"First\r\nSecond \"quoted\"\r\nThird, with comma",
                                  u"Accents \u00E0\u00E9\u00EE\u00F5\u00FC \u20AC", u"Braces {x} and back\\slash"};
  const std::pair<ULONGLONG, const char16_t*> durations[] = {
      {0, u"0 minutes"},
      {5 * DateTime::kTicksPerMinute, u"5 minutes"},
      {90 * DateTime::kTicksPerMinute, u"1 hour 30 min"},
      {2 * DateTime::kTicksPerHour, u"2 hours"},
      {DateTime::kTicksPerDay + 30 * DateTime::kTicksPerMinute, u"1 dy 0 hrs 30 mn"}};
  const int priorities[] = {kAbsent, 0, 1, 2, -1};
  const int sensitivities[] = {kAbsent, 0, 1, 2, 3};
  const int types[] = {kAbsent, 0, 5, 13, 18, 19, 42, -1};
  // Picks by index modulo the list's length. Dividing i by 2, 3, 4, 5 or 7 before picking makes
  // the fields cycle at different rates, so many combinations occur.
  auto pick = [](const auto& list, int i) -> const auto& { return list[static_cast<size_t>(i) % std::size(list)]; };
  // An index outside the name table, such as -1 or 42, gives an empty value.
  auto name = [](const WCHAR* const* names, int count, int index) -> std::u16string {
    return index >= 0 && index < count ? names[index] : u"";
  };
  auto join = [](const auto& items, const char16_t* separator, auto text) {
    std::u16string out;
    bool first = true;
    for (const auto& item : items) {
      if (!first) out += separator;
      out += text(item);
      first = false;
    }
    return out;
  };

  constexpr int kEntries = 300;
  std::vector<Entry> entries;
  std::vector<std::vector<std::u16string>> expected;  // in the journal's order: newest first
  for (int i = 0; i < kEntries; ++i) {
    Entry e;
    // Each entry newer than the one before.
    const int month = 1 + (i / 28) % 12, day = 1 + i % 28, hour = (i * 5) % 24, minute = (i * 7) % 60;
    e.date = DateOf(2020, month, day, hour, minute);
    e.subject = pick(subjects, i);
    e.company = pick(companies, i / 2);
    e.categories = pick(category_lists, i / 3);
    e.contacts = pick(contact_lists, i / 5);
    e.note = pick(notes, i / 7);
    e.duration = pick(durations, i).first;
    e.priority = pick(priorities, i);
    e.sensitivity = pick(sensitivities, i / 4);
    e.type = pick(types, i);
    entries.push_back(e);

    const std::u16string date = Utf8ToWide(std::to_string(month) + "/" + std::to_string(day) + "/20");
    const std::string minutes = (minute < 10 ? "0" : "") + std::to_string(minute);
    // Hour 0 shows as 12 AM and hour 12 as 12 PM.
    const std::u16string time =
        Utf8ToWide(std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" + minutes + (hour < 12 ? " AM" : " PM"));
    // Inserted at the front, so expected ends up newest first, like the file. Contacts keep only
    // their file-as names.
    expected.insert(expected.begin(), {e.subject, date, time, name(journal::kPriorityNames, 3, e.priority),
                                       name(journal::kSensitivityNames, 4, e.sensitivity), pick(durations, i).second,
                                       name(journal::kEntryTypeNames, journal::kEntryTypeCount, e.type), e.company,
                                       join(e.categories, u", ", [](const std::u16string& c) { return c; }),
                                       join(e.contacts, u"; ", [](const auto& c) { return c.first; }), e.note});
  }
  StartWith(entries);
  Export({});
  EXPECT_EQ(LastBox(), u"Exported 300 records");

  const std::filesystem::path csv = HostPath(u"journal.CSV");
  const Rows python = ReadWithPython(csv, root_.path());
  // The header row plus one row per entry.
  ASSERT_EQ(python.size(), static_cast<size_t>(kEntries + 1));
  EXPECT_EQ(python[0],
            (std::vector<std::u16string>{u"Subject", u"Date", u"Time", u"Priority", u"Sensitivity", u"Duration",
                                         u"Type", u"Company", u"Categories", u"Contacts", u"Body"}));
  const Rows sqlite = ReadWithSqlite(csv, root_.path(), kColumns);
  ASSERT_EQ(sqlite.size(), static_cast<size_t>(kEntries));
  for (int i = 0; i < kEntries; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(python[static_cast<size_t>(i) + 1], expected[static_cast<size_t>(i)]);
    EXPECT_EQ(sqlite[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]);
  }
}

// ---- while it runs ------------------------------------------------------------------

TEST_F(ExportTest, TheProgressBarShowsOverTheCheckBoxWhileTheExportRuns) {
  constexpr int kEntries = 400;
  StartWith(std::vector<Entry>(kEntries, Budget()));
  // The screenshot goes to the folder named by that environment variable, or else to the test's
  // root.
  const char* dir = std::getenv("ORVAN_TEST_BINARY_DIR");
  const std::filesystem::path shot =
      (dir != nullptr ? std::filesystem::path(dir) : root_.path()) / "export_progress.png";
  bool seen = false, bar_shown = false, box_shown = true, saved = false;
  int low = -1, high = -1, position = -1;
  COLORREF done = 0, to_do = 0, past_end = 0;
  // Called as entries are exported; only the call at 200 of 400 is examined.
  export_testing::SetProgressObserverForTesting([&](int exported) {
    if (exported != kEntries / 2) return;
    seen = true;
    HWND bar = Item(kExportProgress);
    bar_shown = IsWindowVisible(bar) != FALSE;
    // The bar takes the header check box's place, so the box must be hidden while the export runs.
    box_shown = IsWindowVisible(Item(kExportHeader)) != FALSE;
    PBRANGE range{};
    SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    low = range.iLow;
    high = range.iHigh;
    position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    saved = driver_.SaveScreenshot(shot.string());
    RECT r{};
    GetWindowRect(bar, &r);
    const int y = (r.top + r.bottom) / 2;
    // Samples the bar's middle row at a quarter and at three quarters across, and just inside its
    // right edge.
    done = driver_.Pixel(r.left + (r.right - r.left) / 4, y);
    to_do = driver_.Pixel(r.left + 3 * (r.right - r.left) / 4, y);
    past_end = driver_.Pixel(r.right - 3, y);
  });
  Export({});
  ASSERT_TRUE(seen);
  EXPECT_TRUE(bar_shown);
  EXPECT_FALSE(box_shown);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, kEntries);
  EXPECT_EQ(position, kEntries / 2);
  EXPECT_TRUE(saved) << shot;
  // Half of the bar is filled: its first quarter differs from its last.
  EXPECT_NE(done, to_do);
  EXPECT_EQ(to_do, past_end);
  EXPECT_EQ(LastBox(), u"Exported 400 records");
}

// ---- the bounded buffer on its own ------------------------------------------------

TEST_F(ExportTest, TheWriterCarriesTextsAcrossItsBufferWhole) {
  // No app is started here, so the device folders are made directly.
  ASSERT_TRUE(roots::EnsureDeviceRoot(root_.path()));
  struct Case {
    UINT code_page;
    std::u16string unit;  // repeated past the buffer's end
    std::string bytes;
  };
  // The expected bytes show each quote doubled and no enclosing quotes added.
  const Case cases[] = {
      {1252, u"a\"\u00E9", "a\"\"\xE9"},
      {65001, u"\"\u20AC\U0001F600", "\"\"\xE2\x82\xAC\xF0\x9F\x98\x80"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code_page);
    ASSERT_TRUE(SetAnsiCodePage(k.code_page));
    OutputFile file;
    ASSERT_TRUE(file.Open(u"\\My Documents\\buffer.txt", OutputFile::Disposition::kCreateAlways));
    AnsiTextWriter writer(file);
    std::u16string text;
    std::string expected;
    // Each unit's bytes straddle the buffer's end somewhere.
    while (expected.size() < 3 * AnsiTextWriter::kBufferBytes + 7) {
      text += k.unit;
      expected += k.bytes;
    }
    writer.WriteQuoted(text);
    writer.WriteAscii("\r\n");
    expected += "\r\n";
    // size counts every byte taken, including those still in the buffer before Flush.
    EXPECT_EQ(writer.size(), expected.size());
    EXPECT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.failed());
    file.Close();
    // Restored to the default page before the file is read back.
    SetAnsiCodePage(1252);
    EXPECT_EQ(Read(HostPath(u"buffer.txt")), expected);
  }
}

}  // namespace
