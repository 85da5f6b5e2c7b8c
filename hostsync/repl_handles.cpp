/*
 * Recovers typed handles from the opaque values the sync manager holds, and ties the folder handle
 * to the PIM's watch on the journal folder.
 */
#include "hostsync/repl_handles.h"

#include "hostsync/journal_store.h"
#include "hostsync/provider_identity.h"

namespace hostsync {

ItemHandle* ItemHandle::From(desktop::HREPLOBJ object) {
  ReplHandle* handle = ReplHandle::From(object);
  // The kind tag is checked before the downcast, so a null value, or an item value passed as a
  // folder, gives null.
  return handle != nullptr && handle->kind() == HandleKind::kItem ? static_cast<ItemHandle*>(handle) : nullptr;
}

FolderHandle* FolderHandle::From(desktop::HREPLOBJ object) {
  ReplHandle* handle = ReplHandle::From(object);
  return handle != nullptr && handle->kind() == HandleKind::kFolder ? static_cast<FolderHandle*>(handle) : nullptr;
}

FolderHandle::FolderHandle(JournalStore& store) : ReplHandle(HandleKind::kFolder), store_(store) {
  // Without a usable PIM the handle keeps an empty EntryID and sets up no watch.
  if (!store_.PimUsable()) return;
  if (FAILED(store_.access().JournalFolderId(&entry_id))) {
    entry_id.clear();
    return;
  }
  with_pim_ = true;
  // Without a watch the folder still changes through the other triggers.
  watching_ = SUCCEEDED(store_.access().WatchFolder([this] { OnContentsModified(); }, &connection_));
}

FolderHandle::~FolderHandle() {
  if (watching_) store_.access().Unwatch(connection_);
}

void FolderHandle::OnContentsModified() {
  // Changes the store makes itself are ignored. The manager is told only when the store has a
  // notify sink.
  if (store_.writing_guard()) return;
  changed = true;
  if (desktop::IReplNotify* notify = store_.notify()) {
    notify->OnItemNotify(desktop::RNC_MODIFIED, kProgId, kObjectType, nullptr, 0);
  }
}

}  // namespace hostsync
