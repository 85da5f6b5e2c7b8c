// A device and any number of desktops, each desktop with its own state file
// in a temporary desktop root, synchronized through the sync core.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sync/manager/partnership_state.h"
#include "sync/manager/synchronizer.h"
#include "tests/support/temp_root.h"
#include "tests/sync_manager/fake_sides.h"

namespace sync_manager_test {

// Progress checks on each report that done never exceeds total, and keeps only the latest pair.
// Notes are all kept, in order.
class RecordingObserver final : public sync_manager::SyncObserver {
 public:
  void Progress(int done, int total) override {
    EXPECT_LE(done, total);
    last_done = done;
    last_total = total;
  }
  void Note(const std::string& text) override { notes.push_back(text); }
  int last_done = 0;
  int last_total = 0;
  std::vector<std::string> notes;
};

// Each desktop has its own state file under its own root. It gets a partnership named "device"
// with the given partner bit, and that partnership is selected.
struct Desktop {
  Desktop(StepCounter& steps, const std::filesystem::path& root, UINT partner_bit) : side(steps) {
    std::string error;
    state = sync_manager::PartnershipState::Open(sync_manager::PartnershipState::FileIn(root), &error);
    EXPECT_NE(state, nullptr) << error;
    partnership = *state->Create("device", partner_bit);
    state->Select(partnership);
  }
  FakeDesktop side;
  std::unique_ptr<sync_manager::PartnershipState> state;
  sync_manager::Partnership partnership;
};

class SyncTest : public ::testing::Test {
 protected:
  // Every desktop gets a fresh temporary root, and all of them share device_ and steps_. The
  // returned reference stays valid as more desktops are added, because each Desktop is held by a
  // unique_ptr.
  Desktop& AddDesktop(UINT partner_bit = 1) {
    roots_.push_back(std::make_unique<testing_support::TempRoot>());
    desktops_.push_back(std::make_unique<Desktop>(steps_, roots_.back()->path(), partner_bit));
    return *desktops_.back();
  }
  HRESULT Sync(Desktop& desktop, sync_manager::ConflictChoice choice = sync_manager::ConflictChoice::kKeepBoth,
               sync_manager::SyncCounts* counts = nullptr) {
    // A new Synchronizer is built for every run and uses the desktop's own partner bit.
    sync_manager::Synchronizer run(desktop.side, device_, *desktop.state, desktop.partnership.partner_bit, choice,
                                   observer_);
    return run.Run(counts);
  }
  // A run after which nothing is left to move.
  void ExpectQuiet(Desktop& desktop) {
    sync_manager::SyncCounts counts;
    EXPECT_EQ(Sync(desktop, sync_manager::ConflictChoice::kKeepBoth, &counts), S_OK);
    // Quiet means all four move counts sum to zero and there are no conflicts.
    EXPECT_EQ(counts.to_device + counts.to_desktop + counts.deleted_on_device + counts.deleted_on_desktop, 0);
    EXPECT_EQ(counts.conflicts, 0);
  }

  // steps_ is declared before device_ because device_ takes a reference to it when constructed,
  // and members are initialized in declaration order.
  StepCounter steps_;
  FakeDevice device_{steps_};
  RecordingObserver observer_;
  std::vector<std::unique_ptr<testing_support::TempRoot>> roots_;
  std::vector<std::unique_ptr<Desktop>> desktops_;
};

using Texts = std::vector<std::string>;

}  // namespace sync_manager_test
