// The store's calls: argument checks, the process's handle table, one
// transaction per change, and notifications once a change has committed.

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/process.h"
#include "platform/objectstore/change_log.h"
#include "platform/objectstore/change_notifier.h"
#include "platform/objectstore/cursor.h"
#include "platform/objectstore/handle_registry.h"
#include "platform/objectstore/local_alloc.h"
#include "platform/objectstore/objectstore.h"
#include "platform/objectstore/record_codec.h"
#include "platform/objectstore/record_writer.h"
#include "platform/objectstore/store.h"

namespace objectstore::internal {
// Called by Deliver for each notification, with the record oid as wparam and the database oid as
// lparam.
void DeliverNotification(ProcessId pid, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
}

using namespace objectstore::internal;
using objectstore::ChangeKind;
using objectstore::ProcessId;

namespace {

// What a returned handle id stands for: a cursor over one database in one sort order, the open
// flags (CEDB_AUTOINCREMENT is the one read here), and the id of its entry in the store's handle
// registry, which is removed when the handle goes away.
struct OpenHandle {
  std::unique_ptr<Cursor> cursor;
  DWORD flags = 0;
  std::int64_t registration = 0;
};

// Collected under the lock and sent only after the transaction has committed and the lock is
// released.
struct Notification {
  NotifyTarget target;
  UINT message = 0;
  CEOID record = 0;
  CEOID database = 0;
};

// Process-wide state; every call takes the mutex before it touches the store or the handle map.
class Api {
 public:
  std::mutex mutex;
  Store store;
  std::unordered_map<HANDLE, OpenHandle> handles;
  std::uint32_t next_handle = 1;

  OpenHandle* Find(HANDLE h) {
    auto it = handles.find(h);
    return it == handles.end() ? nullptr : &it->second;
  }

  HANDLE NewHandleId() {
    // Ids carry a tag in the top byte so that they are not mistaken for
    // other kinds of handle, and are not reused while the counter lasts.
    for (;;) {
      // For example, counter 1 gives 0x4F000001. After 2^24 ids the low bits wrap, and the loop
      // skips a zero low part and any id still in the map.
      const HANDLE id = 0x4F000000u | (next_handle++ & 0x00FFFFFFu);
      if ((id & 0x00FFFFFFu) != 0 && handles.count(id) == 0) return id;
    }
  }

  void CloseAll() {
    // Each registration is removed from the store's registry; clearing the map then destroys every
    // cursor.
    for (auto& [id, handle] : handles) store.handles().Remove(handle.registration);
    handles.clear();
  }
};

Api& TheApi() {
  static Api* api = new Api();  // lives until exit; handles may close late
  return *api;
}

// Results of a call: sets the last error and gives the failure value.
template <typename T>
T Fail(DWORD error, T value = T{}) {
  // Used as `return Fail<T>(err)`: Fail<CEOID>(ERROR_INVALID_HANDLE) sets that error and returns
  // 0.
  SetLastError(error);
  return value;
}

// A write transaction that keeps the shared change counter moving around
// its commit: once inside (so readers that queried before it drop what
// they have) and once after (so that readers that queried during it do).
class WriteTransaction {
 public:
  explicit WriteTransaction(Store& store) : store_(store), tx_(store.db()) {}
  // Callers check Began before writing, and return the store's last error when it is false.
  bool Began() const { return tx_.Began(); }
  DWORD Commit() {
    store_.generation().Bump();
    const bool ok = tx_.Commit();
    store_.generation().Bump();
    // Both bumps happen even when the commit fails; a failure reports the store's last error.
    return ok ? ERROR_SUCCESS : store_.LastError();
  }

