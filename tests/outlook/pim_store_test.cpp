/*
 * Exercises PimStore against a real store file: a fixture opens a fresh store in a new TempRoot
 * for each test and offers helpers that open a second connection, fetch a default folder's
 * EntryID, save a contact and list a folder's EntryIDs in store order. The tests check folder and
 * store identity, field round trips, EntryID parsing, modification times, two-stage deletion,
 * folder placement and the change count. Several tests read through a second connection or fork
 * child processes on the same file, so every expectation there rests on state kept in the file
 * rather than in one PimStore object.
 */
#include "platform/outlook/store/pim_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/filetime.h"
#include "tests/support/temp_root.h"

namespace {

using outlook::Contact;
using outlook::FolderInfo;
using outlook::FolderKind;
using outlook::ItemClass;
using outlook::ItemRef;
using outlook::JournalItem;
using outlook::PimStore;
using outlook::StoreResult;

// Members are destroyed in reverse order, so store_ closes before root_ removes the directory that
// holds its file.
class PimStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT failure in SetUp stops the test before its body runs, so test bodies may use
    // store_ without a null check.
    store_ = PimStore::OpenInRoot(root_.path(), &error_);
    ASSERT_NE(store_, nullptr) << error_;
  }

  // Opens an independent connection to the same root; it uses EXPECT because gtest's ASSERT macros
  // only compile in functions returning void.
  std::unique_ptr<PimStore> OpenAgain() {
    auto store = PimStore::OpenInRoot(root_.path(), &error_);
    EXPECT_NE(store, nullptr) << error_;
    return store;
  }

  // Tests use the returned id both to name a target folder and to compare against the
  // folder_entry_id the store writes into saved items.
  std::u16string FolderId(FolderKind kind) {
    FolderInfo folder;
    EXPECT_EQ(store_->GetDefaultFolder(kind, &folder), StoreResult::kOk);
    return folder.entry_id;
  }

  // full_name is set to file_as; SaveContact writes the new EntryID back into the contact, and
  // that id is what the caller gets.
  std::u16string AddContact(const std::u16string& file_as, const std::u16string& company = u"") {
    Contact contact;
    contact.file_as = file_as;
    contact.company_name = company;
    contact.full_name = file_as;
    EXPECT_EQ(store_->SaveContact(&contact), StoreResult::kOk);
    return contact.entry_id;
  }

  // Keeps ListItems' order, which later tests compare against the order in which items were saved.
  std::vector<std::u16string> Listed(FolderKind kind) {
    std::vector<ItemRef> items;
    EXPECT_EQ(store_->ListItems(FolderId(kind), &items), StoreResult::kOk);
    std::vector<std::u16string> ids;
    for (const ItemRef& item : items) ids.push_back(item.entry_id);
    return ids;
  }

  testing_support::TempRoot root_;
  std::string error_;
  std::unique_ptr<PimStore> store_;
};

// Rejects the empty string and lowercase a-f, so passing it proves an id is non-empty uppercase
// hex.
bool IsUpperHex(const std::u16string& text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

TEST_F(PimStoreTest, NewStoreHasThreeFoldersWithHexIdsUnderOneStoreId) {
  const std::u16string store_id = store_->StoreId();
  EXPECT_TRUE(IsUpperHex(store_id)) << std::string(store_id.begin(), store_id.end());
  const struct {
    FolderKind kind;
    std::u16string name;
  } cases[] = {{FolderKind::kJournal, u"Journal"},
               {FolderKind::kContacts, u"Contacts"},
               {FolderKind::kDeletedItems, u"Deleted Items"}};
  std::vector<std::u16string> ids;
  for (const auto& c : cases) {
    FolderInfo folder;
    ASSERT_EQ(store_->GetDefaultFolder(c.kind, &folder), StoreResult::kOk);
    EXPECT_EQ(folder.name, c.name);
    EXPECT_TRUE(IsUpperHex(folder.entry_id));
    // Each folder EntryID must begin with the whole StoreId, so the store part can be read off any
    // id.
    EXPECT_EQ(folder.entry_id.substr(0, store_id.size()), store_id);
    FolderInfo again;
    ASSERT_EQ(store_->GetFolder(folder.entry_id, &again), StoreResult::kOk);
    EXPECT_EQ(again.kind, c.kind);
    ids.push_back(folder.entry_id);
  }
  // Pairwise checks among the three folders, so no two default folders share an EntryID.
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[0], ids[2]);

  // Reopening keeps the identity; another root has another StoreID.
  auto reopened = OpenAgain();
  // The same root must give the same StoreId, so the identity is stored in the file, not made anew
  // on each open.
  EXPECT_EQ(reopened->StoreId(), store_id);
  testing_support::TempRoot other_root;
  // Called without the error pointer; a different root must yield a different StoreId.
  auto other = PimStore::OpenInRoot(other_root.path());
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->StoreId(), store_id);
}

