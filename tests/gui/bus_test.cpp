// The window bus between two processes on one device root: finding a
// window of another process, posting to it, bringing it forward, payload
// messages, and registrations of processes that died.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_bus.h"
#include "tests/support/temp_root.h"

extern char** environ;

namespace {

// The peer process, talked to through its standard input and output.
class Peer {
 public:
  explicit Peer(const std::filesystem::path& root) {
    int to_child[2];
    int from_child[2];
    EXPECT_EQ(pipe2(to_child, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_child, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string program = GUI_BUS_PEER;
    std::string root_arg = root.string();
    char* argv[] = {program.data(), root_arg.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = fdopen(from_child[0], "r");
  }
  ~Peer() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ != nullptr) fclose(out_);
  }

  // The next line the peer reports ("" at its end).
  std::string Line() {
    char buffer[512];
    if (out_ == nullptr || fgets(buffer, sizeof buffer, out_) == nullptr) return "";
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
  void Command(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    waited_ = true;
  }

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  FILE* out_ = nullptr;
  bool waited_ = false;
};

HWND ReadyHandle(Peer& peer) {
  const std::string line = peer.Line();
  if (line.rfind("ready ", 0) != 0) return 0;
  return static_cast<HWND>(std::stoul(line.substr(6)));
}

LRESULT LocalProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    static bool registered = [] {
      WNDCLASSW wc;
      wc.lpszClassName = u"BusLocal";
      wc.lpfnWndProc = LocalProc;
      RegisterClassW(&wc);
      return true;
    }();
    (void)registered;
  }
  testing_support::TempRoot root_;
};

TEST_F(BusTest, FindPostRenameForegroundAndQuitAcrossProcesses) {
  Peer peer(root_.path());
  const HWND reported = ReadyHandle(peer);
  ASSERT_NE(reported, 0u);

  // Found by class (any case) and title; the handle is the peer's own.
  EXPECT_EQ(FindWindowW(u"peerclass", u"Peer Window"), reported);
  EXPECT_EQ(FindWindowW(nullptr, u"Peer Window"), reported);
  EXPECT_EQ(FindWindowW(u"PeerClass", u"Other"), 0u);
  EXPECT_TRUE(IsWindow(reported));
  WCHAR title[64];
  EXPECT_EQ(GetWindowTextW(reported, title, 64), 11);
  EXPECT_EQ(std::u16string(title), u"Peer Window");
  DWORD pid = 0;
  GetWindowThreadProcessId(reported, &pid);
  EXPECT_NE(pid, static_cast<DWORD>(getpid()));

  // Posts arrive in order with their numbers.
  ASSERT_TRUE(PostMessageW(reported, WM_USER + 5, 11, -3));
  ASSERT_TRUE(PostMessageW(reported, 0x0465, 2, 0));
  EXPECT_EQ(peer.Line(), "got 1029 11 -3");
  EXPECT_EQ(peer.Line(), "got 1125 2 0");

  // A title change shows in the registration.
  peer.Command("rename Renamed");
  EXPECT_EQ(peer.Line(), "renamed");
  EXPECT_EQ(FindWindowW(u"PeerClass", u"Renamed"), reported);
  EXPECT_EQ(FindWindowW(u"PeerClass", u"Peer Window"), 0u);

  // The foreground switch reaches the owner.
  EXPECT_TRUE(SetForegroundWindow(reported));
  EXPECT_EQ(peer.Line(), "foreground");

  // Data travels as a payload message and is rebuilt by the receiver.
  const std::string text = "Notiz \xc3\xbc";
  EXPECT_TRUE(gui::PostPayloadMessage(reported, WM_APP + 2, 0, std::vector<std::uint8_t>(text.begin(), text.end())));
  EXPECT_EQ(peer.Line(), "payload " + text);

  // The quit message from outside ends the peer's loop with its code.
  ASSERT_TRUE(PostMessageW(reported, WM_QUIT, 4, 0));
  EXPECT_EQ(peer.Line(), "quit 4");
  EXPECT_EQ(peer.Wait(), 4);
  EXPECT_FALSE(IsWindow(reported));
  EXPECT_EQ(FindWindowW(u"PeerClass", nullptr), 0u);
  EXPECT_FALSE(PostMessageW(reported, WM_USER, 0, 0));
}

TEST_F(BusTest, AnotherProcessWakesThisProcesssLoop) {
  HWND mine = CreateWindowExW(0, u"BusLocal", u"Waiting Here", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(mine, 0u);
  Peer peer(root_.path());
  ASSERT_NE(ReadyHandle(peer), 0u);
  peer.Command("find Waiting Here");
  EXPECT_EQ(peer.Line(), "found " + std::to_string(mine));
  peer.Command("post-back Waiting Here");
  // Blocks until the peer's post arrives over the bus.
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, mine);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(msg.wParam, 70u);
  EXPECT_EQ(peer.Line(), "posted 1");
  DestroyWindow(mine);
  peer.Command("find Waiting Here");
  EXPECT_EQ(peer.Line(), "found 0");
}

TEST_F(BusTest, RegistrationsOfADeadProcessAreIgnoredAndCleaned) {
  HWND stale = 0;
  {
    Peer peer(root_.path());
    stale = ReadyHandle(peer);
    ASSERT_NE(stale, 0u);
    peer.Kill();  // no chance to clean up
  }
  // Handles carry the process's slot on the device root (BUS_FORMAT.md).
  const auto folder = roots::DeviceRunFolder(root_.path()) / "gui";
  const auto registration = folder / ("slot-" + std::to_string((stale >> 21) & 0x7F) + ".windows");
  EXPECT_TRUE(std::filesystem::exists(registration));
  EXPECT_EQ(FindWindowW(u"PeerClass", nullptr), 0u);
  EXPECT_FALSE(IsWindow(stale));
  EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
  // The dead slot's registration is gone (this process may have taken the
  // slot over and written its own).
  if (std::filesystem::exists(registration)) {
    std::ifstream in(registration);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", stale);
    EXPECT_EQ(text.find(hex), std::string::npos);
    EXPECT_NE(text.find("pid " + std::to_string(getpid())), std::string::npos);
  }
  // A new process takes over and is found.
  Peer again(root_.path());
  const HWND fresh = ReadyHandle(again);
  EXPECT_NE(fresh, 0u);
  EXPECT_EQ(FindWindowW(u"PeerClass", nullptr), fresh);
}

TEST_F(BusTest, HandlesAreUniqueAcrossProcessesOfOneRoot) {
  Peer a(root_.path());
  Peer b(root_.path());
  const HWND ha = ReadyHandle(a);
  const HWND hb = ReadyHandle(b);
  HWND mine = CreateWindowExW(0, u"BusLocal", u"Mine", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  EXPECT_NE(ha, hb);
  EXPECT_NE(ha, mine);
  EXPECT_NE(hb, mine);
  // Each post reaches its own process.
  PostMessageW(hb, WM_USER + 1, 2, 0);
  PostMessageW(ha, WM_USER + 1, 1, 0);
  EXPECT_EQ(a.Line(), "got 1025 1 0");
  EXPECT_EQ(b.Line(), "got 1025 2 0");
  DestroyWindow(mine);
}

TEST_F(BusTest, WorksWhenTheRootPathIsTooLongForASocketAddress) {
  // Socket addresses hold about 108 bytes; this root is longer.
  const auto deep = root_.path() / std::string(60, 'd') / std::string(60, 'e');
  std::filesystem::create_directories(deep);
  roots::SetDeviceRoot(deep);
  Peer peer(deep);
  const HWND hwnd = ReadyHandle(peer);
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(FindWindowW(u"PeerClass", u"Peer Window"), hwnd);
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 3, 9, 9));
  EXPECT_EQ(peer.Line(), "got 1027 9 9");
}

}  // namespace
