// The manager's stored state, one SQLite file per desktop root
// (<root>/sync/partnerships.db, laid out in STATE_FORMAT.md): the desktop's
// partnerships with devices, and per partnership the folder handle bytes,
// the pairs of device entry and desktop item, and the one transfer that may
// be under way. Every change is one transaction, so a process killed at any
// point leaves the last committed state, from which the next run finishes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_db.h"
#include "sync/manager/desktop_side.h"

namespace sync_manager {

struct Partnership {
  std::int64_t row = 0;
  std::string id;          // random, 16 hexadecimal digits; names it on the device
  std::string device_key;  // which device it is with (set by the program)
  UINT partner_bit = 1;    // 1 or 2
};

// A device entry and the desktop item it is kept equal to: the item's
// handle bytes as they were when both were last equal.
struct StoredPair {
  DWORD oid = 0;
  Bytes item;
};

// A transfer recorded before its write, so that the next run can find what
// the write made (a new object) or tell the write from a change by the user.
struct PendingTransfer {
  enum class Kind {
    kToDevice = 1,     // a desktop item becomes a new device entry
    kToDesktop = 2,    // a device entry becomes a new desktop item
    kIntoDesktop = 3,  // a device entry is written into its paired desktop item
  };
  Kind kind = Kind::kToDevice;
  DWORD oid = 0;   // kToDesktop, kIntoDesktop: the device entry being written
  Bytes item;      // kToDevice: the desktop item being written to the device
  Bytes conflict;  // kToDesktop of a conflict: the desktop item whose version it competes with
};

class PartnershipState {
 public:
  PartnershipState(const PartnershipState&) = delete;
  PartnershipState& operator=(const PartnershipState&) = delete;

  // Opens (creating when missing) the state file. Null on failure, with
  // the reason in *error.
  static std::unique_ptr<PartnershipState> Open(const std::filesystem::path& file, std::string* error);
  static std::filesystem::path FileIn(const std::filesystem::path& desktop_root);

  std::optional<Partnership> Find(const std::string& device_key);
  // Every partnership of this desktop, in creation order.
  std::vector<Partnership> All();
  // A new partnership with a fresh id. Null when it cannot be stored.
  std::optional<Partnership> Create(const std::string& device_key, UINT partner_bit);
  bool SetPartnerBit(std::int64_t row, UINT partner_bit);

  // What follows works on the partnership chosen here.
  void Select(const Partnership& partnership) { row_ = partnership.row; }

  Bytes Folder();
  bool SaveFolder(const Bytes& bytes);
  std::vector<StoredPair> Pairs();
  bool SavePair(const StoredPair& pair);
  bool DropPair(DWORD oid);

  std::optional<PendingTransfer> Pending();
  // Records the transfer; with drop_pair, the pair of that oid goes in the
  // same transaction (a conflict split), and `unpaired` joins the snapshot.
  bool BeginTransfer(const PendingTransfer& transfer, std::optional<DWORD> drop_pair = std::nullopt,
                     const Bytes* unpaired = nullptr);
  // Ends the transfer, storing its pair (when it made one) in the same
  // transaction.
  bool EndTransfer(const std::optional<StoredPair>& pair);

  // The desktop items without a pair at the moment the run began writing new
  // items to the desktop: an item found later without a pair and not in
  // this list was made by the run.
  std::vector<Bytes> Snapshot();
  bool SaveSnapshot(const std::vector<Bytes>& items);
  bool ClearSnapshot();

 private:
  PartnershipState() = default;
  bool InitSchema(std::string* error);

  sqlite::Database db_;
  std::int64_t row_ = 0;
};

}  // namespace sync_manager