TEST_F(PimStoreTest, JournalItemKeepsEveryField) {
  const std::u16string alice = AddContact(u"Alice", u"Acme");
  const std::u16string bob = AddContact(u"Bob");
  JournalItem item;
  // Non-ASCII characters in the subject and CRLF in the body check that text comes back unchanged.
  item.subject = u"Call \u00e9t\u00e9 \u201cquoted\u201d";
  item.body = u"line one\r\nline two";
  // The binary body holds zero bytes inside and at the end, so a store that stopped at a zero byte
  // would fail the comparison.
  item.rtf_compressed = {0x2D, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x7F};
  item.categories = u"Business, Ideas";
  item.companies = u"Acme";
  item.type = u"Phone call";
  item.importance = 2;
  item.sensitivity = 3;
  item.start = 45000.5;
  item.end = 45000.5625;
  item.duration = 90;
  item.outlook_version = u"8.5";
  // Links are given out of alphabetical order; the read below expects the same order back, so the
  // store keeps link order.
  item.links = {bob, alice};
  item.recipients = {u"Alice (Acme)", u"Bob"};
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  EXPECT_TRUE(IsUpperHex(item.entry_id));
  EXPECT_EQ(item.folder_entry_id, FolderId(FolderKind::kJournal));

  // Read through a second connection, as another process would.
  auto reader = OpenAgain();
  JournalItem read;
  ASSERT_EQ(reader->ReadJournal(item.entry_id, &read), StoreResult::kOk);
  EXPECT_EQ(read.entry_id, item.entry_id);
  EXPECT_EQ(read.folder_entry_id, item.folder_entry_id);
  EXPECT_EQ(read.subject, item.subject);
  EXPECT_EQ(read.body, item.body);
  EXPECT_EQ(read.rtf_compressed, item.rtf_compressed);
  EXPECT_EQ(read.categories, item.categories);
  EXPECT_EQ(read.companies, item.companies);
  EXPECT_EQ(read.type, item.type);
  EXPECT_EQ(read.importance, 2);
  EXPECT_EQ(read.sensitivity, 3);
  EXPECT_DOUBLE_EQ(read.start, 45000.5);
  EXPECT_DOUBLE_EQ(read.end, 45000.5625);
  EXPECT_EQ(read.duration, 90);
  EXPECT_EQ(read.outlook_version, u"8.5");
  EXPECT_EQ(read.links, (std::vector<std::u16string>{bob, alice}));
  EXPECT_EQ(read.recipients, item.recipients);
  // SaveJournal writes last_modification_time into the item, and the reader must see exactly that
  // value.
  EXPECT_DOUBLE_EQ(read.last_modification_time, item.last_modification_time);

  // A new item defaults to version "9.0" and has no rich body.
  JournalItem plain;
  ASSERT_EQ(store_->SaveJournal(&plain), StoreResult::kOk);
  ASSERT_EQ(store_->ReadJournal(plain.entry_id, &read), StoreResult::kOk);
  EXPECT_EQ(read.outlook_version, u"9.0");
  // A fresh item must come back with an empty rich body and no links even though the same read
  // object was filled by the previous read.
  EXPECT_TRUE(read.rtf_compressed.empty());
  EXPECT_TRUE(read.links.empty());

  // Saving again replaces links and recipients rather than adding to them.
  item.links = {alice};
  item.recipients.clear();
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  ASSERT_EQ(store_->ReadJournal(item.entry_id, &read), StoreResult::kOk);
  EXPECT_EQ(read.links, std::vector<std::u16string>{alice});
  EXPECT_TRUE(read.recipients.empty());
}

