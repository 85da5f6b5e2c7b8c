/*
 * Implements journal access over the PIM by starting each operation with Begin, which clears the
 * previous failure so that LastFailure describes only the current call. CountItems caches the
 * folder's Items collection, and ItemAt reuses it while the folder id matches. Writes and deletes
 * tell every folder watch about the provider's own change, so that the watch does not report it
 * back. Watches are kept by connection number.
 */
#include "hostsync/pim_journal_access.h"

#include "hostsync/contact_lookup.h"
#include "hostsync/pim_members.h"

namespace hostsync {

PimContext PimJournalAccess::Begin() {
  calls_.ClearFailure();
  return PimContext{connection_, calls_, contacts_};
}

HRESULT PimJournalAccess::Attach(desktop::IReplNotify* notify) {
  // The context is not needed here; Begin is called only to clear the previous failure.
  Begin();
  const HRESULT hr = connection_.Attach(notify, calls_);
  // The PIM's own errors while attaching are shown here, with the code the
  // PIM raised; Attach itself only reports that there is no PIM to use.
  if (FAILED(hr) && calls_.failure().automation) ShowAccessFailure(calls_.code(), calls_.failure());
  return hr;
}

HRESULT PimJournalAccess::JournalFolderId(std::string* entry_id) {
  Begin();
  Variant folder;
  if (HRESULT hr = calls_.Call(connection_.name_space(), pim::dispid::kGetDefaultFolder,
                               {Variant(pim::kJournalFolder)}, &folder);
      FAILED(hr)) {
    return hr;
  }
  return calls_.GetAnsi(folder, pim::dispid::kEntryID, entry_id);
}

HRESULT PimJournalAccess::CountItems(const std::string& folder_id, DWORD* count) {
  PimContext pim = Begin();
  // The cached listing is dropped first, so a failed count makes ItemAt recount rather than reuse
  // another folder's items.
  listed_folder_.clear();
  listed_items_ = Variant();
  Variant folder;
  Variant items;
  LONG number = 0;
  if (HRESULT hr = hostsync::OpenFolder(pim, folder_id, &folder); FAILED(hr)) return hr;
  if (HRESULT hr = calls_.Get(folder, pim::dispid::kItems, &items); FAILED(hr)) return hr;
  if (HRESULT hr = calls_.GetNumber(items, pim::dispid::kCount, &number); FAILED(hr)) return hr;
  listed_folder_ = folder_id;
  listed_items_ = std::move(items);
  *count = number > 0 ? static_cast<DWORD>(number) : 0;
  return S_OK;
}

HRESULT PimJournalAccess::ItemAt(const std::string& folder_id, DWORD position, ItemStamp* item) {
  // Recounts only when there is no listing for this folder; a listing of another folder is
  // replaced.
  if (listed_folder_ != folder_id || listed_items_.Object() == nullptr) {
    DWORD count = 0;
    if (HRESULT hr = CountItems(folder_id, &count); FAILED(hr)) return hr;
  }
  PimContext pim = Begin();
  Variant found;
  // position is passed to Item unchanged, so its base is whatever the PIM's collection uses.
  if (HRESULT hr = calls_.Call(listed_items_, pim::dispid::kItem, {Variant(static_cast<LONG>(position))}, &found);
      FAILED(hr)) {
    return hr;
  }
  return StampOf(pim, found, item);
}

HRESULT PimJournalAccess::OpenItem(const std::string& folder_id, const std::string& entry_id, ItemStamp* item) {
  PimContext pim = Begin();
  Variant found;
  if (HRESULT hr = hostsync::OpenItem(pim, folder_id, entry_id, &found); FAILED(hr)) return hr;
  return StampOf(pim, found, item);
}

HRESULT PimJournalAccess::ReadItem(const std::string& folder_id, const std::string& entry_id,
                                   JournalItemFields* fields) {
  PimContext pim = Begin();
  Variant found;
  if (HRESULT hr = hostsync::OpenItem(pim, folder_id, entry_id, &found); FAILED(hr)) return hr;
  return ReadItemFields(pim, found, fields);
}

HRESULT PimJournalAccess::ReadFilterFacts(const std::string& folder_id, const std::string& entry_id,
                                          FilterFacts* facts) {
  PimContext pim = Begin();
  Variant found;
  if (HRESULT hr = hostsync::OpenItem(pim, folder_id, entry_id, &found); FAILED(hr)) return hr;
  return ReadItemFacts(pim, found, facts);
}

HRESULT PimJournalAccess::PrepareContacts() {
  Begin();
  return EnsureSortedContacts(calls_, connection_.name_space(), &contacts_);
}

HRESULT PimJournalAccess::WriteItem(const std::string& folder_id, const std::string& entry_id,
                                    const JournalItemFields& fields, ItemStamp* written) {
  PimContext pim = Begin();
  Variant item;
  // An empty entry id means a new item: item holds no object, and WriteItemFields creates one.
  if (!entry_id.empty()) {
    if (HRESULT hr = hostsync::OpenItem(pim, folder_id, entry_id, &item); FAILED(hr)) return hr;
  }
  const HRESULT hr = WriteItemFields(pim, std::move(item), fields, written);
  // Watches are told only after a successful write, with the EntryID and time of the last save.
  if (SUCCEEDED(hr)) NoteOwnSave(*written);
  return hr;
}

HRESULT PimJournalAccess::DeleteItem(const std::string& folder_id, const std::string& entry_id) {
  PimContext pim = Begin();
  Variant item;
  if (HRESULT hr = hostsync::OpenItem(pim, folder_id, entry_id, &item); FAILED(hr)) return hr;
  const HRESULT hr = calls_.Call(item, pim::dispid::kDelete, {});
  // The removal is reported under the id that was asked for, because the deleted item cannot be
  // read again.
  if (SUCCEEDED(hr)) NoteOwnRemoval(entry_id);
  return hr;
}

void PimJournalAccess::NoteOwnSave(const ItemStamp& saved) {
  for (auto& [number, watch] : watches_) watch->NoteOwnSave(saved.entry_id, saved.modified);
}

void PimJournalAccess::NoteOwnRemoval(const std::string& entry_id) {
  for (auto& [number, watch] : watches_) watch->NoteOwnRemoval(entry_id);
}

HRESULT PimJournalAccess::WatchFolder(std::function<void()> modified, DWORD* connection) {
  Begin();
  auto watch = std::make_unique<FolderWatch>(std::move(modified));
  // A watch that fails to start is discarded, and its failure is recorded as non-automation; with
  // no open store, Start receives null.
  if (HRESULT hr = watch->Start(connection_.message_store()); FAILED(hr)) return calls_.NonAutomationFailure(hr);
  *connection = ++last_watch_;
  watches_[*connection] = std::move(watch);
  return S_OK;
}

// Erasing destroys the watch; an unknown number is ignored.
void PimJournalAccess::Unwatch(DWORD connection) { watches_.erase(connection); }

}  // namespace hostsync
