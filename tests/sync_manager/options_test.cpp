// The provider's options dialog as the manager opens it: on the folder the
// manager restored, and the options the user leaves in it come back in the
// folder bytes the manager keeps.
#include <gtest/gtest.h>

#include "hostsync/handle_bytes.h"
#include "hostsync/journal_store.h"
#include "hostsync/options/options_resources.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/shell/shell.h"
#include "platform/sync/repl_results.h"
#include "sync/manager/desktop_session.h"
#include "tests/gui/gui_fixture.h"
#include "tests/hostsync/fake_journal_access.h"

namespace sync_manager_test {
namespace {

// Fixture that starts the shell on the desktop screen and opens a DesktopSession over a
// JournalStore whose PIM access is a fake built from pim_.
class ManagerOptionsTest : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui::UseScreen(gui::ScreenKind::kDesktop));
    GuiTest::SetUp();
    gui::StartShell();
    auto* store = new hostsync::JournalStore(nullptr, std::make_unique<hostsync_test::FakeJournalAccess>(pim_));
    std::string error;
    session_ = sync_manager::DesktopSession::Start(store, "Journal", nullptr, &error);
    store->Inner()->Release();
    ASSERT_NE(session_, nullptr) << error;
  }
  // The session is ended here, ahead of the GUI fixture's own teardown, rather than by the
  // member's destructor after it.
  void TearDown() override {
    session_.reset();
    GuiTest::TearDown();
  }
  // The fake PIM's state, given to FakeJournalAccess when the store is built in SetUp.
  hostsync_test::FakeJournalAccess::State pim_;
  std::unique_ptr<sync_manager::DesktopSession> session_;
};

// Cancel must leave the stored options untouched; OK must store what the dialog shows, here only a
// new mode.
TEST_F(ManagerOptionsTest, TheOptionsChosenComeBackInTheFolderBytesAndCancelKeepsTheStoredOnes) {
  hostsync::SyncOptions stored;
  stored.mode = hostsync::kSyncByCategories;
  stored.categories = {"Work"};
  sync_manager::ReplStoreSide& side = session_->side();
  // The folder the manager restored: sync by category, with "Work" as the only category.
  ASSERT_EQ(side.OpenFolder(hostsync::FolderHandleBytes(stored)), S_OK);

  HWND dialog = 0;
  // Each tap finds the dialog once, from the active window at its first tap, and reuses it; dialog
  // is set back to 0 before each new ShowOptions.
  auto tap = [this, &dialog](int id) {
    return [this, &dialog, id] {
      if (dialog == 0) dialog = GetActiveWindow();
      EXPECT_TRUE(driver().TapControl(GetDlgItem(dialog, id))) << id;
    };
  };
  // Actions are queued before ShowOptions is called; they are what closes its dialog.
  driver().Then(tap(IDCANCEL));
  EXPECT_EQ(side.ShowOptions(0), RERR_CANCEL);
  sync_manager::Bytes bytes;
  ASSERT_EQ(side.FolderBytes(&bytes), S_OK);
  EXPECT_EQ(bytes, hostsync::FolderHandleBytes(stored));

  dialog = 0;
  driver().Then(tap(hostsync::kSyncLastPeriodRadio));
  driver().Then(tap(IDOK));
  EXPECT_EQ(side.ShowOptions(0), S_OK);
  ASSERT_EQ(side.FolderBytes(&bytes), S_OK);
  // Starts from the stored options so the categories stay "Work" and only the mode differs in the
  // expected bytes.
  hostsync::SyncOptions chosen = stored;
  chosen.mode = hostsync::kSyncLastPeriod;
  EXPECT_EQ(bytes, hostsync::FolderHandleBytes(chosen));
}

}  // namespace
}  // namespace sync_manager_test
