// The manager's stored state and the device's partner slots on disk.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sqlite/sqlite_db.h"
#include "sync/manager/partner_slots.h"
#include "sync/manager/partnership_state.h"
#include "tests/support/temp_root.h"

namespace sync_manager_test {
namespace {

using sync_manager::Bytes;
using sync_manager::PartnershipState;
using sync_manager::PendingTransfer;

// Writes two partnerships, closes the file when the scope ends, reopens it, and checks that each
// partnership reads back only its own folder, pairs and transfer.
TEST(PartnershipStateTest, EverythingStoredIsThereAfterReopeningAndPartnershipsAreApart) {
  testing_support::TempRoot root;
  const auto file = PartnershipState::FileIn(root.path());
  std::string error;
  std::string first_id;
  {
    auto state = PartnershipState::Open(file, &error);
    ASSERT_NE(state, nullptr) << error;
    // Create takes a device name and a partner bit and yields a partnership with a 16-character
    // id.
    auto one = state->Create("device-a", 1);
    auto two = state->Create("device-b", 2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->id.size(), 16u);
    EXPECT_NE(one->id, two->id);
    EXPECT_FALSE(state->Create("device-a", 2).has_value());  // one partnership per device
    first_id = one->id;
    // Select decides which partnership the following saves and reads use.
    state->Select(*one);
    ASSERT_TRUE(state->SaveFolder({2, 1, 0, 0, 0}));
    // An item's bytes may hold a zero byte and may be empty, as with 0x1002.
    ASSERT_TRUE(state->SavePair({0x1001, {'x', 0, 'y'}}));
    ASSERT_TRUE(state->SavePair({0x1002, {}}));
    PendingTransfer t;
    t.kind = PendingTransfer::Kind::kToDesktop;
    t.oid = 0x1003;
    t.conflict = {7, 7};
    const Bytes unpaired = {1, 2, 3};
    // Starting the transfer drops the pair of 0x1002 and keeps {1, 2, 3} as the snapshot read back
    // after reopening.
    ASSERT_TRUE(state->BeginTransfer(t, 0x1002, &unpaired));
    state->Select(*two);
    // Saved under the second partnership, so the first must still read one pair after reopening.
    ASSERT_TRUE(state->SavePair({0x2001, {9}}));
  }
  auto state = PartnershipState::Open(file, &error);
  ASSERT_NE(state, nullptr) << error;
  auto one = state->Find("device-a");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->id, first_id);
  EXPECT_EQ(one->partner_bit, 1u);
  state->Select(*one);
  EXPECT_EQ(state->Folder(), (Bytes{2, 1, 0, 0, 0}));
  // The pair dropped with the transfer's start is gone; the other is whole.
  const auto pairs = state->Pairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].oid, 0x1001u);
  EXPECT_EQ(pairs[0].item, (Bytes{'x', 0, 'y'}));
  const auto pending = state->Pending();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->kind, PendingTransfer::Kind::kToDesktop);
  EXPECT_EQ(pending->oid, 0x1003u);
  EXPECT_EQ(pending->conflict, (Bytes{7, 7}));
  EXPECT_EQ(state->Snapshot(), std::vector<Bytes>{(Bytes{1, 2, 3})});

  // Ending the transfer stores its pair and clears it in one step.
  ASSERT_TRUE(state->EndTransfer(sync_manager::StoredPair{0x1003, {5}}));
  EXPECT_FALSE(state->Pending());
  EXPECT_EQ(state->Pairs().size(), 2u);

  auto two = state->Find("device-b");
  ASSERT_TRUE(two);
  state->Select(*two);
  EXPECT_EQ(state->Pairs().size(), 1u);
  EXPECT_FALSE(state->Pending());
  // No folder was ever saved for the second partnership.
  EXPECT_TRUE(state->Folder().empty());
}

// A schema value the code does not know makes Open fail without rewriting the file.
TEST(PartnershipStateTest, AFileOfAnotherFormatIsRefusedAndLeftAlone) {
  testing_support::TempRoot root;
  const auto file = PartnershipState::FileIn(root.path());
  std::string error;
  ASSERT_NE(PartnershipState::Open(file, &error), nullptr) << error;
  {
    sqlite::Database db;
    ASSERT_TRUE(db.Open(file));
    // Changes the schema number in the file directly.
    ASSERT_EQ(db.Exec("UPDATE meta SET value = 99 WHERE key = 'schema'"), SQLITE_OK);
  }
  EXPECT_EQ(PartnershipState::Open(file, &error), nullptr);
  EXPECT_NE(error.find("format 99"), std::string::npos) << error;
  sqlite::Database db;
  ASSERT_TRUE(db.Open(file));
  // The schema row still reads 99 after the refused Open.
  sqlite::Statement st(db, "SELECT value FROM meta WHERE key = 'schema'");
  ASSERT_EQ(st.Step(), SQLITE_ROW);
  EXPECT_EQ(st.Int(0), 99);
}

// The device's slots give each desktop id one of the bits 1 and 2; 0 means none was free.
TEST(PartnerSlotsTest, EachPartnershipKeepsItsBitAndAThirdIsRefused) {
  testing_support::TempRoot device;
  std::string error;
  EXPECT_EQ(sync_manager::ClaimPartnerBit(device.path(), "AAAA", 2, &error), 2u);  // the one asked for
  EXPECT_EQ(sync_manager::ClaimPartnerBit(device.path(), "BBBB", 2, &error), 1u);  // the free one
  EXPECT_EQ(sync_manager::ClaimPartnerBit(device.path(), "AAAA", 1, &error), 2u);  // its own, whatever is asked
  EXPECT_EQ(sync_manager::ClaimPartnerBit(device.path(), "CCCC", 1, &error), 0u);
  EXPECT_NE(error.find("two desktops"), std::string::npos) << error;
  std::ifstream in(sync_manager::PartnerSlotsFile(device.path()));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One line per claimed slot, bit then id, in order of bit; CCCC, refused, has none.
  EXPECT_EQ(text, "1 BBBB\n2 AAAA\n");
}

}  // namespace
}  // namespace sync_manager_test
