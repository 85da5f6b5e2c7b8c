/*
 * Implements the store that the sync manager drives: aggregation through InnerUnknown, a single
 * folder handle over the PIM's journal folder, item enumeration by a 1-based cursor kept in the
 * FolderHandle, change and filter checks, and conversion of handles to bytes and back. Every PIM
 * call goes through access_, and failures pass through ReportFailure, which shows only failures
 * that came from automation. Initialize attaches access_ and sets the flag that PimUsable tests.
 * The object handler is made in the constructor, handed out by GetFolderInfo and destroyed before
 * the module's live count drops.
 */
#include "hostsync/journal_store.h"

#include <cstdio>
#include <cstring>

#include "hostsync/handle_bytes.h"
#include "hostsync/item_filter.h"
#include "hostsync/journal_object_handler.h"
#include "hostsync/module_state.h"
#include "hostsync/options/options_resources.h"
#include "hostsync/options/pim_options_source.h"
#include "hostsync/options/sync_options_dialog.h"
#include "hostsync/provider_identity.h"
#include "platform/base/filetime.h"

namespace hostsync {
namespace {

// Copies at most N-1 characters and always writes the terminator, so a long text is cut to fit the
// fixed array.
template <size_t N>
void CopyText(char (&to)[N], const char* text) {
  std::strncpy(to, text, N - 1);
  to[N - 1] = 0;
}

// Folds a memcmp or strcmp result to -1, 0 or 1.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Gives the current local wall-clock time as FILETIME ticks, which is the time IsReplicatedBy
// filters against.
ULONGLONG LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME ft{};
  SystemTimeToFileTime(&now, &ft);
  return FileTimeToTicks(ft);
}

}  // namespace

// refs_ starts at 1, the creator's reference on the inner IUnknown; the handler keeps a reference
// back to this store.
JournalStore::JournalStore(IUnknown* outer, std::unique_ptr<JournalAccess> access)
    : outer_(outer), access_(std::move(access)), handler_(std::make_unique<JournalObjectHandler>(*this)) {
  StoreCreated();
}

// The handler goes first because it refers to this store; only then is the module's live count
// lowered.
JournalStore::~JournalStore() {
  handler_.reset();
  StoreDestroyed();
}