 private:
  Store& store_;
  sqlite::Transaction tx_;
};

void Deliver(const std::vector<Notification>& notifications) {
  // Callers run this after commit and outside the mutex, so a message is never sent for a change
  // that did not commit.
  for (const Notification& n : notifications)
    DeliverNotification(n.target.pid, n.target.window, n.message, static_cast<WPARAM>(n.record),
                        static_cast<LPARAM>(n.database));
}

// Copies a name out of a fixed array; false when it is empty or not
// terminated inside the array.
bool NameOf(const CEDBASEINFO& info, std::u16string* name) {
  // For example, "Notes" followed by a zero gives "Notes". An array with a zero in its first slot,
  // or with no zero at all, is refused.
  const WCHAR* end = std::find(std::begin(info.szDbaseName), std::end(info.szDbaseName), u'\0');
  if (end == std::end(info.szDbaseName) || end == std::begin(info.szDbaseName)) return false;
  name->assign(std::begin(info.szDbaseName), end);
  return true;
}

bool SortsOf(const CEDBASEINFO& info, int* count, SortSpec* sorts) {
  // The count is checked before any spec is read, so the loop stays inside rgSortSpecs. One
  // invalid spec refuses the whole set.
  if (info.wNumSortOrder > CEDB_MAXSORTORDER) return false;
  *count = info.wNumSortOrder;
  for (int i = 0; i < *count; ++i) {
    if (!IsValidSortSpec(info.rgSortSpecs[i].propid, info.rgSortSpecs[i].dwFlags)) return false;
    sorts[i] = SortSpec{info.rgSortSpecs[i].propid, info.rgSortSpecs[i].dwFlags};
  }
  return true;
}

void FillDatabaseInfo(const DatabaseRow& row, CEDBASEINFO* info) {
  *info = CEDBASEINFO{};
  // Every field filled below is marked valid.
  info->dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC | CEDB_VALIDMODTIME;
  // The name is cut to leave room for a terminator, which the zeroed struct already holds.
  const std::size_t n = std::min<std::size_t>(row.name.size(), CEDB_MAXDBASENAMELEN - 1);
  std::copy_n(row.name.begin(), n, info->szDbaseName);
  info->dwDbaseType = row.type;
  // Counts saturate: 70000 records give wNumRecords 0xFFFF and dwNumRecords 70000.
  info->wNumRecords = static_cast<WORD>(std::min<std::uint64_t>(row.records, 0xFFFF));
  info->dwNumRecords = static_cast<DWORD>(std::min<std::uint64_t>(row.records, 0xFFFFFFFFu));
  info->wNumSortOrder = static_cast<WORD>(row.sort_count);
  info->dwSize = static_cast<DWORD>(std::min<std::uint64_t>(row.size, 0xFFFFFFFFu));
  info->ftLastModified = TicksToFileTime(row.modified);
  for (int i = 0; i < row.sort_count; ++i) info->rgSortSpecs[i] = SORTORDERSPEC{row.sorts[i].propid, row.sorts[i].flags};
}

}  // namespace

CEOID CeCreateDatabaseEx(const CEDBASEINFO* info) {
  std::u16string name;
  int sort_count = 0;
  SortSpec sorts[CEDB_MAXSORTORDER];
  // Arguments are checked before the lock. A valid name is required, sort specs are read only when
  // flagged, and the type is 0 without CEDB_VALIDTYPE.
  if (info == nullptr || (info->dwFlags & CEDB_VALIDNAME) == 0 || !NameOf(*info, &name))
    return Fail<CEOID>(ERROR_INVALID_PARAMETER);
  if ((info->dwFlags & CEDB_VALIDSORTSPEC) != 0 && !SortsOf(*info, &sort_count, sorts))
    return Fail<CEOID>(ERROR_INVALID_PARAMETER);
  const DWORD type = (info->dwFlags & CEDB_VALIDTYPE) != 0 ? info->dwDbaseType : 0;

  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  // Every call that needs the store file checks first that it is bound, and fails with that error
  // otherwise.
  if (const DWORD err = api.store.EnsureBound(); err != ERROR_SUCCESS) return Fail<CEOID>(err);
  WriteTransaction tx(api.store);
  if (!tx.Began()) return Fail<CEOID>(api.store.LastError());
  CEOID oid = 0;
  if (const DWORD err = CreateDatabase(api.store, name, type, sort_count, sorts, &oid); err != ERROR_SUCCESS)
    return Fail<CEOID>(err);
  // Creating a database sends no notifications.
  if (const DWORD err = tx.Commit(); err != ERROR_SUCCESS) return Fail<CEOID>(err);
  SetLastError(ERROR_SUCCESS);
  return oid;
}

HANDLE CeOpenDatabaseEx(CEOID* oid, LPCWSTR name, CEPROPID propid, DWORD flags, HWND notify_window) {
  // A non-zero oid takes precedence over the name. When oid is null or zero, a non-empty name is
  // required.
  const bool by_oid = oid != nullptr && *oid != 0;
  if (!by_oid && (name == nullptr || name[0] == 0)) return Fail<HANDLE>(ERROR_INVALID_PARAMETER);

  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (const DWORD err = api.store.EnsureBound(); err != ERROR_SUCCESS) return Fail<HANDLE>(err);
  // The database is read and the handle registered under the handle
  // table's lock: a sort change or deletion elsewhere comes either before
  // both or after the handle is known (and is then refused). Nothing is
  // written to the store file.
  HandleRegistry::Lock registry_lock(api.store.handles());
  if (!registry_lock.Held()) return Fail<HANDLE>(ERROR_ACCESS_DENIED);
  DatabaseRow row;
  if (const DWORD err = by_oid ? api.store.LoadDatabase(*oid, &row) : api.store.FindDatabase(name, &row);
      err != ERROR_SUCCESS)
    return Fail<HANDLE>(err);
  // The propid chooses which of the database's sort orders the cursor walks; a propid with no slot
  // fails the open.
  const int slot = row.SlotFor(propid);
  if (slot < 0) return Fail<HANDLE>(ERROR_INVALID_PARAMETER);
  OpenHandle handle;
  handle.flags = flags;
  // The registry entry ties notify_window to the database, so writes through other handles can
  // reach it through Targets.
  if (const DWORD err = api.store.handles().Add(row.oid, notify_window, &handle.registration); err != ERROR_SUCCESS)
    return Fail<HANDLE>(err);
  handle.cursor = std::make_unique<Cursor>(api.store, row, slot);
  const HANDLE id = api.NewHandleId();
  api.handles.emplace(id, std::move(handle));
  // The oid found is written back, so a caller that opened by name learns it.
  if (oid != nullptr) *oid = row.oid;
  SetLastError(ERROR_SUCCESS);
  return id;
}

CEOID CeSeekDatabase(HANDLE db, DWORD seek_type, std::uintptr_t value, DWORD* index) {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  OpenHandle* handle = api.Find(db);
  if (handle == nullptr) return Fail<CEOID>(ERROR_INVALID_HANDLE);
  Cursor& cursor = *handle->cursor;
  // Positions travel as 32-bit numbers, offsets as signed ones.
  const auto number = static_cast<std::int64_t>(static_cast<DWORD>(value));
  const auto offset = static_cast<std::int64_t>(static_cast<LONG>(static_cast<DWORD>(value)));
  // One integer carries an oid, a count, a signed offset or a pointer, depending on seek_type. For
  // example, 0xFFFFFFFF gives number 4294967295 for CEDB_SEEK_BEGINNING but offset −1 for
  // CEDB_SEEK_CURRENT. The pointer is used only by the two value seeks.
  const auto* property = reinterpret_cast<const CEPROPVAL*>(value);
  CEOID found = 0;
  DWORD err;
  switch (seek_type) {
    case CEDB_SEEK_CEOID: err = cursor.SeekOid(static_cast<CEOID>(value), &found, index); break;
    case CEDB_SEEK_BEGINNING: err = cursor.SeekFromStart(number, &found, index); break;
    case CEDB_SEEK_END: err = cursor.SeekFromEnd(number, &found, index); break;
    case CEDB_SEEK_CURRENT: err = cursor.SeekRelative(offset, &found, index); break;
    case CEDB_SEEK_VALUEFIRSTEQUAL:
      err = property == nullptr ? ERROR_INVALID_PARAMETER : cursor.SeekFirstEqual(*property, &found, index);
      break;
    case CEDB_SEEK_VALUENEXTEQUAL:
      err = property == nullptr ? ERROR_INVALID_PARAMETER : cursor.SeekNextEqual(*property, &found, index);
      break;
    default: err = ERROR_INVALID_PARAMETER; break;
  }
  // On failure the cursor's error becomes the last error and the returned oid is 0.
  if (err != ERROR_SUCCESS) return Fail<CEOID>(err);
  SetLastError(ERROR_SUCCESS);
  return found;
}

CEOID CeReadRecordPropsEx(HANDLE db, DWORD flags, WORD* count, const CEPROPID* ids, LPBYTE* buffer,
                          DWORD* buffer_size) {
  if (count == nullptr || buffer == nullptr) return Fail<CEOID>(ERROR_INVALID_PARAMETER);
  const bool may_allocate = (flags & CEDB_ALLOWREALLOC) != 0;
  // buffer_size may be null only when the call may allocate a fresh buffer, that is,
  // CEDB_ALLOWREALLOC is set and *buffer is null.
  if (buffer_size == nullptr && !(may_allocate && *buffer == nullptr)) return Fail<CEOID>(ERROR_INVALID_PARAMETER);

  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  OpenHandle* handle = api.Find(db);
  if (handle == nullptr) return Fail<CEOID>(ERROR_INVALID_HANDLE);
  CEOID oid = 0;
  const std::string* bytes = nullptr;
  if (const DWORD err = handle->cursor->CurrentRecord(&oid, &bytes); err != ERROR_SUCCESS) return Fail<CEOID>(err);
  std::vector<PropView> props;
  if (!ParseRecord(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), &props))
    return Fail<CEOID>(ERROR_INVALID_DATA);
  // With ids null every property is read; otherwise *count is the number of ids requested.
  const ReadLayout layout(props, ids, ids == nullptr ? 0 : *count);
  const std::size_t need = layout.Size();
  // A layout of size zero, with nothing to return, is reported as an invalid parameter.
  if (need == 0) return Fail<CEOID>(ERROR_INVALID_PARAMETER);

