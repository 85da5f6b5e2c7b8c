// device-pim run as a program on a temporary device root.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/registry/registry.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_root.h"
#include "tests/support/text_lines.h"

namespace {

using testing_support::Fields;
using testing_support::Lines;

// Each test gets a fresh TempRoot, and device_ is a "device" directory inside it, so tool runs in
// one test never see another test's store.
class DevicePimToolTest : public ::testing::Test {
 protected:
  // Puts the tool's path and "--device-root <device_>" before the caller's arguments, so every
  // command acts on this test's device directory. The env entries are passed to RunProcess
  // unchanged, and root_'s path is its third argument.
  testing_support::ProcessResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), {DEVICE_PIM_PATH, "--device-root", device_.string()});
    return testing_support::RunProcess(args, env, root_.path());
  }

  // Runs a command that prints an identifier.
  std::string Add(std::vector<std::string> args) {
    // A successful add must print exactly one line, the new item's identifier. Anything else gives
    // the placeholder "<no identifier>", so later comparisons fail visibly instead of indexing an
    // empty vector.
    const auto result = Run(std::move(args));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const auto lines = Lines(result.out);
    return lines.size() == 1 ? lines[0] : "<no identifier>";
  }

  // Splits each output line of "list <what>" into fields and keeps the rows in the order the tool
  // prints them, so comparing whole tables also checks sort order.
  std::vector<std::vector<std::string>> List(const std::string& what) {
    const auto result = Run({"list", what});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : Lines(result.out)) rows.push_back(Fields(line));
    return rows;
  }

  // Binary mode keeps the CRLF line ends of the vCard text byte for byte.
  void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }

  // Reads the whole file in binary mode, because the add-in log is compared exactly, including its
  // trailing newline.
  std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Registers the stand-in add-in for one PIM program, as an add-in's own
  // registration would.
  void RegisterAddIn(const std::u16string& program, const std::u16string& name, const std::u16string& dll,
                     const std::u16string& menu) {
    // Binds the registry to device_/store.db, which is the file the tool and the
    // outside-activation test use for the device registry. An ASSERT failure here leaves only this
    // helper, not the calling test.
    ASSERT_TRUE(BindRegistryFile(device_ / "store.db", RegistryKind::kDevice));
    // The key sits under HKEY_LOCAL_MACHINE and is built from the program name and the add-in
    // name, so each program has its own AddIns subkey.
    const std::u16string path = u"Software\\Microsoft\\PimApps\\PimExtensions\\" + program + u"\\AddIns\\" + name;
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [value, data] : {std::pair{u"Dll", dll}, std::pair{u"Menu", menu}}) {
      // REG_SZ sizes are in bytes and include the terminating null. For example, "Beam Contact"
      // has 12 UTF-16 units, giving (12 + 1) * 2 = 26 bytes.
      ASSERT_EQ(RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * 2)),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
    UnbindRegistry();
  }

  // root_ must stay declared before device_, because members are initialised in declaration order
  // and device_ is built from root_.path().
  testing_support::TempRoot root_;
  std::filesystem::path device_ = root_.path() / "device";
};

// Usage errors exit with 2 and print a "device-pim: " prefix, unlike the runtime failures in the
// other tests, which exit with 1.
TEST_F(DevicePimToolTest, HelpAndBadUsage) {
  const auto help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("add-journal-entry contacts|calendar|tasks OID|--name TEXT..."), std::string::npos);
  // The cases cover: no command, an unknown command or list kind, an option missing its value, an
  // unknown option, a missing start or subject, month 13, an end before the start, an unparsable
  // due date, identifiers "abc" and 0, a journal entry with no items or an unknown program, and
  // register or import without their needed arguments.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"frobnicate"},
           {"list"},
           {"list", "notes"},
           {"add-contact"},
           {"add-contact", "--file-as"},
           {"add-contact", "--file-as", "X", "--nickname", "Y"},
           {"add-appointment", "--subject", "S"},
           {"add-appointment", "--subject", "S", "--start", "2024-13-01 10:00"},
           {"add-appointment", "--subject", "S", "--start", "2024-05-01 10:00", "--end", "2024-05-01 09:00"},
           {"add-task", "--due", "2024-05-01"},
           {"add-task", "--subject", "T", "--due", "soon"},
           {"delete", "abc"},
           {"delete", "0"},
           {"add-journal-entry", "contacts"},
           {"add-journal-entry", "notes", "1"},
           {"add-journal-entry", "contacts", "--name"},
           {"register", "--journal"},
           {"register", "devstore.dll"},
           {"import-vcard"},
       }) {
    const auto result = Run(args);
    // The empty case has no args[0], so it is labelled "(nothing)" in the failure message.
    EXPECT_EQ(result.exit_code, 2) << (args.empty() ? "(nothing)" : args[0]) << " " << result.err;
    EXPECT_NE(result.err.find("device-pim: "), std::string::npos);
  }
  EXPECT_TRUE(List("contacts").empty()) << "nothing was added by the refused commands";
  EXPECT_TRUE(List("appointments").empty());
  EXPECT_TRUE(List("tasks").empty());
}

