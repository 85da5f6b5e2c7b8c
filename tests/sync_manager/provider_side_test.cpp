// The desktop side over the provider's own store and object handler (with an
// in-memory desktop journal behind them): packets leave the folder in the
// handler's pieces, a device packet becomes an item, and the store's handle
// bytes, change detection, deletion check and filter carry the runs.
#include <gtest/gtest.h>

#include "devsync/entry_packet.h"
#include "hostsync/journal_store.h"
#include "hostsync/sync_options.h"
#include "hostsync/handle_bytes.h"
#include "platform/base/message_box.h"
#include "sync/manager/desktop_session.h"
#include "sync/manager/synchronizer.h"
#include "tests/hostsync/fake_journal_access.h"
#include "tests/support/temp_root.h"
#include "tests/sync_manager/fake_sides.h"
#include "tests/sync_manager/sync_fixture.h"

namespace sync_manager_test {
namespace {

using hostsync_test::FakeItem;
using hostsync_test::FakeJournalAccess;

// What a device sends for an entry: the header and six chunks with texts in
// the ANSI code page.
sync_engine::PacketPieces DevicePacket(const std::string& subject, const std::string& type) {
  // Only the subject and type payloads get text; the other four chunks go out with empty payloads.
  // Each text gets a trailing zero byte, so "Meeting" becomes an 8-byte payload.
  std::array<std::vector<BYTE>, devsync::kChunkCount> payloads;
  payloads[devsync::kSubject].assign(subject.begin(), subject.end());
  payloads[devsync::kSubject].push_back(0);
  payloads[devsync::kType].assign(type.begin(), type.end());
  payloads[devsync::kType].push_back(0);
  // Slot 0 starts as an empty placeholder for the header. The header records the packet's total
  // size, which is known only after every chunk has been made.
  sync_engine::PacketPieces pieces(1);
  // The total starts at the header size and adds each chunk's full size, chunk head included, so
  // it equals the sum of all piece sizes.
  DWORD total = devsync::kHeaderSize;
  for (int i = 0; i < devsync::kChunkCount; ++i) {
    // Chunk i carries payloads[i] under the id kChunkOrder[i], and the chunks are appended in that
    // order after the header slot.
    pieces.push_back(devsync::MakeChunk(devsync::kChunkOrder[static_cast<size_t>(i)], payloads[static_cast<size_t>(i)]));
    total += static_cast<DWORD>(pieces.back().size());
  }
  devsync::PacketHeader header;
  header.SetTotal(total);
  header.SetPriority(1);
  header.SetDate(0x01DA000000000000ULL);
  // The finished header replaces the empty placeholder, so the header is the first piece.
  pieces[0].assign(header.Bytes(), header.Bytes() + devsync::kHeaderSize);
  return pieces;
}

// Packet texts are searched as UTF-16 code units. The u16string's raw bytes (two per unit, in the
// host's byte order) are looked for inside the byte string.
bool Contains(const std::string& haystack, const std::u16string& text) {
  const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  return haystack.find(wide) != std::string::npos;
}

class ProviderSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every message box is answered with IDOK, so a run that shows one does not wait for a person.
    Testing::SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    std::string error;
    // The state file lives in the test's temporary root. The partnership with partner bit 1 is
    // selected so that every run in this fixture uses it.
    state_ = sync_manager::PartnershipState::Open(sync_manager::PartnershipState::FileIn(root_.path()), &error);
    ASSERT_NE(state_, nullptr) << error;
    partnership_ = *state_->Create("device", 1);
    state_->Select(partnership_);
  }
  void TearDown() override { Testing::SetMessageBoxResponder({}); }

  // Every item gets the same start stamp and type, and a body derived from its subject. The
  // returned id is whatever pim_.Add assigns.
  std::string AddItem(const std::string& subject, const std::string& categories = "") {
    FakeItem item;
    item.fields.subject = subject;
    item.fields.body = "notes on " + subject;
    item.fields.type = "Phone call";
    item.fields.categories = categories;
    item.fields.start = 0x01DA000000000000ULL;
    return pim_.Add(item);
  }

  // One run as the program makes it: a new store, a session, the run.
  HRESULT Sync(sync_manager::SyncCounts* counts = nullptr, std::string* error = nullptr) {
    // Each run builds a new store over the same pim_ state. Anything that carries between runs
    // must therefore live in pim_, state_ or device_.
    auto* store = new hostsync::JournalStore(nullptr, std::make_unique<FakeJournalAccess>(pim_));
    std::string message;
    auto session = sync_manager::DesktopSession::Start(
        store, "Journal", [this](const std::string& text) { status_.push_back(text); }, &message);
    store->Inner()->Release();  // the session holds the store now
    if (session == nullptr) {
      if (error != nullptr) *error = message;
      return E_FAIL;
    }
    // Partner bit 1 matches the partnership made in SetUp, and conflicts are resolved by keeping
    // both versions.
    sync_manager::Synchronizer run(session->side(), device_, *state_, 1, sync_manager::ConflictChoice::kKeepBoth,
                                   observer_);
    return run.Run(counts);
  }

  testing_support::TempRoot root_;
  FakeJournalAccess::State pim_;
  StepCounter steps_;
  FakeDevice device_{steps_};
  RecordingObserver observer_;
  std::unique_ptr<sync_manager::PartnershipState> state_;
  sync_manager::Partnership partnership_;
  std::vector<std::string> status_;
};

