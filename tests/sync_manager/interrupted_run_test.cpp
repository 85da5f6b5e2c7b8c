// A run cut after each of its steps in turn (the process killed, or the
// connection closed with the step done but its answer lost), followed by an
// uninterrupted run: both sides end with the same entries as after a run
// that was never cut, none lost and none twice.
#include <gtest/gtest.h>

#include "tests/sync_manager/sync_fixture.h"

namespace sync_manager_test {
namespace {

using sync_manager::ConflictChoice;

class InterruptedRunTest : public SyncTest {
 protected:
  // A first run, then changes of every kind on both sides.
  Desktop& Prepare() {
    desktops_.clear();
    steps_.Reset();
    device_ = FakeDevice(steps_);
    Desktop& desk = AddDesktop();
    const std::string a = desk.side.Add("a");
    const std::string b = desk.side.Add("b");
    const std::string c = desk.side.Add("c");
    const std::string same = desk.side.Add("same");
    const DWORD d = device_.Add("d");
    const DWORD e = device_.Add("e");
    EXPECT_EQ(Sync(desk), S_OK);
    auto oid_of = [&](const std::string& text) {
      for (const auto& pair : desk.state->Pairs())
        if (device_.Text(pair.oid) == text) return pair.oid;
      return DWORD{0};
    };
    const DWORD c_oid = oid_of("c");
    const DWORD same_oid = oid_of("same");
    desk.side.Edit(a, "a2");
    desk.side.Remove(b);
    desk.side.Add("f");
    device_.Edit(d, "d2");
    device_.Remove(e);
    device_.Add("g");
    desk.side.Edit(c, "c-desk");  // a conflict whose versions differ
    device_.Edit(c_oid, "c-dev");
    desk.side.Edit(same, "same2");  // one whose versions agree
    device_.Edit(same_oid, "same2");
    return desk;
  }
};

TEST_F(InterruptedRunTest, ACutAtAnyStepIsFinishedByTheNextRun) {
  Desktop& reference = Prepare();
  ASSERT_EQ(Sync(reference), S_OK);
  const Texts expected = reference.side.Texts();
  ASSERT_EQ(expected, (Texts{"a2", "c-desk", "c-dev", "d2", "f", "g", "same2"}));
  ASSERT_EQ(device_.Texts(), expected);

  for (StepCounter::Cut how : {StepCounter::Cut::kKill, StepCounter::Cut::kCloseConnection}) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE((how == StepCounter::Cut::kKill ? "killed after step " : "connection closed after step ") +
                   std::to_string(step));
      Desktop& desk = Prepare();
      steps_.CutAfter(step, how);
      try {
        Sync(desk);
      } catch (const RunKilled&) {
      }
      if (!steps_.cut_happened()) break;  // the run had fewer steps
      steps_.Reset();
      ASSERT_EQ(Sync(desk), S_OK) << testing::PrintToString(observer_.notes);
      EXPECT_EQ(desk.side.Texts(), expected);
      EXPECT_EQ(device_.Texts(), expected);
      ExpectQuiet(desk);
      EXPECT_FALSE(desk.state->Pending().has_value());
      if (HasFailure()) return;  // the first failing step says enough
    }
  }
}

TEST_F(InterruptedRunTest, AnItemAddedAfterACutIsNotTakenForTheItemTheCutWriteMade) {
  // Cut just after the device's new entry was written to the desktop, before
  // its pair was stored; then the user adds an item of their own.
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    desktops_.clear();
    steps_.Reset();
    device_ = FakeDevice(steps_);
    Desktop& desk = AddDesktop();
    device_.Add("from the device");
    steps_.CutAfter(step, StepCounter::Cut::kKill);
    try {
      Sync(desk);
    } catch (const RunKilled&) {
    }
    ASSERT_TRUE(steps_.cut_happened()) << "the run ended before its item was paired";
    steps_.Reset();
    if (desk.side.size() == 0 || !desk.state->Pending()) continue;
    desk.side.Add("added by the user");
    ASSERT_EQ(Sync(desk), S_OK);
    const Texts both = {"added by the user", "from the device"};
    EXPECT_EQ(desk.side.Texts(), both);
    EXPECT_EQ(device_.Texts(), both);
    ExpectQuiet(desk);
    return;
  }
}

TEST_F(InterruptedRunTest, ACutRunDoesNotCompleteTheDevicesRun) {
  Desktop& desk = Prepare();
  // Cut just after the device's run was opened and listed.
  steps_.CutAfter(4, StepCounter::Cut::kCloseConnection);
  EXPECT_TRUE(FAILED(Sync(desk)));
  ASSERT_TRUE(steps_.cut_happened());
  // The device run was never ended as complete, so its changes come again.
  EXPECT_EQ(device_.end_runs().size(), 1u);
  steps_.Reset();
  ASSERT_EQ(Sync(desk), S_OK);
  EXPECT_EQ(device_.end_runs().back(), true);
  EXPECT_EQ(device_.Texts(), desk.side.Texts());
}

}  // namespace
}  // namespace sync_manager_test