TEST_F(DevicePimToolTest, AddListAndDeleteEachKind) {
  const std::string smith = Add({"add-contact", "--file-as", "Smith, John", "--company", "Acme", "--job-title",
                                 "Boss", "--email", "j@acme.example", "--business-phone", "1", "--mobile-phone", "2",
                                 "--home-phone", "3"});
  const std::string berg = Add({"add-contact", "--first-name", "Anna", "--last-name", "berg"});
  const std::string meeting =
      Add({"add-appointment", "--subject", "Review", "--start", "2024-05-01 10:30", "--location", "Room 1"});
  const std::string call = Add({"add-appointment", "--subject", "Call", "--start", "2024-04-30 09:00", "--end",
                                "2024-04-30 09:15"});
  const std::string task = Add({"add-task", "--subject", "Report", "--due", "2024-06-03", "--complete"});

  using Rows = std::vector<std::vector<std::string>>;
  // Contacts are ordered by file-as ignoring case, so "berg" comes before "Smith". A contact given
  // only first and last names is listed with file-as "last, first", and each missing field is an
  // empty column.
  EXPECT_EQ(List("contacts"), (Rows{{berg, "berg, Anna", "", "", "", "", "", ""},
                                    {smith, "Smith, John", "Acme", "Boss", "j@acme.example", "1", "2", "3"}}));
  // Appointments are ordered by start. The meeting got no --end, and it lists an end of 11:30, one
  // hour after its 10:30 start.
  EXPECT_EQ(List("appointments"), (Rows{{call, "2024-04-30 09:00", "2024-04-30 09:15", "Call", ""},
                                        {meeting, "2024-05-01 10:30", "2024-05-01 11:30", "Review", "Room 1"}}));
  // A task without a start date shows an empty column, and a due date given without a time lists
  // as 00:00.
  EXPECT_EQ(List("tasks"), (Rows{{task, "Report", "", "2024-06-03 00:00", "complete"}}));

  // One delete call takes identifiers of different kinds.
  const auto deleted = Run({"delete", smith, call});
  EXPECT_EQ(deleted.exit_code, 0) << deleted.err;
  EXPECT_EQ(List("contacts").size(), 1u);
  EXPECT_EQ(List("appointments"), (Rows{{meeting, "2024-05-01 10:30", "2024-05-01 11:30", "Review", "Room 1"}}));
  // Repeating the delete is well-formed input that names nothing, so it is a runtime failure (exit
  // 1), not a usage error.
  const auto again = Run({"delete", smith});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("no contact, appointment or task has the identifier " + smith), std::string::npos);
}

