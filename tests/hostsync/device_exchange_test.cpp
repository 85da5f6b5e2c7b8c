// Entries exchanged with the real device side of libdevstore.so: what the
// desktop sends is decoded by the device's entry handler into a journal
// record, and what the device's handler sends is decoded by the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsync/entry_payloads.h"
#include "hostsync/journal_object_handler.h"
#include "hostsync/journal_store.h"
#include "platform/base/filetime.h"
#include "store/journal_schema.h"
#include "tests/devsync/devsync_fixture.h"
#include "tests/hostsync/store_fixture.h"

namespace hostsync_test {
namespace {

using devsync_test::EntrySpec;
using devsync_test::Piece;

// Copies the blob's bytes into a vector. A missing blob or a null data pointer gives an empty
// vector, so an absent property compares equal to empty expected bytes.
std::vector<BYTE> BlobBytes(DbJItem item) {
  const CEBLOB* blob = item.GetBlob();
  if (blob == nullptr || blob->lpb == nullptr) return {};
  return std::vector<BYTE>(blob->lpb, blob->lpb + blob->dwCount);
}

// Device side from DevsyncTest, desktop side from a JournalStore whose FakeJournalAccess holds a
// reference to pim_. What a test arranges in pim_ is what the store reads, and every desktop save
// lands in pim_.writes and pim_.items.
class DeviceExchangeTest : public devsync_test::DevsyncTest {
 protected:
  void SetUp() override {
    DevsyncTest::SetUp();
    // The store is released through Inner()->Release() in TearDown, never deleted directly.
    store_ = new hostsync::JournalStore(nullptr, std::make_unique<FakeJournalAccess>(pim_));
    ASSERT_EQ(store_->Initialize(&notify_, 0), S_OK);
    IUnknown* unknown = nullptr;
    // The handler comes back as IUnknown and is cast to JournalObjectHandler. The tests rely on
    // the store handing out that concrete type for the "Journal" folder.
    ASSERT_EQ(store_->GetFolderInfo("Journal", &folder_, &unknown), S_OK);
    desktop_ = static_cast<hostsync::JournalObjectHandler*>(unknown);
  }
  void TearDown() override {
    // Handles collected by Keep are freed through the store, so this has to run before the store's
    // last reference is released.
    for (desktop::HREPLOBJ object : handles_) store_->FreeObject(object);
    store_->FreeObject(folder_);
    store_->Inner()->Release();
    DevsyncTest::TearDown();
  }

  // The desktop item's pieces, cut at the recommended size r.
  std::vector<std::vector<BYTE>> FromDesktop(const std::string& entry_id, DWORD r) {
    desktop::REPLSETUP setup;
    setup.fRead = TRUE;
    setup.hFolder = folder_;
    // The item handle carries modification time 0 and is kept so TearDown frees it.
    setup.hItem = Keep(new hostsync::ItemHandle(entry_id, 0));
    EXPECT_EQ(desktop_->Setup(&setup), S_OK);
    std::vector<std::vector<BYTE>> pieces;
    // Packets are pulled while GetPacket returns S_OK. Any other success code still has its data
    // recorded and then ends the loop. A failure ends it without recording anything.
    for (HRESULT hr = S_OK; hr == S_OK;) {
      LPBYTE data = nullptr;
      DWORD size = 0;
      hr = desktop_->GetPacket(&data, &size, r);
      if (FAILED(hr)) break;
      pieces.emplace_back(data, data + size);
    }
    // Reset closes the read begun by Setup, so the next exchange starts afresh.
    desktop_->Reset(&setup);
    return pieces;
  }

  // Feeds the device's pieces to a desktop write of a new item.
  HRESULT ToDesktop(const std::vector<Piece>& pieces) {
    desktop::REPLSETUP setup;
    // No hItem is set on the way in. If the handler creates an item, it reports the new handle
    // back in setup.hItem.
    setup.hFolder = folder_;
    HRESULT hr = desktop_->Setup(&setup);
    for (const Piece& piece : pieces) {
      // Feeding stops at the first result other than S_OK, and that code is returned.
      if (hr != S_OK) break;
      // SetPacket takes a non-const pointer, hence the const_cast over the piece's own bytes.
      hr = desktop_->SetPacket(const_cast<LPBYTE>(piece.bytes.data()), static_cast<DWORD>(piece.bytes.size()));
    }
    // The created item's handle is kept so TearDown frees it.
    if (setup.hItem != nullptr) Keep(setup.hItem);
    desktop_->Reset(&setup);
    return hr;
  }

  // Turns a ReplHandle into its HREPLOBJ so both kinds of handle can be kept.
  desktop::HREPLOBJ Keep(hostsync::ReplHandle* handle) { return Keep(handle->AsObject()); }
  desktop::HREPLOBJ Keep(desktop::HREPLOBJ object) {
    handles_.push_back(object);
    return object;
  }

