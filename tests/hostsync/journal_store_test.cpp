/*
 * Drives JournalStore through the StoreTest fixture over the in-memory journal in pim_. Tests
 * cover attaching and store info, comparisons of store ids and items, and folder change flags.
 * They also cover enumeration, validity checks, the replication filter, handle bytes, copying, UI
 * data, conflict info and status reports. Armed failures in pim_ show how errors become message
 * boxes in boxes_ or quiet results. Handles gathered by Keep and Folder are freed by the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostsync/handle_bytes.h"
#include "platform/gui/display/image_resources.h"
#include "tests/hostsync/store_fixture.h"

namespace hostsync_test {
namespace {

using hostsync::FolderHandle;
using hostsync::ItemHandle;

// --- attaching and store info -------------------------------------------------

TEST_F(StoreTest, WithoutThePimTheStoreSaysSoAndGivesNoStoreId) {
  pim_.pim_present = false;
  // The missing PIM is reported once as status text, and attaching fails with E_NOINTERFACE.
  EXPECT_EQ(Attach(), E_NOINTERFACE);
  EXPECT_EQ(notify_.status_texts, std::vector<std::string>{"Microsoft Outlook Not Available..."});
  desktop::STOREINFO info;
  BYTE buffer[64];
  info.cbMaxStoreId = sizeof buffer;
  info.lpbStoreId = buffer;
  // Store info still succeeds without the PIM, with an empty store id and a timer resolution of 0.
  EXPECT_EQ(store_->GetStoreInfo(&info), S_OK);
  EXPECT_EQ(info.uFlags, desktop::SCF_SINGLE_THREAD);
  EXPECT_STREQ(info.szProgId, "Orvan.Journal");
  EXPECT_STREQ(info.szStoreDesc, "Microsoft Outlook");
  EXPECT_EQ(info.cbStoreId, 0u);
  EXPECT_EQ(info.uTimerRes, 0u);
  // A folder made now knows no PIM folder and enumerates nothing.
  desktop::HREPLITEM item = nullptr;
  BOOL exists = TRUE;
  // A folder made after a failed attach enumerates nothing and hands back no item.
  EXPECT_EQ(store_->FindFirstItem(Folder(), &item, &exists), S_OK);
  EXPECT_FALSE(exists);
  EXPECT_EQ(item, nullptr);
}

TEST_F(StoreTest, TheDeviceQueryPicksItsCodeAndAFailedQuerySkipsAttaching) {
  // ISF_SELECTED_DEVICE asks for the selected device; without the flag the connected device is
  // queried.
  EXPECT_EQ(store_->Initialize(&notify_, desktop::ISF_SELECTED_DEVICE), S_OK);
  EXPECT_EQ(store_->Initialize(&notify_, 0), S_OK);
  EXPECT_EQ(notify_.device_queries, (std::vector<UINT>{desktop::QDC_SEL_DEVICE, desktop::QDC_CON_DEVICE}));

  hostsync::JournalStore* other = new hostsync::JournalStore(nullptr, std::make_unique<FakeJournalAccess>(pim_));
  // A failed device query still lets Initialize succeed, but the store does not use the PIM
  // afterwards.
  notify_.device_answer = E_FAIL;
  EXPECT_EQ(other->Initialize(&notify_, 0), S_OK);
  EXPECT_FALSE(other->PimUsable());
  other->Inner()->Release();
}

TEST_F(StoreTest, StoreIdNeedsRoomForItsTerminator) {
  ASSERT_EQ(Attach(), S_OK);
  // The store id plus its terminating zero byte.
  const UINT needed = static_cast<UINT>(std::strlen(kStoreId) + 1);
  std::vector<BYTE> buffer(needed + 4, 0xCC);

  desktop::STOREINFO info;
  info.cbMaxStoreId = needed - 1;  // one byte short
  info.lpbStoreId = buffer.data();
  // A buffer one byte short fails with E_OUTOFMEMORY. It reports the size needed and leaves the
  // buffer untouched.
  EXPECT_EQ(store_->GetStoreInfo(&info), E_OUTOFMEMORY);
  EXPECT_EQ(info.cbStoreId, needed);
  EXPECT_EQ(buffer, std::vector<BYTE>(needed + 4, 0xCC));

  info.cbMaxStoreId = needed;
  info.lpbStoreId = nullptr;
  // Room enough but no buffer gives E_POINTER.
  EXPECT_EQ(store_->GetStoreInfo(&info), E_POINTER);

  info.lpbStoreId = buffer.data();
  EXPECT_EQ(store_->GetStoreInfo(&info), S_OK);
  // An attached store asks for a 5000 timer resolution, where the unattached one above gave 0.
  EXPECT_EQ(info.uTimerRes, 5000u);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), kStoreId);
  EXPECT_EQ(buffer[needed], 0xCC);  // nothing past the id and its zero

  EXPECT_EQ(store_->GetStoreInfo(nullptr), E_INVALIDARG);
}

// --- comparisons ----------------------------------------------------------------

TEST_F(StoreTest, StoreIdsSortByLengthThenUnsignedBytes) {
  struct Case {
    std::vector<BYTE> a, b;
    int expected;
  };
  const Case cases[] = {
      {{'z', 'z'}, {'a', 'a', 'a'}, -1},  // the shorter first, whatever the bytes
      {{'a', 'a', 'a'}, {'z', 'z'}, 1},
      {{'a', 'b'}, {'a', 'b'}, 0},
      {{'a', 'b'}, {'a', 'c'}, -1},
      {{0x80}, {0x7F}, 1},  // bytes compare unsigned
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> a = c.a, b = c.b;
    // Empty ids still pass a non-null pointer, because a null pointer is refused below.
    BYTE dummy = 0;
    EXPECT_EQ(store_->CompareStoreIDs(a.empty() ? &dummy : a.data(), static_cast<UINT>(a.size()),
                                      b.empty() ? &dummy : b.data(), static_cast<UINT>(b.size())),
              c.expected);
  }
  BYTE one = 1;
  EXPECT_EQ(store_->CompareStoreIDs(nullptr, 1, &one, 1), E_INVALIDARG);
  EXPECT_EQ(store_->CompareStoreIDs(&one, 1, nullptr, 1), E_INVALIDARG);
}

TEST_F(StoreTest, ItemsCompareByEntryId) {
  desktop::HREPLITEM a = Keep((new ItemHandle("00AB", 5))->AsObject());
  desktop::HREPLITEM b = Keep((new ItemHandle("00AC", 1))->AsObject());
  desktop::HREPLITEM a2 = Keep((new ItemHandle("00AB", 9))->AsObject());
  // Ordering follows the EntryID: "00AB" sorts before "00AC".
  EXPECT_EQ(store_->CompareItem(a, b), -1);
  EXPECT_EQ(store_->CompareItem(b, a), 1);
  EXPECT_EQ(store_->CompareItem(a, a2), 0);  // the time does not count
}

// --- folder and change detection --------------------------------------------------

TEST_F(StoreTest, FolderChangedFlagIsReadOnce) {
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  BOOL changed = FALSE;
  // The first check after attaching reports a change, and reading the flag clears it.
  EXPECT_EQ(store_->IsFolderChanged(folder, &changed), S_OK);
  EXPECT_TRUE(changed);
  EXPECT_EQ(store_->IsFolderChanged(folder, &changed), S_OK);
  EXPECT_FALSE(changed);

  // A remote-sync status with 0 leaves the flag clear; with 1 it sets it again.
  store_->ReportStatus(folder, nullptr, desktop::RSC_REMOTE_SYNC, 0);
  store_->IsFolderChanged(folder, &changed);
  EXPECT_FALSE(changed);
  store_->ReportStatus(folder, nullptr, desktop::RSC_REMOTE_SYNC, 1);
  store_->IsFolderChanged(folder, &changed);
  EXPECT_TRUE(changed);
}

TEST_F(StoreTest, AChangeInThePimFolderMarksTheFolderAndTellsTheManager) {
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  ASSERT_TRUE(pim_.watching);
  BOOL changed = FALSE;
  store_->IsFolderChanged(folder, &changed);
  // Calling the registered watcher stands for a change made in the PIM.
  pim_.watcher();
  store_->IsFolderChanged(folder, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(notify_.item_notes, std::vector<std::string>{"2 Orvan.Journal Journal -"});

  store_->FreeObject(folder);
  // Cleared so the fixture's own cleanup does not free the handles a second time.
  handles_.clear();
  EXPECT_FALSE(pim_.watching);  // a freed folder stops watching
}

TEST_F(StoreTest, EnumerationHandsOutEveryItemOnce) {
  const std::string a = pim_.Add({});
  const std::string b = pim_.Add({});
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  std::vector<std::string> seen;
  desktop::HREPLITEM item = nullptr;
  BOOL exists = FALSE;
  ASSERT_EQ(store_->FindFirstItem(folder, &item, &exists), S_OK);
  while (exists) {
    // Each item handle is kept so the fixture frees it.
    seen.push_back(ItemHandle::From(Keep(item))->entry_id);
    ASSERT_EQ(store_->FindNextItem(folder, &item, &exists), S_OK);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{a, b}));
  EXPECT_EQ(store_->FindItemClose(folder), S_OK);
  // Closing the enumeration records how many items it handed out.
  EXPECT_EQ(FolderHandle::From(folder)->item_count, 2u);
  EXPECT_EQ(store_->FindItemClose(nullptr), S_OK);
}

TEST_F(StoreTest, AnAutomationErrorEndsTheEnumerationAndIsShown) {
  pim_.Add({});
  pim_.Add({});
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  desktop::HREPLITEM item = nullptr;
  BOOL exists = FALSE;
  ASSERT_EQ(store_->FindFirstItem(folder, &item, &exists), S_OK);
  ASSERT_TRUE(exists);
  Keep(item);
  // Armed after the first item. The next step fails inside the PIM.
  pim_.fail_with = E_FAIL;
  // The failure still returns S_OK but ends the enumeration, and its description appears in one
  // message box.
  EXPECT_EQ(store_->FindNextItem(folder, &item, &exists), S_OK);
  EXPECT_FALSE(exists);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"The operation failed.");
  pim_.fail_with.reset();
  // Once ended, the enumeration stays ended even after the failure is cleared.
  EXPECT_EQ(store_->FindNextItem(folder, &item, &exists), S_OK);
  EXPECT_FALSE(exists);
}

TEST_F(StoreTest, AnItemChangesWhenItsModificationTimeMoves) {
  const std::string id = pim_.Add({});
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  desktop::HREPLITEM item = ItemFor(id);
  // With a null second handle, the handle's time is compared with the PIM's current stamp.
  EXPECT_FALSE(store_->IsItemChanged(folder, item, nullptr));
  pim_.items[id].fields.last_modified = ++pim_.clock;  // saved in the PIM
  EXPECT_TRUE(store_->IsItemChanged(folder, item, nullptr));
  // UpdateItem with a null second handle takes the PIM's stamp into the handle, so the item no
  // longer reads as changed.
  store_->UpdateItem(folder, item, nullptr);
  EXPECT_FALSE(store_->IsItemChanged(folder, item, nullptr));

  desktop::HREPLITEM same = Keep((new ItemHandle(id, ItemHandle::From(item)->modified))->AsObject());
  desktop::HREPLITEM older = Keep((new ItemHandle(id, 1))->AsObject());
  // With two handles, only their stored times are compared.
  EXPECT_FALSE(store_->IsItemChanged(folder, item, same));
  EXPECT_TRUE(store_->IsItemChanged(folder, item, older));
  // The second handle's time is copied into the first.
  store_->UpdateItem(folder, older, item);
  EXPECT_EQ(ItemHandle::From(older)->modified, ItemHandle::From(item)->modified);
}

TEST_F(StoreTest, ValidObjectChecks) {
  const std::string id = pim_.Add({});
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  desktop::HREPLITEM item = ItemFor(id);
  desktop::HREPLITEM gone = Keep((new ItemHandle("00DEAD", 1))->AsObject());
  // A null folder gives RERR_NO_FOLDER. An item in the folder position, or a folder in the item
  // position, gives E_HANDLE.
  EXPECT_EQ(store_->IsValidObject(nullptr, item, 0), RERR_NO_FOLDER);
  EXPECT_EQ(store_->IsValidObject(item, item, 0), E_HANDLE);
  EXPECT_EQ(store_->IsValidObject(folder, nullptr, 0), S_OK);
  EXPECT_EQ(store_->IsValidObject(folder, folder, 0), E_HANDLE);
  EXPECT_EQ(store_->IsValidObject(folder, item, 0), S_OK);
  // An EntryID the PIM does not have reads as deleted.
  EXPECT_EQ(store_->IsValidObject(folder, gone, 0), RERR_OBJECT_DELETED);
  EXPECT_TRUE(boxes_.empty());  // "not found" is not shown
}

// --- filter through the store ------------------------------------------------------

TEST_F(StoreTest, FilterReadsTheItemFromThePim) {
  FakeItem business;
  business.fields.categories = "Business, Ideas";
  FakeItem linked;
  linked.linked_contacts = {"C0FFEE01"};
  const std::string a = pim_.Add(business);
  const std::string b = pim_.Add(linked);
  ASSERT_EQ(Attach(), S_OK);
  desktop::HREPLFLD folder = Folder();
  store_->options().mode = hostsync::kSyncByCategories;
  store_->options().categories = {"Ideas"};
  EXPECT_TRUE(store_->IsItemReplicated(folder, ItemFor(a)));
  EXPECT_FALSE(store_->IsItemReplicated(folder, ItemFor(b)));
  // A null item counts as replicated.
  EXPECT_TRUE(store_->IsItemReplicated(folder, nullptr));
  // An item the PIM no longer has is left to the manager.
  EXPECT_TRUE(store_->IsItemReplicated(folder, Keep((new ItemHandle("00DEAD", 1))->AsObject())));

  store_->options().mode = hostsync::kSyncByContacts;
  store_->options().contacts = {{"C0FFEE01", "Smith, Ann", "Acme"}};
  // In contact mode the category selection no longer matters, only the linked contact EntryIDs.
  EXPECT_FALSE(store_->IsItemReplicated(folder, ItemFor(a)));
  EXPECT_TRUE(store_->IsItemReplicated(folder, ItemFor(b)));
}

// --- handle bytes through the store -------------------------------------------------

TEST_F(StoreTest, FolderBytesCarryTheOptionsAndReadBack) {
  hostsync::SyncOptions& options = store_->options();
  options.mode = hostsync::kSyncByCategories;
  options.period_index = 4;
  options.categories = {"Business", "<No Category>"};
  options.contacts = {{"C0FFEE01", "Smith, Ann", "Acme"}, {"C0FFEE02", "Bob", ""}};
  desktop::HREPLFLD folder = Folder();
  // A null buffer asks only for the size. Writing twice gives identical bytes.
  const UINT size = store_->ObjectToBytes(folder, nullptr);
  std::vector<BYTE> first(size), second(size);
  EXPECT_EQ(store_->ObjectToBytes(folder, first.data()), size);
  EXPECT_EQ(store_->ObjectToBytes(folder, second.data()), size);
  EXPECT_EQ(first, second);

  hostsync::JournalStore* other = new hostsync::JournalStore(nullptr, std::make_unique<FakeJournalAccess>(pim_));
  // Reading folder bytes sets the reading store's own options from them.
  desktop::HREPLOBJ restored = other->BytesToObject(first.data(), size);
  ASSERT_NE(FolderHandle::From(restored), nullptr);
  EXPECT_EQ(other->options().mode, static_cast<DWORD>(hostsync::kSyncByCategories));
  EXPECT_EQ(other->options().period_index, 4);
  EXPECT_EQ(other->options().categories, (std::vector<std::string>{"Business", "<No Category>"}));
  ASSERT_EQ(other->options().contacts.size(), 2u);
  EXPECT_EQ(other->options().contacts[1].entry_id, "C0FFEE02");
  EXPECT_EQ(other->options().contacts[1].file_as, "");  // names are not kept
  // Reading the same bytes again gives the same selection, not twice over.
  other->FreeObject(other->BytesToObject(first.data(), size));
  EXPECT_EQ(other->options().categories.size(), 2u);
  EXPECT_EQ(other->options().contacts.size(), 2u);
  other->FreeObject(restored);
  other->Inner()->Release();
}

TEST_F(StoreTest, ItemBytesReadBackAndBadBytesGiveNoHandle) {
  desktop::HREPLITEM item = Keep((new ItemHandle("00AB12", 0x0102030405060708ULL))->AsObject());
  const UINT size = store_->ObjectToBytes(item, nullptr);
  // 17 fixed bytes (version 1, kind 4, length 4, time 8) plus the six characters of "00AB12".
  EXPECT_EQ(size, 17u + 6u);
  std::vector<BYTE> bytes(size);
  store_->ObjectToBytes(item, bytes.data());
  const ItemHandle* back = ItemHandle::From(Keep(store_->BytesToObject(bytes.data(), size)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->entry_id, "00AB12");
  EXPECT_EQ(back->modified, 0x0102030405060708ULL);

  // Every prefix shorter than the whole handle is refused.
  for (UINT cut = 0; cut < size; ++cut) {
    EXPECT_EQ(store_->BytesToObject(bytes.data(), cut), nullptr) << cut;
  }
  bytes.push_back(0);
  // A single extra byte is refused as well, so the length has to match exactly.
  EXPECT_EQ(store_->BytesToObject(bytes.data(), size + 1), nullptr);
  EXPECT_EQ(store_->BytesToObject(nullptr, 0), nullptr);
}

TEST_F(StoreTest, BadFolderBytesLeaveTheOptionsAlone) {
  store_->options().categories = {"Kept"};
  hostsync::SyncOptions stored;
  stored.mode = hostsync::kSyncByContacts;
  stored.contacts = {{"C0FFEE01", "", ""}};
  std::vector<BYTE> bytes = hostsync::FolderHandleBytes(stored);
  bytes.pop_back();
  // The bytes lack one trailing byte. Reading is all or nothing: neither the mode nor the
  // categories change.
  EXPECT_EQ(store_->BytesToObject(bytes.data(), static_cast<UINT>(bytes.size())), nullptr);
  EXPECT_EQ(store_->options().mode, static_cast<DWORD>(hostsync::kSyncAll));
  EXPECT_EQ(store_->options().categories, std::vector<std::string>{"Kept"});
}

TEST_F(StoreTest, CopyAndFreeRespectTheKinds) {
  desktop::HREPLITEM a = Keep((new ItemHandle("00AA", 1))->AsObject());
  desktop::HREPLITEM b = Keep((new ItemHandle("00BB", 2))->AsObject());
  desktop::HREPLFLD folder = Folder();
  // An item cannot be copied into a folder. Item to item copies both the EntryID and the time.
  EXPECT_FALSE(store_->CopyObject(a, folder));
  EXPECT_TRUE(store_->CopyObject(a, b));
  EXPECT_EQ(ItemHandle::From(b)->entry_id, "00AA");
  EXPECT_EQ(ItemHandle::From(b)->modified, 1u);
  EXPECT_TRUE(store_->CopyObject(folder, folder));
}

// --- records of fixed size and the rest ----------------------------------------------

TEST_F(StoreTest, UiDataAndConflictInfoCheckTheManagersSizes) {
  desktop::OBJUIDATA ui;
  ui.cbStruct = desktop::kObjUiDataSize - 1;
  // A cbStruct smaller than the manager's size is refused.
  EXPECT_EQ(store_->GetObjTypeUIData(nullptr, &ui), E_INVALIDARG);
  ui.cbStruct = desktop::kObjUiDataSize;
  EXPECT_EQ(store_->GetObjTypeUIData(nullptr, &ui), S_OK);
  EXPECT_STREQ(ui.szName, "Orvan Journal");
  EXPECT_STREQ(ui.szSyncText, "Microsoft Outlook Journal");
  EXPECT_STREQ(ui.szTypeText, "Database");
  EXPECT_STREQ(ui.szPlTypeText, "Databases");
  // The provider's icon in both sizes, each the caller's to destroy.
  for (const auto& [icon, size] : {std::pair{ui.hIconLarge, 32}, std::pair{ui.hIconSmall, 16}}) {
    BITMAP bm{};
    ASSERT_NE(GetObjectW(static_cast<HGDIOBJ>(icon), sizeof bm, &bm), 0) << size;
    EXPECT_EQ(bm.bmWidth, size);
    EXPECT_EQ(bm.bmHeight, size);
    EXPECT_TRUE(DestroyIcon(icon));
  }

  FakeItem mine;
  mine.fields.subject = "Lunch";
  FakeItem theirs = mine;
  const std::string a = pim_.Add(mine);
  const std::string b = pim_.Add(theirs);
  ASSERT_EQ(Attach(), S_OK);
  desktop::CONFINFO info;
  info.hFolder = Folder();
  info.hLocalItem = ItemFor(a);
  info.hRemoteItem = ItemFor(b);
  info.cbStruct = desktop::kConfInfoSize + 16;
  // A size larger than the manager's is refused too, so cbStruct must equal kConfInfoSize exactly.
  EXPECT_EQ(store_->GetConflictInfo(&info), E_INVALIDARG);
  info.cbStruct = desktop::kConfInfoSize;
  // Two items with the same subject give RERR_IGNORE. Once the subjects differ, each side is
  // described by its subject line.
  EXPECT_EQ(store_->GetConflictInfo(&info), RERR_IGNORE);  // nothing the user would see differs
  pim_.items[b].fields.subject = "Dinner";
  EXPECT_EQ(store_->GetConflictInfo(&info), S_OK);
  EXPECT_STREQ(info.szLocalDesc, "Subj: Lunch\r\n");
  EXPECT_STREQ(info.szRemoteDesc, "Subj: Dinner\r\n");
  pim_.fail_with = E_FAIL;
  // A PIM failure gives E_NOINTERFACE and shows one message box.
  EXPECT_EQ(store_->GetConflictInfo(&info), E_NOINTERFACE);
  EXPECT_EQ(boxes_.size(), 1u);

  EXPECT_EQ(store_->RemoveDuplicates("Journal", 0), E_NOTIMPL);
}

TEST_F(StoreTest, StatusSixLetsGoOfTheNotifyInterface) {
  ASSERT_EQ(Attach(), S_OK);
  notify_.refs = 2;
  // The release status lets go of the notify interface once.
  EXPECT_EQ(store_->ReportStatus(nullptr, nullptr, desktop::RSC_RELEASE, 0), S_OK);
  EXPECT_EQ(notify_.refs, 1u);
  EXPECT_EQ(store_->notify(), nullptr);
  // A second release finds no interface left and leaves the count alone.
  EXPECT_EQ(store_->ReportStatus(nullptr, nullptr, desktop::RSC_RELEASE, 0), S_OK);
  EXPECT_EQ(notify_.refs, 1u);
}

}  // namespace
}  // namespace hostsync_test
