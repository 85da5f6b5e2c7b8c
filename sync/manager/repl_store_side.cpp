/*
 * Wraps a provider's IReplStore for the synchronizer. OpenFolder must run first: it gets the
 * folder handle and the object handler that all reads, writes and deletions go through. Items are
 * named by indexes into items_, filled by enumeration, by loading stored bytes and by writes that
 * make items. Every kept handle is freed when the side is destroyed. Each transfer builds a
 * REPLSETUP from the same folder, notify and object type, then runs Setup, a GetPacket or
 * SetPacket loop, and Reset.
 */
#include "sync/manager/repl_store_side.h"

#include <cstring>

#include "platform/sync/repl_results.h"

namespace sync_manager {
namespace {

// A provider that never ends a packet would hold the run forever; no entry
// comes near this size, or this many pieces (empty pieces count too).
constexpr size_t kMaxPacketBytes = 64u << 20;
constexpr size_t kMaxPieces = 1u << 16;

// Trailing CR and LF are removed so a description fits a one-line note: "Title\r\n" becomes
// "Title".
std::string WithoutLineEnd(const char* text) {
  std::string s(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

ReplStoreSide::ReplStoreSide(desktop::IReplStore* store, desktop::IReplNotify* notify, std::string object_type)
    : notify_(notify), object_type_(std::move(object_type)) {
  // The reference taken here is the one store_ holds, so the caller keeps its own.
  store->AddRef();
  store_.Attach(store);
}

ReplStoreSide::~ReplStoreSide() {
  for (desktop::HREPLITEM item : items_)
    if (item != nullptr) store_->FreeObject(item);
  // Release comes before the folder is freed, so the RSC_RELEASE report still carries a live
  // folder handle.
  Release();
  if (folder_ != nullptr) store_->FreeObject(folder_);
}

void ReplStoreSide::Release() {
  // A second call, such as the destructor's after an explicit Release, reports nothing.
  if (released_) return;
  released_ = true;
  store_->ReportStatus(folder_, nullptr, desktop::RSC_RELEASE, 0);
}

HRESULT ReplStoreSide::OpenFolder(const Bytes& folder_bytes) {
  // Stored bytes are decoded only on the first call. With empty bytes, GetFolderInfo receives a
  // null folder.
  if (folder_ == nullptr && !folder_bytes.empty()) {
    // BytesToObject takes a writable buffer, so it gets a copy.
    Bytes copy = folder_bytes;
    folder_ = store_->BytesToObject(copy.data(), static_cast<UINT>(copy.size()));
  }
  IUnknown* handler = nullptr;
  const HRESULT hr = store_->GetFolderInfo(object_type_.c_str(), &folder_, &handler);
  if (FAILED(hr)) return hr;
  if (folder_ == nullptr || handler == nullptr) return E_UNEXPECTED;
  // The store hands its object handler out through an IUnknown pointer
  // without a reference; the handler answers no interface query.
  handler_ = static_cast<desktop::IReplObjHandler*>(handler);
  return S_OK;
}

Bytes ReplStoreSide::ObjectBytes(desktop::HREPLOBJ object) {
  // The first call with a null buffer gives the size and the second fills the buffer; a size of
  // zero gives empty bytes.
  const UINT size = store_->ObjectToBytes(object, nullptr);
  Bytes bytes(size);
  if (size != 0) store_->ObjectToBytes(object, bytes.data());
  return bytes;
}

HRESULT ReplStoreSide::FolderBytes(Bytes* bytes) {
  if (folder_ == nullptr) return E_UNEXPECTED;
  *bytes = ObjectBytes(folder_);
  return S_OK;
}

DesktopItem ReplStoreSide::Keep(desktop::HREPLITEM handle) {
  // A null handle gets no slot, so index 0 (kNoItem) never names a real handle.
  if (handle == nullptr) return kNoItem;
  items_.push_back(handle);
  return static_cast<DesktopItem>(items_.size() - 1);
}

desktop::HREPLITEM ReplStoreSide::Handle(DesktopItem item) const {
  // Any index past the end gives null, which the methods below treat as a missing item.
  return item < items_.size() ? items_[item] : nullptr;
}

HRESULT ReplStoreSide::ListItems(std::vector<DesktopItem>* items) {
  items->clear();
  if (folder_ == nullptr) return E_UNEXPECTED;
  desktop::HREPLITEM handle = nullptr;
  BOOL exists = FALSE;
  HRESULT hr = store_->FindFirstItem(folder_, &handle, &exists);
  while (SUCCEEDED(hr) && exists) {
    items->push_back(Keep(handle));
    handle = nullptr;
    hr = store_->FindNextItem(folder_, &handle, &exists);
  }
  // The search is closed on every path. After a failure mid-list, the items already found stay in
  // *items and in items_.
  store_->FindItemClose(folder_);
  return SUCCEEDED(hr) ? S_OK : hr;
}

DesktopItem ReplStoreSide::LoadItem(const Bytes& bytes) {
  if (bytes.empty()) return kNoItem;
  Bytes copy = bytes;
  return Keep(store_->BytesToObject(copy.data(), static_cast<UINT>(copy.size())));
}

Bytes ReplStoreSide::ItemBytes(DesktopItem item) {
  desktop::HREPLITEM handle = Handle(item);
  return handle != nullptr ? ObjectBytes(handle) : Bytes{};
}

int ReplStoreSide::CompareItems(DesktopItem a, DesktopItem b) { return store_->CompareItem(Handle(a), Handle(b)); }

bool ReplStoreSide::ItemChanged(DesktopItem stored, DesktopItem current) {
  return store_->IsItemChanged(folder_, Handle(stored), Handle(current)) != FALSE;
}

bool ReplStoreSide::ItemReplicated(DesktopItem item) {
  return store_->IsItemReplicated(folder_, Handle(item)) != FALSE;
}

bool ReplStoreSide::ItemExists(DesktopItem item) {
  // Only S_OK counts as existing; any other success code does not.
  return store_->IsValidObject(folder_, Handle(item), 0) == S_OK;
}

void ReplStoreSide::RefreshItem(DesktopItem item) { store_->UpdateItem(folder_, Handle(item), nullptr); }

desktop::REPLSETUP ReplStoreSide::SetupFor(BOOL read, DWORD oid, desktop::HREPLITEM item) {
  desktop::REPLSETUP setup;
  setup.fRead = read;
  std::strncpy(setup.szObjType, object_type_.c_str(), sizeof setup.szObjType - 1);
  setup.pNotify = notify_;
  setup.oid = oid;
  setup.pStore = store_.get();
  setup.hFolder = folder_;
  setup.hItem = item;
  return setup;
}

HRESULT ReplStoreSide::ReadItem(DesktopItem item, DWORD oid, sync_engine::PacketPieces* pieces) {
  pieces->clear();
  if (handler_ == nullptr || Handle(item) == nullptr) return E_UNEXPECTED;
  desktop::REPLSETUP setup = SetupFor(TRUE, oid, Handle(item));
  HRESULT hr = handler_->Setup(&setup);
  size_t total = 0;
  while (SUCCEEDED(hr)) {
    LPBYTE data = nullptr;
    DWORD size = 0;
    hr = handler_->GetPacket(&data, &size, kDesktopPieceSize);
    if (FAILED(hr)) break;
    // A null buffer that claims bytes ends the read with E_POINTER.
    if (data == nullptr && size != 0) {
      hr = E_POINTER;
      break;
    }
    total += size;
    // With full 4096-byte pieces, the byte limit is reached at 16384 pieces, well before the piece
    // limit of 65536.
    if (total > kMaxPacketBytes || pieces->size() >= kMaxPieces) {
      hr = RERR_BAD_OBJECT;
      break;
    }
    pieces->emplace_back(data, data + size);
    // The last piece is kept before the loop stops; any other success code asks for another piece.
    if (hr == RWRN_LAST_PACKET) break;
  }
  // Reset runs once Setup has been called, even when Setup itself failed.
  handler_->Reset(&setup);
  if (FAILED(hr)) {
    // A partial read never reaches the caller.
    pieces->clear();
    return hr;
  }
  return S_OK;
}

HRESULT ReplStoreSide::WriteItem(DesktopItem item, DWORD oid, const sync_engine::PacketPieces& pieces,
                                 DesktopItem* written) {
  *written = kNoItem;
  // kNoItem asks the handler to make a new item. A nonzero index with no handle behind it is
  // refused.
  if (handler_ == nullptr || (item != kNoItem && Handle(item) == nullptr)) return E_UNEXPECTED;
  desktop::REPLSETUP setup = SetupFor(FALSE, oid, Handle(item));
  HRESULT hr = handler_->Setup(&setup);
  for (size_t i = 0; SUCCEEDED(hr) && i < pieces.size(); ++i) {
    Bytes piece = pieces[i];  // the handler takes a writable buffer
    hr = handler_->SetPacket(piece.empty() ? nullptr : piece.data(), static_cast<DWORD>(piece.size()));
  }
  if (SUCCEEDED(hr)) {
    if (item != kNoItem) {
      *written = item;
    } else if (setup.hItem != nullptr) {
      *written = Keep(setup.hItem);
    } else {
      hr = E_FAIL;  // the packet ended without an item being made
    }
  }
  handler_->Reset(&setup);
  return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT ReplStoreSide::DeleteItem(DesktopItem item) {
  if (handler_ == nullptr || Handle(item) == nullptr) return E_UNEXPECTED;
  desktop::REPLSETUP setup = SetupFor(FALSE, 0, Handle(item));
  return handler_->DeleteObj(&setup);
}

HRESULT ReplStoreSide::DescribeConflict(DesktopItem local, DesktopItem remote, std::string* local_text,
                                        std::string* remote_text) {
  desktop::CONFINFO info;
  info.hFolder = folder_;
  info.hLocalItem = Handle(local);
  info.hRemoteItem = Handle(remote);
  std::strncpy(info.szLocalName, object_type_.c_str(), sizeof info.szLocalName - 1);
  std::strncpy(info.szRemoteName, object_type_.c_str(), sizeof info.szRemoteName - 1);
  const HRESULT hr = store_->GetConflictInfo(&info);
  // Terminators are forced after the call, so a description that fills its field is still read as
  // a string.
  info.szLocalDesc[sizeof info.szLocalDesc - 1] = 0;
  info.szRemoteDesc[sizeof info.szRemoteDesc - 1] = 0;
  *local_text = WithoutLineEnd(info.szLocalDesc);
  *remote_text = WithoutLineEnd(info.szRemoteDesc);
  // The store's code is returned unchanged: the synchronizer takes RERR_IGNORE to mean the two
  // items are equal.
  return hr;
}

HRESULT ReplStoreSide::ShowOptions(HWND parent) {
  if (folder_ == nullptr) return E_UNEXPECTED;
  return store_->ActivateDialog(0, parent, folder_, nullptr);
}

}  // namespace sync_manager
