// The handles the store gives the sync manager: one per journal item and one
// for the journal folder. The manager keeps them as opaque HREPLITEM /
// HREPLFLD values and frees them through the store.
#pragma once

#include <string>

#include "platform/sync/repl_desktop.h"

namespace hostsync {

class JournalStore;

enum class HandleKind : DWORD { kItem = 1, kFolder = 2 };

class ReplHandle {
 public:
  explicit ReplHandle(HandleKind kind) : kind_(kind) {}
  ReplHandle(const ReplHandle&) = delete;
  ReplHandle& operator=(const ReplHandle&) = delete;
  virtual ~ReplHandle() = default;

  HandleKind kind() const { return kind_; }
  desktop::HREPLOBJ AsObject() { return reinterpret_cast<desktop::HREPLOBJ>(this); }
  static ReplHandle* From(desktop::HREPLOBJ object) { return reinterpret_cast<ReplHandle*>(object); }

 private:
  HandleKind kind_;
};

// An item: its EntryID and the LastModificationTime it had when the handle
// was made or last updated. An empty EntryID means there is no such item.
class ItemHandle final : public ReplHandle {
 public:
  ItemHandle() : ReplHandle(HandleKind::kItem) {}
  ItemHandle(std::string entry_id, ULONGLONG modified)
      : ReplHandle(HandleKind::kItem), entry_id(std::move(entry_id)), modified(modified) {}

  // Null unless `object` is an item handle.
  static ItemHandle* From(desktop::HREPLOBJ object);

  std::string entry_id;
  ULONGLONG modified = 0;
};

// The journal folder. Made "with the PIM" when the store is attached: it
// then knows the folder's EntryID and watches the folder's contents.
class FolderHandle final : public ReplHandle {
 public:
  // Watches the folder when the store is attached. The store outlives it.
  explicit FolderHandle(JournalStore& store);
  ~FolderHandle() override;

  // Null unless `object` is a folder handle.
  static FolderHandle* From(desktop::HREPLOBJ object);

  // The folder's contents changed in the PIM: unless the store itself is
  // writing, the folder counts as changed and the manager is told.
  void OnContentsModified();

  bool with_pim() const { return with_pim_; }

  std::string entry_id;
  bool changed = true;
  DWORD item_count = 0;
  bool has_items = false;
  DWORD cursor = 0;  // 1-based position of the enumeration

 private:
  JournalStore& store_;
  bool with_pim_ = false;
  bool watching_ = false;
  DWORD connection_ = 0;
};

}  // namespace hostsync
