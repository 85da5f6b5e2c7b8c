// Where a running device agent tells others its port: <device root>/run/
// journal-device.port holds the port in decimal and a line end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

std::filesystem::path PortFile(const std::filesystem::path& device_root);

// Replaces the file whole (written aside, then renamed). False with *error.
bool WritePortFile(const std::filesystem::path& device_root, std::uint16_t port, std::string* error);

// A port as decimal text (0 to 65535, at most five digits); nothing for
// anything else.
std::optional<std::uint16_t> ParsePort(std::string_view text);

// The port in the file; nothing when it is missing or holds no port.
std::optional<std::uint16_t> ReadPortFile(const std::filesystem::path& device_root);

}  // namespace wire
