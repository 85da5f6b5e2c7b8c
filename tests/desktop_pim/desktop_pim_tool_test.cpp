// desktop-pim run as a program on fresh desktop roots.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/filetime.h"
#include "platform/base/roots.h"
#include "platform/com/activation.h"
#include "platform/com/dispatch_driver.h"
#include "platform/outlook/object_model/object_model.h"
#include "platform/registry/registry.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_root.h"
#include "tests/support/text_lines.h"

namespace {

using testing_support::Fields;
using testing_support::Lines;

class DesktopPimToolTest : public ::testing::Test {
 protected:
  // Each number gets its own directory under the temporary root. The tests use desktops 0 and 1 as
  // two separate machines.
  std::filesystem::path Desktop(int n = 0) const { return root_.path() / ("desktop" + std::to_string(n)); }

  testing_support::ProcessResult Run(std::vector<std::string> args, int desktop = 0,
                                     std::vector<std::string> env = {}) {
    // Puts the tool path and --desktop-root in front, so every run targets the chosen desktop. The
    // process runs in the temporary root with `env` as extra variables.
    args.insert(args.begin(), {DESKTOP_PIM_PATH, "--desktop-root", Desktop(desktop).string()});
    return testing_support::RunProcess(args, env, root_.path());
  }

  // Runs a command that prints an EntryID.
  std::string Add(std::vector<std::string> args, int desktop = 0) {
    // Expects exit 0 and exactly one output line, the EntryID. Anything else gives a placeholder
    // that matches no real id, so later lookups fail visibly.
    const auto result = Run(std::move(args), desktop);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const auto lines = Lines(result.out);
    return lines.size() == 1 ? lines[0] : "<no EntryID>";
  }

  std::vector<std::vector<std::string>> List(const std::string& what, int desktop = 0) {
    const auto result = Run({"list", what}, desktop);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::vector<std::string>> rows;
    // Fields splits each output line into its columns, and rows keep the order the tool prints
    // them in.
    for (const auto& line : Lines(result.out)) rows.push_back(Fields(line));
    return rows;
  }

  // The "Name: value" lines of show, by name; the body under "Body".
  std::map<std::string, std::string> Show(const std::string& id, int desktop = 0) {
    const auto result = Run({"show", id}, desktop);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::map<std::string, std::string> fields;
    // Lines before "Body:\n" are split at the first ": ". A line ending in ':' gets an empty
    // value, as "Contacts:" does after the links are cleared. Everything after the 6-character
    // marker is kept raw as Body. If there is no marker, substr(0, npos) parses the whole output.
    const std::size_t body = result.out.find("Body:\n");
    for (const auto& line : Lines(result.out.substr(0, body))) {
      const std::size_t colon = line.find(": ");
      if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
      else if (!line.empty() && line.back() == ':') fields[line.substr(0, line.size() - 1)] = "";
    }
    if (body != std::string::npos) fields["Body"] = result.out.substr(body + 6);
    return fields;
  }

  std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const auto file = root_.path() / name;
    // Binary mode writes the text byte for byte. The stream closes when `out` leaves scope at the
    // return, before the caller runs the tool on the file.
    std::ofstream out(file, std::ios::binary);
    out << text;
    return file;
  }

  testing_support::TempRoot root_;
};

