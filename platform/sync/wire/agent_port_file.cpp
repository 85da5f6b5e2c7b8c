/*
 * Publishes and reads a device agent's listening port through a small text file in the device run
 * folder. WritePortFile writes the decimal port to a side file and renames it over the real one,
 * and ReadPortFile reads the first line back through ParsePort.
 */
#include "platform/sync/wire/agent_port_file.h"

#include <unistd.h>

#include <fstream>

#include "platform/base/roots.h"

namespace wire {

std::filesystem::path PortFile(const std::filesystem::path& device_root) {
  return roots::DeviceRunFolder(device_root) / "journal-device.port";
}

bool WritePortFile(const std::filesystem::path& device_root, std::uint16_t port, std::string* error) {
  const std::filesystem::path file = PortFile(device_root);
  // The process id in the side file's name keeps two processes writing at once from sharing one
  // side file; the rename then swaps in a whole file.
  const std::filesystem::path temporary = file.string() + ".new." + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << '\n';
    // A stream that failed to open is already in a failed state, so this check also catches an
    // unopenable side file.
    if (!out.flush()) {
      *error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    *error = "cannot write " + file.string() + ": " + ec.message();
    // Removes the side file so a failed rename leaves nothing behind; the result of the removal is
    // not checked.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  // Five digits at most keeps the loop below 100000, so it cannot overflow; "65536" passes here
  // and is rejected below, while "007" is read as 7 and a sign or a space is refused.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  unsigned long value = 0;
  for (char digit : text) value = value * 10 + static_cast<unsigned long>(digit - '0');
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> ReadPortFile(const std::filesystem::path& device_root) {
  std::ifstream in(PortFile(device_root));
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  const std::optional<std::uint16_t> port = ParsePort(line);
  // ParsePort accepts 0, but 0 is refused here, because a listener opened with port 0 picks a free
  // port and cannot be reached on 0.
  if (!port || *port == 0) return std::nullopt;
  return port;
}

}  // namespace wire
