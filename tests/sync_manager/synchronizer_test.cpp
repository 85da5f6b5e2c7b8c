// The sync core over in-memory sides: pairing, changes and deletions each
// way, conflicts under every choice, the filter, and a device shared by two
// desktops.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sync/repl_results.h"
#include "tests/sync_manager/sync_fixture.h"

namespace sync_manager_test {
namespace {

using sync_manager::ConflictChoice;
using sync_manager::SyncCounts;

TEST_F(SyncTest, FirstRunMovesEverythingBothWaysAndTheSecondMovesNothing) {
  Desktop& desk = AddDesktop();
  desk.side.Add("call Ann");
  desk.side.Add("meet Bob");
  const DWORD c = device_.Add("letter to Cy");
  // The expected list below is in sorted order, so the empty text comes first.
  device_.Add("");  // an empty entry is an entry too

  SyncCounts counts;
  ASSERT_EQ(Sync(desk, ConflictChoice::kKeepBoth, &counts), S_OK);
  const Texts all = {"", "call Ann", "letter to Cy", "meet Bob"};
  EXPECT_EQ(desk.side.Texts(), all);
  EXPECT_EQ(device_.Texts(), all);
  EXPECT_EQ(counts.to_device, 2);
  EXPECT_EQ(counts.to_desktop, 2);
  // Four items were handled in all: two sent and two received.
  EXPECT_EQ(observer_.last_done, 4);
  EXPECT_EQ(observer_.last_total, 4);
  // One device run was ended, and true marks it as complete.
  EXPECT_EQ(device_.end_runs(), std::vector<bool>{true});
  // Entries from the device are confirmed; entries written to it are not
  // changed for this partner.
  EXPECT_EQ(device_.Flags(c) & 1u, 0u);
  // Each of the four entries is paired with its counterpart.
  EXPECT_EQ(desk.state->Pairs().size(), 4u);

  ExpectQuiet(desk);
  EXPECT_EQ(desk.side.Texts(), all);
  EXPECT_EQ(device_.Texts(), all);
}

// One change on one side after a first run, and what both sides hold after
// the next.
struct ChangeCase {
  const char* name;
  std::function<void(FakeDesktop&, FakeDevice&)> change;
  Texts expected;
  // Only the expected move counts matter here. Fields left out of the designated initializers are
  // zero.
  SyncCounts counts;
};

TEST_F(SyncTest, EditsAndDeletionsReachTheOtherSide) {
  const ChangeCase cases[] = {
      {"desktop edit", [](FakeDesktop& d, FakeDevice&) { d.Edit(d.EntryIds()[0], "a2"); },
       {"a2", "b", "c", "d"}, {.to_device = 1}},
      {"device edit", [](FakeDesktop&, FakeDevice& v) { v.Edit(0x1001, "c2"); },
       {"a", "b", "c2", "d"}, {.to_desktop = 1}},
      {"desktop delete", [](FakeDesktop& d, FakeDevice&) { d.Remove(d.EntryIds()[1]); },
       {"a", "c", "d"}, {.deleted_on_device = 1}},
      {"device delete", [](FakeDesktop&, FakeDevice& v) { v.Remove(0x1002); },
       {"a", "b", "c"}, {.deleted_on_desktop = 1}},
      {"both sides, different entries",
       [](FakeDesktop& d, FakeDevice& v) {
         // This case expects to_device 2 ("a2" and new "e"), to_desktop 1 ("f"), and
         // deleted_on_desktop 1 ("d").
         d.Edit(d.EntryIds()[0], "a2");
         v.Remove(0x1002);
         d.Add("e");
         v.Add("f");
       },
       {"a2", "b", "c", "e", "f"}, {.to_device = 2, .to_desktop = 1, .deleted_on_desktop = 1}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts over with no desktops and a fresh device, so the first two device entries
    // again get the oids noted below.
    desktops_.clear();
    device_ = FakeDevice(steps_);
    Desktop& desk = AddDesktop();
    device_.Add("c");  // 0x1001
    device_.Add("d");  // 0x1002
    desk.side.Add("a");
    desk.side.Add("b");
    ASSERT_EQ(Sync(desk), S_OK);

    // The change is made between the pairing run and the run under test.
    c.change(desk.side, device_);
    SyncCounts counts;
    ASSERT_EQ(Sync(desk, ConflictChoice::kKeepBoth, &counts), S_OK);
    EXPECT_EQ(desk.side.Texts(), c.expected);
    EXPECT_EQ(device_.Texts(), c.expected);
    EXPECT_EQ(counts.to_device, c.counts.to_device);
    EXPECT_EQ(counts.to_desktop, c.counts.to_desktop);
    EXPECT_EQ(counts.deleted_on_device, c.counts.deleted_on_device);
    EXPECT_EQ(counts.deleted_on_desktop, c.counts.deleted_on_desktop);
    EXPECT_EQ(counts.conflicts, 0);
    // After each change, one more run must find nothing left to move.
    ExpectQuiet(desk);
  }
}

// Both sides changed the same entry ("x" at first).
struct ConflictCase {
  const char* name;
  ConflictChoice choice;
  std::optional<std::string> desktop;  // nullopt: deleted on the desktop
  std::optional<std::string> device;   // nullopt: deleted on the device
  Texts expected;
  // Both sides editing to the same text counts as no conflict, hence 0 in that case.
  int conflicts;
};

TEST_F(SyncTest, ConflictsFollowTheChoice) {
  using C = ConflictChoice;
  // Under keep-both, two edits keep both texts, and an edit against a delete keeps the edit. A
  // winning side's delete removes the entry on both sides.
  const ConflictCase cases[] = {
      {"both edit, keep both", C::kKeepBoth, "x-desk", "x-dev", {"x-desk", "x-dev"}, 1},
      {"both edit, desktop wins", C::kDesktopWins, "x-desk", "x-dev", {"x-desk"}, 1},
      {"both edit, device wins", C::kDeviceWins, "x-desk", "x-dev", {"x-dev"}, 1},
      {"both edit alike, keep both", C::kKeepBoth, "x2", "x2", {"x2"}, 0},
      {"desktop edit, device delete, keep both", C::kKeepBoth, "x-desk", std::nullopt, {"x-desk"}, 1},
      {"desktop edit, device delete, desktop wins", C::kDesktopWins, "x-desk", std::nullopt, {"x-desk"}, 1},
      {"desktop edit, device delete, device wins", C::kDeviceWins, "x-desk", std::nullopt, {}, 1},
      {"device edit, desktop delete, keep both", C::kKeepBoth, std::nullopt, "x-dev", {"x-dev"}, 1},
      {"device edit, desktop delete, device wins", C::kDeviceWins, std::nullopt, "x-dev", {"x-dev"}, 1},
      {"device edit, desktop delete, desktop wins", C::kDesktopWins, std::nullopt, "x-dev", {}, 1},
  };
  for (const ConflictCase& c : cases) {
    SCOPED_TRACE(c.name);
    desktops_.clear();
    device_ = FakeDevice(steps_);
    Desktop& desk = AddDesktop();
    // "other" is never touched and is added to every expected list below.
    const std::string id = desk.side.Add("x");
    desk.side.Add("other");
    ASSERT_EQ(Sync(desk), S_OK);
    // The front pair is taken to be the one for "x", added first.
    const DWORD oid = desk.state->Pairs().front().oid;
    ASSERT_EQ(device_.Text(oid), "x");

    if (c.desktop) desk.side.Edit(id, *c.desktop);
    else desk.side.Remove(id);
    if (c.device) device_.Edit(oid, *c.device);
    else device_.Remove(oid);

    SyncCounts counts;
    ASSERT_EQ(Sync(desk, c.choice, &counts), S_OK);
    Texts expected = c.expected;
    expected.push_back("other");
    // Sorted because the expected lists are compared as sorted text lists.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(desk.side.Texts(), expected);
    EXPECT_EQ(device_.Texts(), expected);
    EXPECT_EQ(counts.conflicts, c.conflicts);
    // A further quiet run must leave the resolution as it was.
    ExpectQuiet(desk);
    EXPECT_EQ(desk.side.Texts(), expected);
    EXPECT_EQ(device_.Texts(), expected);
  }
}

// One conflict gives one note naming both versions, and the extra kept version gets its own pair.
TEST_F(SyncTest, KeepBothTellsWhichVersionsItKept) {
  Desktop& desk = AddDesktop();
  const std::string id = desk.side.Add("plan");
  ASSERT_EQ(Sync(desk), S_OK);
  desk.side.Edit(id, "plan A");
  device_.Edit(desk.state->Pairs().front().oid, "plan B");
  ASSERT_EQ(Sync(desk), S_OK);
  ASSERT_EQ(observer_.notes.size(), 1u);
  EXPECT_NE(observer_.notes[0].find("Subj: plan A"), std::string::npos) << observer_.notes[0];
  EXPECT_NE(observer_.notes[0].find("Subj: plan B"), std::string::npos) << observer_.notes[0];
  // Each version is paired with its own entry.
  EXPECT_EQ(desk.state->Pairs().size(), 2u);
}

TEST_F(SyncTest, AFilterThatLeavesItemsOutNeverDeletesTheirDeviceEntries) {
  Desktop& desk = AddDesktop();
  const std::string home = desk.side.Add("home", "home");
  desk.side.Add("work", "work");
  ASSERT_EQ(Sync(desk), S_OK);
  ASSERT_EQ(device_.Texts(), (Texts{"home", "work"}));

  // The options now take only "work" (as the options dialog would store it).
  const std::string only_work = "category:work";
  // The raw bytes "category:work" stand for the filter, and the desktop side reads them back as
  // "work".
  ASSERT_TRUE(desk.state->SaveFolder(sync_manager::Bytes(only_work.begin(), only_work.end())));
  // The left-out "home" entry is not deleted from the device, so the run stays quiet.
  ExpectQuiet(desk);
  EXPECT_EQ(desk.side.filter(), "work");
  EXPECT_EQ(device_.Texts(), (Texts{"home", "work"}));

  // A desktop edit of the left-out item stays on the desktop; an item
  // added outside the filter is not sent.
  desk.side.Edit(home, "home 2");
  desk.side.Add("garden", "home");
  // Neither the edit of "home" nor the new "garden" goes out, so this run is quiet too.
  ExpectQuiet(desk);
  EXPECT_EQ(device_.Texts(), (Texts{"home", "work"}));

  // Deleting the entry on the device leaves the desktop item alone.
  const DWORD home_oid = [&] {
    for (const auto& pair : desk.state->Pairs())
      if (device_.Text(pair.oid) == "home") return pair.oid;
    return DWORD{0};
  }();
  ASSERT_NE(home_oid, 0u);
  device_.Remove(home_oid);
  // Only the device loses "home". The desktop keeps "home 2" and "garden".
  ASSERT_EQ(Sync(desk), S_OK);
  EXPECT_EQ(desk.side.Texts(), (Texts{"garden", "home 2", "work"}));
  EXPECT_EQ(device_.Texts(), Texts{"work"});

  // With every item taken again, the left-out ones go over.
  ASSERT_TRUE(desk.state->SaveFolder({}));
  ASSERT_EQ(Sync(desk), S_OK);
  EXPECT_EQ(device_.Texts(), (Texts{"garden", "home 2", "work"}));
}

TEST_F(SyncTest, ADeviceEditOfALeftOutEntryStillReachesTheDesktop) {
  Desktop& desk = AddDesktop();
  desk.side.Add("home", "home");
  ASSERT_EQ(Sync(desk), S_OK);
  const std::string only_work = "category:work";
  ASSERT_TRUE(desk.state->SaveFolder(sync_manager::Bytes(only_work.begin(), only_work.end())));
  device_.Edit(desk.state->Pairs().front().oid, "home, edited on the device");
  ASSERT_EQ(Sync(desk), S_OK);
  EXPECT_EQ(desk.side.Texts(), Texts{"home, edited on the device"});
}

TEST_F(SyncTest, AnUnreachableDesktopStoreStopsTheRunBeforeTheDeviceIsTouched) {
  Desktop& desk = AddDesktop();
  desk.side.Add("a");
  ASSERT_EQ(Sync(desk), S_OK);
  desk.side.set_unavailable(true);
  // The run fails with E_NOINTERFACE before opening a device run, and both the device and the
  // pairs stay as they were.
  EXPECT_EQ(Sync(desk), E_NOINTERFACE);
  EXPECT_EQ(device_.Texts(), Texts{"a"});
  EXPECT_EQ(device_.end_runs().size(), 1u);  // no second run was opened
  EXPECT_EQ(desk.state->Pairs().size(), 1u);
}

TEST_F(SyncTest, AnEnumerationThatStopsEarlyDeletesNothing) {
  Desktop& desk = AddDesktop();
  for (const char* text : {"a", "b", "c"}) desk.side.Add(text);
  ASSERT_EQ(Sync(desk), S_OK);
  // The side now lists only one of its three items, so the run returns S_FALSE, deletes nothing
  // and ends the device run as incomplete.
  desk.side.set_enumeration_limit(1);
  SyncCounts counts;
  // The items it did not see still exist: the run is not complete, and the
  // device keeps every entry.
  EXPECT_EQ(Sync(desk, ConflictChoice::kKeepBoth, &counts), S_FALSE);
  EXPECT_EQ(counts.deleted_on_device, 0);
  EXPECT_EQ(device_.Texts(), (Texts{"a", "b", "c"}));
  EXPECT_EQ(device_.end_runs().back(), false);
}

TEST_F(SyncTest, AnUpdateTheDesktopDidNotSaveIsNotConfirmedOnTheDevice) {
  Desktop& desk = AddDesktop();
  desk.side.Add("a");
  ASSERT_EQ(Sync(desk), S_OK);
  const DWORD oid = desk.state->Pairs().front().oid;
  device_.Edit(oid, "a2");
  // A failed save counts as skipped, leaves the device's changed flag set and ends the run
  // incomplete. The next run with working saves brings "a2" over.
  desk.side.set_saves_fail(true);
  SyncCounts counts;
  EXPECT_EQ(Sync(desk, ConflictChoice::kKeepBoth, &counts), S_FALSE);
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(counts.to_desktop, 0);
  EXPECT_NE(device_.Flags(oid) & 1u, 0u);  // still changed for this desktop
  EXPECT_EQ(device_.end_runs().back(), false);

  desk.side.set_saves_fail(false);
  ASSERT_EQ(Sync(desk, ConflictChoice::kKeepBoth, &counts), S_OK);
  EXPECT_EQ(counts.to_desktop, 1);
  EXPECT_EQ(desk.side.Texts(), Texts{"a2"});
  ExpectQuiet(desk);
}

TEST_F(SyncTest, TwoDesktopsShareOneDeviceThroughTheirPartnerBits) {
  Desktop& home = AddDesktop(1);
  Desktop& office = AddDesktop(2);
  home.side.Add("from home");
  office.side.Add("from office");
  device_.Add("from device");

  // Three runs are needed: home's second run picks up "from office", which the device received
  // during office's run.
  ASSERT_EQ(Sync(home), S_OK);
  ASSERT_EQ(Sync(office), S_OK);
  ASSERT_EQ(Sync(home), S_OK);
  const Texts all = {"from device", "from home", "from office"};
  EXPECT_EQ(home.side.Texts(), all);
  EXPECT_EQ(office.side.Texts(), all);
  EXPECT_EQ(device_.Texts(), all);
  ExpectQuiet(home);
  ExpectQuiet(office);

  // An edit on one desktop reaches the other through the device; a deletion
  // on the other comes back.
  const std::string office_copy = office.side.EntryIds()[0];
  const std::string edited = "from office, edited at home";
  for (const std::string& id : home.side.EntryIds())
    if (home.side.Text(id) == "from office") home.side.Edit(id, edited);
  // The edit travels from home to the device, then from the device to office.
  ASSERT_EQ(Sync(home), S_OK);
  ASSERT_EQ(Sync(office), S_OK);
  EXPECT_EQ(office.side.Text(office_copy), edited);
  office.side.Remove(office_copy);
  // The deletion travels back the same way, from office to the device, then to home.
  ASSERT_EQ(Sync(office), S_OK);
  ASSERT_EQ(Sync(home), S_OK);
  const Texts left = {"from device", "from home"};
  EXPECT_EQ(home.side.Texts(), left);
  EXPECT_EQ(office.side.Texts(), left);
  EXPECT_EQ(device_.Texts(), left);
  ExpectQuiet(home);
  ExpectQuiet(office);
}

}  // namespace
}  // namespace sync_manager_test
