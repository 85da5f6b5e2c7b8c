// Watching the desktop PIM's journal folder for changes through the mail
// API: a sink registered on the folder's contents table for table-modified
// events. Events are delivered on the thread that started the watch, from
// its message loop.
//
// The store reports a modification for any write to it (also to contacts,
// and also the provider's own saves), so the watch compares the folder's
// rows (EntryID and modification time) with those it last knew and calls
// its callback only when they differ. The provider tells it about its own
// writes (BeginOwnWrite / EndOwnWrite) so that they are taken as known.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

  // Around a write by the provider: a change already there when the write
  // begins is still reported; what the write itself changes is not.
  void BeginOwnWrite();
  void EndOwnWrite();

  // Called by the sink for a table-modified event.
  void OnTableModified();

 private:
  class Sink;
  using Rows = std::vector<std::pair<std::vector<BYTE>, ULONGLONG>>;
  bool ReadRows(Rows* rows);

  std::function<void()> modified_;
  ComPtr<IMAPITable> table_;
  Sink* sink_ = nullptr;  // kept alive by the table's reference
  ULONG connection_ = 0;
  Rows known_;
  bool unseen_change_ = false;
};

}  // namespace hostsync
