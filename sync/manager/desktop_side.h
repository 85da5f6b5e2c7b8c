// DesktopSide: the desktop store as the sync core drives it during one run.
// The real one wraps the provider's IReplStore and its object handler; tests
// put an in-memory folder behind the same calls.
//
// Items are named by DesktopItem values: slots of a table the side keeps for
// the run, each holding one item handle of the store. A slot stays valid
// until the side is destroyed; kNoItem names nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/win_types.h"
#include "sync/device_replica.h"

namespace sync_manager {

using Bytes = std::vector<BYTE>;
using DesktopItem = std::uint32_t;
inline constexpr DesktopItem kNoItem = 0;

class DesktopSide {
 public:
  virtual ~DesktopSide() = default;

  // Restores the folder from its stored bytes (empty: a new folder with
  // the store's default options). A failure means the desktop store cannot
  // be used in this run: nothing may be concluded from its contents.
  virtual HRESULT OpenFolder(const Bytes& folder_bytes) = 0;
  // The folder's bytes to keep for the next run (they carry the filter).
  virtual HRESULT FolderBytes(Bytes* bytes) = 0;

  // Every item in the folder now, in the store's order.
  virtual HRESULT ListItems(std::vector<DesktopItem>* items) = 0;
  // A handle made from stored bytes; kNoItem when the store refuses them.
  virtual DesktopItem LoadItem(const Bytes& bytes) = 0;
  virtual Bytes ItemBytes(DesktopItem item) = 0;
  // Orders handles by the item they name: 0 when both name the same item.
  virtual int CompareItems(DesktopItem a, DesktopItem b) = 0;
  // Whether the item changed between the stored handle and the current one.
  virtual bool ItemChanged(DesktopItem stored, DesktopItem current) = 0;
  // Whether the folder's filter lets the item take part.
  virtual bool ItemReplicated(DesktopItem item) = 0;
  // Whether the item a handle names is still in the folder (asked of the
  // store itself, not of an enumeration that may have stopped early).
  virtual bool ItemExists(DesktopItem item) = 0;
  // Takes the item's current modification stamp into the handle.
  virtual void RefreshItem(DesktopItem item) = 0;

  // The item as the pieces of one packet; `oid` is the device entry it goes to
  // (0 for a new one).
  virtual HRESULT ReadItem(DesktopItem item, DWORD oid, sync_engine::PacketPieces* pieces) = 0;
  // Writes a packet into the item, or into a new item when `item` is
  // kNoItem; *written names the item written. A failure writes nothing the
  // caller can find.
  virtual HRESULT WriteItem(DesktopItem item, DWORD oid, const sync_engine::PacketPieces& pieces,
                            DesktopItem* written) = 0;
  virtual HRESULT DeleteItem(DesktopItem item) = 0;
  // S_OK with one line about each version when two items differ as the user
  // sees them; RERR_IGNORE when they do not; another failure when they could
  // not be compared.
  virtual HRESULT DescribeConflict(DesktopItem local, DesktopItem remote, std::string* local_text,
                                   std::string* remote_text) = 0;
};

}  // namespace sync_manager