TEST_F(DesktopPimToolTest, AddListShowEditDeleteOnAFreshRoot) {
  // The first run on an empty root creates pim.db.
  EXPECT_EQ(Run({"list"}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(Desktop() / "pim.db"));
  const std::string hans = Add({"add-contact", "--file-as", "Müller, Hans", "--company", "Müller GmbH",
                                "--full-name", "Hans Müller"});
  Add({"add-contact", "--file-as", "Böhm, Eva", "--company", "Acme"});
  // --contact matches FileAs ignoring case, so "müller, hans" finds "Müller, Hans" and is shown in
  // its stored spelling. Categories are normalized, so "Business,  Key customer " lists as
  // "Business, Key customer".
  const std::string id =
      Add({"add", "--subject", "Call, about the order", "--body", "first line\nsecond line", "--start",
           "2024-07-15 10:05", "--duration", "90", "--categories", "Business,  Key customer ", "--companies",
           "Müller GmbH", "--type", "Phone call", "--importance", "high", "--sensitivity", "personal", "--contact",
           "müller, hans", "--contact", "Böhm, Eva"});

  auto rows = List("journal");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{id, "2024-07-15 10:05", "90", "Call, about the order",
                                               "Business, Key customer", "Phone call"}));
  auto shown = Show(id);
  EXPECT_EQ(shown["Folder"], "Journal");
  // End is Start plus Duration: 10:05 plus 90 minutes gives 11:35.
  EXPECT_EQ(shown["End"], "2024-07-15 11:35");
  EXPECT_EQ(shown["Companies"], "Müller GmbH");
  EXPECT_EQ(shown["Importance"], "high");
  EXPECT_EQ(shown["Sensitivity"], "personal");
  EXPECT_EQ(shown["Contacts"], "Müller, Hans; Böhm, Eva");
  // The body's newline is stored as CRLF, and the final "\n" comes from the show output.
  EXPECT_EQ(shown["Body"], "first line\r\nsecond line\n");
  const std::string first_saved = shown["LastModificationTime"];

  // Only the given fields change; --contact replaces the links.
  ASSERT_EQ(Run({"edit", id, "--subject", "Renamed", "--duration", "30", "--contact", "Böhm, Eva"}).exit_code, 0);
  shown = Show(id);
  EXPECT_EQ(shown["Subject"], "Renamed");
  EXPECT_EQ(shown["Start"], "2024-07-15 10:05");
  EXPECT_EQ(shown["End"], "2024-07-15 10:35");
  EXPECT_EQ(shown["Type"], "Phone call");
  EXPECT_EQ(shown["Contacts"], "Böhm, Eva");
  // The edit must update LastModificationTime.
  EXPECT_NE(shown["LastModificationTime"], first_saved);
  ASSERT_EQ(Run({"edit", id, "--clear-contacts"}).exit_code, 0);
  EXPECT_EQ(Show(id)["Contacts"], "");

  // Delete moves the item to Deleted Items and keeps its EntryID.
  ASSERT_EQ(Run({"delete", id}).exit_code, 0);
  EXPECT_TRUE(List("journal").empty());
  rows = List("deleted");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], id);
  EXPECT_EQ(Show(id)["Folder"], "Deleted Items");
  rows = List("contacts");
  ASSERT_EQ(rows.size(), 2u);
  // A contact row holds EntryID, FileAs, company and full name.
  EXPECT_EQ(rows[0], (std::vector<std::string>{hans, "Müller, Hans", "Müller GmbH", "Hans Müller"}));
}

// Reads member `id` of an automation object; fails the test when the call fails.
automation::Variant GetMember(IDispatch* object, DISPID id) {
  automation::Variant value;
  EXPECT_EQ(automation::Get(object, id, &value), S_OK) << std::hex << id;
  return value;
}

automation::Variant CallMember(IDispatch* object, DISPID id, const std::vector<automation::Variant>& args) {
  automation::Variant value;
  EXPECT_EQ(automation::Call(object, id, args, &value), S_OK) << std::hex << id;
  return value;
}