// Names with a double quote and a comma check that contact text is stored without being split or
// escaped differently.
TEST_F(PimStoreTest, ContactRoundTripAndClassChecks) {
  Contact contact;
  contact.file_as = u"O\"Hara, Scarlett";
  contact.company_name = u"Tara";
  contact.full_name = u"Scarlett O\"Hara";
  ASSERT_EQ(store_->SaveContact(&contact), StoreResult::kOk);
  EXPECT_EQ(contact.folder_entry_id, FolderId(FolderKind::kContacts));
  Contact read;
  ASSERT_EQ(store_->ReadContact(contact.entry_id, &read), StoreResult::kOk);
  EXPECT_EQ(read.file_as, contact.file_as);
  EXPECT_EQ(read.company_name, u"Tara");
  EXPECT_EQ(read.full_name, contact.full_name);

  JournalItem journal;
  // The id exists but belongs to a contact, so the result is kWrongClass rather than kNotFound.
  EXPECT_EQ(store_->ReadJournal(contact.entry_id, &journal), StoreResult::kWrongClass);
  ItemRef ref;
  std::u16string folder;
  // Locate reports both the item's class and the folder that holds it.
  ASSERT_EQ(store_->Locate(contact.entry_id, &ref, &folder), StoreResult::kOk);
  EXPECT_EQ(ref.item_class, ItemClass::kContact);
  EXPECT_EQ(folder, FolderId(FolderKind::kContacts));

  // A link must name a contact of this store.
  JournalItem item;
  item.links = {contact.entry_id};
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  JournalItem bad;
  // A journal item's id is not a contact, so this save is refused, leaves entry_id empty and adds
  // nothing to the Journal folder.
  bad.links = {item.entry_id};
  EXPECT_EQ(store_->SaveJournal(&bad), StoreResult::kNotFound);
  EXPECT_TRUE(bad.entry_id.empty());
  EXPECT_EQ(Listed(FolderKind::kJournal), std::vector<std::u16string>{item.entry_id});
}

TEST_F(PimStoreTest, UnknownOrMalformedEntryIdsAreNotFound) {
  JournalItem item;
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  const std::u16string id = item.entry_id;
  std::u16string other_store = id;
  // Replaces the digit at index 10 with another digit, so the id keeps its length and stays hex
  // but should match no stored item.
  other_store[10] = other_store[10] == u'0' ? u'1' : u'0';
  std::u16string not_hex = id;
  not_hex.back() = u'G';
  std::u16string next_row = id;
  // Incrementing the last character turns, for example, '3' into '4', a well-formed id of an
  // unsaved item; a final '9' or 'F' would instead give a non-hex character, and both outcomes
  // must be kNotFound.
  next_row.back() = static_cast<char16_t>(next_row.back() + 1);
  // Covers empty, too short, one digit short, one digit long, another store, non-hex, unused row,
  // and a folder id passed as an item id.
  const std::u16string cases[] = {
      u"", u"00", id.substr(0, id.size() - 1), id + u"0", other_store, not_hex, next_row,
      FolderId(FolderKind::kJournal),  // a folder is not an item
  };
  for (const std::u16string& bad : cases) {
    // Labels any failure with the bad id; narrowing each char16_t to char is enough for these
    // ASCII ids.
    SCOPED_TRACE(std::string(bad.begin(), bad.end()));
    JournalItem read;
    EXPECT_EQ(store_->ReadJournal(bad, &read), StoreResult::kNotFound);
    ItemRef ref;
    // Locate is called without the folder out-parameter; Delete must refuse the same ids, so
    // nothing is changed by a bad id.
    EXPECT_EQ(store_->Locate(bad, &ref), StoreResult::kNotFound);
    EXPECT_EQ(store_->Delete(bad), StoreResult::kNotFound);
  }
  // The digits' case does not matter.
  std::u16string lower = id;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c - u'A' + u'a');
  JournalItem read;
  // The lowercase form is accepted, and the read item carries the id in its stored uppercase form.
  EXPECT_EQ(store_->ReadJournal(lower, &read), StoreResult::kOk);
  EXPECT_EQ(read.entry_id, id);
}

