// Where a running agent tells others its port: <device root>/run/
// journal-device.port holds the port in decimal and a line end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace agent {

std::filesystem::path PortFile(const std::filesystem::path& device_root);

// Replaces the file whole (written aside, then renamed). False with *error.
bool WritePortFile(const std::filesystem::path& device_root, std::uint16_t port, std::string* error);

// The port in the file; nothing when it is missing or holds no port.
std::optional<std::uint16_t> ReadPortFile(const std::filesystem::path& device_root);

}  // namespace agent
