// CePimCommand and KillJournal: the device reaching the journal application
// through its main window, in this process, in another one, or by starting
// the program installed at the application's device path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devsync/device_addin.h"
#include "devsync/journal_window.h"
#include "platform/base/message_box.h"
#include "platform/base/process.h"
#include "platform/base/roots.h"
#include "platform/pim/pim_addin.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "tests/devsync/stub_application.h"
#include "tests/support/temp_root.h"

#ifdef DEVICE_PIM_PATH
#include "tests/support/run_process.h"
#endif

namespace {

struct Posted {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Posted> g_received;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == journal_window::WM_JOURNAL_PIMITEM || msg == journal_window::WM_JOURNAL_SYNCSTATE)
    g_received.push_back({hwnd, msg, wparam, lparam});
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// The application's main window, opened in this process.
class WindowHere {
 public:
  WindowHere() {
    WNDCLASSW wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = journal_window::kClassName;
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, journal_window::kClassName, journal_window::kTitle, WS_POPUP, 0, 26, 240, 268, 0, 0, 0,
                            nullptr);
    g_received.clear();
  }
  ~WindowHere() {
    DestroyWindow(hwnd_);
    UnregisterClassW(journal_window::kClassName, 0);
  }
  HWND hwnd() const { return hwnd_; }

  // Dispatches what is queued; returns the journal messages that reached
  // the window and counts those posted to the thread.
  std::vector<Posted> Deliver(int* to_thread) {
    MSG msg;
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == 0 && msg.message == journal_window::WM_JOURNAL_PIMITEM) ++*to_thread;
      DispatchMessageW(&msg);
    }
    return g_received;
  }

 private:
  HWND hwnd_ = 0;
};

class PimCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return IDOK;
    });
    // A stub started by the command reports into this file.
    setenv("JOURNAL_STUB_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("JOURNAL_STUB_LOG");
    Testing::SetMessageBoxResponder({});
  }

  void Install(const std::filesystem::path& program) {
    std::string error;
    ASSERT_TRUE(programs::InstallProgram(root_.path(), journal_window::kProgramPath, program, &error)) << error;
  }
  std::filesystem::path InstalledPath() const {
    return roots::ResolveDevicePath(root_.path(), journal_window::kProgramPath);
  }

  testing_support::TempRoot root_;
  std::filesystem::path log_ = root_.path() / "stub.log";
  std::vector<MessageBoxRequest> boxes_;
};

