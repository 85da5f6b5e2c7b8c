/*
 * Watches the store's Journal folder for changes made by others. Start goes from the IPM subtree
 * root to its child named "Journal", opens that folder's contents table with entry id and
 * modification time columns, and stores a snapshot in known_. It then advises a Sink that forwards
 * table-modified events to OnTableModified. OnTableModified reads the rows again and calls
 * modified_ only when they differ from the snapshot. NoteOwnSave and NoteOwnRemoval update the
 * snapshot, so rows this code has already recorded compare equal on the next read and raise no
 * call.
 */
#include "hostsync/folder_watch.h"

#include <atomic>
#include <vector>

#include "hostsync/mapi_rows.h"
#include "platform/base/filetime.h"
#include "platform/outlook/mapi/mapi_util.h"

namespace hostsync {
namespace {

constexpr char kJournalFolderName[] = "Journal";
constexpr ULONG kOpenFlags = MAPI_MODIFY | MAPI_BEST_ACCESS;

// Opens a folder of the store by the bytes of its entry id.
template <class Opener>
HRESULT OpenFolder(Opener* opener, const SBinary& id, ComPtr<IMAPIFolder>* folder) {
  ULONG type = 0;
  ComPtr<IUnknown> object;
  if (HRESULT hr = opener->OpenEntry(id.cb, reinterpret_cast<LPENTRYID>(id.lpb), &IID_IMAPIFolder, kOpenFlags, &type,
                                     object.Out());
      FAILED(hr)) {
    return hr;
  }
  // OpenEntry can succeed for an id that names something other than a folder, so the type is
  // checked before the cast.
  if (type != MAPI_FOLDER) return MAPI_E_INVALID_ENTRYID;
  // Attach takes over the reference that Detach releases, without adding another.
  folder->Attach(static_cast<IMAPIFolder*>(object.Detach()));
  return S_OK;
}

// The entry id of the root's child folder named "Journal".
HRESULT JournalFolderId(IMAPIFolder* root, std::vector<BYTE>* id) {
  ComPtr<IMAPITable> hierarchy;
  if (HRESULT hr = root->GetHierarchyTable(0, hierarchy.Out()); FAILED(hr)) return hr;
  SPropValue name{};
  name.ulPropTag = PR_DISPLAY_NAME;
  std::string text = kJournalFolderName;
  // lpszA points into text, which must stay alive until QueryRows has run.
  name.Value.lpszA = text.data();
  SRestriction restriction{};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty = SPropertyRestriction{RELOP_EQ, PR_DISPLAY_NAME, &name};
  SizedSPropTagArray(1, columns) = {1, {PR_ENTRYID}};
  if (HRESULT hr = hierarchy->Restrict(&restriction, 0); FAILED(hr)) return hr;
  if (HRESULT hr = hierarchy->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0); FAILED(hr)) return hr;
  RowSet found;
  // TBL_NOADVANCE reads only the first matching row and leaves the table's position unchanged.
  const HRESULT hr = hierarchy->QueryRows(1, TBL_NOADVANCE, &found.rows);
  // The restriction is cleared whether or not the query succeeded.
  hierarchy->Restrict(nullptr, 0);
  if (FAILED(hr)) return hr;
  // A row without an entry id in its first column counts as not found.
  if (found.rows == nullptr || found.rows->cRows == 0 || found.rows->aRow[0].cValues < 1 ||
      found.rows->aRow[0].lpProps[0].ulPropTag != PR_ENTRYID) {
    return MAPI_E_NOT_FOUND;
  }
  const SBinary& bin = found.rows->aRow[0].lpProps[0].Value.bin;
  id->assign(bin.lpb, bin.lpb + bin.cb);
  return S_OK;
}

}  // namespace

// Forwards table-modified events to its watch until the watch lets go.
class FolderWatch::Sink final : public IMAPIAdviseSink {
 public:
  explicit Sink(FolderWatch* watch) : watch_(watch) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMAPIAdviseSink) {
      *object = static_cast<IMAPIAdviseSink*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  ULONG OnNotify(ULONG count, LPNOTIFICATION notifications) override {
    for (ULONG i = 0; i < count && watch_ != nullptr; ++i) {
      if ((notifications[i].ulEventType & fnevTableModified) != 0) watch_->OnTableModified();
    }
    return 0;
  }
  void Detach() { watch_ = nullptr; }

 private:
  ~Sink() = default;
  std::atomic<ULONG> refs_{1};
  FolderWatch* watch_;
};