  // For example, *buffer null with *buffer_size 500 counts as 0 bytes available, so a buffer is
  // always allocated or the needed size reported.
  const DWORD have = *buffer == nullptr || buffer_size == nullptr ? 0 : *buffer_size;
  if (have < need) {
    if (!may_allocate) {
      // Without CEDB_ALLOWREALLOC the caller learns the needed size and can call again with a
      // larger buffer.
      if (buffer_size != nullptr) *buffer_size = static_cast<DWORD>(need);
      return Fail<CEOID>(ERROR_INSUFFICIENT_BUFFER);
    }
    // An existing block is grown with LocalReAlloc and may move, so *buffer is replaced. When
    // allocation fails, *buffer still holds the old block.
    LPVOID grown = *buffer == nullptr ? LocalAlloc(LMEM_FIXED, need) : LocalReAlloc(*buffer, need, LMEM_MOVEABLE);
    if (grown == nullptr) return Fail<CEOID>(ERROR_NOT_ENOUGH_MEMORY);
    *buffer = static_cast<LPBYTE>(grown);
    if (buffer_size != nullptr) *buffer_size = static_cast<DWORD>(need);
  }
  layout.Fill(*buffer);
  *count = layout.ValueCount();
  if ((handle->flags & CEDB_AUTOINCREMENT) != 0) {
    CEOID ignored = 0;
    // The move's result is not checked, so reading the last record still succeeds.
    handle->cursor->SeekRelative(1, &ignored, nullptr);
  }
  SetLastError(ERROR_SUCCESS);
  return oid;
}