  // Shared with the FakeJournalAccess inside store_. Declared before store_, so it is constructed
  // before the store that refers to it.
  FakeJournalAccess::State pim_;
  RecordingNotify notify_;
  hostsync::JournalStore* store_ = nullptr;
  hostsync::JournalObjectHandler* desktop_ = nullptr;
  desktop::HREPLFLD folder_ = nullptr;
  // Every object in this list is freed once in TearDown.
  std::vector<desktop::HREPLOBJ> handles_;
};

TEST_F(DeviceExchangeTest, ADesktopItemIsWrittenOnTheDevice) {
  const CEOID ann = AddContact(u"Smith, Ann", u"Acme");
  FakeItem item;
  item.fields.subject = "Call Ann";
  // A single Latin-1 byte on the desktop. It must reach the device as the UTF-16 character U+00E9.
  item.fields.companies = "Caf\xe9 Ltd";
  item.fields.type = "phone CALL";
  item.fields.importance = 2;
  item.fields.sensitivity = 1;
  item.fields.start = 0x01D2000011112222ULL;
  item.fields.duration_minutes = 90;
  const std::string rtf = "{\\rtf1\\ansi a note}";
  item.fields.rtf_body.assign(rtf.begin(), rtf.end());
  // Two names separated by comma and blank. The device blob must hold them as two separate names.
  item.fields.categories = "Business, Brand New";
  // The first contact matches the contact added above. The second has no device counterpart.
  item.fields.contacts = {{"Smith, Ann", "Acme"}, {"Nobody", "Nowhere"}};
  const std::string id = pim_.Add(item);

  // The same item is sent at three recommended sizes. The small ones force the handler to cut its
  // data into many pieces, and each round creates a fresh device record.
  for (DWORD r : {DWORD{4096}, DWORD{9}, DWORD{17}}) {
    SCOPED_TRACE(r);
    CEOID created = 0;
    // Receive gets the desktop's pieces and reports the object id of the record it created.
    ASSERT_EQ(Receive(0, FromDesktop(id, r), &created), S_OK);
    ASSERT_NE(created, 0u);
    EXPECT_EQ(std::u16string(ItemOf(created, journal::kPropSubject).GetStrValue()), u"Call Ann");
    EXPECT_EQ(std::u16string(ItemOf(created, journal::kPropCompany).GetStrValue()), u"Caf\u00e9 Ltd");
    EXPECT_EQ(ItemOf(created, journal::kPropType).GetShort(), 14);  // "Phone call", any case
    EXPECT_EQ(ItemOf(created, journal::kPropPriority).GetShort(), 2);
    EXPECT_EQ(ItemOf(created, journal::kPropSensitivity).GetShort(), 1);
    EXPECT_EQ(FileTimeToTicks(ItemOf(created, journal::kPropDate, journal::kCtrlDate).GetFileTime()),
              0x01D2000011112222ULL);
    // The desktop keeps whole minutes while the device keeps ticks, so 90 minutes arrive as 90 *
    // kTicksPerMinute.
    EXPECT_EQ(FileTimeToTicks(ItemOf(created, journal::kPropDuration).GetFileTime()), 90 * kTicksPerMinute);
    EXPECT_EQ(BlobBytes(ItemOf(created, journal::kPropBody)), item.fields.rtf_body);

    const std::vector<BYTE> categories = BlobBytes(ItemOf(created, journal::kPropCategories));
    // The copied bytes are wrapped in a CEBLOB so the device's own reader parses them.
    const CEBLOB cat_blob{static_cast<DWORD>(categories.size()), const_cast<LPBYTE>(categories.data())};
    const auto names = devsync::ReadCategoriesBlob(cat_blob);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, u"Business");
    EXPECT_EQ(names[1].name, u"Brand New");

    const std::vector<BYTE> contacts = BlobBytes(ItemOf(created, journal::kPropContacts));
    const CEBLOB contact_blob{static_cast<DWORD>(contacts.size()), const_cast<LPBYTE>(contacts.data())};
    const auto linked = devsync::ReadContactsBlob(contact_blob);
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0].oid, ann);
    EXPECT_EQ(linked[0].file_as, u"Smith, Ann");
    EXPECT_EQ(linked[0].company, u"Acme");
    EXPECT_EQ(linked[1].oid, 0u);  // no such contact on the device
    EXPECT_EQ(linked[1].file_as, u"Nobody");
  }
  // No message box was shown in any of the three rounds.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DeviceExchangeTest, AnItemWithoutRtfLeavesTheDeviceBodyEmpty) {
  FakeItem item;
  item.fields.subject = "No note";
  item.fields.type = "Note";
  const std::string id = pim_.Add(item);
  const auto pieces = FromDesktop(id, 4096);
  // With r = 4096 the handler's layout yields seven pieces, and the body is the third.
  ASSERT_EQ(pieces.size(), 7u);
  EXPECT_EQ(pieces[2].size(), 8u);  // the Body chunk's head alone
  CEOID created = 0;
  ASSERT_EQ(Receive(0, pieces, &created), S_OK);
  EXPECT_TRUE(BlobBytes(ItemOf(created, journal::kPropBody)).empty());
  // A type text of "Note" maps to device type 13, as "phone CALL" mapped to 14 above.
  EXPECT_EQ(ItemOf(created, journal::kPropType).GetShort(), 13);
}

