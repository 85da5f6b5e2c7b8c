// RemoteDeviceReplica: the device replica of a device agent, reached over
// an open wire session (replica_methods.h is the agent's side). The manager
// drives it exactly as it drives a DeviceEngine in its own process.
//
// A call that cannot reach the agent returns HRESULT_FROM_WIN32 of the
// session's error (ERROR_CONNECTION_ABORTED when the connection broke); the
// session is unusable then and so is this proxy. An answer that does not
// decode gives HRESULT_FROM_WIN32(ERROR_INVALID_DATA). Otherwise the status
// is the agent's. last_error() says why the last call failed.
#pragma once

#include <string>

#include "platform/sync/wire/session.h"
#include "sync/device_replica.h"

namespace sync_engine {

class RemoteDeviceReplica final : public DeviceReplica {
 public:
  // Borrows the session, which must outlive the proxy.
  explicit RemoteDeviceReplica(wire::ClientSession& session) : session_(session) {}
  RemoteDeviceReplica(const RemoteDeviceReplica&) = delete;
  RemoteDeviceReplica& operator=(const RemoteDeviceReplica&) = delete;

  HRESULT BeginRun(UINT partner_bit, std::vector<DeviceChange>* changes) override;
  HRESULT ListEntries(std::vector<DWORD>* oids) override;
  HRESULT ReadEntry(DWORD oid, PacketPieces* pieces) override;
  HRESULT WriteEntry(DWORD oid, const PacketPieces& pieces, DWORD* written_oid) override;
  HRESULT DeleteEntry(DWORD oid) override;
  HRESULT ConfirmEntry(DWORD oid) override;
  HRESULT EndRun(bool completed) override;

  // Why the last call failed: the agent's sentence, the connection's, or a
  // short description of the status; empty after a call that succeeded.
  const std::string& last_error() const { return last_error_; }

 private:
  // Sends one request; on success *reply holds the answer's payload.
  HRESULT Call(std::string_view method, const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>* reply);

  wire::ClientSession& session_;
  std::string last_error_;
};

}  // namespace sync_engine
