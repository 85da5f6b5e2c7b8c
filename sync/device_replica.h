// DeviceReplica: what the desktop manager asks of the device during one
// synchronization run. The device engine implements it in the agent's
// process; a client proxy implements it over the agent's connection, so the
// manager drives a local device root and a remote agent the same way.
//
// Every call returns S_OK or a failure code; a packet travels as the pieces
// the device's object handler cut (header first), in order.
#pragma once

#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/win_types.h"

namespace sync_engine {

using PacketPieces = std::vector<std::vector<BYTE>>;

struct DeviceChange {
  DWORD oid = 0;
  bool deleted = false;  // the entry is gone from the device
};

class DeviceReplica {
 public:
  virtual ~DeviceReplica() = default;

  // Opens a run for the partner (1 or 2) and lists what changed for it since
  // its last completed run: every entry on its first run.
  virtual HRESULT BeginRun(UINT partner_bit, std::vector<DeviceChange>* changes) = 0;
  // The oids of all entries on the device now.
  virtual HRESULT ListEntries(std::vector<DWORD>* oids) = 0;
  // The entry as packet pieces.
  virtual HRESULT ReadEntry(DWORD oid, PacketPieces* pieces) = 0;
  // Writes the packet into the entry `oid`, or into a new entry when oid is
  // 0; *written_oid gets the entry's oid.
  virtual HRESULT WriteEntry(DWORD oid, const PacketPieces& pieces, DWORD* written_oid) = 0;
  virtual HRESULT DeleteEntry(DWORD oid) = 0;
  // The desktop now holds the entry as it is: clears the partner's change.
  virtual HRESULT ConfirmEntry(DWORD oid) = 0;
  // Ends the run; a completed run moves the partner's change position on,
  // an incomplete one leaves it so the next run sees the same changes.
  virtual HRESULT EndRun(bool completed) = 0;
};

}  // namespace sync_engine