FolderWatch::~FolderWatch() {
  // The table may keep the sink alive after the watch is gone; detaching first stops it from
  // calling into a destroyed watch.
  if (sink_ != nullptr) sink_->Detach();
  if (table_ && connection_ != 0) table_->Unadvise(connection_);
}

HRESULT FolderWatch::Start(IMsgStore* store) {
  if (store == nullptr) return MAPI_E_NOT_INITIALIZED;
  LPSPropValue subtree = nullptr;
  if (HRESULT hr = HrGetOneProp(store, PR_IPM_SUBTREE_ENTRYID, &subtree); FAILED(hr)) return hr;
  ComPtr<IMAPIFolder> root;
  HRESULT hr = OpenFolder(store, subtree->Value.bin, &root);
  // The subtree buffer is freed before hr is checked, so it is freed on both paths.
  MAPIFreeBuffer(subtree);
  if (FAILED(hr)) return hr;
  std::vector<BYTE> journal_id;
  if (FAILED(hr = JournalFolderId(root.get(), &journal_id))) return hr;
  ComPtr<IMAPIFolder> journal;
  const SBinary id{static_cast<ULONG>(journal_id.size()), journal_id.data()};
  if (FAILED(hr = OpenFolder(root.get(), id, &journal))) return hr;
  ComPtr<IMAPITable> table;
  if (FAILED(hr = journal->GetContentsTable(0, table.Out()))) return hr;
  SizedSPropTagArray(2, columns) = {2, {PR_ENTRYID, PR_LAST_MODIFICATION_TIME}};
  if (FAILED(hr = table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0))) return hr;
  // ReadRows reads table_, so table_ must be set first; it is reset if the snapshot cannot be
  // read.
  table_ = std::move(table);
  if (!ReadRows(&known_)) {
    table_.Reset();
    return MAPI_E_CALL_FAILED;
  }
  // The sink starts with one reference, which is dropped right after Advise.
  auto* sink = new Sink(this);
  hr = table_->Advise(fnevTableModified, sink, &connection_);
  // The table keeps its own reference to the sink.
  sink->Release();
  if (FAILED(hr)) {
    table_.Reset();
    connection_ = 0;
    return hr;
  }
  // sink_ is set only after Advise succeeds, so the destructor detaches a sink only when one was
  // registered.
  sink_ = sink;
  return S_OK;
}

bool FolderWatch::ReadRows(Rows* rows) {
  RowSet all;
  if (FAILED(HrQueryAllRows(table_.get(), nullptr, nullptr, nullptr, 0, &all.rows)) || all.rows == nullptr) {
    return false;
  }
  rows->clear();
  for (ULONG i = 0; i < all.rows->cRows; ++i) {
    const SRow& row = all.rows->aRow[i];
    std::string id;
    ULONGLONG modified = 0;
    for (ULONG k = 0; k < row.cValues; ++k) {
      const SPropValue& value = row.lpProps[k];
      if (value.ulPropTag == PR_ENTRYID) {
        // HexFromBin writes two characters per byte plus a terminator, which pop_back removes: a
        // 3-byte id gives a 6-character string.
        id.assign(2 * value.Value.bin.cb + 1, '\0');
        HexFromBin(value.Value.bin.lpb, static_cast<int>(value.Value.bin.cb), id.data());
        id.pop_back();
      }
      // A row that lacks an entry id is stored under the empty string, and rows with the same id
      // overwrite each other.
      if (value.ulPropTag == PR_LAST_MODIFICATION_TIME) modified = FileTimeToTicks(value.Value.ft);
    }
    (*rows)[id] = modified;
  }
  return true;
}

void FolderWatch::NoteOwnSave(const std::string& entry_id, ULONGLONG modified) { known_[entry_id] = modified; }

void FolderWatch::NoteOwnRemoval(const std::string& entry_id) { known_.erase(entry_id); }

void FolderWatch::OnTableModified() {
  Rows now;
  // Rows that cannot be read are taken as a change.
  const bool read = ReadRows(&now);
  // If the read failed, known_ is kept and modified_ is still called.
  if (read && now == known_) return;
  if (read) known_ = std::move(now);
  // modified_ may be empty, in which case the event is absorbed.
  if (modified_) modified_();
}

}  // namespace hostsync