TEST_F(PimCommandTest, PostsOneMessageWithKindAndCountAndTheFirstItem) {
  WindowHere app;
  ASSERT_NE(app.hwnd(), 0u);
  struct Case {
    DWORD kind;
    std::vector<CEOID> items;
  };
  const Case cases[] = {
      {kPimDataContacts, {41, 42}},
      {kPimDataAppointments, {7}},
      {kPimDataTasks, {0x80000001u, 5, 6}},  // an identifier with the top bit set keeps it
  };
  for (const Case& c : cases) {
    g_received.clear();
    CePimCommand(0, c.kind, static_cast<DWORD>(c.items.size()), c.items.data(), nullptr);
    int to_thread = 0;
    const std::vector<Posted> got = app.Deliver(&to_thread);
    ASSERT_EQ(got.size(), 1u) << "kind " << c.kind;
    EXPECT_EQ(got[0].message, journal_window::WM_JOURNAL_PIMITEM);
    EXPECT_EQ(LOWORD(got[0].wparam), c.kind);
    EXPECT_EQ(HIWORD(got[0].wparam), c.items.size());
    EXPECT_EQ(static_cast<CEOID>(got[0].lparam), c.items[0]);
    EXPECT_EQ(to_thread, 0);
    EXPECT_EQ(GetForegroundWindow(), app.hwnd());
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimCommandTest, NoSelectionDoesNothing) {
  const CEOID items[] = {41};
  // Without a running journal nothing is started, although one is installed.
  Install(JOURNAL_WINDOW_STUB);
  CePimCommand(0, kPimDataContacts, 0, items, nullptr);
  CePimCommand(0, kPimDataContacts, 0, nullptr, nullptr);
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the journal was started";
  EXPECT_TRUE(boxes_.empty());

  // With one running, nothing is posted to it.
  WindowHere app;
  CePimCommand(0, kPimDataContacts, 0, items, nullptr);
  int to_thread = 0;
  EXPECT_TRUE(app.Deliver(&to_thread).empty());
  EXPECT_EQ(to_thread, 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimCommandTest, StartsTheInstalledJournalAndHandsItTheItem) {
  Install(JOURNAL_WINDOW_STUB);
  const CEOID items[] = {31, 32};
  CePimCommand(0, kPimDataTasks, 2, items, nullptr);
  // The stub says "ready" once its window is up and quits after the item.
  EXPECT_EQ(devsync_test::WaitForLogLines(log_, 2), (std::vector<std::string>{"ready", "pimitem 2 2 31"}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimCommandTest, AJournalThatCannotBeStartedGivesTheErrorBox) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"nothing installed", [] {}},
      {"not a program",
       [this] {
         std::filesystem::create_directories(InstalledPath().parent_path());
         std::ofstream(InstalledPath()) << "not a program\n";
       }},
      {"link to a removed program",
       [this] {
         const auto gone = root_.path() / "gone";
         std::ofstream(gone) << "";
         std::filesystem::permissions(gone, std::filesystem::perms::owner_all);
         Install(gone);
         std::filesystem::remove(gone);
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(roots::DeviceFilesFolder(root_.path()));
    boxes_.clear();
    c.prepare();
    const CEOID items[] = {41};
    CePimCommand(0, kPimDataContacts, 1, items, nullptr);
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(boxes_[0].owner, 0u);
    EXPECT_EQ(boxes_[0].text, u"Error Starting Orvan Journal. Please reinstall") << c.what;
    EXPECT_EQ(boxes_[0].caption, u"Orvan Journal Error");
    EXPECT_NE(boxes_[0].flags & MB_SETFOREGROUND, 0u);
  }
}

TEST_F(PimCommandTest, AJournalThatEndsWithoutItsWindowGivesCantFind) {
  Install("/bin/true");
  const CEOID items[] = {41};
  CePimCommand(0, kPimDataContacts, 1, items, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].owner, 0u);
  EXPECT_EQ(boxes_[0].text, u"Can't Find Orvan Journal");
  EXPECT_EQ(boxes_[0].caption, u"Error");
  EXPECT_NE(boxes_[0].flags & MB_SETFOREGROUND, 0u);
}

// KillJournal's reply, read from the stream it was given. The test keeps a
// reference of its own and checks that the call released the other one.
std::vector<BYTE> KillJournalReply() {
  auto* stream = new rapi::MemoryStream;
  stream->AddRef();
  DWORD output_size = 99;
  BYTE sentinel = 0;
  BYTE* output = &sentinel;
  BYTE input[] = {1, 2, 3};
  EXPECT_EQ(KillJournal(sizeof input, input, &output_size, &output, stream), 0);
  EXPECT_EQ(output_size, 99u) << "the output buffers are not used";
  EXPECT_EQ(output, &sentinel);
  std::vector<BYTE> reply = stream->bytes();
  EXPECT_EQ(stream->Release(), 0u) << "KillJournal keeps or drops a reference too many";
  return reply;
}

TEST(KillJournalTest, WithoutTheJournalRepliesNotRunning) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  EXPECT_EQ(KillJournalReply(), (std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(KillJournalTest, ClosesTheJournalInAnotherProcess) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  devsync_test::StubApplication app(root.path().string());
  ASSERT_EQ(app.ReadLine(), std::optional<std::string>("ready"));
  EXPECT_EQ(KillJournalReply(), (std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(app.ReadLine(), std::optional<std::string>("quit"));
  EXPECT_TRUE(app.Exited());
  // Gone: a second request finds nothing to close.
  EXPECT_EQ(KillJournalReply(), (std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0x00}));
}

#ifdef DEVICE_PIM_PATH
// The whole path as on a device: device-pim installs the journal (the stub
// here) and registers the library, then runs "Add Journal Entry" on a
// contact picked by name, as the Contacts program would.
TEST_F(PimCommandTest, DevicePimRegistersTheLibraryAndItsCommandStartsTheJournal) {
  const std::string device = root_.path().string();
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {DEVICE_PIM_PATH, "--device-root", device});
    return testing_support::RunProcess(args, {}, root_.path());
  };
  const auto added = run({"add-contact", "--file-as", "Doe, Jane"});
  ASSERT_EQ(added.exit_code, 0) << added.err;
  const std::string oid = added.out.substr(0, added.out.find('\n'));
  ASSERT_EQ(run({"add-contact", "--file-as", "Roe, Rick"}).exit_code, 0);

  const auto registered = run({"register", "--journal", JOURNAL_WINDOW_STUB});
  ASSERT_EQ(registered.exit_code, 0) << registered.err;
  EXPECT_EQ(std::filesystem::read_symlink(InstalledPath()), std::filesystem::path(JOURNAL_WINDOW_STUB));

  const auto command = run({"add-journal-entry", "contacts", "--name", "doe, jane"});
  EXPECT_EQ(command.exit_code, 0) << command.err;
  EXPECT_EQ(devsync_test::WaitForLogLines(log_, 2), (std::vector<std::string>{"ready", "pimitem 0 1 " + oid}));
}
#endif

}  // namespace
