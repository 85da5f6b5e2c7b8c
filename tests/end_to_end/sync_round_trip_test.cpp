// A user's round trip between the journal and the desktop PIM, with the
// real programs: the journal runs headless on a fresh device root and is
// driven through its screens, the desktop PIM through desktop-pim, and
// journal-sync moves entries between them. The running journal refills its
// list when the device library reports the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/editing/editor_resources.h"
#include "app/editing/entry_editor.h"
#include "app/export/export_values.h"
#include "app/resources/resource_ids.h"
#include "platform/base/codepage.h"
#include "store/journal_schema.h"
#include "tests/app/app_fixture.h"
#include "tests/support/run_process.h"
#include "tests/support/text_lines.h"
#include "ui/controls/list_view.h"
#include "ui/dialog_route.h"

namespace app_test {
namespace {

using testing_support::ProcessResult;

// The editor's rows, in the order the schema gives them.
enum Row { kSubject, kDate, kTime, kPriority, kSensitivity, kDuration, kType, kCompany };

// A device entry's fields as the journal shows them (its export text), by
// property; the first of each when a property comes twice.
using Fields = std::map<CEPROPID, std::u16string>;

class SyncRoundTripTest : public AppTest {
 protected:
  using Step = std::function<void()>;

  void SetUp() override {
    AppTest::SetUp();
    desktop_ = (scratch_.path() / "desktop").string();
    ASSERT_EQ(Run({DEVICE_PIM, "--device-root", root_.path().string(), "register"}).exit_code, 0);
    ProcessResult r = Desktop({"list"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = Run({JOURNAL_SYNC, "--desktop-root", desktop_, "--register-provider", HOSTSYNC_LIBRARY});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }

  ProcessResult Run(const std::vector<std::string>& argv) {
    return testing_support::RunProcess(argv, {}, scratch_.path());
  }
  ProcessResult Desktop(std::vector<std::string> args) {
    args.insert(args.begin(), {DESKTOP_PIM, "--desktop-root", desktop_});
    return Run(args);
  }
  // Adds a desktop item; its EntryID.
  std::string AddItem(const std::vector<std::string>& fields) {
    std::vector<std::string> args = {"add"};
    args.insert(args.end(), fields.begin(), fields.end());
    const ProcessResult r = Desktop(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = testing_support::Lines(r.out);
    return lines.empty() ? std::string() : lines.back();
  }
  // The desktop items' subjects, sorted.
  std::vector<std::string> DesktopSubjects() {
    const ProcessResult r = Desktop({"list"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> subjects;
    for (const std::string& line : testing_support::Lines(r.out)) {
      const std::vector<std::string> fields = testing_support::Fields(line);
      if (fields.size() > 3) subjects.push_back(fields[3]);
    }
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }
  std::string DesktopIdOf(const std::string& subject) {
    const ProcessResult r = Desktop({"list"});
    for (const std::string& line : testing_support::Lines(r.out)) {
      const std::vector<std::string> fields = testing_support::Fields(line);
      if (fields.size() > 3 && fields[3] == subject) return fields[0];
    }
    return {};
  }
  // "Name: value" lines of `desktop-pim show`, by name (the body is the
  // text after its "Body:" line).
  std::map<std::string, std::string> ShowItem(const std::string& id) {
    const ProcessResult r = Desktop({"show", id});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> shown;
    const std::string body_mark = "\nBody:\n";
    const size_t body = r.out.find(body_mark);
    for (const std::string& line : testing_support::Lines(r.out.substr(0, body))) {
      const size_t colon = line.find(": ");
      if (colon != std::string::npos) shown[line.substr(0, colon)] = line.substr(colon + 2);
    }
    if (body != std::string::npos) shown["Body"] = r.out.substr(body + body_mark.size());
    return shown;
  }

  // One run of journal-sync, expected to succeed; its summary output.
  std::string Sync() {
    const ProcessResult r = Run({JOURNAL_SYNC, "--desktop-root", desktop_, "--device-root", root_.path().string()});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }

  // The subjects of the journal's list rows, sorted.
  std::vector<std::u16string> ListSubjects() {
    std::vector<std::u16string> subjects;
    for (const std::u16string& row : ListRows()) subjects.push_back(row.substr(row.find(u'|') + 1));
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }
  // Pumps the journal's messages until its list shows `subjects` (the end
  // of a run reaches it as a posted message from the device agent), for
  // at most a few seconds.
  void WaitForList(const std::vector<std::u16string>& subjects) {
    for (int i = 0; i < 250 && ListSubjects() != subjects; ++i) {
      driver_.RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ListSubjects(), subjects);
  }

  // Calls `visit` with each field of every device entry (oid 0) or of one,
  // read as a second reader of the journal would.
  static void ForEachField(CEOID only, const std::function<void(CEOID, DbJItem&)>& visit) {
    DbJournal journal;
    if (journal.Open(0) == 0) return;
    for (CEOID oid = only != 0 ? only : journal.SeekFirst(); oid != 0; oid = only != 0 ? 0 : journal.SeekNext()) {
      TSList<DbJItem> fields;
      journal.Read(oid, &fields);
      for (TSNode<DbJItem>* node = fields.first; node != nullptr; node = node->next) visit(oid, *node->element);
      fields.RemoveAll();
    }
    journal.CloseDb();
  }
  // The device entry with this subject (0 when there is none).
  static CEOID DeviceOidOf(const std::u16string& subject) {
    CEOID found = 0;
    ForEachField(0, [&](CEOID oid, DbJItem& f) {
      if (f.GetPropID() == journal::kPropSubject && f.GetStrValue() != nullptr && subject == f.GetStrValue())
        found = oid;
    });
    return found;
  }
  static Fields DeviceFields(CEOID oid) {
    Fields out;
    ForEachField(oid, [&](CEOID, DbJItem& f) {
      std::u16string text;
      export_values::ValueText(f, &text);
      out.emplace(f.GetPropID(), text);
    });
    return out;
  }
  // The stored date of a device entry as desktop-pim writes a start,
  // "YYYY-MM-DD HH:MM" (seconds left out).
  static std::string DeviceStart(CEOID oid) {
    std::string text;
    ForEachField(oid, [&](CEOID, DbJItem& f) {
      if (f.GetPropID() != journal::kPropDate || !text.empty()) return;
      SYSTEMTIME t{};
      const FILETIME date = f.GetFileTime();
      FileTimeToSystemTime(&date, &t);
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
      text = buffer;
    });
    return text;
  }

  // ---- the editor, driven as a person would ----
  static EntryEditor* Editor() { return DialogRoute<EntryEditor>::Running(); }
  static HWND ListWindow() {
    return Editor() != nullptr ? GetDlgItem(Editor()->GetHwnd(), editor_res::kFieldListId) : 0;
  }
  static std::u16string Value(int row) {
    ListView list;
    list.Attach(ListWindow());
    WString text;
    list.GetItemText(row, 1, &text);
    list.Detach();
    return text.CStr();
  }
  void TapRowPart(int row, bool value) {
    SendMessageW(ListWindow(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    ListView list;
    list.Attach(ListWindow());
    RECT r{}, client{};
    list.GetItemRect(row, &r);
    list.GetClientRect(&client);
    list.Detach();
    const int x = value ? std::min(r.right, client.right) - 20 : 10;
    driver_.TapClient(ListWindow(), POINT{x, value ? r.bottom - 10 : (r.top + r.bottom) / 2});
  }
  // Types `text` into the row's control and commits it with a tap on the
  // Subject label.
  std::vector<Step> Fill(int row, const std::u16string& text) {
    return {[this, row] { TapRowPart(row, true); }, [this, text] { driver_.Type(text); },
            [this] { TapRowPart(kSubject, false); }};
  }
  // Runs a main-window command that opens the editor; `steps` run inside
  // it: the subject typed over the open subject box, then the rest, then OK.
  void RunEditor(UINT command, const std::u16string& subject, const std::vector<Step>& more) {
    driver_.Then([this, subject] { driver_.Type(subject); });
    driver_.Then([this] { TapRowPart(kSubject, false); });  // closes the subject list
    driver_.Then([this] { TapRowPart(kDate, false); });     // commits the subject
    for (const Step& step : more) driver_.Then(step);
    driver_.Then([this] { EXPECT_TRUE(driver_.PressTitleOk()); });
    PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.stuck_count(), 0) << "a step waited for something that never came";
    EXPECT_EQ(Editor(), nullptr) << "the editor is still open";
  }
  // Selects the list row showing `subject` with a tap.
  void TapListRow(const std::u16string& subject) {
    const std::vector<std::u16string> rows = ListRows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const std::u16string& row) {
      return row.substr(row.find(u'|') + 1) == subject;
    });
    ASSERT_NE(it, rows.end()) << WideToUtf8(subject);
    EntryList& list = app_->MainWindow()->List();
    RECT r{};
    list.GetItemRect(static_cast<int>(it - rows.begin()), &r);
    driver_.TapClient(list.GetHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    driver_.RunUntilIdle();
  }

  testing_support::TempRoot scratch_;
  std::string desktop_;
};

TEST_F(SyncRoundTripTest, EntriesEditsAndDeletionsCrossBothWaysWhileTheJournalRuns) {
  StartApp();
  // Two entries made in the journal's editor, two items on the desktop.
  std::vector<Step> details = Fill(kDuration, u"45");
  for (Step& step : Fill(kCompany, u"harbour works")) details.push_back(step);
  details.push_back([this] {
    EXPECT_EQ(Value(kDuration), u"45 minutes");
    EXPECT_EQ(Value(kCompany), u"Harbour Works");
  });
  RunEditor(res::kCmdNew, u"Site visit", details);
  RunEditor(res::kCmdNew, u"Scratch note", {});
  ASSERT_EQ(ListSubjects(), (std::vector<std::u16string>{u"Scratch note", u"Site visit"}));
  const std::string budget_id =
      AddItem({"--subject", "Budget review", "--start", "2024-07-15 10:00", "--duration", "90", "--body",
               "Cut the travel line", "--categories", "Business, Finance", "--companies", "Acme Ltd"});
  AddItem({"--subject", "Old reminder", "--start", "2024-07-16 08:30", "--duration", "5"});

  // The first run moves every entry across; the journal refills its list
  // by itself.
  std::string out = Sync();
  EXPECT_NE(out.find("2 to the device, 2 to the desktop, 0 deleted on the device, 0 deleted on the desktop"),
            std::string::npos)
      << out;
  WaitForList({u"Budget review", u"Old reminder", u"Scratch note", u"Site visit"});
  EXPECT_EQ(DesktopSubjects(),
            (std::vector<std::string>{"Budget review", "Old reminder", "Scratch note", "Site visit"}));

  const CEOID budget = DeviceOidOf(u"Budget review");
  ASSERT_NE(budget, 0u);
  Fields device = DeviceFields(budget);
  EXPECT_EQ(DeviceStart(budget), "2024-07-15 10:00");
  EXPECT_EQ(device[journal::kPropDuration], u"1 hour 30 min");
  EXPECT_EQ(device[journal::kPropCategories], u"Business, Finance");
  EXPECT_EQ(device[journal::kPropCompany], u"Acme Ltd");
  EXPECT_EQ(device[journal::kPropBody], u"Cut the travel line");

  const CEOID visit = DeviceOidOf(u"Site visit");
  ASSERT_NE(visit, 0u);
  std::map<std::string, std::string> shown = ShowItem(DesktopIdOf("Site visit"));
  EXPECT_EQ(shown["Subject"], "Site visit");
  EXPECT_EQ(shown["Start"].substr(0, 16), DeviceStart(visit));
  EXPECT_EQ(shown["Duration"], "45");
  EXPECT_EQ(shown["Companies"], "Harbour Works");

  // Nothing changed since: nothing moves.
  out = Sync();
  EXPECT_NE(out.find("0 to the device, 0 to the desktop, 0 deleted on the device, 0 deleted on the desktop, "
                     "0 conflicts"),
            std::string::npos)
      << out;

  // An edit and a deletion on each side.
  app_->Selection().current = budget;
  // The second run's end reaches the journal with the editor open at the
  // latest: its refill must leave the keyboard in the editor.
  RunEditor(res::kCmdEdit, u"Budget review, final", {});
  TapListRow(u"Scratch note");
  driver_.QueueMessageBoxAnswer(IDYES);
  SendMessageW(MainWindow(), WM_COMMAND, res::kCmdDelete, 0);
  driver_.RunUntilIdle();
  ASSERT_EQ(ListSubjects(), (std::vector<std::u16string>{u"Budget review, final", u"Old reminder", u"Site visit"}));
  ASSERT_EQ(Desktop({"edit", DesktopIdOf("Site visit"), "--subject", "Site visit, done"}).exit_code, 0);
  ASSERT_EQ(Desktop({"delete", DesktopIdOf("Old reminder")}).exit_code, 0);

  out = Sync();
  EXPECT_NE(out.find("1 to the device, 1 to the desktop, 1 deleted on the device, 1 deleted on the desktop"),
            std::string::npos)
      << out;
  WaitForList({u"Budget review, final", u"Site visit, done"});
  EXPECT_EQ(DesktopSubjects(), (std::vector<std::string>{"Budget review, final", "Site visit, done"}));
  EXPECT_EQ(ShowItem(budget_id)["Subject"], "Budget review, final");
}

}  // namespace
}  // namespace app_test
