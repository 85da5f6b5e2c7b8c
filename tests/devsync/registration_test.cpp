// DllRegisterServer and DllUnregisterServer on a fresh device registry.
// Every value the registry stores is also logged, in the order written, by
// a trigger this test puts into the registry's file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devsync/device_addin.h"
#include "platform/base/codepage.h"
#include "platform/base/message_box.h"
#include "platform/base/roots.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "platform/sqlite/sqlite_db.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"
#include "tests/support/temp_root.h"

namespace {

// "key\path|value" -> "sz:text" or "dword:N", for every value below a key.
using Dump = std::map<std::string, std::string>;

// Walks one key recursively: first its values, by index until RegEnumValueW reports anything but
// ERROR_SUCCESS, then its subkeys, each dumped under the path extended by a backslash and the
// subkey's name. At the top level the path is empty, so a value Dll on Contacts\AddIns\Orvan
// Journal below the opened key becomes "\Contacts\AddIns\Orvan Journal|Dll", the form used by the
// expected tables below.
void DumpInto(HKEY key, const std::string& path, Dump* out) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD name_length = 256;
    BYTE data[1024];
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &name_length, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    std::string text;
    // The REG_SZ data is read as a terminated UTF-16 string, so this relies on the stored value
    // carrying its terminator within the 1024-byte buffer; any type other than text or DWORD is
    // kept as its type number so that it still shows up in comparisons.
    if (type == REG_SZ) text = "sz:" + WideToUtf8(reinterpret_cast<const char16_t*>(data));
    else if (type == REG_DWORD) text = "dword:" + std::to_string(*reinterpret_cast<const DWORD*>(data));
    else text = "type " + std::to_string(type);
    (*out)[path + "|" + WideToUtf8(name)] = text;
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD name_length = 256;
    if (RegEnumKeyExW(key, i, name, &name_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = 0;
    // A subkey that cannot be opened is skipped rather than ending the walk, so the subkeys after
    // it are still dumped.
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    DumpInto(sub, path + "\\" + WideToUtf8(name), out);
    RegCloseKey(sub);
  }
}

// Everything below root\path; empty when the key does not exist.
Dump DumpKey(HKEY root, const char16_t* path) {
  // Returning an empty map when the open fails lets the tests use empty() for "key absent" as well
  // as for "key has no values anywhere below it".
  Dump dump;
  HKEY key = 0;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return dump;
  DumpInto(key, "", &dump);
  RegCloseKey(key);
  return dump;
}

bool KeyExists(HKEY root, const char16_t* path) {
  HKEY key = 0;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The first two paths are read below HKEY_LOCAL_MACHINE and the last below HKEY_CURRENT_USER,
// matching where the tests look for them.
constexpr const char16_t* kExtensions = u"Software\\Microsoft\\PimApps\\PimExtensions";
constexpr const char16_t* kSyncObjects = u"Windows CE Services\\Synchronization\\Objects";
constexpr const char16_t* kMaker = u"Software\\Tessaly";

const Dump kAddIns = {
    {"\\Contacts\\AddIns\\Orvan Journal|Dll", "sz:devstore.dll"},
    {"\\Contacts\\AddIns\\Orvan Journal|Menu", "sz:Add Journal Entry"},
    {"\\Tasks\\AddIns\\Orvan Journal|Dll", "sz:devstore.dll"},
    {"\\Tasks\\AddIns\\Orvan Journal|Menu", "sz:Add Journal Entry"},
    {"\\Calendar\\AddIns\\Orvan Journal|Dll", "sz:devstore.dll"},
    {"\\Calendar\\AddIns\\Orvan Journal|Menu", "sz:Add Journal Entry"},
};
const Dump kSyncObject = {
    {"\\Journal|Store", "sz:devstore.dll"},
    {"\\Journal|Display Name", "sz:Orvan Journal"},
};
// The scount of 7 matches the seven entries subj0 to subj6.
const Dump kQuickSubjects = {
    {"\\Journal\\Options|scount", "dword:7"},       {"\\Journal\\Options|subj0", "sz:Dream: "},
    {"\\Journal\\Options|subj1", "sz:Contact with "}, {"\\Journal\\Options|subj2", "sz:Mtg on "},
    {"\\Journal\\Options|subj3", "sz:Note: "},        {"\\Journal\\Options|subj4", "sz:Deal: "},
    {"\\Journal\\Options|subj5", "sz:Sale: "},        {"\\Journal\\Options|subj6", "sz:Closed "},
};

// Binds the object store and the device registry to the same store file, then opens a second
// SQLite connection on that file to add a write log. The order matters: the registry must have
// been used before its reg_values table exists for the trigger to attach to.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    ASSERT_TRUE(roots::EnsureDeviceRoot(root_.path()));
    const auto store = roots::DeviceStoreFile(root_.path());
    ASSERT_TRUE(objectstore::BindStoreFile(store));
    ASSERT_TRUE(BindRegistryFile(store, RegistryKind::kDevice));
    // Each message box is recorded and answered with answer_, so a test chooses the reply to a
    // yes/no question before the call that asks it.
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return answer_;
    });
    // The registry's tables exist once it has been used.
    HKEY key = 0;
    // Opening the empty path under HKEY_LOCAL_MACHINE is only done for its side effect of creating
    // the registry's tables.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(db_.Open(store));
    // For each inserted value the trigger joins the key to its parent and grandparent, so only the
    // last three key names appear: a value scount on Software\Tessaly\Journal\Options is logged as
    // "Tessaly\Journal\Options|scount". Because it fires before the insert, a write aborted by
    // another trigger is undone with its whole statement and leaves no log line.
    ASSERT_EQ(db_.Exec("CREATE TABLE write_log(seq INTEGER PRIMARY KEY AUTOINCREMENT, entry TEXT);"
                       "CREATE TRIGGER log_writes BEFORE INSERT ON reg_values BEGIN"
                       "  INSERT INTO write_log(entry) SELECT gp.name || '\\' || p.name || '\\' || k.name || '|' || NEW.name"
                       "  FROM reg_keys k JOIN reg_keys p ON p.id = k.parent JOIN reg_keys gp ON gp.id = p.parent"
                       "  WHERE k.id = NEW.key;"
                       "END;"),
              SQLITE_OK)
        << db_.LastMessage();
  }
  // The test's own connection is closed before the registry and the store are unbound from the
  // file.
  void TearDown() override {
    Testing::SetMessageBoxResponder({});
    db_.Close();
    UnbindRegistry();
    objectstore::UnbindStore();
  }

  // Ordering by the AUTOINCREMENT key gives the values in the order the registry wrote them.
  std::vector<std::string> WriteLog() {
    std::vector<std::string> log;
    sqlite::Statement st(db_, "SELECT entry FROM write_log ORDER BY seq");
    while (st.Step() == SQLITE_ROW) log.push_back(st.Text(0));
    return log;
  }

  // Everything of the three roots' keys that registration touches.
  Dump Everything() {
    // Each entry is prefixed with the root handle's number, so the same path under both roots
    // gives two distinct keys in the merged map.
    Dump all;
    for (const auto& [root, path] : {std::pair{HKEY_LOCAL_MACHINE, u""}, std::pair{HKEY_CURRENT_USER, u""}})
      for (const auto& [k, v] : DumpKey(root, path)) all[std::to_string(root) + k] = v;
    return all;
  }

  // Writes one journal item into the journal database and returns its object id, which must be
  // nonzero. The unregistration tests use it to tell a kept database from a deleted one.
  CEOID AddEntry() {
    DbJournal journal;
    EXPECT_EQ(journal.Open(0), 1);
    TSList<DbJItem> list;
    journal.Initialize(&list);
    const CEOID oid = journal.Write(0, &list);
    list.RemoveAll();
    journal.CloseDb();
    EXPECT_NE(oid, 0u);
    return oid;
  }

  testing_support::TempRoot root_;
  sqlite::Database db_;
  std::vector<MessageBoxRequest> boxes_;
  // The default answer is IDNO, so a question a test did not expect keeps the database.
  int answer_ = IDNO;
};

