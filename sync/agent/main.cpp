// journal-device: the device agent. Serves one device root over the wire to
// one desktop client at a time: the remote API and whatever else registered
// its methods (agent_methods.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/sync/wire/connection.h"
#include "platform/sync/wire/pairing_secret.h"
#include "platform/sync/wire/session.h"
#include "sync/agent/agent_methods.h"
#include "platform/sync/wire/agent_port_file.h"
#include "tools/common/options.h"

namespace {

// The sync's cut-connection tests start the agent with this set to a
// number of frames after which each connection closes itself.
constexpr const char* kCloseAfterFramesVariable = "ORVAN_WIRE_CLOSE_AFTER_FRAMES_FOR_TESTING";

void PrintUsage() {
  std::puts(
      "usage: journal-device [--device-root DIR] [--port N]\n"
      "Serves the device root to one desktop client at a time on 127.0.0.1.\n"
      "  --device-root DIR  the device (default: $ORVAN_DEVICE_ROOT, else\n"
      "                     $XDG_DATA_HOME/orvan-journal/device)\n"
      "  --port N           the TCP port; 0 (the default) takes any free one\n"
      "The port is printed and written to DIR/run/journal-device.port (removed\n"
      "when the agent is stopped). One agent serves a device root at a time. The\n"
      "partnership's pairing secret is DIR/sync-pairing.secret (created on the\n"
      "first start, readable by its owner only); a client must present it.");
}

// The port file names this agent's port only while it runs: a stop request
// removes it (the lock below makes sure it is this agent's file).
char g_port_file[4096];

extern "C" void StopServing(int) {
  unlink(g_port_file);
  _exit(0);
}

void RemovePortFileOnStop(const std::filesystem::path& file) {
  std::snprintf(g_port_file, sizeof g_port_file, "%s", file.c_str());
  struct sigaction action{};
  action.sa_handler = StopServing;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// One agent per device root: a second would serve the same device to
// another client at the same time. The lock goes with the process.
bool LockDeviceRoot(const std::filesystem::path& root, std::string* error) {
  const std::filesystem::path file = roots::DeviceRunFolder(root) / "journal-device.lock";
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = errno == EWOULDBLOCK ? "another journal-device already serves " + root.string()
                                  : "cannot lock " + file.string() + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  return true;  // the descriptor stays open, and locked, for the agent's life
}

int Fail(const std::string& message) {
  std::cerr << "journal-device: " << message << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (AsksForHelp(args)) {
    PrintUsage();
    return 0;
  }
  roots::ConfigureFromArgs(args);
  Options options;
  std::string error;
  if (!options.Parse(args, {"port"}, {}, &error)) return Fail(error + " (see --help)");
  if (!options.positional().empty()) return Fail("unexpected argument " + options.positional().front());
  std::uint16_t port = 0;
  if (const auto text = options.Value("port")) {
    const std::optional<std::uint16_t> parsed = wire::ParsePort(*text);
    if (!parsed) return Fail("--port takes a number from 0 to 65535");
    port = *parsed;
  }
  if (const char* frames = std::getenv(kCloseAfterFramesVariable)) {
    wire::Testing::SetCloseAfterFramesForTesting(std::strtoull(frames, nullptr, 10));
  }

  const std::filesystem::path root = roots::DeviceRoot();
  if (!roots::EnsureDeviceRoot(root, &error)) return Fail(error);
  if (!LockDeviceRoot(root, &error)) return Fail(error);
  wire::Bytes secret;
  const wire::SecretSource source = wire::LoadOrCreatePairingSecret(root, &secret, &error);
  if (source == wire::SecretSource::kFailed) return Fail(error);

  wire::MethodTable methods;
  if (!agent::RegisterAgentMethods(methods, agent::AgentContext{root})) return Fail("a method could not be registered");

  std::unique_ptr<wire::Listener> listener = wire::Listener::Open(port, &error);
  if (!listener) return Fail(error);
  RemovePortFileOnStop(wire::PortFile(root));
  if (!wire::WritePortFile(root, listener->port(), &error)) return Fail(error);

  std::cout << "journal-device: device root " << root.string() << "\n"
            << "journal-device: pairing secret " << wire::PairingSecretFile(root).string()
            << (source == wire::SecretSource::kCreated ? " (created)" : "") << "\n"
            << "journal-device: listening on 127.0.0.1:" << listener->port() << std::endl;

  if (!wire::ServeClients(*listener, secret, methods, &std::cout, &error)) return Fail(error);
  return 0;
}
