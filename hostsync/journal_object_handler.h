// JournalObjectHandler: moves one journal item at a time between the desktop
// PIM and the sync manager's packets. A read turns the item into the entry
// packet and hands it out piece by piece; a write collects the pieces and,
// once the whole packet is there, saves it into the PIM. The store owns the
// handler; its AddRef and Release do nothing.
//
// Transfers: Setup (read), GetPacket until RWRN_LAST_PACKET, Reset; or Setup
// (write), SetPacket until the packet is complete, Reset; or DeleteObj.
#pragma once

#include "devsync/packet_transport.h"
#include "platform/sync/repl_desktop.h"

namespace hostsync {

class JournalStore;

class JournalObjectHandler final : public desktop::IReplObjHandler {
 public:
  explicit JournalObjectHandler(JournalStore& store) : store_(store) {}
  JournalObjectHandler(const JournalObjectHandler&) = delete;
  JournalObjectHandler& operator=(const JournalObjectHandler&) = delete;
  virtual ~JournalObjectHandler() = default;

  // Answers IUnknown only.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }

  // Read: builds the packet of setup->hItem for device entry setup->oid;
  // E_UNEXPECTED without an item or when the PIM raised an error, the mail
  // API's failure when the body could not be read. Write: remembers the
  // setup; E_UNEXPECTED when the contacts list cannot be made.
  HRESULT Setup(desktop::REPLSETUP* setup) override;
  // Back to idle: drops the object in transfer, clears the store's writing
  // guard. S_OK.
  HRESULT Reset(desktop::REPLSETUP* setup) override;
  // The next piece (valid until the next call); the one that ends the object
  // comes with RWRN_LAST_PACKET. E_UNEXPECTED without a read in progress,
  // also once the last piece has gone (until the next Setup or Reset).
  HRESULT GetPacket(LPBYTE* data, DWORD* size, DWORD recommended) override;
  // Takes the next piece; when the packet is complete the item is written
  // (a new item's handle goes into the write setup's hItem). RERR_BAD_OBJECT
  // for a piece or payload that does not fit the packet (nothing is
  // written); E_UNEXPECTED without a write setup; S_OK otherwise, also when
  // the PIM failed while writing (the failure is shown).
  HRESULT SetPacket(LPBYTE data, DWORD size) override;
  // Deletes the item; E_UNEXPECTED without item or folder, else S_OK.
  HRESULT DeleteObj(desktop::REPLSETUP* setup) override;

 private:
  JournalStore& store_;
  desktop::REPLSETUP* read_setup_ = nullptr;
  desktop::REPLSETUP* write_setup_ = nullptr;
  bool contacts_ready_ = false;
  bool sent_last_ = false;
  devsync::PacketSender sender_;
  devsync::PacketReceiver receiver_;
};

}  // namespace hostsync
