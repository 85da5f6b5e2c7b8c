// The device engine as the desktop reaches it: the real journal-device agent
// on a fresh device root, driven through RemoteDeviceReplica over a wire
// session.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devsync/device_addin.h"
#include "platform/base/message_box.h"
#include "platform/registry/registry.h"
#include "platform/sync/wire/pairing_secret.h"
#include "sync/agent/port_file.h"
#include "sync/device_engine/remote_device_replica.h"
#include "sync/device_engine/replica_methods.h"
#include "sync/device_engine/replica_payloads.h"
#include "tests/sync_engine/engine_fixture.h"

// The parent's environment, copied into the agent's so that it runs with the test's own settings.
extern char** environ;

namespace engine_test {
namespace {

using sync_engine::DeviceChange;
using sync_engine::PacketPieces;
using sync_engine::RemoteDeviceReplica;
using Descriptions = std::vector<std::string>;

// The agent on the test's device root, started and stopped by the test.
class AgentProcess {
 public:
  // close_after_frames: 0 to keep connections, else the wire's test hook.
  bool Start(const std::filesystem::path& root, int close_after_frames) {
    // Deleting any port file left in the root means the wait loop below can only read the port
    // this agent writes.
    std::filesystem::remove(agent::PortFile(root));
    // The agent's real port is not chosen here; it is read back from the port file once the agent
    // starts.
    std::vector<std::string> args = {JOURNAL_DEVICE, "--device-root", root.string(), "--port", "0"};
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
    if (close_after_frames > 0)
      env_text.push_back("ORVAN_WIRE_CLOSE_AFTER_FRAMES_FOR_TESTING=" + std::to_string(close_after_frames));
    std::vector<char*> argv;
    // These pointers point into args and env_text, which are still alive when posix_spawn copies
    // them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Its output would only clutter the test's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 (stdout) goes to /dev/null, so the agent's stderr still reaches the test's
    // output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // argv[0] is used as the path as given, with no PATH search. On failure pid_ is cleared so the
    // destructor neither signals nor waits.
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = 0;
      return false;
    }
    // Wait (without a deadline that matters to the result) for the agent to
    // say where it listens.
    for (int i = 0; i < 600; ++i) {
      if (const auto port = agent::ReadPortFile(root)) {
        port_ = *port;
        return true;
      }
      int status = 0;
      // An agent that exits before writing its port ends the wait at once; pid_ is cleared because
      // the child is already reaped.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On timeout pid_ stays set, so the destructor stops the agent that never reported a port.
    return false;
  }
  ~AgentProcess() {
    if (pid_ > 0) {
      // SIGTERM followed by a blocking waitpid reaps the agent, so it does not outlive the test.
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  std::uint16_t port() const { return port_; }

 private:
  pid_t pid_ = 0;
  std::uint16_t port_ = 0;
};

class RemoteReplicaTest : public EngineTest {
 protected:
  void StartAgent(int close_after_frames = 0) { ASSERT_TRUE(agent_.Start(root_.path(), close_after_frames)); }

  // Reads the pairing secret the agent left in the device root and connects over loopback. It
  // returns null when either step fails, with the reason in the expectation's message.
  std::unique_ptr<wire::ClientSession> Connect() {
    wire::Bytes secret;
    std::string error;
    EXPECT_TRUE(wire::ReadPairingSecret(wire::PairingSecretFile(root_.path()), &secret, &error)) << error;
    wire::ClientError failure;
    auto session = wire::ClientSession::Open("127.0.0.1", agent_.port(), secret, &failure);
    EXPECT_NE(session, nullptr) << failure.text;
    return session;
  }

  AgentProcess agent_;
};

// Both entries exist before the agent starts, so partner 1's first run reports both of them as
// changed.
TEST_F(RemoteReplicaTest, ARunOverTheWireMovesEntriesAsALocalRunDoes) {
  EntryFields fields;
  fields.subject = u"over the wire";
  // A body of 9000 bytes checks that a large payload comes back over the wire byte for byte.
  fields.body.assign(9000, 0x5A);
  const CEOID a = AddEntry(fields);
  fields.subject = u"to delete";
  const CEOID b = AddEntry(fields);
  StartAgent();
  auto session = Connect();
  ASSERT_NE(session, nullptr);
  RemoteDeviceReplica replica(*session);

  std::vector<DeviceChange> changes;
  ASSERT_EQ(replica.BeginRun(1, &changes), S_OK) << replica.last_error();
  EXPECT_EQ(Describe(changes), (Descriptions{Changed(a), Changed(b)}));
  std::vector<DWORD> oids;
  ASSERT_EQ(replica.ListEntries(&oids), S_OK);
  std::sort(oids.begin(), oids.end());
  EXPECT_EQ(oids, (std::vector<DWORD>{a, b}));

  PacketPieces pieces;
  ASSERT_EQ(replica.ReadEntry(a, &pieces), S_OK);
  DecodedPacket packet;
  std::string why;
  ASSERT_TRUE(DecodePacket(pieces, &packet, &why)) << why;
  EXPECT_EQ(AnsiPayloadText(packet.payloads[devsync::kSubject]), u"over the wire");
  EXPECT_EQ(packet.payloads[devsync::kBody], fields.body);

  DWORD created = 0;
  // Oid 0 asks for a new entry. It is marked changed only for the other partner, so with partner 1
  // its flags are 3 with bit 1 cleared, which is 2.
  ASSERT_EQ(replica.WriteEntry(0, DesktopPacketFrom(packet), &created), S_OK);
  EXPECT_NE(created, 0u);
  EXPECT_EQ(FlagsOf(created), 2u);
  // Without its last piece the packet no longer has one piece per chunk, so the agent refuses it.
  PacketPieces spoiled = DesktopPacketFrom(packet);
  spoiled.pop_back();
  DWORD none = 0;
  EXPECT_EQ(replica.WriteEntry(0, spoiled, &none), RERR_BAD_OBJECT);
  ASSERT_EQ(replica.DeleteEntry(b), S_OK);
  // A second delete of the same oid finds nothing.
  EXPECT_EQ(replica.DeleteEntry(b), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // Confirming clears partner 1's bit on a, which leaves 2.
  ASSERT_EQ(replica.ConfirmEntry(a), S_OK);
  EXPECT_EQ(FlagsOf(a), 2u);
  // Two entries remain: a and the created one; b is gone.
  EXPECT_EQ(EntryCount(), 2u);
  ASSERT_EQ(replica.EndRun(true), S_OK);

  // Right after its completed run, partner 1 has nothing new.
  ASSERT_EQ(replica.BeginRun(1, &changes), S_OK);
  EXPECT_EQ(Describe(changes), Descriptions{});
  ASSERT_EQ(replica.EndRun(true), S_OK);
  // Partner 2 has not completed a run, so it sees a and the created entry, while b no longer
  // exists. Ending with false keeps no position for it.
  ASSERT_EQ(replica.BeginRun(2, &changes), S_OK);
  EXPECT_EQ(Describe(changes), (Descriptions{Changed(a), Changed(created)}));
  ASSERT_EQ(replica.EndRun(false), S_OK);
}

TEST_F(RemoteReplicaTest, RequestsThatDoNotDecodeAreRefusedAndTheSessionGoesOn) {
  AddEntry(EntryFields{});
  StartAgent();
  auto session = Connect();
  ASSERT_NE(session, nullptr);
  // Each payload has the wrong shape for its method: three bytes where four are needed, five bytes
  // for one number, a flag of 2, a stray byte, and a write that announces 9 pieces and carries
  // none.
  const std::pair<std::string_view, wire::Bytes> bad[] = {
      {sync_engine::replica_wire::kBeginRun, {1, 0, 0}},
      {sync_engine::replica_wire::kReadEntry, {1, 0, 0, 0, 0}},
      {sync_engine::replica_wire::kEndRun, {2}},
      {sync_engine::replica_wire::kListEntries, {0}},
      {sync_engine::replica_wire::kWriteEntry, {0, 0, 0, 0, 9, 0, 0, 0}},
  };
  for (const auto& [method, payload] : bad) {
    HRESULT status = S_OK;
    wire::Bytes output;
    wire::ClientError error;
    // The call succeeds at the wire level, and the refusal arrives as the status.
    ASSERT_TRUE(session->Call(method, payload, &status, &output, &error)) << error.text;
    EXPECT_EQ(status, E_INVALIDARG) << method;
  }
  RemoteDeviceReplica replica(*session);
  std::vector<DeviceChange> changes;
  // The same session still serves a well-formed run, which reports the one entry.
  EXPECT_EQ(replica.BeginRun(1, &changes), S_OK);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(RemoteReplicaTest, ACutConnectionLeavesTheChangesForTheNextRun) {
  const CEOID a = AddEntry(EntryFields{});
  const CEOID b = AddEntry(EntryFields{});
  // Hello, welcome, one request and its answer; then the connection closes.
  StartAgent(4);
  // The cut EndRun stores no position, so the second connection receives exactly the changes the
  // first one did.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto session = Connect();
    ASSERT_NE(session, nullptr);
    RemoteDeviceReplica replica(*session);
    std::vector<DeviceChange> changes;
    ASSERT_EQ(replica.BeginRun(1, &changes), S_OK) << replica.last_error();
    EXPECT_EQ(Describe(changes), (Descriptions{Changed(a), Changed(b)})) << "attempt " << attempt;
    // EndRun is the second request and falls past the four frames, so the connection is already
    // closed.
    EXPECT_EQ(replica.EndRun(true), HRESULT_FROM_WIN32(ERROR_CONNECTION_ABORTED));
    EXPECT_FALSE(replica.last_error().empty());
  }
}

TEST_F(RemoteReplicaTest, WithoutARegisteredLibraryCallsSayWhyUntilItIsRegistered) {
  // Any message box raised during the test is answered No, so no user is needed.
  Testing::SetMessageBoxResponder([](const MessageBoxRequest&) { return IDNO; });
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  const CEOID a = AddEntry(EntryFields{});
  StartAgent();
  auto session = Connect();
  ASSERT_NE(session, nullptr);
  RemoteDeviceReplica replica(*session);
  std::vector<DeviceChange> changes;
  EXPECT_EQ(replica.BeginRun(1, &changes), sync_engine::kNoReplica);
  EXPECT_NE(replica.last_error().find("no library is registered"), std::string::npos) << replica.last_error();

  // Registering again while the agent and session keep running is enough for the next BeginRun to
  // succeed, and it also clears the last error.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(replica.BeginRun(1, &changes), S_OK) << replica.last_error();
  EXPECT_EQ(Describe(changes), Descriptions{Changed(a)});
  EXPECT_TRUE(replica.last_error().empty());
}

}  // namespace
}  // namespace engine_test
