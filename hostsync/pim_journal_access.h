// JournalAccess over the desktop PIM itself: its automation objects for
// items and contacts, its mail API for the rich body and for watching the
// journal folder.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "hostsync/folder_watch.h"
#include "hostsync/journal_access.h"
#include "hostsync/pim_calls.h"
#include "hostsync/pim_connection.h"
#include "hostsync/pim_items.h"

namespace hostsync {

class PimJournalAccess final : public JournalAccess {
 public:
  PimJournalAccess() = default;
  PimJournalAccess(const PimJournalAccess&) = delete;
  PimJournalAccess& operator=(const PimJournalAccess&) = delete;

  HRESULT Attach(desktop::IReplNotify* notify) override;
  bool MessageStoreOpen() const override { return connection_.message_store() != nullptr; }
  std::string JournalStoreId() const override { return connection_.journal_store_id(); }
  HRESULT JournalFolderId(std::string* entry_id) override;
  HRESULT CountItems(const std::string& folder_id, DWORD* count) override;
  HRESULT ItemAt(const std::string& folder_id, DWORD position, ItemStamp* item) override;
  HRESULT OpenItem(const std::string& folder_id, const std::string& entry_id, ItemStamp* item) override;
  HRESULT ReadItem(const std::string& folder_id, const std::string& entry_id, JournalItemFields* fields) override;
  HRESULT ReadFilterFacts(const std::string& folder_id, const std::string& entry_id, FilterFacts* facts) override;
  HRESULT PrepareContacts() override;
  HRESULT WriteItem(const std::string& folder_id, const std::string& entry_id, const JournalItemFields& fields,
                    ItemStamp* written) override;
  HRESULT DeleteItem(const std::string& folder_id, const std::string& entry_id) override;
  HRESULT WatchFolder(std::function<void()> modified, DWORD* connection) override;
  void Unwatch(DWORD connection) override;
  const AccessFailure& LastFailure() const override { return calls_.failure(); }

 private:
  // Starts a call: forgets the last failure and gives the item context.
  PimContext Begin();
  // Tells every watch what the provider's own write left (so that it is
  // not reported as a change).
  void NoteOwnSave(const ItemStamp& saved);
  void NoteOwnRemoval(const std::string& entry_id);

  PimCalls calls_;
  PimConnection connection_;
  Variant contacts_;
  // The items of the folder being enumerated, from its last count.
  std::string listed_folder_;
  Variant listed_items_;
  std::map<DWORD, std::unique_ptr<FolderWatch>> watches_;
  DWORD last_watch_ = 0;
};

}  // namespace hostsync
