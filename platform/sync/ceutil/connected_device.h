// The desktop's connected device: which agent to reach, with which secret,
// for which partnership. Kept in the desktop registry of the process
// (platform/registry: the caller binds the desktop root's registry.db
// first); ../wire/README.md gives the keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/win_types.h"

namespace ceutil {

inline constexpr char16_t kConnectedDeviceKey[] = u"Software\\Orvan Journal\\Sync\\Connected Device";
inline constexpr char16_t kPartnershipsKey[] = u"Software\\Orvan Journal\\Sync\\Partnerships";

struct ConnectedDevice {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::filesystem::path secret_file;
  std::u16string partnership;
};

// 1..64 ASCII letters, digits, '-' or '_': it names a registry key.
bool IsValidPartnershipId(std::u16string_view id);

// Records the device as the connected one and creates its partnership's
// key when missing. ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a bad
// partnership id or port 0, or the registry's error.
LONG ConnectDevice(const ConnectedDevice& device);
// Forgets the connected device; the partnership's settings stay.
LONG DisconnectDevice();
// ERROR_SUCCESS with *device filled, ERROR_NOT_CONNECTED when no device is
// recorded or the record is incomplete.
LONG ReadConnectedDevice(ConnectedDevice* device);

// Partnerships\<id>, below HKEY_CURRENT_USER.
std::u16string PartnershipKeyPath(std::u16string_view partnership);

}  // namespace ceutil