TEST_F(DevicePimToolTest, ImportVCardKeepsTheGoodCardsAndNamesTheBadOnesLine) {
  const auto file = root_.path() / "people.vcf";
  WriteFile(file,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane\r\nORG:Big\\, Corp\r\nTEL;TYPE=CELL:555\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Broken\r\nthis is no property\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96berg;=C3=85sa\r\n"
            "EMAIL;INTERNET:asa@x.example\r\nEND:VCARD\r\n");
  const auto result = Run({"import-vcard", file.string()});
  // The broken card is skipped whole while the other two are kept, and the run still exits with 1
  // because one card failed.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(file.string() + ":10: "), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("imported 2 contacts"), std::string::npos) << result.out;
  const auto rows = List("contacts");
  ASSERT_EQ(rows.size(), 2u);
  // Row fields: N "Doe;Jane" becomes "Doe, Jane" in column 1, the escaped comma in ORG is
  // unescaped, and TEL;TYPE=CELL lands in column 6, the mobile phone.
  EXPECT_EQ(rows[0][1], "Doe, Jane");
  EXPECT_EQ(rows[0][2], "Big, Corp");
  EXPECT_EQ(rows[0][6], "555");
  // The quoted-printable, charset-tagged N of the vCard 2.1 card must decode to this text, and its
  // EMAIL;INTERNET value lands in column 4.
  EXPECT_EQ(rows[1][1], "Öberg, Åsa");
  EXPECT_EQ(rows[1][4], "asa@x.example");

  const auto missing = Run({"import-vcard", (root_.path() / "none.vcf").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

// Runs add-journal-entry with ORVAN_LIBRARY_PATH pointing at the test add-in directory and
// PIM_TEST_ADDIN_LOG at log_. The fake add-in appends one line per call, so tests delete log_
// before each run they check.
class AddJournalEntryTest : public DevicePimToolTest {
 protected:
  testing_support::ProcessResult RunCommand(std::vector<std::string> args) {
    args.insert(args.begin(), "add-journal-entry");
    return Run(args, {"ORVAN_LIBRARY_PATH=" + std::string(PIM_TEST_ADDIN_DIR), "PIM_TEST_ADDIN_LOG=" + log_.string()});
  }
  std::filesystem::path log_ = root_.path() / "addin.log";
};

// The add-in receives kind 0 for contacts, 1 for calendar and 2 for tasks. Items arrive in
// argument order (b before a), owner is 0, and reserved is null.
TEST_F(AddJournalEntryTest, CallsTheRegisteredAddInWithTheProgramsKindAndTheItems) {
  const std::string a = Add({"add-contact", "--file-as", "A"});
  const std::string b = Add({"add-contact", "--file-as", "B"});
  const std::string meeting = Add({"add-appointment", "--subject", "M", "--start", "2024-05-01 10:00"});
  const std::string task = Add({"add-task", "--subject", "T"});
  for (const char16_t* program : {u"Contacts", u"Calendar", u"Tasks"})
    RegisterAddIn(program, u"Test Journal", u"pim_test_addin.dll", u"Add Journal Entry");

  struct Case {
    std::vector<std::string> args;
    std::string logged;
  };
  const Case cases[] = {
      {{"contacts", b, a}, "owner=0 kind=0 count=2 items=" + b + "," + a + " reserved=null"},
      {{"calendar", meeting}, "owner=0 kind=1 count=1 items=" + meeting + " reserved=null"},
      {{"tasks", task}, "owner=0 kind=2 count=1 items=" + task + " reserved=null"},
  };
  for (const Case& c : cases) {
    // The add-in appends, so without this removal each case's log would also hold the previous
    // cases' lines.
    std::filesystem::remove(log_);
    const auto result = RunCommand(c.args);
    EXPECT_EQ(result.exit_code, 0) << c.args[0] << ": " << result.err;
    EXPECT_EQ(ReadFile(log_), c.logged + "\n") << c.args[0];
  }
}

// Name lookup ignores case and searches only the chosen program's kind. "Twin" and "twin"
// therefore collide, "Call A" is no contact, and "A" is no task.
TEST_F(AddJournalEntryTest, PicksItemsByNameIgnoringCaseAndRefusesUnclearNames) {
  const std::string quoted = Add({"add-contact", "--file-as", "O\"Neil, Pat"});
  const std::string a = Add({"add-contact", "--file-as", "A"});
  Add({"add-contact", "--file-as", "Twin"});
  Add({"add-contact", "--file-as", "twin"});
  const std::string task = Add({"add-task", "--subject", "Call A"});
  for (const char16_t* program : {u"Contacts", u"Tasks"})
    RegisterAddIn(program, u"Test Journal", u"pim_test_addin.dll", u"Add Journal Entry");

  // A --name pick and a plain identifier can be mixed, and the log shows them in argument order.
  auto result = RunCommand({"contacts", "--name", "o\"neil, PAT", a});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(log_), "owner=0 kind=0 count=2 items=" + quoted + "," + a + " reserved=null\n");

  std::filesystem::remove(log_);
  result = RunCommand({"tasks", "--name", "Call A"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(log_), "owner=0 kind=2 count=1 items=" + task + " reserved=null\n");

  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"contacts", "--name", "Twin"}, "more than one contact is named \"Twin\""},
      {{"contacts", "--name", "Call A"}, "no contact is named \"Call A\""},
      {{"tasks", "--name", "A"}, "no task is named \"A\""},
  };
  for (const auto& r : refused) {
    std::filesystem::remove(log_);
    result = RunCommand(r.args);
    // args[2] is the name that was looked up.
    EXPECT_EQ(result.exit_code, 1) << r.args[2];
    EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(log_)) << "the add-in was called for " << r.args[2];
  }
}

// Each failure exits with 1 before the add-in runs, so no log file appears.
TEST_F(AddJournalEntryTest, ReportsWhatItCannotRunAndCallsNothing) {
  const std::string contact = Add({"add-contact", "--file-as", "A"});
  const std::string task = Add({"add-task", "--subject", "T"});

  auto expect_failure = [&](std::vector<std::string> args, const std::string& message) {
    std::filesystem::remove(log_);
    const auto result = RunCommand(args);
    EXPECT_EQ(result.exit_code, 1) << args[0];
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(log_)) << "the add-in was called";
  };
  expect_failure({"contacts", contact}, "no add-in of Contacts offers \"Add Journal Entry\"");

  // An add-in with a different menu text does not count, and the error message lists what is
  // registered.
  RegisterAddIn(u"Contacts", u"Other Tool", u"pim_test_addin.dll", u"Beam Contact");
  expect_failure({"contacts", contact},
                 "no add-in of Contacts offers \"Add Journal Entry\" (registered: \"Other Tool\" with \"Beam Contact\")");

  // Writing the same key again replaces its Dll value. "Other Tool" stays registered alongside it.
  RegisterAddIn(u"Contacts", u"Test Journal", u"no_such_addin.dll", u"Add Journal Entry");
  expect_failure({"contacts", contact}, "the library no_such_addin.dll of add-in \"Test Journal\" was not found");

  RegisterAddIn(u"Contacts", u"Test Journal", u"pim_test_addin.dll", u"Add Journal Entry");
  // With a working add-in, a task identifier given to contacts is refused.
  expect_failure({"contacts", task}, "no contact has the identifier " + task);
  // The valid first contact does not let the call go ahead: one unknown identifier refuses the
  // whole command.
  expect_failure({"contacts", contact, "4000000000"}, "no contact has the identifier 4000000000");
}

}  // namespace
