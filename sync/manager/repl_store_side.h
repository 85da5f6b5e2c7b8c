// The desktop side of a run over a provider's store: IReplStore for the
// folder, its items and their handles, and the object handler the store
// hands out for moving one item at a time as packet pieces.
#pragma once

#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/sync/repl_desktop.h"
#include "sync/manager/desktop_side.h"

namespace sync_manager {

// The size of the pieces asked of the object handler.
inline constexpr DWORD kDesktopPieceSize = 4096;

class ReplStoreSide final : public DesktopSide {
 public:
  // REQUIRES: `store` is initialized. The side keeps its own reference;
  // `notify` (the manager's) outlives the side and goes into every setup.
  ReplStoreSide(desktop::IReplStore* store, desktop::IReplNotify* notify, std::string object_type);
  // Frees every handle the side holds, the folder's last.
  ~ReplStoreSide() override;
  ReplStoreSide(const ReplStoreSide&) = delete;
  ReplStoreSide& operator=(const ReplStoreSide&) = delete;

  HRESULT OpenFolder(const Bytes& folder_bytes) override;
  HRESULT FolderBytes(Bytes* bytes) override;
  HRESULT ListItems(std::vector<DesktopItem>* items) override;
  DesktopItem LoadItem(const Bytes& bytes) override;
  Bytes ItemBytes(DesktopItem item) override;
  int CompareItems(DesktopItem a, DesktopItem b) override;
  bool ItemChanged(DesktopItem stored, DesktopItem current) override;
  bool ItemReplicated(DesktopItem item) override;
  bool ItemExists(DesktopItem item) override;
  void RefreshItem(DesktopItem item) override;
  HRESULT ReadItem(DesktopItem item, DWORD oid, sync_engine::PacketPieces* pieces) override;
  HRESULT WriteItem(DesktopItem item, DWORD oid, const sync_engine::PacketPieces& pieces,
                    DesktopItem* written) override;
  HRESULT DeleteItem(DesktopItem item) override;
  HRESULT DescribeConflict(DesktopItem local, DesktopItem remote, std::string* local_text,
                           std::string* remote_text) override;

  // Opens the store's options dialog on the folder (OpenFolder first). S_OK
  // after OK or Apply, RERR_CANCEL after Cancel, or the store's failure.
  HRESULT ShowOptions(HWND parent);
  // Tells the store the manager is done with it (status 6).
  void Release();

  desktop::HREPLFLD folder() const { return folder_; }

 private:
  DesktopItem Keep(desktop::HREPLITEM handle);
  desktop::HREPLITEM Handle(DesktopItem item) const;
  desktop::REPLSETUP SetupFor(BOOL read, DWORD oid, desktop::HREPLITEM item);
  Bytes ObjectBytes(desktop::HREPLOBJ object);

  ComPtr<desktop::IReplStore> store_;
  desktop::IReplNotify* notify_;
  std::string object_type_;
  desktop::HREPLFLD folder_ = nullptr;
  desktop::IReplObjHandler* handler_ = nullptr;  // the store's; lives as long as the store
  std::vector<desktop::HREPLITEM> items_{nullptr};  // slot 0 is kNoItem
  bool released_ = false;
};

}  // namespace sync_manager