TEST_F(ProviderSideTest, ItemsLeaveAsTheHandlersPiecesAndADevicePacketBecomesAnItem) {
  std::string long_subject(9000, 'x');  // a chunk longer than two pieces
  AddItem("Call Ann");
  AddItem(long_subject);
  sync_manager::SyncCounts counts;
  ASSERT_EQ(Sync(&counts), S_OK);
  // The 9000-byte subject still makes one entry, so two items give two device entries.
  EXPECT_EQ(counts.to_device, 2);
  ASSERT_EQ(device_.size(), 2u);
  // Three checks for each packet: the first piece is exactly the header, no piece is larger than
  // kDesktopPieceSize plus one chunk head, and the header's total equals the summed piece sizes.
  for (DWORD oid : device_.Oids()) {
    const sync_engine::PacketPieces pieces = device_.Pieces(oid);
    ASSERT_FALSE(pieces.empty());
    ASSERT_EQ(pieces[0].size(), devsync::kHeaderSize);
    size_t total = 0;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.size(), sync_manager::kDesktopPieceSize + devsync::kChunkHeadSize);
      total += piece.size();
    }
    devsync::PacketHeader header;
    std::copy(pieces[0].begin(), pieces[0].end(), header.MutableBytes());
    EXPECT_EQ(header.Total(), total);
  }
  // The first oid is taken to be "Call Ann", the item added first.
  EXPECT_TRUE(Contains(*device_.Text(device_.Oids()[0]), u"Call Ann"));

  // The device packet is built by hand the way a device sends it. The next run must turn it into a
  // third desktop item.
  const DWORD from_device = device_.AddPieces(DevicePacket("From the device", "Meeting"));
  ASSERT_EQ(Sync(&counts), S_OK);
  EXPECT_EQ(counts.to_desktop, 1);
  ASSERT_EQ(pim_.order.size(), 3u);
  // The newest item is at the back of pim_.order.
  const hostsync::JournalItemFields& made = pim_.items[pim_.order.back()].fields;
  EXPECT_EQ(made.subject, "From the device");
  EXPECT_EQ(made.type, "Meeting");
  // The mask 1u is the partner bit this fixture's partnership uses.
  EXPECT_EQ(device_.Flags(from_device) & 1u, 0u);  // confirmed

  // The store's handle bytes and stamps carry over: nothing moves now.
  ASSERT_EQ(Sync(&counts), S_OK);
  // All four move counts summed must be zero.
  EXPECT_EQ(counts.to_device + counts.to_desktop + counts.deleted_on_device + counts.deleted_on_desktop, 0);
}

TEST_F(ProviderSideTest, DesktopEditsAndDeletionsAreSeenThroughTheStore) {
  const std::string ann = AddItem("Call Ann");
  const std::string bob = AddItem("Call Bob");
  ASSERT_EQ(Sync(), S_OK);

  // The edit changes the subject and also advances last_modified from pim_.clock.
  pim_.items[ann].fields.subject = "Call Ann again";
  pim_.items[ann].fields.last_modified = ++pim_.clock;
  // Bob is removed from both items and order, so the fake no longer lists it at all.
  pim_.items.erase(bob);
  pim_.order.erase(std::find(pim_.order.begin(), pim_.order.end(), bob));
  sync_manager::SyncCounts counts;
  ASSERT_EQ(Sync(&counts), S_OK);
  // One update (Ann) and one deletion (Bob) go to the device.
  EXPECT_EQ(counts.to_device, 1);
  EXPECT_EQ(counts.deleted_on_device, 1);
  ASSERT_EQ(device_.size(), 1u);
  EXPECT_TRUE(Contains(*device_.Text(device_.Oids()[0]), u"Call Ann again"));
}

TEST_F(ProviderSideTest, TheFilterStoredInTheFolderBytesKeepsLeftOutEntriesOnTheDevice) {
  AddItem("Home", "Home");
  AddItem("Work", "Work");
  ASSERT_EQ(Sync(), S_OK);
  ASSERT_EQ(device_.size(), 2u);
  // Only "Work" from now on, stored as the options dialog leaves it.
  hostsync::SyncOptions options;
  options.mode = hostsync::kSyncByCategories;
  options.categories = {"Work"};
  // The folder bytes are made from the options by FolderHandleBytes. The run reads its filter from
  // these saved bytes.
  ASSERT_TRUE(state_->SaveFolder(hostsync::FolderHandleBytes(options)));
  // "Garden" is in "Home", outside the new filter, so it is not sent. The already-synced "Home"
  // entry is not deleted from the device either.
  AddItem("Garden", "Home");
  sync_manager::SyncCounts counts;
  ASSERT_EQ(Sync(&counts), S_OK);
  EXPECT_EQ(counts.to_device, 0);
  EXPECT_EQ(counts.deleted_on_device, 0);
  EXPECT_EQ(device_.size(), 2u);
  // The run keeps the options it was given.
  EXPECT_EQ(state_->Folder(), hostsync::FolderHandleBytes(options));
}

TEST_F(ProviderSideTest, AStoreWithoutItsPimIsRefusedAndTheDeviceIsNotTouched) {
  AddItem("Call Ann");
  ASSERT_EQ(Sync(), S_OK);
  // Without its PIM the store cannot start a session, so Sync returns E_FAIL with the session's
  // message.
  pim_.pim_present = false;
  std::string error;
  EXPECT_EQ(Sync(nullptr, &error), E_FAIL);
  EXPECT_NE(error.find("cannot reach the desktop PIM"), std::string::npos) << error;
  // The store's own status text reached the manager.
  EXPECT_EQ(status_, std::vector<std::string>{"Microsoft Outlook Not Available..."});
  EXPECT_EQ(device_.size(), 1u);
  // Only the first run's end was recorded, so the refused run never opened a run on the device.
  EXPECT_EQ(device_.end_runs().size(), 1u);
}

}  // namespace
}  // namespace sync_manager_test
