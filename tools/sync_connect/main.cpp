// journal-connect: records, on a desktop root, which device agent is the
// connected device (platform/sync/ceutil/connected_device.h), shows it, or
// forgets it.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/registry/registry.h"
#include "platform/sync/ceutil/connected_device.h"
#include "platform/sync/wire/agent_port_file.h"
#include "platform/sync/wire/pairing_secret.h"
#include "tools/common/options.h"

namespace {

void PrintUsage() {
  std::puts(
      "usage: journal-connect [--desktop-root DIR] [--device-root DIR] [--port N]\n"
      "                       [--secret-file FILE] [--partnership ID]\n"
      "       journal-connect [--desktop-root DIR] --show | --disconnect\n"
      "Makes a device agent (journal-device) the desktop's connected device.\n"
      "  --port N          the agent's port (default: the port file of the device root)\n"
      "  --secret-file F   the pairing secret to present (default: the device root's)\n"
      "  --partnership ID  the partnership (letters, digits, - or _; default 1)\n"
      "  --show            prints the connected device\n"
      "  --disconnect      forgets the connected device (its settings stay)\n"
      "Roots default to $ORVAN_DESKTOP_ROOT / $ORVAN_DEVICE_ROOT, else the\n"
      "folders below $XDG_DATA_HOME/orvan-journal.");
}

// Prints the message with the tool's prefix to stderr and returns exit code 1, so callers can
// write `return Fail(...)`.
int Fail(const std::string& message) {
  std::cerr << "journal-connect: " << message << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is handled before the roots are configured or any option is parsed.
  if (AsksForHelp(args)) {
    PrintUsage();
    return 0;
  }
  roots::ConfigureFromArgs(args);
  Options options;
  std::string error;
  // "port", "secret-file" and "partnership" take values, while "show" and "disconnect" are flags;
  // a parse error is reported with a pointer to --help.
  if (!options.Parse(args, {"port", "secret-file", "partnership"}, {"show", "disconnect"}, &error))
    return Fail(error + " (see --help)");
  if (!options.positional().empty()) return Fail("unexpected argument " + options.positional().front());

  const std::filesystem::path desktop = roots::DesktopRoot();
  if (!roots::EnsureDesktopRoot(desktop, &error)) return Fail(error);
  // The desktop registry file is bound before any of the disconnect, show and connect branches
  // below.
  if (!BindRegistryFile(roots::DesktopRegistryFile(desktop), RegistryKind::kDesktop))
    return Fail("cannot open " + roots::DesktopRegistryFile(desktop).string());

  // When both flags are given, --disconnect wins because it is checked first.
  if (options.Flag("disconnect")) {
    const LONG result = ceutil::DisconnectDevice();
    return result == ERROR_SUCCESS ? 0 : Fail("cannot forget the connected device (error " + std::to_string(result) + ")");
  }
  if (options.Flag("show")) {
    ceutil::ConnectedDevice device;
    if (ceutil::ReadConnectedDevice(&device) != ERROR_SUCCESS) return Fail("no device is connected");
    std::cout << "agent " << device.host << ":" << device.port << "\n"
              << "secret file " << device.secret_file.string() << "\n"
              << "partnership " << WideToUtf8(device.partnership) << std::endl;
    return 0;
  }

  ceutil::ConnectedDevice device;
  // The port comes from --port, otherwise from the device root's port file, and otherwise the tool
  // fails. Port 0 is rejected even when ParsePort accepts it.
  if (const auto text = options.Value("port")) {
    const std::optional<std::uint16_t> port = wire::ParsePort(*text);
    if (!port || *port == 0) return Fail("--port takes a number from 1 to 65535");
    device.port = *port;
  } else if (const auto found = wire::ReadPortFile(roots::DeviceRoot())) {
    device.port = *found;
  } else {
    return Fail("no agent runs on " + roots::DeviceRoot().string() + " (no port file); give --port");
  }
  device.secret_file = options.Value("secret-file").value_or(wire::PairingSecretFile(roots::DeviceRoot()).string());
  // Made absolute so the recorded path does not depend on this process's working directory.
  device.secret_file = std::filesystem::absolute(device.secret_file);
  // Defaults to partnership "1" and is converted to wide text before validation.
  device.partnership = Utf8ToWide(options.Value("partnership").value_or("1"));
  if (!ceutil::IsValidPartnershipId(device.partnership)) return Fail("--partnership takes 1 to 64 letters, digits, - or _");
  const LONG result = ceutil::ConnectDevice(device);
  if (result != ERROR_SUCCESS) return Fail("cannot record the connected device (error " + std::to_string(result) + ")");
  std::cout << "connected device: agent 127.0.0.1:" << device.port << ", partnership "
            << WideToUtf8(device.partnership) << std::endl;
  return 0;
}
