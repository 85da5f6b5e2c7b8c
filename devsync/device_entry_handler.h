// DeviceEntryHandler: moves one journal entry at a time between the journal
// database and the sync engine's packets. For a read it turns the entry into
// the packet and hands it out piece by piece; for a write it collects the
// pieces and, when the whole object has arrived, writes the entry (creating
// categories and resolving contacts) and marks it changed for the other
// partner only.
#pragma once

#include <atomic>

#include "devsync/packet_transport.h"
#include "platform/sync/repl_device.h"

namespace devsync {

class DeviceEntryHandler final : public IReplObjHandler {
 public:
  DeviceEntryHandler() = default;
  DeviceEntryHandler(const DeviceEntryHandler&) = delete;
  DeviceEntryHandler& operator=(const DeviceEntryHandler&) = delete;

  // Answers no interface: null and E_NOINTERFACE for every request.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  // Destroys the handler when the count reaches 0.
  ULONG Release() override;
  // Read: builds the packet of setup->oid; E_FAIL (nothing to send) when the
  // entry cannot be read. Write: remembers the setup for SetPacket. S_OK.
  HRESULT Setup(REPLSETUP* setup) override;
  // Drops the object in transfer; returns 0.
  HRESULT Reset(REPLSETUP* setup) override;
  HRESULT GetPacket(LPBYTE* data, DWORD* size, DWORD recommended) override;
  // RERR_BAD_OBJECT (0x80140100) for a piece that does not fit the packet
  // (nothing is written); otherwise 0, also when the database reported a
  // failure while writing.
  HRESULT SetPacket(LPBYTE data, DWORD size) override;
  // Deletes the entry: 0 when deleted, else 0x80070002.
  HRESULT DeleteObj(REPLSETUP* setup) override;
  virtual ~DeviceEntryHandler();

 private:
  bool PrepareRead(CEOID oid);
  void WriteReceived();

  std::atomic<ULONG> refs_{1};
  REPLSETUP* read_setup_ = nullptr;
  REPLSETUP* write_setup_ = nullptr;
  PacketSender sender_;
  PacketReceiver receiver_;
};

}  // namespace devsync
