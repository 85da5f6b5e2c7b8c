// Watching the desktop PIM's journal folder for changes through the mail
// API: a sink registered on the folder's contents table for table-modified
// events. Events are delivered on the thread that started the watch, from
// its message loop.
//
// The store reports a modification for any write to it (also to contacts,
// and also the provider's own saves), so the watch compares the folder's
// rows (EntryID and modification time) with those it last knew and calls
// its callback only when they differ. The provider tells it what its own
// writes left behind, so that they count as known: a save or removal by
// the provider is never reported, whenever the event for it arrives, while
// any other change of the folder still is.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/com/com_ptr.h"
#include "platform/outlook/mapi/mapi.h"

namespace hostsync {

class FolderWatch {
 public:
  explicit FolderWatch(std::function<void()> modified) : modified_(std::move(modified)) {}
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  // Ends the subscription.
  ~FolderWatch();

  // Finds the folder named "Journal" below the store's IPM subtree and
  // subscribes to its contents table. Any failing step gives its failure
  // and leaves nothing subscribed.
  HRESULT Start(IMsgStore* store);

  // The provider saved the item with that EntryID (hexadecimal), which now
  // has that modification time (FILETIME ticks), or removed it from the
  // folder.
  void NoteOwnSave(const std::string& entry_id, ULONGLONG modified);
  void NoteOwnRemoval(const std::string& entry_id);

  // Called by the sink for a table-modified event.
  void OnTableModified();

 private:
  class Sink;
  // Modification times by EntryID.
  using Rows = std::map<std::string, ULONGLONG>;
  bool ReadRows(Rows* rows);

  std::function<void()> modified_;
  ComPtr<IMAPITable> table_;
  Sink* sink_ = nullptr;  // kept alive by the table's reference
  ULONG connection_ = 0;
  Rows known_;
};

}  // namespace hostsync
