// journal-device as a program: its options, its secret and port file, and
// that it serves one client after another.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/pairing_secret.h"
#include "platform/sync/wire/session.h"
#include "platform/sync/wire/agent_port_file.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_root.h"
#include "tests/sync_wire/agent_process.h"

namespace {

using testing_support::AgentProcess;

TEST(AgentProgramTest, HelpAndBadOptions) {
  testing_support::TempRoot scratch;
  // Help exits 0 and prints the usage and the --port option. Each bad argument list must exit 1
  // with the program's name prefix on stderr.
  const auto help = testing_support::RunProcess({testing_support::AgentProgram(), "--help"}, {}, scratch.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("usage: journal-device"), std::string::npos);
  EXPECT_NE(help.out.find("--port"), std::string::npos);
  // 65536 is one past the largest TCP port.
  const std::vector<std::string> bad[] = {{"--port", "65536"}, {"--port", "x"}, {"--port"}, {"--fast"}, {"extra"}};
  for (const auto& args : bad) {
    std::vector<std::string> argv = {testing_support::AgentProgram(), "--device-root",
                                     (scratch.path() / "dev").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = testing_support::RunProcess(argv, {}, scratch.path());
    EXPECT_EQ(result.exit_code, 1) << args.front();
    EXPECT_NE(result.err.find("journal-device: "), std::string::npos) << result.err;
  }
  // None of the rejected starts may create the secret file.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "dev" / "sync-pairing.secret"))
      << "bad options stop the agent before it touches the device";
}

TEST(AgentProgramTest, FirstStartCreatesTheSecretLaterStartsKeepIt) {
  testing_support::TempRoot root;
  const auto device = root.path() / "device";
  wire::Bytes first;
  std::string output;
  {
    AgentProcess agent(device);
    ASSERT_TRUE(agent.started()) << agent.Output();
    output = agent.Output();
    struct stat st{};
    ASSERT_EQ(stat(wire::PairingSecretFile(device).c_str(), &st), 0);
    // Only the permission bits are compared: owner read and write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string error;
    ASSERT_TRUE(wire::ReadPairingSecret(wire::PairingSecretFile(device), &first, &error)) << error;
    EXPECT_NE(output.find("listening on 127.0.0.1:" + std::to_string(agent.port())), std::string::npos) << output;
    EXPECT_NE(output.find(wire::PairingSecretFile(device).string() + " (created)"), std::string::npos) << output;
    EXPECT_EQ(wire::ReadPortFile(device), agent.port());
  }
  AgentProcess again(device);
  ASSERT_TRUE(again.started()) << again.Output();
  // A later start does not report creating the secret, and the secret's bytes are unchanged.
  EXPECT_EQ(again.Output().find("(created)"), std::string::npos) << again.Output();
  wire::Bytes second;
  std::string error;
  ASSERT_TRUE(wire::ReadPairingSecret(wire::PairingSecretFile(device), &second, &error));
  EXPECT_EQ(second, first);
}

TEST(AgentProgramTest, OneAgentPerDeviceRootAndItsPortFileGoesWithIt) {
  testing_support::TempRoot root;
  const auto device = root.path() / "device";
  {
    AgentProcess agent(device);
    ASSERT_TRUE(agent.started()) << agent.Output();
    // While the first agent runs, a second one on the same root must exit 1. It must also leave
    // the first agent's port file in place.
    const auto second = testing_support::RunProcess(
        {testing_support::AgentProgram(), "--device-root", device.string(), "--port", "0"}, {}, root.path());
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_NE(second.err.find("another journal-device already serves"), std::string::npos) << second.err;
    EXPECT_EQ(wire::ReadPortFile(device), agent.port()) << "the second agent left the first one's port file alone";
  }
  EXPECT_FALSE(std::filesystem::exists(wire::PortFile(device))) << "a stopped agent's port file is removed";
  AgentProcess next(device);
  EXPECT_TRUE(next.started()) << "the lock went with the stopped agent: " << next.Output();
}

TEST(AgentProgramTest, ServesClientsOneAfterAnotherAndRefusesAWrongSecret) {
  testing_support::TempRoot root;
  const auto device = root.path() / "device";
  AgentProcess agent(device);
  ASSERT_TRUE(agent.started()) << agent.Output();
  wire::Bytes secret;
  std::string error;
  ASSERT_TRUE(wire::ReadPairingSecret(wire::PairingSecretFile(device), &secret, &error));
  // Lists every path under the root with its file size, sorted. It is used both before and after
  // the refused clients.
  const auto listing_before = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(device))
      names.push_back(entry.path().string() + ":" + std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = listing_before();

  wire::ClientError failure;
  // A wrong secret and an empty one are refused with different refusal texts.
  EXPECT_FALSE(wire::ClientSession::Open("127.0.0.1", agent.port(), wire::Bytes(32, 0), &failure));
  EXPECT_EQ(failure.text, wire::RefusalText(wire::Refusal::kWrongSecret));
  EXPECT_FALSE(wire::ClientSession::Open("127.0.0.1", agent.port(), {}, &failure));
  EXPECT_EQ(failure.text, wire::RefusalText(wire::Refusal::kMissingSecret));
  EXPECT_EQ(listing_before(), before) << "a refused client changed the device root";

  // Two sessions open one after the other. Each ends when the loop iteration does, and the agent
  // must accept the next.
  for (int client = 0; client < 2; ++client) {
    auto session = wire::ClientSession::Open("127.0.0.1", agent.port(), secret, &failure);
    ASSERT_TRUE(session) << failure.text;
    HRESULT status = S_OK;
    wire::Bytes reply;
    // Call succeeds because the exchange worked, while the unknown method's failure comes back as
    // E_NOTIMPL in status.
    ASSERT_TRUE(session->Call("no.such.method", {}, &status, &reply, &failure)) << failure.text;
    EXPECT_EQ(status, E_NOTIMPL);
  }
}

}  // namespace