TEST_F(DesktopPimToolTest, JournalItemsAreSeenThroughTheObjectModelInAnotherProcess) {
  Add({"add-contact", "--file-as", "Doe, Jane", "--company", "Acme"});
  Add({"add", "--subject", "First", "--start", "2024-07-15 10:05", "--duration", "90", "--categories", "A, B",
       "--importance", "high", "--contact", "Doe, Jane"});
  const std::string second = Add({"add", "--subject", "Second", "--type", "Meeting"});

  // This test process is the other program: it finds the PIM by ProgID in
  // the registry desktop-pim wrote, and reads pim.db through the objects.
  roots::SetDesktopRoot(Desktop());
  ASSERT_TRUE(BindRegistryFile(roots::DesktopRegistryFile(Desktop()), RegistryKind::kDesktop));
  // The inner block ends before CoUninitialize, so every Variant has released its object before
  // the apartment goes away.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(kDesktopPimProgId, &clsid), S_OK);
    IDispatch* created = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&created)), S_OK);
    const automation::Variant app = automation::Variant::Dispatch(created);
    // `app` holds its own reference, so the one from CoCreateInstance is released right away.
    created->Release();

    const auto name_space = CallMember(app.Object(), outlook::dispid::kGetNamespace, {automation::Variant(u"MAPI")});
    ASSERT_NE(name_space.Object(), nullptr);
    const auto journal = CallMember(name_space.Object(), outlook::dispid::kGetDefaultFolder,
                                    {automation::Variant(LONG{outlook::kFolderJournal})});
    ASSERT_NE(journal.Object(), nullptr);
    auto items = GetMember(journal.Object(), outlook::dispid::kItems);
    ASSERT_NE(items.Object(), nullptr);
    ASSERT_EQ(GetMember(items.Object(), outlook::dispid::kCount).Number(), 2);

    // Item takes a 1-based index.
    const auto first = CallMember(items.Object(), outlook::dispid::kItem, {automation::Variant(LONG{1})});
    ASSERT_NE(first.Object(), nullptr);
    EXPECT_EQ(GetMember(first.Object(), outlook::dispid::kSubject).Text(), u"First");
    EXPECT_EQ(GetMember(first.Object(), outlook::dispid::kCategories).Text(), u"A, B");
    // --importance high is read back as 2.
    EXPECT_EQ(GetMember(first.Object(), outlook::dispid::kImportance).Number(), 2);
    EXPECT_EQ(GetMember(first.Object(), outlook::dispid::kDuration).Number(), 90);
    const auto start = GetMember(first.Object(), outlook::dispid::kStart);
    ASSERT_EQ(start.type(), VT_DATE);
    SYSTEMTIME st;
    // The VT_DATE value carries the local time given to --start.
    ASSERT_TRUE(VariantTimeToSystemTime(start.get()->date, &st));
    EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute}),
              std::vector<int>({2024, 7, 15, 10, 5}));
    const auto links = GetMember(first.Object(), outlook::dispid::kLinks);
    ASSERT_NE(links.Object(), nullptr);
    ASSERT_EQ(GetMember(links.Object(), outlook::dispid::kCount).Number(), 1);
    const auto link = CallMember(links.Object(), outlook::dispid::kItem, {automation::Variant(LONG{1})});
    ASSERT_NE(link.Object(), nullptr);
    const auto contact = GetMember(link.Object(), outlook::dispid::kLinkItem);
    ASSERT_NE(contact.Object(), nullptr);
    EXPECT_EQ(GetMember(contact.Object(), outlook::dispid::kFileAs).Text(), u"Doe, Jane");

    // A delete by desktop-pim leaves the Journal folder without the item.
    ASSERT_EQ(Run({"delete", second}).exit_code, 0);
    items = GetMember(journal.Object(), outlook::dispid::kItems);
    ASSERT_NE(items.Object(), nullptr);
    EXPECT_EQ(GetMember(items.Object(), outlook::dispid::kCount).Number(), 1);
  }
  CoUninitialize();
  UnbindRegistry();
}

TEST_F(DesktopPimToolTest, ExportedJournalImportsIntoAnotherDesktopWithEveryField) {
  // Both desktops need the contact so the exported link can be resolved on import.
  for (int desktop : {0, 1}) Add({"add-contact", "--file-as", "Doe, Jane", "--company", "Acme"}, desktop);
  // The first item uses ';', ',', blank lines, non-ASCII text and seconds, to test escaping and
  // time precision in the export.
  const std::vector<std::vector<std::string>> adds = {
      {"add", "--subject", "Visit; notes", "--body", "Line one\nLine, two\n\nÄnd three", "--start",
       "2024-03-10 23:59:30", "--duration", "125", "--categories", "Travel, Ärger", "--companies", "Acme, Inc.",
       "--type", "Meeting", "--importance", "low", "--sensitivity", "confidential", "--contact", "Doe, Jane"},
      {"add", "--subject", "Plain", "--start", "2023-01-01", "--sensitivity", "private"},
  };
  std::vector<std::string> ids;
  for (const auto& args : adds) ids.push_back(Add(args));
  const auto file = root_.path() / "out.ics";
  ASSERT_EQ(Run({"export", "--ical", file.string()}).exit_code, 0);

  // Another machine's clock zone must not move local times that went out
  // as local times.
  const auto imported = Run({"import", "--ical", file.string()}, 1, {"TZ=JST-9"});
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  const auto rows = List("journal", 1);
  ASSERT_EQ(rows.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto before = Show(ids[i], 0);
    auto after = Show(rows[i][0], 1);
    // These fields always differ between desktops, so they are removed before comparing. Pairing
    // rows[i] with ids[i] assumes the list keeps the order the items were added in.
    for (const char* volatile_field : {"EntryID", "LastModificationTime"}) {
      before.erase(volatile_field);
      after.erase(volatile_field);
    }
    EXPECT_EQ(after, before) << i;
    // More than 12 remaining fields shows that show was parsed, so the equality above is not
    // between two empty maps.
    EXPECT_GT(after.size(), 12u);  // every field was compared
  }
}

