#include "sync/device_engine/device_engine.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/base/roots.h"
#include "platform/objectstore/change_log.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"

namespace sync_engine {
namespace {

// The library keeps one run's state for the whole process.
std::atomic<bool> g_run_open{false};

bool ClaimProcessRun() {
  bool expected = false;
  return g_run_open.compare_exchange_strong(expected, true);
}

void ReleaseProcessRun() { g_run_open.store(false); }

// The libraries take the type name as a writable text, as the handheld's
// engine passed it; they only read it.
LPWSTR TypeName() { return const_cast<LPWSTR>(kJournalObjectType); }

template <std::size_t N>
void CopyTypeName(WCHAR (&out)[N]) {
  const std::u16string_view name(kJournalObjectType);
  std::size_t i = 0;
  for (; i + 1 < N && i < name.size(); ++i) out[i] = name[i];
  out[i] = 0;
}

// The first piece of an object opens with its whole length (32-bit, LE);
// the pieces must add up to it, or the handler would wait for more and
// write nothing.
bool PiecesAddUp(const PacketPieces& pieces) {
  if (pieces.empty() || pieces.front().size() < 4) return false;
  const std::vector<BYTE>& first = pieces.front();
  const std::uint64_t announced = std::uint64_t{first[0]} | std::uint64_t{first[1]} << 8 |
                                  std::uint64_t{first[2]} << 16 | std::uint64_t{first[3]} << 24;
  std::uint64_t total = 0;
  for (const std::vector<BYTE>& piece : pieces) total += piece.size();
  return total == announced;
}

constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

}  // namespace

std::unique_ptr<DeviceEngine> DeviceEngine::Open(const std::filesystem::path& device_root, std::string* error) {
  if (roots::DeviceRoot() != device_root) {
    roots::SetDeviceRoot(device_root);
    const std::filesystem::path store = roots::DeviceStoreFile(device_root);
    if (!roots::EnsureDeviceRoot(device_root, error)) return nullptr;
    if (!objectstore::BindStoreFile(store) || !BindRegistryFile(store, RegistryKind::kDevice)) {
      *error = "cannot open the device store " + store.string();
      return nullptr;
    }
  }
  std::unique_ptr<ProviderLibrary> library = ProviderLibrary::Load(kJournalObjectType, error);
  if (library == nullptr) return nullptr;
  return std::unique_ptr<DeviceEngine>(new DeviceEngine(std::move(library)));
}

DeviceEngine::~DeviceEngine() {
  if (handler_ != nullptr) CloseRun();
}

HRESULT DeviceEngine::BeginRun(UINT partner_bit, std::vector<DeviceChange>* changes) {
  if (changes == nullptr) return E_POINTER;
  changes->clear();
  if (partner_bit != 1 && partner_bit != 2) return E_INVALIDARG;
  if (handler_ != nullptr) CloseRun();
  if (!ClaimProcessRun()) return HRESULT_FROM_WIN32(ERROR_BUSY);
  IReplObjHandler* handler = nullptr;
  if (!library_->InitObjType()(TypeName(), &handler, partner_bit) || handler == nullptr) {
    if (handler != nullptr) handler->Release();
    ReleaseProcessRun();
    return E_FAIL;
  }
  handler_ = handler;
  partner_bit_ = partner_bit;
  library_->ReportStatus()(TypeName(), RSC_BEGIN_SYNC, 0);

  journal_db_ = JournalDatabase();
  // Everything logged up to here is looked at now; what comes later, the
  // next run looks at.
  const std::uint64_t through = objectstore::LastChangeSequence();
  std::optional<PartnerPosition> last = LoadPartnerPosition(kJournalObjectType, partner_bit);
  // A position past the log's end was left by another store (the device was
  // reset): the partner starts over.
  if (last.has_value() && last->sequence > through) last.reset();
  run_position_ = PartnerPosition{through, {}};

  std::vector<StoreChange> candidates;
  bool read = journal_db_ != 0;
  if (read && last.has_value()) {
    std::vector<objectstore::Change> log;
    read = ReadChangesBetween(last->sequence, through, journal_db_, &log);
    for (const StoreChange& change : CollapseChanges(log)) {
      if (change.deleted && std::find(last->own_deletions.begin(), last->own_deletions.end(), change.oid) !=
                                last->own_deletions.end())
        continue;
      candidates.push_back(change);
    }
  } else if (read) {
    std::vector<CEOID> oids;
    read = ReadRecordOids(journal_db_, &oids);
    for (CEOID oid : oids) candidates.push_back({oid, false});
  }
  if (!read) {
    CloseRun();
    return E_FAIL;
  }
  for (const StoreChange& candidate : candidates) {
    DeviceChange change;
    if (AskLibrary(candidate, &change)) changes->push_back(change);
  }
  return S_OK;
}

bool DeviceEngine::AskLibrary(const StoreChange& change, DeviceChange* out) {
  const bool deleted = change.deleted;
  OBJNOTIFY notify;
  CopyTypeName(notify.szObjType);
  notify.uFlags = ONF_RECORD | (deleted ? ONF_DELETED : ONF_CHANGED);
  notify.uPartnerBit = partner_bit_;
  notify.oidObject = change.oid;
  notify.oidInfo.wObjType = OBJTYPE_RECORD;
  notify.oidInfo.infRecord.oidParent = journal_db_;
  if (!library_->ObjectNotify()(&notify)) return false;
  const CEOID oid = notify.poid != nullptr ? *notify.poid : change.oid;
  if (notify.cOidChg > 0) *out = DeviceChange{oid, false};
  else if (notify.cOidDel > 0) *out = DeviceChange{oid, true};
  else return false;  // a change this partner already has (or made)
  return true;
}

HRESULT DeviceEngine::ListEntries(std::vector<DWORD>* oids) {
  if (oids == nullptr) return E_POINTER;
  oids->clear();
  const CEOID journal = journal_db_ != 0 ? journal_db_ : JournalDatabase();
  if (journal == 0 || !ReadRecordOids(journal, oids)) return E_FAIL;
  return S_OK;
}

HRESULT DeviceEngine::ReadEntry(DWORD oid, PacketPieces* pieces) {
  if (pieces == nullptr) return E_POINTER;
  pieces->clear();
  if (handler_ == nullptr) return E_UNEXPECTED;
  if (!IsJournalEntry(oid)) return kNotFound;
  REPLSETUP setup;
  setup.fRead = TRUE;
  setup.oid = oid;
  CopyTypeName(setup.szObjType);
  HRESULT hr = handler_->Setup(&setup);
  while (SUCCEEDED(hr)) {
    LPBYTE data = nullptr;
    DWORD size = 0;
    hr = handler_->GetPacket(&data, &size, kRecommendedPieceSize);
    if (FAILED(hr)) break;
    // Every piece but the last carries bytes; an empty one would never end.
    if ((size > 0 && data == nullptr) || (size == 0 && hr != RWRN_LAST_PACKET)) {
      hr = E_FAIL;
      break;
    }
    pieces->emplace_back(data, data + size);
    if (hr == RWRN_LAST_PACKET) {
      hr = S_OK;
      break;
    }
  }
  handler_->Reset(&setup);
  if (FAILED(hr)) pieces->clear();
  return hr;
}

HRESULT DeviceEngine::WriteEntry(DWORD oid, const PacketPieces& pieces, DWORD* written_oid) {
  if (written_oid == nullptr) return E_POINTER;
  *written_oid = 0;
  if (handler_ == nullptr) return E_UNEXPECTED;
  if (!PiecesAddUp(pieces)) return RERR_BAD_OBJECT;
  // An oid that names no journal entry (it was deleted, or it names some
  // other object of the store) is written as a new entry: the handler must
  // never be pointed at a record of another database.
  const CEOID target = oid != 0 && IsJournalEntry(oid) ? oid : 0;
  REPLSETUP setup;
  setup.fRead = FALSE;
  setup.oid = target;
  CopyTypeName(setup.szObjType);
  HRESULT hr = handler_->Setup(&setup);
  for (std::size_t i = 0; SUCCEEDED(hr) && i < pieces.size(); ++i)
    hr = handler_->SetPacket(const_cast<LPBYTE>(pieces[i].data()), static_cast<DWORD>(pieces[i].size()));
  handler_->Reset(&setup);
  if (FAILED(hr)) return hr;
  const CEOID written = setup.oidNew != 0 ? setup.oidNew : target;
  // The handler reports store failures only through the store's own error
  // display; an entry that is not there afterwards was not written.
  if (written == 0 || !IsJournalEntry(written)) return E_FAIL;
  *written_oid = written;
  return S_OK;
}

HRESULT DeviceEngine::DeleteEntry(DWORD oid) {
  if (handler_ == nullptr) return E_UNEXPECTED;
  REPLSETUP setup;
  setup.oid = oid;
  CopyTypeName(setup.szObjType);
  const HRESULT hr = handler_->DeleteObj(&setup);
  if (SUCCEEDED(hr)) run_position_.own_deletions.push_back(oid);
  return hr;
}

HRESULT DeviceEngine::ConfirmEntry(DWORD oid) {
  if (handler_ == nullptr) return E_UNEXPECTED;
  if (!IsJournalEntry(oid)) return kNotFound;
  OBJNOTIFY notify;
  CopyTypeName(notify.szObjType);
  notify.uFlags = ONF_CLEAR_CHANGE;
  notify.uPartnerBit = partner_bit_;
  notify.oidObject = oid;
  notify.oidInfo.wObjType = OBJTYPE_RECORD;
  notify.oidInfo.infRecord.oidParent = journal_db_;
  CEOID target = oid;
  notify.poid = &target;
  // TRUE means the library only dropped a pending mark and keeps the entry
  // changed for the partner: the next run offers it again. Either way the
  // desktop's copy is confirmed as far as the device can tell.
  library_->ObjectNotify()(&notify);
  return S_OK;
}

HRESULT DeviceEngine::EndRun(bool completed) {
  if (handler_ == nullptr) return E_UNEXPECTED;
  const UINT partner = partner_bit_;
  const PartnerPosition position = run_position_;
  CloseRun();
  if (completed && !SavePartnerPosition(kJournalObjectType, partner, position)) return E_FAIL;
  return S_OK;
}

void DeviceEngine::CloseRun() {
  // The end of a run, completed or not, tells a running journal to reload:
  // entries may have been written either way.
  library_->ReportStatus()(TypeName(), RSC_END_SYNC, 0);
  handler_->Release();
  handler_ = nullptr;
  library_->InitObjType()(nullptr, nullptr, 0);
  partner_bit_ = 0;
  journal_db_ = 0;
  run_position_ = PartnerPosition{};
  ReleaseProcessRun();
}

CEOID DeviceEngine::JournalDatabase() {
  OBJTYPEINFO info;
  CopyTypeName(info.szObjType);
  if (!library_->GetObjTypeInfo()(&info)) return 0;
  CEOID oid = 0;
  const HANDLE db = CeOpenDatabaseEx(&oid, info.szName, 0, 0, 0);
  if (db == 0) return 0;
  CloseHandle(db);
  return oid;
}

bool DeviceEngine::IsJournalEntry(CEOID oid) {
  CEOIDINFO info;
  return oid != 0 && CeOidGetInfo(oid, &info) && info.wObjType == OBJTYPE_RECORD &&
         info.infRecord.oidParent == journal_db_;
}

}  // namespace sync_engine
