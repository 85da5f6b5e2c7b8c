#include "tests/hostsync/fake_journal_access.h"

#include <algorithm>
#include <cstdio>

namespace hostsync_test {

// Returned for an unknown folder, a position out of range, or an EntryID not in items.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010Fu);

std::string FakeJournalAccess::State::Add(FakeItem item) {
  char id[32];
  // The id is built from the item count plus one, in four hex digits. The first item added becomes
  // "00000000BEEF0001", the second "...0002".
  std::snprintf(id, sizeof id, "00000000BEEF%04X", static_cast<unsigned>(order.size() + 1));
  // The stamp overwrites any last_modified the caller set, so every added item is newer than all
  // before it.
  item.fields.last_modified = ++clock;
  order.push_back(id);
  items[id] = std::move(item);
  return id;
}

HRESULT FakeJournalAccess::Fails() {
  // Cleared on every call, so LastFailure describes only the latest call.
  failure_ = {};
  // The armed failure stays in force for every later call until the test resets fail_with.
  if (!state_.fail_with) return S_OK;
  failure_.automation = state_.fail_as_automation;
  failure_.description = "The operation failed.";
  return *state_.fail_with;
}

FakeItem* FakeJournalAccess::Find(const std::string& folder_id, const std::string& entry_id) {
  // Any folder other than kFolderId holds nothing. The pointer returned into the map stays valid
  // until that entry is erased.
  if (folder_id != kFolderId) return nullptr;
  auto it = state_.items.find(entry_id);
  return it == state_.items.end() ? nullptr : &it->second;
}

HRESULT FakeJournalAccess::Attach(desktop::IReplNotify* notify) {
  // A missing PIM is reported through the notify interface's status text when one is given, and
  // attached_ stays false. MessageStoreOpen and JournalStoreId then report a closed store and an
  // empty id.
  if (!state_.pim_present) {
    if (notify != nullptr) notify->SetStatusText("Microsoft Outlook Not Available...");
    return E_NOINTERFACE;
  }
  attached_ = true;
  return S_OK;
}

HRESULT FakeJournalAccess::JournalFolderId(std::string* entry_id) {
  if (HRESULT hr = Fails()) return hr;
  *entry_id = kFolderId;
  return S_OK;
}

HRESULT FakeJournalAccess::CountItems(const std::string& folder_id, DWORD* count) {
  if (HRESULT hr = Fails()) return hr;
  if (folder_id != kFolderId) return kNotFound;
  *count = static_cast<DWORD>(state_.order.size());
  return S_OK;
}

HRESULT FakeJournalAccess::ItemAt(const std::string& folder_id, DWORD position, hostsync::ItemStamp* item) {
  if (HRESULT hr = Fails()) return hr;
  // Positions are 1-based. With two items, only 1 and 2 are valid; 0 and 3 give kNotFound.
  if (folder_id != kFolderId || position == 0 || position > state_.order.size()) return kNotFound;
  const std::string& id = state_.order[position - 1];
  *item = {id, state_.items[id].fields.last_modified};
  return S_OK;
}

HRESULT FakeJournalAccess::OpenItem(const std::string& folder_id, const std::string& entry_id,
                                    hostsync::ItemStamp* item) {
  if (HRESULT hr = Fails()) return hr;
  FakeItem* found = Find(folder_id, entry_id);
  if (found == nullptr) return kNotFound;
  *item = {entry_id, found->fields.last_modified};
  return S_OK;
}

HRESULT FakeJournalAccess::ReadItem(const std::string& folder_id, const std::string& entry_id,
                                    hostsync::JournalItemFields* fields) {
  if (HRESULT hr = Fails()) return hr;
  FakeItem* found = Find(folder_id, entry_id);
  if (found == nullptr) return kNotFound;
  *fields = found->fields;
  return S_OK;
}

HRESULT FakeJournalAccess::ReadFilterFacts(const std::string& folder_id, const std::string& entry_id,
                                           hostsync::FilterFacts* facts) {
  if (HRESULT hr = Fails()) return hr;
  FakeItem* found = Find(folder_id, entry_id);
  if (found == nullptr) return kNotFound;
  *facts = {found->fields.start, found->fields.categories, found->linked_contacts};
  return S_OK;
}

HRESULT FakeJournalAccess::WriteItem(const std::string& folder_id, const std::string& entry_id,
                                     const hostsync::JournalItemFields& fields, hostsync::ItemStamp* written) {
  if (HRESULT hr = Fails()) return hr;
  // The write is logged before the target is looked up, so even an update that then fails with
  // kNotFound appears in writes.
  state_.writes.push_back(fields);
  std::string id = entry_id;
  // An empty EntryID creates a new item. Add assigns its id and its stamp.
  if (id.empty()) {
    id = state_.Add(FakeItem{fields, {}});
  } else {
    FakeItem* found = Find(folder_id, entry_id);
    if (found == nullptr) return kNotFound;
    found->fields = fields;
    // The update replaces every field, including last_modified, so the stamp is set afresh after
    // the copy.
    found->fields.last_modified = ++state_.clock;
  }
  // A save changes the folder's contents, as the PIM reports it.
  if (state_.watching && state_.watcher) state_.watcher();
  *written = {id, state_.items[id].fields.last_modified};
  return S_OK;
}

HRESULT FakeJournalAccess::DeleteItem(const std::string& folder_id, const std::string& entry_id) {
  if (HRESULT hr = Fails()) return hr;
  if (Find(folder_id, entry_id) == nullptr) return kNotFound;
  state_.items.erase(entry_id);
  // Find has just succeeded, and order mirrors items, so the EntryID is present in order.
  state_.order.erase(std::find(state_.order.begin(), state_.order.end(), entry_id));
  state_.deleted.push_back(entry_id);
  return S_OK;
}

HRESULT FakeJournalAccess::WatchFolder(std::function<void()> modified, DWORD* connection) {
  if (HRESULT hr = Fails()) return hr;
  // Only one watcher is held. A second WatchFolder replaces the first.
  state_.watcher = std::move(modified);
  state_.watching = true;
  *connection = 7;
  return S_OK;
}

// The connection value is ignored: whatever is passed, the one watcher is dropped.
void FakeJournalAccess::Unwatch(DWORD) {
  state_.watcher = nullptr;
  state_.watching = false;
}

}  // namespace hostsync_test