// Every interface handed out is AddRef'ed through its own IUnknown; for IReplStore that goes to
// the outer object when the store is aggregated.
HRESULT JournalStore::InnerUnknown::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
  } else if (iid == desktop::IID_IReplStore) {
    *object = static_cast<desktop::IReplStore*>(&store_);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

ULONG JournalStore::InnerUnknown::AddRef() { return ++store_.refs_; }

// The last Release deletes the whole store, which owns this object; the count is taken into a
// local first, so nothing of the store is read after the delete.
ULONG JournalStore::InnerUnknown::Release() {
  const ULONG left = --store_.refs_;
  if (left == 0) delete &store_;
  return left;
}

// When the store is aggregated, every IUnknown call made on its IReplStore goes to the outer
// object; otherwise it goes to the inner one.
HRESULT JournalStore::QueryInterface(REFIID iid, void** object) {
  if (outer_ != nullptr) return outer_->QueryInterface(iid, object);
  return inner_.QueryInterface(iid, object);
}

ULONG JournalStore::AddRef() { return outer_ != nullptr ? outer_->AddRef() : inner_.AddRef(); }

ULONG JournalStore::Release() { return outer_ != nullptr ? outer_->Release() : inner_.Release(); }

void JournalStore::ReportFailure(HRESULT code) const {
  if (access_->LastFailure().automation) ShowAccessFailure(code, access_->LastFailure());
}

// When a notify is given but no device can be queried, the method returns S_OK without attaching
// to the PIM.
HRESULT JournalStore::Initialize(desktop::IReplNotify* notify, UINT flags) {
  notify_ = notify;
  flags_ = flags;
  if (notify_ != nullptr) {
    void* device = nullptr;
    // ISF_SELECTED_DEVICE asks for the selected device; without it, the connected device is asked
    // for.
    const UINT code = (flags & desktop::ISF_SELECTED_DEVICE) != 0 ? desktop::QDC_SEL_DEVICE : desktop::QDC_CON_DEVICE;
    if (FAILED(notify_->QueryDevice(code, &device))) return S_OK;
  }
  const HRESULT hr = access_->Attach(notify_);
  // The open-message-store bit is the one PimUsable tests. The result of Attach is returned only
  // after the flag and the store id are taken, even when Attach failed.
  if (access_->MessageStoreOpen()) flags_ |= kMessageStoreOpenFlag;
  journal_store_id_ = access_->JournalStoreId();
  return hr;
}

HRESULT JournalStore::GetStoreInfo(desktop::STOREINFO* info) {
  if (info == nullptr) return E_INVALIDARG;
  info->uFlags = desktop::SCF_SINGLE_THREAD;
  CopyText(info->szProgId, kProgId);
  CopyText(info->szStoreDesc, kStoreDescription);
  // Without a usable PIM, only the flags, the ProgID and the description are filled, and the store
  // id is left out.
  if (!PimUsable()) return S_OK;
  info->uTimerRes = kTimerResolutionMs;
  // The id is passed with its terminating zero, so a 10-character id needs a cbMaxStoreId of at
  // least 11. cbStoreId is set before the checks, so a caller whose buffer is too small still
  // learns the size it needs.
  info->cbStoreId = static_cast<UINT>(journal_store_id_.size() + 1);
  if (info->cbMaxStoreId < info->cbStoreId) return E_OUTOFMEMORY;
  if (info->lpbStoreId == nullptr) return E_POINTER;
  std::memcpy(info->lpbStoreId, journal_store_id_.c_str(), info->cbStoreId);
  return S_OK;
}

HRESULT JournalStore::ReportStatus(desktop::HREPLFLD folder, desktop::HREPLITEM, UINT status, UINT param) {
  // RSC_RELEASE drops the notify reference. A remote sync with a nonzero param marks the folder
  // changed, so the next IsFolderChanged reports it.
  if (status == desktop::RSC_RELEASE) {
    if (notify_ != nullptr) notify_->Release();
    notify_ = nullptr;
  } else if (status == desktop::RSC_REMOTE_SYNC && param != 0) {
    if (FolderHandle* f = FolderHandle::From(folder)) f->changed = true;
  }
  return S_OK;
}

int JournalStore::CompareStoreIDs(LPBYTE id1, UINT size1, LPBYTE id2, UINT size2) {
  if (id1 == nullptr || id2 == nullptr) return E_INVALIDARG;
  // A shorter id sorts first; ids of equal length are compared byte by byte.
  if (size1 != size2) return size1 < size2 ? -1 : 1;
  return Sign(std::memcmp(id1, id2, size1));
}

int JournalStore::CompareItem(desktop::HREPLITEM item1, desktop::HREPLITEM item2) {
  const ItemHandle* a = ItemHandle::From(item1);
  const ItemHandle* b = ItemHandle::From(item2);
  // Handles that are not item handles sort before item handles and equal each other.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  return Sign(std::strcmp(a->entry_id.c_str(), b->entry_id.c_str()));
}

// With an item handle to compare against, only the two stored stamps are compared. Otherwise the
// item is opened in the PIM and its current stamp is compared with the handle's; a failed open
// counts as unchanged.
BOOL JournalStore::IsItemChanged(desktop::HREPLFLD folder, desktop::HREPLITEM item, desktop::HREPLITEM compare) {
  const ItemHandle* handle = ItemHandle::From(item);
  if (handle == nullptr) return FALSE;
  if (const ItemHandle* other = ItemHandle::From(compare)) return handle->modified != other->modified;
  const FolderHandle* f = FolderHandle::From(folder);
  ItemStamp now;
  const HRESULT hr = access_->OpenItem(f != nullptr ? f->entry_id : std::string(), handle->entry_id, &now);
  if (FAILED(hr)) {
    ReportFailure(hr);
    return FALSE;
  }
  return now.modified != handle->modified;
}

BOOL JournalStore::IsItemReplicated(desktop::HREPLFLD folder, desktop::HREPLITEM item) {
  const ItemHandle* handle = ItemHandle::From(item);
  // Anything that is not an item handle counts as replicated.
  if (handle == nullptr) return TRUE;
  const FolderHandle* f = FolderHandle::From(folder);
  const std::string folder_id = f != nullptr ? f->entry_id : std::string();
  ItemStamp stamp;
  HRESULT hr = access_->OpenItem(folder_id, handle->entry_id, &stamp);
  if (FAILED(hr)) {
    // An item that cannot be opened is left to the manager to sort out.
    ReportFailure(hr);
    return TRUE;
  }
  FilterFacts facts;
  hr = access_->ReadFilterFacts(folder_id, handle->entry_id, &facts);
  if (FAILED(hr)) {
    // Contacts that cannot be read select nothing; the other modes let the
    // item through rather than drop it on a read failure.
    ReportFailure(hr);
    return options_.mode == kSyncByContacts ? FALSE : TRUE;
  }
  // The decision rests on the current options, the item's filter facts and the local time now.
  return IsReplicatedBy(options_, facts, LocalNow()) ? TRUE : FALSE;
}

// Takes the modified stamp from source when source is an item handle, else refreshes it from the
// PIM; after a failed open the stamp stays as it was.
void JournalStore::UpdateItem(desktop::HREPLFLD folder, desktop::HREPLITEM destination, desktop::HREPLITEM source) {
  ItemHandle* to = ItemHandle::From(destination);
  if (to == nullptr) return;
  if (const ItemHandle* from = ItemHandle::From(source)) {
    to->modified = from->modified;
    return;
  }
  const FolderHandle* f = FolderHandle::From(folder);
  ItemStamp now;
  const HRESULT hr = access_->OpenItem(f != nullptr ? f->entry_id : std::string(), to->entry_id, &now);
  if (FAILED(hr)) {
    ReportFailure(hr);
    return;
  }
  to->modified = now.modified;
}

// The object type name is not used. A null *folder gets a new handle; an existing one is reused.
// Either way the folder is marked changed, so the first IsFolderChanged answers TRUE. The handler
// is handed out without AddRef, and the store keeps owning it.
HRESULT JournalStore::GetFolderInfo(LPCSTR, desktop::HREPLFLD* folder, IUnknown** handler) {
  if (folder == nullptr) return E_POINTER;
  if (*folder == nullptr) *folder = (new FolderHandle(*this))->AsObject();
  if (handler != nullptr) *handler = handler_.get();
  if (FolderHandle* f = FolderHandle::From(*folder)) f->changed = true;
  return S_OK;
}

// Reading the flag clears it, so a second call with no change in between answers FALSE.
HRESULT JournalStore::IsFolderChanged(desktop::HREPLFLD folder, BOOL* changed) {
  FolderHandle* f = FolderHandle::From(folder);
  if (f == nullptr) return E_HANDLE;
  if (changed != nullptr) *changed = f->changed ? TRUE : FALSE;
  f->changed = false;
  return S_OK;
}

// A failed read also ends the enumeration by clearing has_items, while an empty entry id gives
// null without ending it.
ItemHandle* JournalStore::ReadAtCursor(FolderHandle& folder) {
  ItemStamp stamp;
  const HRESULT hr = access_->ItemAt(folder.entry_id, folder.cursor, &stamp);
  if (FAILED(hr)) {
    ReportFailure(hr);
    folder.has_items = false;
    return nullptr;
  }
  if (stamp.entry_id.empty()) return nullptr;
  return new ItemHandle(std::move(stamp.entry_id), stamp.modified);
}

// The cursor is 1-based. It is 0 while no enumeration runs, and a counted folder starts at 1, so
// with a count of 3 the items are read at 1, 2 and 3. A folder without the PIM, or whose count
// fails, reports no items with S_OK.
HRESULT JournalStore::FindFirstItem(desktop::HREPLFLD folder, desktop::HREPLITEM* item, BOOL* exists) {
  if (item != nullptr) *item = nullptr;
  if (exists != nullptr) *exists = FALSE;
  FolderHandle* f = FolderHandle::From(folder);
  if (f == nullptr) return E_HANDLE;
  f->has_items = false;
  f->cursor = 0;
  DWORD count = 0;
  if (!f->with_pim() || FAILED(access_->CountItems(f->entry_id, &count))) return S_OK;
  f->item_count = count;
  f->has_items = true;
  f->cursor = 1;
  if (count == 0) return S_OK;
  ItemHandle* handle = ReadAtCursor(*f);
  // The new handle goes to the caller only when both out pointers are given; otherwise it is
  // deleted here.
  if (handle != nullptr && item != nullptr && exists != nullptr) {
    *item = handle->AsObject();
    *exists = TRUE;
  } else {
    delete handle;
  }
  return S_OK;
}

HRESULT JournalStore::FindNextItem(desktop::HREPLFLD folder, desktop::HREPLITEM* item, BOOL* exists) {
  if (item != nullptr) *item = nullptr;
  if (exists != nullptr) *exists = FALSE;
  FolderHandle* f = FolderHandle::From(folder);
  if (f == nullptr) return E_HANDLE;
  // Stops once the cursor reaches item_count: with 3 items, the call after item 3 has been read
  // gives no item.
  if (!f->has_items || f->cursor >= f->item_count) return S_OK;
  ++f->cursor;
  ItemHandle* handle = ReadAtCursor(*f);
  if (handle != nullptr && item != nullptr && exists != nullptr) {
    *item = handle->AsObject();
    *exists = TRUE;
  } else {
    delete handle;
  }
  return S_OK;
}

HRESULT JournalStore::FindItemClose(desktop::HREPLFLD folder) {
  FolderHandle* f = FolderHandle::From(folder);
  if (f == nullptr) return S_OK;
  DWORD count = 0;
  // Recounts so that item_count matches the folder after the run, then ends the enumeration and
  // clears the changed flag.
  if (f->with_pim() && SUCCEEDED(access_->CountItems(f->entry_id, &count))) f->item_count = count;
  f->has_items = false;
  f->changed = false;
  return S_OK;
}

// An item handle stores its id and stamp, a folder handle the current sync options, and any other
// handle only its kind. With a null buffer nothing is copied and only the size is returned.
UINT JournalStore::ObjectToBytes(desktop::HREPLOBJ object, LPBYTE buffer) {
  ReplHandle* handle = ReplHandle::From(object);
  if (handle == nullptr) return 0;
  std::vector<BYTE> bytes;
  if (const ItemHandle* item = ItemHandle::From(object)) {
    bytes = ItemHandleBytes(item->entry_id, item->modified);
  } else if (handle->kind() == HandleKind::kFolder) {
    bytes = FolderHandleBytes(options_);
  } else {
    bytes = OtherHandleBytes(static_cast<DWORD>(handle->kind()));
  }
  if (buffer != nullptr && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<UINT>(bytes.size());
}

desktop::HREPLOBJ JournalStore::BytesToObject(LPBYTE bytes, UINT size) {
  std::optional<StoredHandle> stored = ReadHandleBytes(bytes, size);
  if (!stored) return nullptr;
  // Stored item bytes give a new item handle; bytes of any other kind give a folder handle.
  if (stored->kind == static_cast<DWORD>(HandleKind::kItem)) {
    return (new ItemHandle(std::move(stored->entry_id), stored->modified))->AsObject();
  }
  // The stored options replace the current ones as a whole, so that loading
  // the same bytes twice gives the same selection.
  if (stored->options) options_ = std::move(*stored->options);
  return (new FolderHandle(*this))->AsObject();
}

// Only item and folder handles are deleted; any other object is left alone.
void JournalStore::FreeObject(desktop::HREPLOBJ object) {
  if (ItemHandle* item = ItemHandle::From(object)) {
    delete item;
  } else if (FolderHandle* folder = FolderHandle::From(object)) {
    delete folder;
  }
}

BOOL JournalStore::CopyObject(desktop::HREPLOBJ source, desktop::HREPLOBJ destination) {
  ReplHandle* from = ReplHandle::From(source);
  ReplHandle* to = ReplHandle::From(destination);
  // Only handles of the same kind are copied. For items the entry id and stamp are copied; other
  // kinds copy nothing and still answer TRUE.
  if (from == nullptr || to == nullptr || from->kind() != to->kind()) return FALSE;
  if (ItemHandle* item = ItemHandle::From(destination)) {
    const ItemHandle* source_item = ItemHandle::From(source);
    item->entry_id = source_item->entry_id;
    item->modified = source_item->modified;
  }
  return TRUE;
}

// A null item checks only the folder. An item counts as valid only when the PIM opens it and gives
// back a non-empty id; every other outcome reads as deleted.
HRESULT JournalStore::IsValidObject(desktop::HREPLFLD folder, desktop::HREPLITEM item, UINT) {
  if (folder == nullptr) return RERR_NO_FOLDER;
  const FolderHandle* f = FolderHandle::From(folder);
  if (f == nullptr) return E_HANDLE;
  if (item == nullptr) return S_OK;
  const ItemHandle* handle = ItemHandle::From(item);
  if (handle == nullptr) return E_HANDLE;
  ItemStamp now;
  const HRESULT hr = access_->OpenItem(f->entry_id, handle->entry_id, &now);
  if (FAILED(hr)) ReportFailure(hr);
  return SUCCEEDED(hr) && !now.entry_id.empty() ? S_OK : RERR_OBJECT_DELETED;
}

// The owner window comes from notify, when there is one. The dialog's result is kept in
// dialog_result_ as well as returned.
HRESULT JournalStore::ActivateDialog(UINT, HWND, desktop::HREPLFLD, IUnknown*) {
  HWND owner = 0;
  if (notify_ != nullptr) notify_->GetWindow(0, &owner);
  const std::unique_ptr<OptionsPim> pim = OpenOptionsPim();
  dialog_result_ = SyncOptionsDialog::Run(owner, options_, *pim);
  return dialog_result_;
}

HRESULT JournalStore::GetObjTypeUIData(desktop::HREPLFLD, desktop::OBJUIDATA* data) {
  // cbStruct must equal the expected size exactly, or nothing is filled.
  if (data == nullptr || data->cbStruct != desktop::kObjUiDataSize) return E_INVALIDARG;
  data->hIconLarge = LoadProviderIcon(32);
  data->hIconSmall = LoadProviderIcon(16);
  CopyText(data->szName, "Orvan Journal");
  CopyText(data->szSyncText, "Microsoft Outlook Journal");
  CopyText(data->szTypeText, "Database");
  CopyText(data->szPlTypeText, "Databases");
  return S_OK;
}

// Both items are read from the same folder; a read failure is shown and answered with
// E_NOINTERFACE.
HRESULT JournalStore::GetConflictInfo(desktop::CONFINFO* info) {
  if (info == nullptr || info->cbStruct != desktop::kConfInfoSize) return E_INVALIDARG;
  const FolderHandle* f = FolderHandle::From(info->hFolder);
  const ItemHandle* local = ItemHandle::From(info->hLocalItem);
  const ItemHandle* remote = ItemHandle::From(info->hRemoteItem);
  if (local == nullptr || remote == nullptr) return E_INVALIDARG;
  const std::string folder_id = f != nullptr ? f->entry_id : std::string();
  JournalItemFields mine;
  JournalItemFields theirs;
  HRESULT hr = access_->ReadItem(folder_id, local->entry_id, &mine);
  if (SUCCEEDED(hr)) hr = access_->ReadItem(folder_id, remote->entry_id, &theirs);
  if (FAILED(hr)) {
    ReportFailure(hr);
    return E_NOINTERFACE;
  }
  // Items that agree in subject, body, type and categories are answered with RERR_IGNORE, whatever
  // their other fields hold.
  if (mine.subject == theirs.subject && mine.body == theirs.body && mine.type == theirs.type &&
      mine.categories == theirs.categories) {
    return RERR_IGNORE;
  }
  // snprintf cuts a long subject to fit the buffer and always terminates it.
  std::snprintf(info->szLocalDesc, sizeof info->szLocalDesc, "Subj: %s\r\n", mine.subject.c_str());
  std::snprintf(info->szRemoteDesc, sizeof info->szRemoteDesc, "Subj: %s\r\n", theirs.subject.c_str());
  return S_OK;
}

// Duplicates are never removed by this store.
HRESULT JournalStore::RemoveDuplicates(LPCSTR, UINT) { return E_NOTIMPL; }

}  // namespace hostsync