TEST_F(PimStoreTest, EverySaveGivesANewLastModificationTimeEvenWithinOneSecond) {
  JournalItem item;
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  std::vector<double> times{item.last_modification_time};
  // Four saves in quick succession, usually within the same clock second.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
    times.push_back(item.last_modification_time);
  }
  for (size_t i = 1; i < times.size(); ++i) {
    // Distinct even at the whole-second resolution that date conversions keep.
    SYSTEMTIME before, after;
    // Each pair goes through SYSTEMTIME and FILETIME, and each later time must still be strictly
    // greater after that round trip.
    ASSERT_TRUE(VariantTimeToSystemTime(times[i - 1], &before));
    ASSERT_TRUE(VariantTimeToSystemTime(times[i], &after));
    FILETIME a, b;
    ASSERT_TRUE(SystemTimeToFileTime(&before, &a));
    ASSERT_TRUE(SystemTimeToFileTime(&after, &b));
    EXPECT_GT(FileTimeToTicks(b), FileTimeToTicks(a)) << i;
  }
  // The time is the local clock's, not an arbitrary counter.
  SYSTEMTIME now;
  GetLocalTime(&now);
  double today = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&now, &today));
  // The first save's time must lie within 1/24 of a day, one hour, of the local time read now.
  EXPECT_NEAR(times.front(), today, 1.0 / 24);

  // A later read gives the last save's time.
  JournalItem read;
  ASSERT_EQ(store_->ReadJournal(item.entry_id, &read), StoreResult::kOk);
  EXPECT_DOUBLE_EQ(read.last_modification_time, times.back());
}

TEST_F(PimStoreTest, DeleteMovesToDeletedItemsThenRemovesForGood) {
  const std::u16string contact = AddContact(u"Carol");
  JournalItem item;
  item.subject = u"to delete";
  item.links = {contact};
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  JournalItem kept;
  kept.links = {contact};
  ASSERT_EQ(store_->SaveJournal(&kept), StoreResult::kOk);

  // The first Delete only moves the item: it leaves Journal, appears in Deleted Items and can
  // still be read.
  ASSERT_EQ(store_->Delete(item.entry_id), StoreResult::kOk);
  EXPECT_EQ(Listed(FolderKind::kJournal), std::vector<std::u16string>{kept.entry_id});
  EXPECT_EQ(Listed(FolderKind::kDeletedItems), std::vector<std::u16string>{item.entry_id});
  JournalItem read;
  ASSERT_EQ(store_->ReadJournal(item.entry_id, &read), StoreResult::kOk);
  EXPECT_EQ(read.folder_entry_id, FolderId(FolderKind::kDeletedItems));
  EXPECT_EQ(read.subject, u"to delete");
  // Saving an item in Deleted Items leaves it there.
  ASSERT_EQ(store_->SaveJournal(&read), StoreResult::kOk);
  EXPECT_EQ(read.folder_entry_id, FolderId(FolderKind::kDeletedItems));

  // Deleting from Deleted Items removes the item for good; a later save of the stale item object
  // is refused instead of recreating it.
  ASSERT_EQ(store_->Delete(item.entry_id), StoreResult::kOk);
  EXPECT_EQ(store_->ReadJournal(item.entry_id, &read), StoreResult::kNotFound);
  EXPECT_TRUE(Listed(FolderKind::kDeletedItems).empty());
  EXPECT_EQ(store_->SaveJournal(&item), StoreResult::kNotFound);

  // A contact removed for good disappears from the links that named it.
  ASSERT_EQ(store_->Delete(contact), StoreResult::kOk);
  ASSERT_EQ(store_->ReadJournal(kept.entry_id, &read), StoreResult::kOk);
  EXPECT_EQ(read.links, std::vector<std::u16string>{contact});
  ASSERT_EQ(store_->Delete(contact), StoreResult::kOk);
  ASSERT_EQ(store_->ReadJournal(kept.entry_id, &read), StoreResult::kOk);
  EXPECT_TRUE(read.links.empty());
}

TEST_F(PimStoreTest, NewItemsGoToTheFolderTheyNameInSaveOrder) {
  JournalItem first, second;
  ASSERT_EQ(store_->SaveJournal(&first), StoreResult::kOk);
  // A new item that names a folder is placed there instead of the default Journal folder.
  second.folder_entry_id = FolderId(FolderKind::kDeletedItems);
  ASSERT_EQ(store_->SaveJournal(&second), StoreResult::kOk);
  JournalItem third;
  ASSERT_EQ(store_->SaveJournal(&third), StoreResult::kOk);
  ASSERT_EQ(store_->SaveJournal(&first), StoreResult::kOk);  // a re-save keeps its place
  // Journal lists first then third, in first-save order, even though first was saved again last.
  EXPECT_EQ(Listed(FolderKind::kJournal), (std::vector<std::u16string>{first.entry_id, third.entry_id}));
  EXPECT_EQ(Listed(FolderKind::kDeletedItems), std::vector<std::u16string>{second.entry_id});

  JournalItem nowhere;
  // An id that names no folder makes both SaveJournal and ListItems return kNotFound.
  nowhere.folder_entry_id = u"0123";
  EXPECT_EQ(store_->SaveJournal(&nowhere), StoreResult::kNotFound);
  std::vector<ItemRef> items;
  EXPECT_EQ(store_->ListItems(u"0123", &items), StoreResult::kNotFound);
}

