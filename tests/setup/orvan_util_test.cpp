// libOrvanUtil.so as an installer uses it: loaded with dlopen, its two
// exports called on the desktop root's connected device.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/base/message_box.h"
#include "platform/base/roots.h"
#include "platform/gui/core/window.h"
#include "platform/registry/registry.h"
#include "platform/sync/ceutil/connected_device.h"
#include "platform/sync/wire/connection.h"
#include "platform/sync/wire/remote_invoke.h"
#include "platform/sync/wire/session.h"
#include "platform/sync/wire/pairing_secret.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_root.h"
#include "tests/sync_wire/agent_process.h"

extern char** environ;

namespace {

using Export = std::int32_t (*)();

// Binds a desktop registry in a fresh temp root, loads the library and looks up both exports, and
// records each message box instead of showing it, answering IDOK. TearDown undoes these and kills
// a journal a test left running.
class OrvanUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BindRegistryFile(root_.path() / "desktop" / "registry.db", RegistryKind::kDesktop));
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here in SetUp
    // rather than inside a later export call.
    library_ = dlopen(ORVAN_UTIL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    set_reg_svc_ = reinterpret_cast<Export>(dlsym(library_, "SetRegSvcForConnDev"));
    kill_journal_ = reinterpret_cast<Export>(dlsym(library_, "KillJournal"));
    ASSERT_NE(set_reg_svc_, nullptr);
    ASSERT_NE(kill_journal_, nullptr);
    // Boxes are collected so that tests can assert that none appeared, or check the exact text,
    // caption, flags and owner of one.
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& box) {
      boxes_.push_back(box);
      return IDOK;
    });
  }
  void TearDown() override {
    Testing::SetMessageBoxResponder({});
    // A journal_pid_ of 0 means no journal was started or JournalEnds already reaped it; otherwise
    // the journal is killed and reaped so it does not outlive the test.
    if (journal_pid_ != 0) {
      kill(journal_pid_, SIGKILL);
      waitpid(journal_pid_, nullptr, 0);
    }
    if (library_ != nullptr) dlclose(library_);
    UnbindRegistry();
  }

  // Records the device as connected, with the given port, the pairing secret file of the device
  // root and partnership "5A3F"; the exports act on this record.
  void ConnectTo(std::uint16_t port) {
    ceutil::ConnectedDevice device;
    device.port = port;
    device.secret_file = wire::PairingSecretFile(device_);
    device.partnership = u"5A3F";
    ASSERT_EQ(ceutil::ConnectDevice(device), ERROR_SUCCESS);
  }

  // The values of the key below HKEY_CURRENT_USER as "name=value" lines;
  // nothing when the key does not exist.
  std::optional<std::vector<std::string>> Values(const std::u16string& path) {
    HKEY key = 0;
    // A missing key yields nullopt, so tests can tell an absent key from a key with no values.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD name_len = 256;
      DWORD type = 0;
      BYTE data[512];
      DWORD size = sizeof data;
      // Enumeration stops at the first index that does not return ERROR_SUCCESS.
      if (RegEnumValueW(key, i, name, &name_len, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      // Narrows one code unit per char, which keeps ASCII names intact.
      std::string line(name, name + name_len);
      if (type == REG_SZ) {
        const auto* text = reinterpret_cast<const char16_t*>(data);
        // size counts bytes including the null, so size / 2 - 1 characters are kept: "Journal"
        // stored in 16 bytes gives 7. Values of other types keep only their name.
        line += "=\"" + std::string(text, text + size / 2 - 1) + "\"";
      } else if (type == REG_DWORD) {
        DWORD number = 0;
        std::memcpy(&number, data, sizeof number);
        line += "=dword:" + std::to_string(number);
      }
      values.push_back(line);
    }
    RegCloseKey(key);
    // Sorting removes any dependence on enumeration order; the default value's empty name gives a
    // line starting with '=', which sorts before the letters, as in the expected list.
    std::sort(values.begin(), values.end());
    return values;
  }

  // Starts the journal program headless on the device root and waits for
  // its main window.
  bool StartJournal() {
    const std::string program = JOURNAL_PROGRAM;
    const std::string root = device_.string();
    char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"),
                    const_cast<char*>("--device-root"), const_cast<char*>(root.c_str()), nullptr};
    if (posix_spawn(&journal_pid_, program.c_str(), nullptr, nullptr, args, environ) != 0) return false;
    // Polls up to 500 times at 20 ms, about ten seconds, because posix_spawn returns before the
    // window exists.
    for (int look = 0; look < 500; ++look) {
      if (FindWindowW(u"JCLASS", u"Orvan Journal") != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Whether the journal ended by itself (with exit code 0) within a while.
  bool JournalEnds() {
    int status = 0;
    for (int look = 0; look < 500; ++look) {
      // Reaping clears journal_pid_ so that TearDown does not kill a pid that may since have been
      // reused.
      if (waitpid(journal_pid_, &status, WNOHANG) == journal_pid_) {
        journal_pid_ = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  testing_support::TempRoot root_;
  std::filesystem::path device_ = root_.path() / "device";
  void* library_ = nullptr;
  Export set_reg_svc_ = nullptr;
  Export kill_journal_ = nullptr;
  std::vector<MessageBoxRequest> boxes_;
  pid_t journal_pid_ = 0;
};

const std::u16string kJournalObject = std::u16string(ceutil::kPartnershipsKey) + u"\\5A3F\\Objects\\Journal";

TEST_F(OrvanUtilTest, SetRegSvcForConnDevTwiceGivesZeroAndTheSameFiveValues) {
  ConnectTo(4242);
  const std::vector<std::string> expected = {
      "=\"Journal Object\"", "Disabled=dword:0", "Display Name=\"Journal\"", "Plural Display Name=\"Journal Items\"",
      "Store=\"Orvan.Journal\"",
  };
  EXPECT_EQ(set_reg_svc_(), 0);
  EXPECT_EQ(Values(kJournalObject), expected);
  // A second call must again return 0 and leave exactly the same five values.
  EXPECT_EQ(set_reg_svc_(), 0);
  EXPECT_EQ(Values(kJournalObject), expected);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(OrvanUtilTest, SetRegSvcForConnDevWithoutAConnectedDeviceWritesNothing) {
  EXPECT_EQ(set_reg_svc_(), static_cast<std::int32_t>(0x800708CAu)) << "ERROR_NOT_CONNECTED as a result";
  EXPECT_FALSE(Values(u"Software\\Orvan Journal")) << "nothing below the sync settings was created";

  // A connected device whose partnership settings are gone: the root is
  // missing, and it is not made up.
  ConnectTo(4242);
  // Deleting the partnership's key leaves the connection record naming a partnership that has no
  // settings.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, (std::u16string(ceutil::kPartnershipsKey) + u"\\5A3F").c_str()),
            ERROR_SUCCESS);
  EXPECT_EQ(set_reg_svc_(), static_cast<std::int32_t>(0x80070002u));
  EXPECT_FALSE(Values(std::u16string(ceutil::kPartnershipsKey) + u"\\5A3F"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(OrvanUtilTest, KillJournalClosesTheRunningJournalThenFindsNone) {
  testing_support::AgentProcess agent(device_);
  ASSERT_TRUE(agent.started()) << agent.Output();
  ConnectTo(agent.port());
  roots::SetDeviceRoot(device_);
  ASSERT_TRUE(StartJournal());

  // Returns 1 when a running journal was found and told to close, and 0 once none runs.
  EXPECT_EQ(kill_journal_(), 1);
  EXPECT_TRUE(JournalEnds()) << "the journal was told to quit";
  EXPECT_EQ(kill_journal_(), 0);
  EXPECT_TRUE(boxes_.empty()) << "the second call failed or showed a box";
}

TEST_F(OrvanUtilTest, KillJournalShowsAndReturnsTheErrorWhenTheDeviceCannotBeReached) {
  struct Case {
    const char* name;
    bool connected;
    std::int32_t error;
    std::u16string text;
  };
  // The box text shows the code in hex: 1225 is 0x4C9 and 2250 is 0x8CA.
  const Case cases[] = {
      {"agent not running", true, 1225, u"Error 4C9\nThe remote computer refused the network connection."},
      {"no device connected", false, 2250, u"Error 8CA\nThis network connection does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    if (c.connected) {
      std::string error;
      // Port 0 lets the system pick a free port; closing the listener right away leaves a port
      // where nothing listens, so the connection is refused.
      auto listener = wire::Listener::Open(0, &error);
      ASSERT_TRUE(listener);
      const std::uint16_t port = listener->port();
      listener.reset();
      ConnectTo(port);
    } else {
      ASSERT_EQ(ceutil::DisconnectDevice(), ERROR_SUCCESS);
    }
    EXPECT_EQ(kill_journal_(), c.error);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_EQ(boxes_[0].caption, u"Error");
    EXPECT_EQ(boxes_[0].flags, MB_ICONEXCLAMATION | MB_OK);
    EXPECT_EQ(boxes_[0].owner, 0u);
  }
}

// Which failing invocations end quietly: a stand-in agent in this process
// answers the remote call with a chosen failure.
TEST_F(OrvanUtilTest, KillJournalEndsQuietlyOnlyForItsThreeCodes) {
  // The same secret bytes go to the file named in the connection record and to ServeConnection, so
  // both ends of the session share them.
  const wire::Bytes secret(32, 0x3C);
  const auto secret_file = root_.path() / "stand-in.secret";
  std::ofstream(secret_file, std::ios::binary).write(reinterpret_cast<const char*>(secret.data()), secret.size());
  struct Case {
    DWORD device_error;
    std::int32_t result;
    bool box;
  };
  // Three device errors end with 0 and no box; the others are returned unchanged and shown in one
  // box.
  const Case cases[] = {{2, 0, false}, {120, 0, false}, {1064, 0, false}, {5, 5, true}, {127, 127, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device_error);
    boxes_.clear();
    std::string error;
    auto listener = wire::Listener::Open(0, &error);
    ASSERT_TRUE(listener) << error;
    wire::MethodTable methods;
    // Every remote invoke is answered with the case's Win32 error wrapped as an HRESULT.
    methods.Register(wire::kRemoteInvokeMethod,
                     [&c](const wire::Bytes&, wire::Bytes*) { return HRESULT_FROM_WIN32(c.device_error); });
    // Serves only the first accepted connection, so each case needs a fresh listener and thread.
    std::thread agent([&] {
      std::string peer, accept_error;
      if (auto connection = listener->Accept(&peer, &accept_error))
        wire::ServeConnection(*connection, peer, secret, methods, nullptr);
    });
    ceutil::ConnectedDevice device;
    device.port = listener->port();
    device.secret_file = secret_file;
    device.partnership = u"5A3F";
    ASSERT_EQ(ceutil::ConnectDevice(device), ERROR_SUCCESS);
    EXPECT_EQ(kill_journal_(), c.result);
    agent.join();  // KillJournal ended its session
    EXPECT_EQ(boxes_.size(), c.box ? 1u : 0u);
  }
}

// The connect program runs as another process on the same desktop registry file, and its record is
// then read back here, so the exports run on a record this process did not write.
TEST_F(OrvanUtilTest, InstallerFlowAfterTheConnectStep) {
  testing_support::AgentProcess agent(device_);
  ASSERT_TRUE(agent.started()) << agent.Output();
  // The connect step writes the record from another process into the same
  // desktop registry; the agent's port comes from its port file.
  const auto connect = testing_support::RunProcess(
      {JOURNAL_CONNECT_PROGRAM, "--desktop-root", (root_.path() / "desktop").string(), "--device-root",
       device_.string(), "--partnership", "home-pc"},
      {}, root_.path());
  ASSERT_EQ(connect.exit_code, 0) << connect.err;
  ceutil::ConnectedDevice device;
  ASSERT_EQ(ceutil::ReadConnectedDevice(&device), ERROR_SUCCESS);
  EXPECT_EQ(device.port, agent.port());
  EXPECT_EQ(device.partnership, u"home-pc");
  EXPECT_EQ(device.secret_file, wire::PairingSecretFile(device_));

  EXPECT_EQ(set_reg_svc_(), 0);
  EXPECT_TRUE(Values(std::u16string(ceutil::kPartnershipsKey) + u"\\home-pc\\Objects\\Journal"));
  EXPECT_EQ(kill_journal_(), 0) << "no journal runs";
  EXPECT_TRUE(boxes_.empty());

  // This second run passes an explicit port and a partnership id containing a backslash, and it
  // must exit with 1.
  const auto bad = testing_support::RunProcess(
      {JOURNAL_CONNECT_PROGRAM, "--desktop-root", (root_.path() / "desktop").string(), "--port", "1",
       "--partnership", "a\\b"},
      {}, root_.path());
  EXPECT_EQ(bad.exit_code, 1);
  ASSERT_EQ(ceutil::ReadConnectedDevice(&device), ERROR_SUCCESS);
  EXPECT_EQ(device.partnership, u"home-pc") << "a refused partnership id changed nothing";
}

}  // namespace