TEST_F(DesktopPimToolTest, ImportedTimesBecomeTheMachinesLocalTime) {
  const auto file = WriteFile("other.ics",
                              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
                              "BEGIN:VJOURNAL\r\nUID:u1\r\nDTSTART:20240102T153000Z\r\nDURATION:PT45M\r\n"
                              "SUMMARY:From UTC\r\nX-ORVAN-CONTACT:Nobody Known\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
  // 15:30 UTC plus 9 hours in JST-9 gives 00:30 the next day. The unknown contact only produces a
  // warning, and the import still exits 0.
  const auto result = Run({"import", "--ical", file.string()}, 0, {"TZ=JST-9"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.err.find("no contact is filed as \"Nobody Known\""), std::string::npos) << result.err;
  const auto rows = List("journal");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "2024-01-03 00:30");
  EXPECT_EQ(rows[0][2], "45");
}

TEST_F(DesktopPimToolTest, VCardImportAddsContactsAndNamesTheBadCard) {
  const auto file = WriteFile("cards.vcf",
                              "BEGIN:VCARD\nVERSION:3.0\nN:Smith;John\nFN:John Smith\nORG:Acme;Sales\nEND:VCARD\n"
                              "BEGIN:VCARD\nVERSION:3.0\nFN:Broken\nno colon here\nEND:VCARD\n"
                              "BEGIN:VCARD\nVERSION:2.1\nORG:Plumbing Inc.\nEND:VCARD\n");
  const auto result = Run({"import", "--vcard", file.string()});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("cards.vcf:10:"), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("imported 2 contacts"), std::string::npos) << result.out;
  const auto rows = List("contacts");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 1, rows[0].end()),
            (std::vector<std::string>{"Smith, John", "Acme", "John Smith"}));
  EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 1, rows[1].end()),
            (std::vector<std::string>{"Plumbing Inc.", "Plumbing Inc.", ""}));
}

TEST_F(DesktopPimToolTest, BadInputGivesOneLineAndExitTwoAndChangesNothing) {
  const std::string id = Add({"add", "--subject", "Keep me", "--start", "2024-01-01 08:00"});
  // The first journal is valid but the second has 30 February. The error names journal 2, and the
  // final list shows that nothing from the file was imported.
  const auto bad_ics = WriteFile("bad.ics", "BEGIN:VCALENDAR\nBEGIN:VJOURNAL\nSUMMARY:fine\nEND:VJOURNAL\n"
                                            "BEGIN:VJOURNAL\nDTSTART:20240230T100000\nEND:VJOURNAL\nEND:VCALENDAR\n");
  const struct {
    std::vector<std::string> args;
    const char* message_part;
  } cases[] = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"add", "--start", "2024-02-30 10:00"}, "--start wants"},
      {{"add", "--duration", "-5"}, "--duration wants whole minutes"},
      {{"add", "--importance", "urgent"}, "--importance wants"},
      {{"add", "--sensitivity", "secret"}, "--sensitivity wants"},
      {{"add", "--contact", "Nobody"}, "no contact is filed as \"Nobody\""},
      {{"add", "--subjet", "typo"}, "unknown option --subjet"},
      {{"add", "--subject"}, "needs a value"},
      {{"add-contact", "--company", "Acme"}, "needs --file-as"},
      {{"edit", "00000000DEADBEEF", "--subject", "x"}, "no item has the EntryID 00000000DEADBEEF"},
      {{"edit", id, "--start", "yesterday"}, "--start wants"},
      {{"show", "nothing"}, "no item has the EntryID nothing"},
      {{"delete"}, "delete wants"},
      {{"list", "appointments"}, "list wants"},
      {{"export"}, "export wants --ical"},
      {{"import", "--ical", (root_.path() / "missing.ics").string()}, "cannot read"},
      {{"import", "--ical", bad_ics.string()}, "journal 2: DTSTART 20240230T100000 is not a valid date"},
      {{"import", "--ical", "a.ics", "--vcard", "b.vcf"}, "either --ical FILE or --vcard FILE"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    // The label is the first one or two arguments, used to identify the failing case.
    const std::string label = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(result.exit_code, 2) << label;
    EXPECT_EQ(Lines(result.err).size(), 1u) << label << ": " << result.err;
    EXPECT_NE(result.err.find(c.message_part), std::string::npos) << label << ": " << result.err;
  }
  // After every failed run, the one item added first is still there and unchanged.
  const auto rows = List("journal");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][3], "Keep me");
  EXPECT_EQ(rows[0][1], "2024-01-01 08:00");
}

}  // namespace