TEST_F(DeviceExchangeTest, ADeviceEntryIsReadByTheDesktop) {
  EntrySpec spec;
  spec.subject = u"Caf\u00e9 visit";
  spec.company = u"Acme";
  spec.type = 14;
  // A negative priority must survive as importance -1 on the desktop.
  spec.priority = -1;
  spec.sensitivity = 3;
  spec.date = 0x01D2000011112222ULL;
  // That is 2 minutes 59 seconds. The desktop's duration_minutes drops the part minute (2), while
  // the end keeps the exact ticks.
  spec.duration = 59 * kTicksPerSecond + 2 * kTicksPerMinute;
  // The body contains a zero byte, so the transfer has to keep binary data whole. The expectation
  // below uses a four-byte string for the same reason.
  spec.body = {'{', 'x', 0, '}'};
  // Category ids 7 and 0 are device-side. The desktop sees only the joined names, with U+00FC as a
  // single Latin-1 byte.
  spec.categories_blob = devsync::WriteCategoriesBlob({{7, u"Business"}, {0, u"F\u00fcr"}});
  // Only the names reach the desktop; the device oids 12 and 0 do not appear in the write.
  spec.contacts_blob = devsync::WriteContactsBlob({{12, u"Smith, Ann", u"Acme"}, {0, u"Bob", u""}});
  const CEOID oid = AddEntry(spec);
  for (DWORD r : {DWORD{4096}, DWORD{8}, DWORD{13}}) {
    SCOPED_TRACE(r);
    // Cleared each round so that each round's single write is the one checked.
    pim_.writes.clear();
    ASSERT_EQ(ToDesktop(Send(oid, r)), S_OK);
    ASSERT_EQ(pim_.writes.size(), 1u);
    const hostsync::JournalItemFields& w = pim_.writes[0];
    EXPECT_EQ(w.subject, "Caf\xe9 visit");
    EXPECT_EQ(w.companies, "Acme");
    EXPECT_EQ(w.type, "Phone call");
    EXPECT_EQ(w.importance, -1);
    EXPECT_EQ(w.sensitivity, 3);
    EXPECT_EQ(w.start, spec.date);
    EXPECT_EQ(w.duration_minutes, 2u);
    EXPECT_EQ(w.end, spec.date + spec.duration);
    EXPECT_EQ(w.body, std::string("{x\0}", 4));
    EXPECT_EQ(w.categories, "Business, F\xfcr");
    EXPECT_EQ(w.contacts, (std::vector<hostsync::ContactNames>{{"Smith, Ann", "Acme"}, {"Bob", ""}}));
  }
}

// An entry that goes to the desktop and comes back as a new entry leaves
// the device exactly as the first one did.
TEST_F(DeviceExchangeTest, AnEntryComesBackByteForByte) {
  AddContact(u"Smith, Ann", u"Acme");
  EntrySpec spec;
  spec.subject = u"Round trip";
  spec.company = u"Caf\u00e9";
  spec.type = 5;
  spec.priority = 2;
  spec.sensitivity = 1;
  spec.date = 0x01D3000055556666ULL;
  spec.duration = 45 * kTicksPerMinute;
  spec.body = {'{', '\\', 'r', 't', 'f', '1', ' ', 'n', 'o', 't', 'e', '}'};
  spec.categories_blob = devsync::WriteCategoriesBlob({{0, u"Business"}, {0, u"Ideas"}});
  spec.contacts_blob = devsync::WriteContactsBlob({{0, u"Smith, Ann", u"Acme"}});
  const CEOID original = AddEntry(spec);
  // The reference pieces the device sends for the original entry.
  const std::vector<Piece> first = Send(original, 4096);

  ASSERT_EQ(ToDesktop(first), S_OK);
  // Writing the first pieces created exactly one desktop item, whose EntryID is order[0].
  ASSERT_EQ(pim_.order.size(), 1u);
  // The desktop keeps a device note as its RTF body.
  FakeItem& item = pim_.items[pim_.order[0]];
  // FromDesktop sends rtf_body, not body. Without this copy the return trip would carry an empty
  // body, as the previous test shows.
  item.fields.rtf_body.assign(item.fields.body.begin(), item.fields.body.end());

  CEOID copy = 0;
  ASSERT_EQ(Receive(0, FromDesktop(pim_.order[0], 4096), &copy), S_OK);
  ASSERT_NE(copy, 0u);
  const std::vector<Piece> second = Send(copy, 4096);
  // Both sends must cut the data into the same number of pieces before they are compared piece by
  // piece.
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    // Copies, so the masking below leaves first and second untouched.
    std::vector<BYTE> a = first[i].bytes;
    std::vector<BYTE> b = second[i].bytes;
    // Only the first piece needs masking; every other piece must match exactly.
    if (i == 0) {
      // The record identifier differs, and the bytes at 40 mean nothing.
      std::fill(a.begin() + 4, a.begin() + 8, 0);
      std::fill(b.begin() + 4, b.begin() + 8, 0);
      a.resize(40);
      b.resize(40);
    }
    EXPECT_EQ(a, b);
  }
}

}  // namespace
}  // namespace hostsync_test
