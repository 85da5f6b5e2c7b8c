// Synchronizer: one run of a partnership between the desktop folder and the
// device. It pairs desktop items with device entries, moves what changed on
// either side to the other, carries deletions over, settles conflicts, and
// keeps the partnership state so that a run cut at any point (process
// killed, connection closed) is finished by the next run with nothing lost
// and nothing made twice.
//
// Rules:
// - A desktop item the filter leaves out is never sent and never deleted on
//   the device because of the filter; its device entry stays, and a change
//   made to it on the device still reaches the desktop. A device deletion of
//   such an entry drops the pair and keeps the desktop item.
// - A desktop item counts as deleted only when the store says it is gone
//   (not merely because an enumeration missed it).
// - Conflicts: when both sides changed an entry, ConflictChoice decides; with
//   kKeepBoth both versions survive on both sides (unless the store finds
//   them equal), and an edit beats a delete. kDesktopWins / kDeviceWins let
//   that side's version, or deletion, stand.
// - A device entry is confirmed only after its pair is stored.
#pragma once

#include <string>

#include "sync/device_replica.h"
#include "sync/manager/desktop_side.h"
#include "sync/manager/partnership_state.h"

namespace sync_manager {

enum class ConflictChoice { kKeepBoth, kDesktopWins, kDeviceWins };

struct SyncCounts {
  int to_device = 0;   // entries written to the device, new or changed
  int to_desktop = 0;  // items written to the desktop, new or changed
  int deleted_on_device = 0;
  int deleted_on_desktop = 0;
  int conflicts = 0;
  int skipped = 0;  // left for the next run (an item that could not be read)
};

// What a run tells the person who started it.
class SyncObserver {
 public:
  virtual ~SyncObserver() = default;
  virtual void Progress(int done, int total) = 0;
  virtual void Note(const std::string& text) = 0;
};

class Synchronizer {
 public:
  // All four outlive the synchronizer; `state` has the partnership selected.
  Synchronizer(DesktopSide& desktop, sync_engine::DeviceReplica& device, PartnershipState& state,
               UINT partner_bit, ConflictChoice choice, SyncObserver& observer);
  Synchronizer(const Synchronizer&) = delete;
  Synchronizer& operator=(const Synchronizer&) = delete;
  ~Synchronizer();

  // S_OK when everything was moved; S_FALSE when some items were skipped
  // (the next run tries them again); a failure code when a side or the state
  // failed, after which the work done so far is kept and the next run
  // finishes the rest.
  HRESULT Run(SyncCounts* counts);

 private:
  class RunState;
  DesktopSide& desktop_;
  sync_engine::DeviceReplica& device_;
  PartnershipState& state_;
  UINT partner_bit_;
  ConflictChoice choice_;
  SyncObserver& observer_;
};

}  // namespace sync_manager
