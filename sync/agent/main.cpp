// journal-device: the device agent. Serves one device root over the wire to
// one desktop client at a time: the remote API and whatever else registered
// its methods (agent_methods.h).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/sync/wire/connection.h"
#include "platform/sync/wire/pairing_secret.h"
#include "platform/sync/wire/session.h"
#include "sync/agent/agent_methods.h"
#include "sync/agent/port_file.h"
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
      "The port is printed and written to DIR/run/journal-device.port. The\n"
      "partnership's pairing secret is DIR/sync-pairing.secret (created on the\n"
      "first start, readable by its owner only); a client must present it.");
}

bool ParsePort(const std::string& text, std::uint16_t* port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long value = std::stoul(text);
  if (value > 65535) return false;
  *port = static_cast<std::uint16_t>(value);
  return true;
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
  if (const auto text = options.Value("port"); text && !ParsePort(*text, &port)) {
    return Fail("--port takes a number from 0 to 65535");
  }
  if (const char* frames = std::getenv(kCloseAfterFramesVariable)) {
    wire::Testing::SetCloseAfterFramesForTesting(std::strtoull(frames, nullptr, 10));
  }

  const std::filesystem::path root = roots::DeviceRoot();
  if (!roots::EnsureDeviceRoot(root, &error)) return Fail(error);
  wire::Bytes secret;
  const wire::SecretSource source = wire::LoadOrCreatePairingSecret(root, &secret, &error);
  if (source == wire::SecretSource::kFailed) return Fail(error);

  wire::MethodTable methods;
  if (!agent::RegisterAgentMethods(methods, agent::AgentContext{root})) return Fail("a method could not be registered");

  std::unique_ptr<wire::Listener> listener = wire::Listener::Open(port, &error);
  if (!listener) return Fail(error);
  if (!agent::WritePortFile(root, listener->port(), &error)) return Fail(error);

  std::cout << "journal-device: device root " << root.string() << "\n"
            << "journal-device: pairing secret " << wire::PairingSecretFile(root).string()
            << (source == wire::SecretSource::kCreated ? " (created)" : "") << "\n"
            << "journal-device: listening on 127.0.0.1:" << listener->port() << std::endl;

  if (!wire::ServeClients(*listener, secret, methods, &std::cout, &error)) return Fail(error);
  return 0;
}
