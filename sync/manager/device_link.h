// The manager's way to a device: a device agent reached over the wire,
// either one the manager starts itself on a device root (the agent program
// journal-device, stopped again when the link goes) or one already
// listening at host:port. Either way the device is driven through the
// replica proxy, so the device's registry, store and library stay in the
// agent's process and the manager's process keeps the desktop's.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sync/wire/session.h"
#include "sync/device_engine/remote_device_replica.h"

namespace sync_manager {

class DeviceLink {
 public:
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;
  // Closes the session and stops an agent the link started.
  ~DeviceLink();

  // Starts `agent_program` on the device root and connects with the root's
  // pairing secret. Null with a sentence in *error.
  static std::unique_ptr<DeviceLink> StartAgent(const std::filesystem::path& agent_program,
                                                const std::filesystem::path& device_root, std::string* error);
  // Connects to an agent already running.
  static std::unique_ptr<DeviceLink> Connect(const std::string& host, std::uint16_t port,
                                             const std::filesystem::path& secret_file, std::string* error);

  sync_engine::RemoteDeviceReplica& replica() { return *replica_; }
  // Names the device the same way however it is reached: a digest of its
  // pairing secret.
  const std::string& device_key() const { return device_key_; }

 private:
  DeviceLink() = default;
  bool Open(const std::string& host, std::uint16_t port, const std::vector<std::uint8_t>& secret, std::string* error);

  pid_t agent_ = -1;  // the agent this link started, or -1
  std::unique_ptr<wire::ClientSession> session_;
  std::unique_ptr<sync_engine::RemoteDeviceReplica> replica_;
  std::string device_key_;
};

}  // namespace sync_manager