// Checks the exact order of all sixteen writes as well as the final contents of each of the three
// keys.
TEST_F(RegistrationTest, WritesTheTableInOrder) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const std::vector<std::string> expected = {
      "Contacts\\AddIns\\Orvan Journal|Dll",   "Contacts\\AddIns\\Orvan Journal|Menu",
      "Tasks\\AddIns\\Orvan Journal|Dll",      "Tasks\\AddIns\\Orvan Journal|Menu",
      "Calendar\\AddIns\\Orvan Journal|Dll",   "Calendar\\AddIns\\Orvan Journal|Menu",
      "Synchronization\\Objects\\Journal|Store", "Synchronization\\Objects\\Journal|Display Name",
      "Tessaly\\Journal\\Options|scount",      "Tessaly\\Journal\\Options|subj0",
      "Tessaly\\Journal\\Options|subj1",       "Tessaly\\Journal\\Options|subj2",
      "Tessaly\\Journal\\Options|subj3",       "Tessaly\\Journal\\Options|subj4",
      "Tessaly\\Journal\\Options|subj5",       "Tessaly\\Journal\\Options|subj6",
  };
  EXPECT_EQ(WriteLog(), expected);
  EXPECT_EQ(DumpKey(HKEY_LOCAL_MACHINE, kExtensions), kAddIns);
  EXPECT_EQ(DumpKey(HKEY_LOCAL_MACHINE, kSyncObjects), kSyncObject);
  EXPECT_EQ(DumpKey(HKEY_CURRENT_USER, kMaker), kQuickSubjects);
  EXPECT_TRUE(boxes_.empty());
}