CEOID CeWriteRecordProps(HANDLE db, CEOID record, WORD count, const CEPROPVAL* values) {
  if (count == 0 || values == nullptr) return Fail<CEOID>(ERROR_INVALID_PARAMETER);
  // Every value is checked before the lock, so a bad one fails the call with nothing written.
  for (WORD i = 0; i < count; ++i)
    if (!IsStorableValue(values[i])) return Fail<CEOID>(ERROR_INVALID_PARAMETER);

  std::vector<Notification> notifications;
  CEOID written = 0;
  {
    Api& api = TheApi();
    std::lock_guard lock(api.mutex);
    OpenHandle* handle = api.Find(db);
    if (handle == nullptr) return Fail<CEOID>(ERROR_INVALID_HANDLE);
    const DatabaseRow& row = handle->cursor->row();
    WriteTransaction tx(api.store);
    if (!tx.Began()) return Fail<CEOID>(api.store.LastError());
    ChangeKind kind = ChangeKind::kChanged;
    // WriteRecord reports through kind whether it created or changed the record, and the message
    // chosen below follows it.
    if (const DWORD err = WriteRecord(api.store, row, record, values, count, &written, &kind); err != ERROR_SUCCESS)
      return Fail<CEOID>(err);
    std::vector<NotifyTarget> targets;
    // Targets are gathered inside the transaction. Messages are queued only once the commit
    // succeeds, and they are sent after the lock is released.
    if (const DWORD err = api.store.handles().Targets(row.oid, handle->registration, &targets); err != ERROR_SUCCESS)
      return Fail<CEOID>(err);
    if (const DWORD err = tx.Commit(); err != ERROR_SUCCESS) return Fail<CEOID>(err);
    const UINT message = kind == ChangeKind::kCreated ? DB_CEOID_CREATED : DB_CEOID_CHANGED;
    for (const NotifyTarget& t : targets) notifications.push_back(Notification{t, message, written, row.oid});
  }
  Deliver(notifications);
  SetLastError(ERROR_SUCCESS);
  return written;
}

