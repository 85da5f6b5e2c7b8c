// DeviceEngine: the device side of a synchronization run, over the process's
// device root. It drives the provider library registered for the "Journal"
// object type the way the handheld's engine did: InitObjType opens a run for
// a partner, ObjectNotify decides which logged store changes concern that
// partner, the library's object handler moves entries in and out as packet
// pieces, ObjectNotify with ONF_CLEAR_CHANGE clears what the desktop
// confirmed, and ReportStatus plus a closing InitObjType end the run.
//
// What a partner has seen is a change-log position kept per partner in the
// device registry (partner_position.h). A completed run stores the position
// it read through at its start, so that changes made during the run (by the
// user, or by the engine itself) are looked at again by the next run; the
// library's change flags keep the engine's own writes from coming back (an
// entry the handler writes for partner 1 is flagged for partner 2 only), and
// the engine remembers its own deletions for the same reason.
//
// One run at a time per process: the library keeps its run state in one
// place. Calls come from one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sync/repl_device.h"
#include "sync/device_engine/partner_position.h"
#include "sync/device_engine/provider_library.h"
#include "sync/device_engine/store_changes.h"
#include "sync/device_replica.h"

namespace sync_engine {

// The piece size the engine asks the object handler for. A handler may hand
// out a piece a little longer (up to a chunk head more). One memory page:
// most entries go in a few pieces and no piece makes a large wire frame.
inline constexpr DWORD kRecommendedPieceSize = 4096;

// The object type the engine synchronizes.
inline constexpr const char16_t* kJournalObjectType = u"Journal";

class DeviceEngine final : public DeviceReplica {
 public:
  // Loads the library registered for the journal in the device registry of
  // `device_root`; the process's store and registry are bound to that root
  // first when it is not already the process's device root. Returns null
  // with a sentence in *error when the library is not registered, cannot be
  // loaded or lacks an export.
  static std::unique_ptr<DeviceEngine> Open(const std::filesystem::path& device_root, std::string* error);

  DeviceEngine(const DeviceEngine&) = delete;
  DeviceEngine& operator=(const DeviceEngine&) = delete;
  // Ends an open run as incomplete.
  ~DeviceEngine() override;

  // partner_bit must be 1 or 2 (E_INVALIDARG otherwise). A run still open
  // on this engine is ended as incomplete first. ERROR_BUSY (as an HRESULT)
  // while another engine of the process has a run open; E_FAIL when the
  // library refuses to start the run or the store cannot be read.
  HRESULT BeginRun(UINT partner_bit, std::vector<DeviceChange>* changes) override;
  HRESULT ListEntries(std::vector<DWORD>* oids) override;
  // The following four need an open run (E_UNEXPECTED otherwise).
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is no such entry,
  // else the handler's failure (E_FAIL for an entry it cannot read).
  HRESULT ReadEntry(DWORD oid, PacketPieces* pieces) override;
  // RERR_BAD_OBJECT when the pieces do not add up to the length their first
  // piece announces, or the handler rejects one; nothing is written then.
  // An `oid` that names no journal entry (deleted, or another object of the
  // store) is written as a new entry, whose oid *written_oid gets.
  HRESULT WriteEntry(DWORD oid, const PacketPieces& pieces, DWORD* written_oid) override;
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is no such entry.
  HRESULT DeleteEntry(DWORD oid) override;
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is no such entry.
  HRESULT ConfirmEntry(DWORD oid) override;
  // E_UNEXPECTED without an open run; E_FAIL when a completed run's position
  // cannot be stored (the next run then sees the same changes again).
  HRESULT EndRun(bool completed) override;

 private:
  explicit DeviceEngine(std::unique_ptr<ProviderLibrary> library) : library_(std::move(library)) {}

  // The journal database's oid, from the name the library reports; 0 when
  // the library cannot describe it or it cannot be opened.
  CEOID JournalDatabase();
  // Asks the library whether a store change concerns the partner; fills
  // *change and returns true when it is to be listed.
  bool AskLibrary(const StoreChange& change, DeviceChange* out);
  bool IsJournalEntry(CEOID oid);
  void CloseRun();

  std::unique_ptr<ProviderLibrary> library_;
  IReplObjHandler* handler_ = nullptr;  // held from BeginRun to EndRun
  UINT partner_bit_ = 0;
  CEOID journal_db_ = 0;
  PartnerPosition run_position_;  // stored when the run completes
};

}  // namespace sync_engine