// The refusing trigger matches a value named Menu on any key whose grandparent is named Tasks.
// Registration must return E_FAIL after the three earlier writes, report the failure once, and
// write nothing after it.
TEST_F(RegistrationTest, StopsAtTheFirstFailedWrite) {
  // The registry refuses the Tasks add-in's menu text.
  ASSERT_EQ(db_.Exec("CREATE TRIGGER refuse BEFORE INSERT ON reg_values WHEN NEW.name = 'Menu' AND NEW.key IN"
                     "  (SELECT k.id FROM reg_keys k JOIN reg_keys p ON p.id = k.parent"
                     "   JOIN reg_keys gp ON gp.id = p.parent WHERE gp.name = 'Tasks')"
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
            SQLITE_OK)
      << db_.LastMessage();
  EXPECT_EQ(DllRegisterServer(), E_FAIL);
  EXPECT_EQ(WriteLog(), (std::vector<std::string>{"Contacts\\AddIns\\Orvan Journal|Dll",
                                                  "Contacts\\AddIns\\Orvan Journal|Menu",
                                                  "Tasks\\AddIns\\Orvan Journal|Dll"}));
  ASSERT_EQ(boxes_.size(), 1u) << "the failed write is reported once";
  EXPECT_EQ(boxes_[0].caption, u"Error");
  // The Calendar key itself is absent, so no key is created after the failure either, besides no
  // values being written.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\PimApps\\PimExtensions\\Calendar"));
  EXPECT_TRUE(DumpKey(HKEY_LOCAL_MACHINE, kSyncObjects).empty());
  EXPECT_TRUE(DumpKey(HKEY_CURRENT_USER, kMaker).empty());
}

// The user's changes lower scount to 3, change subj1 and delete subj6. Registering again must
// bring the whole tree back to its first state, which means existing values are overwritten and
// deleted ones are written again.
TEST_F(RegistrationTest, RegisteringAgainRestoresTheDefaultQuickSubjects) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const Dump first = Everything();
  // The user's own list: fewer subjects, one changed, one removed.
  HKEY options = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tessaly\\Journal\\Options", 0, KEY_ALL_ACCESS, &options),
            ERROR_SUCCESS);
  const DWORD three = 3;
  const std::u16string lunch = u"Lunch with ";
  ASSERT_EQ(RegSetValueExW(options, u"scount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), 4), ERROR_SUCCESS);
  // The size counts the terminator: "Lunch with " has 11 characters, so (11 + 1) * 2 = 24 bytes.
  ASSERT_EQ(RegSetValueExW(options, u"subj1", 0, REG_SZ, reinterpret_cast<const BYTE*>(lunch.c_str()),
                           static_cast<DWORD>((lunch.size() + 1) * 2)),
            ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(options, u"subj6"), ERROR_SUCCESS);
  RegCloseKey(options);
  // Without this check, the final equality could pass because the edits had never been stored.
  ASSERT_NE(Everything(), first);

  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(Everything(), first);
  EXPECT_EQ(DumpKey(HKEY_CURRENT_USER, kMaker), kQuickSubjects);
  EXPECT_TRUE(boxes_.empty());
}

// Sibling keys are created first, so the test can show that unregistration deletes only the
// journal's own add-in and sync-object keys. The loop runs IDNO before IDYES, and each pass
// registers again and adds a fresh entry, so the second pass starts from a kept database.
TEST_F(RegistrationTest, UnregisteringRemovesTheEntriesAndDeletesTheDatabaseOnlyOnYes) {
  // Another add-in and another synchronized type stay.
  HKEY other = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns\\Other",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(other);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Windows CE Services\\Synchronization\\Objects\\Contacts", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(other);

  struct Case {
    int answer;
    bool database_kept;
  };
  for (const Case c : {Case{IDNO, true}, Case{IDYES, false}}) {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const CEOID entry = AddEntry();
    boxes_.clear();
    answer_ = c.answer;

    EXPECT_EQ(DllUnregisterServer(), S_OK);

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].owner, 0u);
    EXPECT_EQ(boxes_[0].text, u"Delete the Orvan Journal Database");
    EXPECT_EQ(boxes_[0].caption, u"Orvan Journal");
    EXPECT_EQ(boxes_[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_NE(boxes_[0].flags & MB_SETFOREGROUND, 0u);
    for (const char16_t* program : {u"Contacts", u"Tasks", u"Calendar"}) {
      const std::u16string addin = std::u16string(kExtensions) + u"\\" + program + u"\\AddIns\\Orvan Journal";
      EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, addin.c_str())) << WideToUtf8(program);
    }
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns\\Other"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"Windows CE Services\\Synchronization\\Objects\\Journal"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"Windows CE Services\\Synchronization\\Objects\\Contacts"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Tessaly\\Journal"));

    DbJournal journal;
    // Exists returns 1 for a present database and 0 for an absent one; after IDNO the entry
    // written in this pass must still be found by its object id.
    EXPECT_EQ(journal.Exists(journal::kDatabaseName), c.database_kept ? 1 : 0) << "answer " << c.answer;
    if (c.database_kept) {
      ASSERT_EQ(journal.Open(0), 1);
      EXPECT_EQ(journal.SeekOid(entry), entry) << "the entry is still there";
      journal.CloseDb();
    }
    // The count is still one, which shows that the deletions and the database handling raised no
    // error box after the question.
    EXPECT_EQ(boxes_.size(), 1u) << "no error was reported";
  }
}

// Without registration, the first deletion fails, and DllUnregisterServer returns E_FAIL with a
// single Error box. The database question is never asked, so the journal database with its entry
// remains.
TEST_F(RegistrationTest, UnregisteringWhatIsNotRegisteredFailsBeforeAsking) {
  AddEntry();
  EXPECT_EQ(DllUnregisterServer(), E_FAIL);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, u"Error") << "the failed deletion is reported, the question not asked";
  DbJournal journal;
  EXPECT_EQ(journal.Exists(journal::kDatabaseName), 1);
}

}  // namespace
