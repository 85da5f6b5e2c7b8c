// ReportStatus: the end of a synchronization reaches the journal
// application's main window, in this process or another, and nothing else.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devsync/device_provider.h"
#include "devsync/journal_window.h"
#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "tests/support/temp_root.h"

extern char** environ;

namespace {

// How long a test waits for the stub before it fails. Generous: it only
// turns a hung stub into a failure instead of a hung run.
constexpr std::chrono::seconds kPatience{10};

// The stub application in its own process, its standard output on a pipe.
// Every wait on it is bounded by kPatience.
class StubApplication {
 public:
  explicit StubApplication(const std::string& root) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = JOURNAL_WINDOW_STUB;
    char* args[] = {program.data(), const_cast<char*>(root.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = out[0];
  }
  ~StubApplication() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  StubApplication(const StubApplication&) = delete;
  StubApplication& operator=(const StubApplication&) = delete;

  // The next line the stub prints, without its end; nullopt when the stub
  // closed its output or printed no whole line within kPatience.
  std::optional<std::string> ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (true) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (output_ < 0 || left.count() <= 0) return std::nullopt;
      pollfd p{output_, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
      char buffer[256];
      const ssize_t n = read(output_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Whether the stub ended by itself within kPatience (the destructor kills
  // it otherwise).
  bool Exited() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (pid_ > 0) {
      const pid_t r = waitpid(pid_, nullptr, WNOHANG);
      if (r == pid_ || (r < 0 && errno != EINTR)) {
        pid_ = 0;
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  pid_t pid_ = 0;
  int output_ = -1;
  std::string pending_;
};

LPWSTR Journal() { return const_cast<LPWSTR>(u"Journal"); }

TEST(ReportStatusTest, EndOfSyncReachesTheApplicationInAnotherProcess) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  StubApplication app(root.path().string());
  ASSERT_EQ(app.ReadLine(), std::optional<std::string>("ready"));
  EXPECT_EQ(ReportStatus(Journal(), RSC_BEGIN_SYNC, 5), TRUE);  // accepted, nothing posted
  EXPECT_EQ(ReportStatus(Journal(), RSC_END_SYNC, 77), TRUE);
  EXPECT_EQ(app.ReadLine(), std::optional<std::string>("syncstate 2 77"));
  EXPECT_TRUE(app.Exited()) << "the stub quits after the first sync-state message";
}

// Windows of this process that only look like the application: the class
// without the title, the title without the class, and a bystander that
// would see a broadcast. Each records the sync-state messages it gets.
std::vector<HWND> g_syncstate_to;

LRESULT LookAlikeProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == journal_window::WM_JOURNAL_SYNCSTATE) g_syncstate_to.push_back(hwnd);
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

TEST(ReportStatusTest, WithoutTheApplicationNothingIsPosted) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  WNDCLASSW wc;
  wc.lpfnWndProc = LookAlikeProc;
  wc.lpszClassName = journal_window::kClassName;
  RegisterClassW(&wc);
  wc.lpszClassName = u"ReportStatusBystander";
  RegisterClassW(&wc);
  const HWND windows[] = {
      CreateWindowExW(0, journal_window::kClassName, u"Another title", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr),
      CreateWindowExW(0, u"ReportStatusBystander", journal_window::kTitle, WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr),
      CreateWindowExW(0, u"ReportStatusBystander", u"Bystander", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr),
  };
  for (HWND w : windows) ASSERT_NE(w, 0u);
  g_syncstate_to.clear();

  EXPECT_EQ(ReportStatus(Journal(), RSC_END_SYNC, 1), TRUE);

  // Whatever was posted is in this thread's queue now: for one of the
  // windows above, for the thread itself, or for a broadcast.
  std::vector<UINT> thread_messages;
  MSG msg;
  while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.hwnd == 0) thread_messages.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_TRUE(g_syncstate_to.empty()) << g_syncstate_to.size() << " sync-state messages reached a look-alike";
  EXPECT_EQ(std::count(thread_messages.begin(), thread_messages.end(), journal_window::WM_JOURNAL_SYNCSTATE), 0);
  for (HWND w : windows) DestroyWindow(w);
  UnregisterClassW(journal_window::kClassName, 0);
  UnregisterClassW(u"ReportStatusBystander", 0);
}

}  // namespace