BOOL CeDeleteRecord(HANDLE db, CEOID record) {
  if (record == 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  std::vector<Notification> notifications;
  {
    Api& api = TheApi();
    std::lock_guard lock(api.mutex);
    OpenHandle* handle = api.Find(db);
    if (handle == nullptr) return Fail<BOOL>(ERROR_INVALID_HANDLE);
    const DatabaseRow& row = handle->cursor->row();
    WriteTransaction tx(api.store);
    if (!tx.Began()) return Fail<BOOL>(api.store.LastError());
    if (const DWORD err = DeleteRecord(api.store, row, record); err != ERROR_SUCCESS) return Fail<BOOL>(err);
    std::vector<NotifyTarget> targets;
    if (const DWORD err = api.store.handles().Targets(row.oid, handle->registration, &targets); err != ERROR_SUCCESS)
      return Fail<BOOL>(err);
    if (const DWORD err = tx.Commit(); err != ERROR_SUCCESS) return Fail<BOOL>(err);
    // Receivers get the deleted record's oid, which no longer names a record by then.
    for (const NotifyTarget& t : targets)
      notifications.push_back(Notification{t, DB_CEOID_RECORD_DELETED, record, row.oid});
  }
  Deliver(notifications);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CeDeleteDatabase(CEOID db) {
  if (db == 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (const DWORD err = api.store.EnsureBound(); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  WriteTransaction tx(api.store);
  if (!tx.Began()) return Fail<BOOL>(api.store.LastError());
  DatabaseRow row;
  // The row is loaded inside the transaction, so the deletion acts on the state it read. Deleting
  // a database sends no notifications.
  if (const DWORD err = api.store.LoadDatabase(db, &row); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  // Held until the deletion has committed, so that no open slips in.
  HandleRegistry::Lock registry_lock(api.store.handles());
  std::int64_t open = 0;
  if (const DWORD err = api.store.handles().CountLive(db, &open); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  // Any live registration for the database blocks deletion.
  if (open > 0) return Fail<BOOL>(ERROR_SHARING_VIOLATION);
  if (const DWORD err = DeleteDatabase(api.store, row); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  if (const DWORD err = tx.Commit(); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CeOidGetInfo(CEOID oid, CEOIDINFO* info) {
  if (oid == 0 || info == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (const DWORD err = api.store.EnsureBound(); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  *info = CEOIDINFO{};
  DatabaseRow row;
  DWORD err = api.store.LoadDatabase(oid, &row);
  if (err == ERROR_SUCCESS) {
    info->wObjType = OBJTYPE_DATABASE;
    FillDatabaseInfo(row, &info->infDatabase);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  // Only "not found" as a database moves on to the record lookup; an oid that is neither a
  // database nor a record is an invalid parameter.
  if (err != ERROR_FILE_NOT_FOUND) return Fail<BOOL>(err);
  CEOID parent = 0;
  err = api.store.FindRecord(oid, &parent);
  if (err == ERROR_FILE_NOT_FOUND) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  if (err != ERROR_SUCCESS) return Fail<BOOL>(err);
  info->wObjType = OBJTYPE_RECORD;
  info->infRecord.oidParent = parent;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CeSetDatabaseInfo(CEOID db, const CEDBASEINFO* info) {
  if (db == 0 || info == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  std::u16string name;
  if ((info->dwFlags & CEDB_VALIDNAME) != 0 && !NameOf(*info, &name)) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  int sort_count = 0;
  SortSpec sorts[CEDB_MAXSORTORDER];
  if ((info->dwFlags & CEDB_VALIDSORTSPEC) != 0 && !SortsOf(*info, &sort_count, sorts))
    return Fail<BOOL>(ERROR_INVALID_PARAMETER);

  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (const DWORD err = api.store.EnsureBound(); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  Store& store = api.store;
  WriteTransaction tx(store);
  if (!tx.Began()) return Fail<BOOL>(store.LastError());
  DatabaseRow row;
  if (const DWORD err = store.LoadDatabase(db, &row); err != ERROR_SUCCESS) return Fail<BOOL>(err);

  if ((info->dwFlags & CEDB_VALIDNAME) != 0) {
    DatabaseRow other;
    const DWORD found = store.FindDatabase(name, &other);
    // Renaming a database to its own current name passes, because the database found is db itself.
    if (found == ERROR_SUCCESS && other.oid != db) return Fail<BOOL>(ERROR_ALREADY_EXISTS);
    if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) return Fail<BOOL>(found);
    StatementUse st(store.Stmt("UPDATE os_databases SET name = ?2, folded = ?3 WHERE oid = ?1"));
    const std::string bytes = NameBytes(name), folded = FoldedNameBytes(name);
    // The name and its folded form are written in one statement, so they stay in step.
    st->Bind(1, std::int64_t{db}).BindBlob(2, bytes.data(), bytes.size()).BindBlob(3, folded.data(), folded.size());
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  }
  if ((info->dwFlags & CEDB_VALIDTYPE) != 0) {
    StatementUse st(store.Stmt("UPDATE os_databases SET type = ?2 WHERE oid = ?1"));
    st->Bind(1, std::int64_t{db}).Bind(2, std::int64_t{info->dwDbaseType});
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  }
  // Held until the change has committed, so that no open slips in between
  // the count of open handles and the new sort orders.
  HandleRegistry::Lock registry_lock(store.handles());
  if ((info->dwFlags & CEDB_VALIDSORTSPEC) != 0) {
    // Open handles walk the old order: the order cannot change under them.
    std::int64_t open = 0;
    if (const DWORD err = store.handles().CountLive(db, &open); err != ERROR_SUCCESS) return Fail<BOOL>(err);
    // A sort change with handles open fails as an invalid parameter, not as a sharing violation as
    // deletion does.
    if (open > 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
    if (const DWORD err = ReplaceSortOrders(store, row, sort_count, sorts); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  }
  if ((info->dwFlags & CEDB_VALIDMODTIME) != 0) {
    StatementUse st(store.Stmt("UPDATE os_databases SET modified = ?2 WHERE oid = ?1"));
    // The FILETIME is converted to the store's ticks before binding.
    st->Bind(1, std::int64_t{db}).Bind(2, static_cast<std::int64_t>(FileTimeToTicks(info->ftLastModified)));
    if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  }
  if (const DWORD err = tx.Commit(); err != ERROR_SUCCESS) return Fail<BOOL>(err);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  // Process handles go to the process module; any other value must be an id from this table.
  if (IsProcessHandle(handle)) return CloseProcessHandle(handle);
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  OpenHandle* open = api.Find(handle);
  if (open == nullptr) return Fail<BOOL>(ERROR_INVALID_HANDLE);
  const DWORD err = api.store.handles().Remove(open->registration);
  // Erasing the entry destroys its cursor.
  api.handles.erase(handle);
  // The handle is gone either way; a registration that could not be removed
  // is forgotten when this process ends.
  if (err != ERROR_SUCCESS) return Fail<BOOL>(err);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace objectstore {

bool BindStoreFile(const std::filesystem::path& file) {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  // Binding closes every open handle first, so ids from the previous file stop being valid.
  api.CloseAll();
  return api.store.Bind(file) == ERROR_SUCCESS;
}

void UnbindStore() {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  api.CloseAll();
  api.store.Unbind();
}

bool ReadChanges(std::uint64_t after, std::size_t limit, std::vector<Change>* out, CEOID database) {
  if (out == nullptr) return false;
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (api.store.EnsureBound() != ERROR_SUCCESS) return false;
  // Appends rows with seq above `after`, oldest first, at most `limit` of them; database 0 means
  // every database. For example, after 10 with limit 2 gives seq 11 and 12 when they exist.
  StatementUse st(api.store.Stmt(
      "SELECT seq, oid, db, kind FROM os_changes WHERE seq > ?1 AND (?2 = 0 OR db = ?2) ORDER BY seq LIMIT ?3"));
  st->Bind(1, static_cast<std::int64_t>(after)).Bind(2, std::int64_t{database});
  // SQLite takes signed 64-bit values, so the limit is capped at INT64_MAX.
  st->Bind(3, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    out->push_back(Change{static_cast<std::uint64_t>(st->Int(0)), static_cast<CEOID>(st->Int(1)),
                          static_cast<CEOID>(st->Int(2)), static_cast<ChangeKind>(st->Int(3))});
  }
  // True only when the query ran to its end; rows read before an error stay in out.
  return rc == SQLITE_DONE;
}

std::uint64_t LastChangeSequence() {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (api.store.EnsureBound() != ERROR_SUCCESS) return 0;
  // The sequence counter outlives trimmed rows.
  StatementUse st(api.store.Stmt("SELECT seq FROM sqlite_sequence WHERE name = 'os_changes'"));
  // 0 when no change has ever been logged, because SQLite adds the sqlite_sequence row only with
  // the first insert.
  return st->Step() == SQLITE_ROW ? static_cast<std::uint64_t>(st->Int(0)) : 0;
}

bool TrimChanges(std::uint64_t through) {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (api.store.EnsureBound() != ERROR_SUCCESS) return false;
  // Trimmed rows no longer appear in ReadChanges; LastChangeSequence still gives the highest seq.
  StatementUse st(api.store.Stmt("DELETE FROM os_changes WHERE seq <= ?1"));
  st->Bind(1, static_cast<std::int64_t>(std::min<std::uint64_t>(through, INT64_MAX)));
  return api.store.Run(*st) == ERROR_SUCCESS;
}

void Testing::LimitStorePages(std::uint32_t pages) {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  // Has no effect when the store cannot be bound.
  if (api.store.EnsureBound() == ERROR_SUCCESS) api.store.SetPageLimit(pages);
}

std::uint64_t Testing::WriteTransactions() {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  return api.store.write_commits();
}

bool Testing::ForgetUnusedOrders(CEOID db) {
  Api& api = TheApi();
  std::lock_guard lock(api.mutex);
  if (api.store.EnsureBound() != ERROR_SUCCESS) return false;
  WriteTransaction tx(api.store);
  DatabaseRow row;
  // Any failure returns false without committing.
  if (!tx.Began() || api.store.LoadDatabase(db, &row) != ERROR_SUCCESS) return false;
  if (ForgetUnusedSlots(api.store, row) != ERROR_SUCCESS) return false;
  return tx.Commit() == ERROR_SUCCESS;
}

}  // namespace objectstore
