/*
 * Keeps one open handle per PIM database for the life of a session. Open ensures and opens each
 * kind's database, recording its identifier and handle at the kind's index. Load finds an item's
 * kind by matching its record's parent database, then LoadOfKind seeks and reads it; Save and
 * Delete go through the same handles. Close, which the destructor also runs, closes the handles,
 * and after it every method returns E_FAIL.
 */
#include "platform/pim/session.h"

namespace pim::internal {

HRESULT Session::Open(std::shared_ptr<Session>* out) {
  auto session = std::make_shared<Session>();
  // On failure *out is left untouched and the half-built session is dropped.
  for (ItemKind kind : {ItemKind::kContact, ItemKind::kAppointment, ItemKind::kTask}) {
    CEOID oid = EnsureDatabase(SchemaOf(kind));
    if (oid == 0) return E_FAIL;
    const HANDLE handle = CeOpenDatabaseEx(&oid, nullptr, 0, 0, 0);
    if (handle == 0) return E_FAIL;  // the destructor closes those opened so far
    session->databases_[Index(kind)] = oid;
    session->handles_[Index(kind)] = handle;
  }
  session->open_ = true;
  *out = std::move(session);
  return S_OK;
}

Session::~Session() { Close(); }

void Session::Close() {
  for (HANDLE& handle : handles_) {
    if (handle != 0) CloseHandle(handle);
    handle = 0;
  }
  open_ = false;
}

HRESULT Session::Load(CEOID oid, ItemKind* kind, ItemValues* values) {
  if (!open_ || oid == 0) return E_FAIL;
  CEOIDINFO info;
  if (!CeOidGetInfo(oid, &info) || info.wObjType != OBJTYPE_RECORD) return E_FAIL;
  for (ItemKind k : {ItemKind::kContact, ItemKind::kAppointment, ItemKind::kTask}) {
    if (databases_[Index(k)] != info.infRecord.oidParent) continue;
    const HRESULT hr = LoadOfKind(oid, k, values);
    if (SUCCEEDED(hr)) *kind = k;
    return hr;
  }
  return E_FAIL;
}

HRESULT Session::LoadOfKind(CEOID oid, ItemKind kind, ItemValues* values) {
  if (!open_ || oid == 0) return E_FAIL;
  const HANDLE handle = handles_[Index(kind)];
  // The seek returns this identifier only when the record is in this kind's database, so a record
  // of another kind fails here.
  if (CeSeekDatabase(handle, CEDB_SEEK_CEOID, oid, nullptr) != oid) return E_FAIL;
  return ReadCurrentRecord(handle, SchemaOf(kind), values) == oid ? S_OK : E_FAIL;
}

HRESULT Session::Save(ItemKind kind, CEOID* oid, const ItemValues& values) {
  if (!open_) return E_FAIL;
  const CEOID written = WriteRecord(handles_[Index(kind)], SchemaOf(kind), *oid, values);
  if (written == 0) return E_FAIL;
  *oid = written;
  return S_OK;
}

HRESULT Session::Delete(ItemKind kind, CEOID oid) {
  if (!open_ || oid == 0) return E_FAIL;
  return CeDeleteRecord(handles_[Index(kind)], oid) ? S_OK : E_FAIL;
}

}  // namespace pim::internal