TEST_F(PimStoreTest, ChangeCountGrowsWithEveryWriteOfAnyConnection) {
  // The count is read through a separate connection, so growth must be visible across connections.
  auto watcher = OpenAgain();
  std::int64_t seen = watcher->ChangeCount();
  ASSERT_GE(seen, 0);
  // Returns whether the count rose since the previous call and records the new value, so each call
  // judges only the step just before it.
  const auto changed = [&] {
    const std::int64_t now = watcher->ChangeCount();
    const bool grew = now > seen;
    seen = now;
    return grew;
  };
  JournalItem item;
  ASSERT_EQ(store_->SaveJournal(&item), StoreResult::kOk);
  EXPECT_TRUE(changed());
  EXPECT_FALSE(changed());  // reading alone changes nothing
  std::vector<ItemRef> items;
  ASSERT_EQ(store_->ListItems(FolderId(FolderKind::kJournal), &items), StoreResult::kOk);
  EXPECT_FALSE(changed());
  AddContact(u"Dan");
  EXPECT_TRUE(changed());
  ASSERT_EQ(store_->Delete(item.entry_id), StoreResult::kOk);
  EXPECT_TRUE(changed());
  // A refused write is not a change.
  EXPECT_EQ(store_->Delete(u"00"), StoreResult::kNotFound);
  EXPECT_FALSE(changed());
}

// Runs `body` in a child process; true when it exited with 0.
template <class Body>
bool InChildProcess(Body body) {
  // The child runs body and leaves through _exit, which skips atexit handlers and static
  // destructors, so the child does not run the parent's test teardown.
  const pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  int status = 0;
  // True only when fork succeeded, waitpid returned that child, and the child exited normally with
  // status 0.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PimStoreTest, AnotherProcessSeesSavesAndTheChangeCount) {
  const std::int64_t before = store_->ChangeCount();
  const auto root = root_.path();
  ASSERT_TRUE(InChildProcess([&] {
    auto store = PimStore::OpenInRoot(root);
    JournalItem item;
    item.subject = u"from the child";
    return store != nullptr && store->SaveJournal(&item) == StoreResult::kOk;
  }));
  // The parent's existing connection sees both the higher count and the child's item without
  // reopening.
  EXPECT_GT(store_->ChangeCount(), before);
  const auto listed = Listed(FolderKind::kJournal);
  ASSERT_EQ(listed.size(), 1u);
  JournalItem read;
  ASSERT_EQ(store_->ReadJournal(listed[0], &read), StoreResult::kOk);
  EXPECT_EQ(read.subject, u"from the child");
}

// Four children open the same not yet existing file at once and each saves one item.
TEST(PimStoreCreation, ProcessesCreatingOneFileTogetherAgreeOnItsIdentity) {
  testing_support::TempRoot root;
  // Open takes the file path directly, unlike OpenInRoot, which takes the root directory.
  const auto file = root.path() / "pim.db";
  const int kChildren = 4;
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      auto store = PimStore::Open(file);
      JournalItem item;
      _exit(store != nullptr && store->SaveJournal(&item) == StoreResult::kOk ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto store = PimStore::Open(file);
  ASSERT_NE(store, nullptr);
  FolderInfo journal;
  ASSERT_EQ(store->GetDefaultFolder(FolderKind::kJournal, &journal), StoreResult::kOk);
  std::vector<ItemRef> items;
  ASSERT_EQ(store->ListItems(journal.entry_id, &items), StoreResult::kOk);
  // Every child's item must land in one Journal folder, and every item id must carry the one
  // StoreId the file ends up with, so concurrent creators do not produce rival identities.
  EXPECT_EQ(items.size(), static_cast<size_t>(kChildren));
  for (const ItemRef& item : items) EXPECT_EQ(item.entry_id.substr(0, store->StoreId().size()), store->StoreId());
}

TEST(PimStoreOpen, UnusableFileIsReported) {
  testing_support::TempRoot root;
  std::string error;
  // The parent directory does not exist, so Open returns null and fills the error text.
  EXPECT_EQ(PimStore::Open(root.path() / "missing-folder" / "pim.db", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
