/*
 * Implements DbBase over the object-store calls, keeping three fields: the open handle, the
 * database identifier and the notification window. Opening sets them and closing clears all three,
 * so OpenSorted opens by identifier while one is still set and by name otherwise. Seeks move the
 * handle's cursor, and ReadRecord, ReadInto and the Find loops read whichever record the cursor is
 * on. Failures go through ReportError, which shows the thread's last error with an operation
 * number; some paths put the error code back afterwards so the caller still sees it.
 */
#include "store/db_base.h"

#include <algorithm>
#include <string>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/base/message_box.h"
#include "store/date_time.h"

namespace {

// Shown as the last line of every report this file makes.
constexpr LPCWSTR kModule = u"store\\db_base.cpp";

// Operation numbers of the error reports.
constexpr UINT kOpExists = 57;
constexpr UINT kOpOpen = 87;
constexpr UINT kOpCreate = 111;
constexpr UINT kOpDeleteDb = 154;
constexpr UINT kOpInfo = 192;
constexpr UINT kOpParent = 207;
constexpr UINT kOpDeleteRecord = 326;
constexpr UINT kOpWrite = 484;
constexpr UINT kOpReadParameter = 514;
constexpr UINT kOpReadBuffer = 526;
constexpr UINT kOpReadOther = 541;
constexpr UINT kOpReopen = 579;

}  // namespace

int DbBase::Create(LPCWSTR name, DWORD type, WORD sort_count, const SORTORDERSPEC* sorts) {
  CEDBASEINFO info;
  info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
  // A null name copies nothing; a longer name is cut to CEDB_MAXDBASENAMELEN characters.
  const int length = name == nullptr ? 0 : std::min(lstrlenW(name), CEDB_MAXDBASENAMELEN);
  std::copy_n(name == nullptr ? u"" : name, length, info.szDbaseName);
  info.dwDbaseType = type;
  info.wNumSortOrder = sort_count;
  for (int i = 0; i < sort_count && i < CEDB_MAXSORTORDER && sorts != nullptr; ++i) info.rgSortSpecs[i] = sorts[i];
  const CEOID oid = CeCreateDatabaseEx(&info);
  if (oid == 0) {
    ReportError(kOpCreate, kModule);
    return 0;
  }
  oid_ = oid;
  return 1;
}

int DbBase::OpenSorted(LPCWSTR name, CEPROPID sort, DWORD flags, HWND notify_window) {
  if (handle_ != 0) {
    // Reopening must not leave the old handle open: it would keep the
    // database "in use" for sort changes until the process ends.
    ::CloseHandle(handle_);
    handle_ = 0;
  }
  notify_window_ = notify_window;
  // A local copy receives the identifier the store reports, so oid_ changes only on success; with
  // a known identifier the name goes as null.
  CEOID oid = oid_;
  const HANDLE h = CeOpenDatabaseEx(&oid, oid_ != 0 ? nullptr : name, sort, flags, notify_window);
  if (h == 0) {
    // Saved before ReportError's message box can change it, then put back so the caller can tell a
    // missing sort order (ERROR_INVALID_PARAMETER) from other failures.
    const DWORD reason = GetLastError();
    handle_ = 0;
    oid_ = 0;
    notify_window_ = 0;
    if (reason != ERROR_INVALID_PARAMETER) ReportError(kOpOpen, kModule);
    SetLastError(reason);
    return 0;
  }
  handle_ = h;
  oid_ = oid;
  return 1;
}

int DbBase::CloseDb() {
  int result = 0;
  // The fields are cleared even when CloseHandle fails, so the object always ends closed.
  if (handle_ != 0) result = ::CloseHandle(handle_) ? 1 : 0;
  handle_ = 0;
  notify_window_ = 0;
  oid_ = 0;
  return result;
}

int DbBase::DeleteDb(CEOID oid) {
  if (oid == 0) {
    // Taken before CloseDb, which zeroes oid_.
    oid = oid_;
    CloseDb();
  }
  if (!CeDeleteDatabase(oid)) {
    ReportError(kOpDeleteDb, kModule);
    return 0;
  }
  return 1;
}

int DbBase::ChangeSort(const SORTORDERSPEC* sorts, WORD count) {
  if (sorts == nullptr || count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  CEDBASEINFO info;
  if (!GetInfo(&info)) return 0;
  // Name, first sort property (0 when there is none), identifier and window are saved because
  // CloseDb clears the fields they come from.
  const std::u16string name(info.szDbaseName);
  const CEPROPID previous = info.wNumSortOrder > 0 ? info.rgSortSpecs[0].propid : 0;
  const CEOID oid = oid_;
  const HWND window = notify_window_;
  // The database is closed before its sort orders change, so this object's own handle does not
  // hold it open.
  if (!CloseDb()) return 0;

  CEDBASEINFO change;
  change.dwFlags = CEDB_VALIDSORTSPEC;
  change.wNumSortOrder = std::min<WORD>(count, CEDB_MAXSORTORDER);
  std::copy_n(sorts, change.wNumSortOrder, change.rgSortSpecs);
  const BOOL changed = CeSetDatabaseInfo(oid, &change);
  // Restored so the following OpenSorted calls open by identifier rather than by name.
  oid_ = oid;
  // Only ERROR_INVALID_PARAMETER is taken to mean another handle holds the database; other
  // failures of the change go on to the reopen below.
  if (!changed && GetLastError() == ERROR_INVALID_PARAMETER) {
    MessageBoxW(0, u"Database Inuse by another process\nOperation halted!", u"Database Error", MB_OK | MB_ICONSTOP);
    OpenSorted(name.c_str(), previous, 0, window);
    return 0;
  }
  if (!OpenSorted(name.c_str(), sorts[0].propid, 0, window)) {
    ReportError(kOpReopen, kModule);
    // The failed OpenSorted cleared oid_; putting it back lets the fallback open by identifier.
    oid_ = oid;
    OpenSorted(name.c_str(), previous, 0, window);
    return 0;
  }
  return 1;
}

int DbBase::GetSortOrders(SORTORDERSPEC* out) {
  CEOIDINFO info;
  // Works from the identifier alone with no open handle; oid_ is 0 after CloseDb, which gives 0.
  if (out == nullptr || oid_ == 0 || !CeOidGetInfo(oid_, &info) || info.wObjType != OBJTYPE_DATABASE) return 0;
  std::copy_n(info.infDatabase.rgSortSpecs, info.infDatabase.wNumSortOrder, out);
  return info.infDatabase.wNumSortOrder;
}

int DbBase::Exists(LPCWSTR name) {
  CEOID oid = 0;
  // Opens by name with identifier 0 and no sort property; the handle is only a probe and is closed
  // straight away.
  const HANDLE h = CeOpenDatabaseEx(&oid, name, 0, 0, 0);
  if (h == 0) {
    const DWORD reason = GetLastError();
    if (reason != ERROR_FILE_NOT_FOUND) ReportError(kOpExists, kModule);
    SetLastError(reason);
    return 0;
  }
  ::CloseHandle(h);
  return 1;
}

CEOID DbBase::GetOid() { return oid_; }

CEOID DbBase::GetParentOid(CEOID record) {
  CEOIDINFO info;
  if (record == 0 || handle_ == 0) {
    // Set so the report shows a meaningful code rather than whatever the last call left.
    SetLastError(ERROR_INVALID_PARAMETER);
    ReportError(kOpParent, kModule);
    return 0;
  }
  if (!CeOidGetInfo(record, &info)) {
    ReportError(kOpParent, kModule);
    return 0;
  }
  return info.wObjType == OBJTYPE_RECORD ? info.infRecord.oidParent : 0;
}

int DbBase::GetInfo(CEDBASEINFO* info) {
  CEOIDINFO oid_info;
  if (handle_ == 0 || info == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    ReportError(kOpInfo, kModule);
    return 0;
  }
  if (!CeOidGetInfo(oid_, &oid_info) || oid_info.wObjType != OBJTYPE_DATABASE) {
    ReportError(kOpInfo, kModule);
    return 0;
  }
  *info = oid_info.infDatabase;
  return 1;
}

void DbBase::ReportError(UINT operation, LPCWSTR module) {
  // The operation shows through its low 16 bits; the last error is read here, so it must still be
  // the failing call's.
  const std::u16string text =
      FormatWide(u"Error: %d(%d)\n%s", static_cast<int>(GetLastError()), static_cast<int>(static_cast<WORD>(operation)),
                 module != nullptr ? module : u"");
  MessageBoxW(0, text.c_str(), u"CE Database Error", MB_OK | MB_ICONEXCLAMATION);
}

CEOID DbBase::SeekOid(CEOID record) { return CeSeekDatabase(handle_, CEDB_SEEK_CEOID, record, nullptr); }

CEOID DbBase::SeekIndex(DWORD index) { return CeSeekDatabase(handle_, CEDB_SEEK_BEGINNING, index, nullptr); }

CEOID DbBase::SeekFirst() { return CeSeekDatabase(handle_, CEDB_SEEK_BEGINNING, 0, nullptr); }

CEOID DbBase::SeekCurrent() { return CeSeekDatabase(handle_, CEDB_SEEK_CURRENT, 0, nullptr); }

CEOID DbBase::SeekNext() { return CeSeekDatabase(handle_, CEDB_SEEK_CURRENT, 1, nullptr); }

CEOID DbBase::SeekPrev() {
  // The offset -1 goes as its 32-bit form, 0xFFFFFFFF, widened without sign extension.
  return CeSeekDatabase(handle_, CEDB_SEEK_CURRENT, static_cast<std::uintptr_t>(static_cast<DWORD>(-1)), nullptr);
}

CEOID DbBase::SeekFirstEqual(const CEPROPVAL* value) {
  SeekFirst();
  return CeSeekDatabase(handle_, CEDB_SEEK_VALUEFIRSTEQUAL, reinterpret_cast<std::uintptr_t>(value), nullptr);
}

CEOID DbBase::SeekNextEqual(CEOID record, const CEPROPVAL* value) {
  if (record != 0) SeekOid(record);
  return CeSeekDatabase(handle_, CEDB_SEEK_VALUENEXTEQUAL, reinterpret_cast<std::uintptr_t>(value), nullptr);
}

CEOID DbBase::FindFirstDate(CEPROPID property, FILETIME when) {
  SeekFirst();
  return FindDate(0, property, when);
}

CEOID DbBase::FindDate(CEOID start, CEPROPID property, FILETIME when) {
  // With a start record the search begins after it, and a start that cannot be found gives 0 at
  // once; with start 0 it begins at the cursor's record.
  CEOID current = start != 0 ? (SeekOid(start) != 0 ? SeekNext() : 0) : SeekCurrent();
  const DateTime wanted(when);
  for (; current != 0; current = SeekNext()) {
    RecordBuffer record;
    const CEOID read = ReadInto(&record, &property, 1);
    const CEPROPVAL* value = record.Find(property);
    // The type test is on the property identifier, so a property that is not a FILETIME never
    // matches and the loop runs to the end.
    if (read != 0 && value != nullptr && TypeFromPropID(property) == CEVT_FILETIME &&
        wanted.SameDay(value->val.filetime))
      return read;
  }
  return 0;
}

CEOID DbBase::FindFirstText(CEPROPID property, LPCWSTR text, int match_case) {
  SeekFirst();
  return FindText(0, property, text, match_case);
}

CEOID DbBase::FindText(CEOID start, CEPROPID property, LPCWSTR text, int match_case) {
  std::u16string wanted(text != nullptr ? text : u"");
  // Both sides are upper-cased for a case-blind search; a null or empty text is found in any
  // value, so the first record with non-empty text matches.
  if (match_case == 0) CharUpperInPlace(wanted);
  CEOID current = start != 0 ? (SeekOid(start) != 0 ? SeekNext() : 0) : SeekCurrent();
  for (; current != 0; current = SeekNext()) {
    RecordBuffer record;
    const CEOID read = ReadInto(&record, &property, 1);
    const CEPROPVAL* value = record.Find(property);
    if (read == 0 || value == nullptr || TypeFromPropID(property) != CEVT_LPWSTR || value->val.lpwstr == nullptr ||
        value->val.lpwstr[0] == 0)
      continue;
    std::u16string subject(value->val.lpwstr);
    if (match_case == 0) CharUpperInPlace(subject);
    if (subject.find(wanted) != std::u16string::npos) return read;
  }
  return 0;
}

int DbBase::DeleteRecord(CEOID record) {
  SeekOid(record);
  if (!CeDeleteRecord(handle_, record)) {
    ReportError(kOpDeleteRecord, kModule);
    return 0;
  }
  // The cursor moves to the first record instead of staying where the deleted one was.
  SeekFirst();
  return 1;
}

DWORD DbBase::GetRecordCount() {
  CEOIDINFO info;
  if (oid_ == 0 || !CeOidGetInfo(oid_, &info) || info.wObjType != OBJTYPE_DATABASE) return 0;
  return info.infDatabase.dwNumRecords;
}

CEOID DbBase::ReadRecord(WORD* count, const CEPROPID* ids, LPBYTE* buffer) {
  if (count == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    ReportError(kOpReadParameter, kModule);
    return 0;
  }
  // For example a null ids or a *count of 0 reads every property: n then goes as 0 with a null
  // list.
  const bool all = ids == nullptr || *count == 0 || ids[0] == 0;
  *buffer = nullptr;
  // With *buffer null and size 0, CEDB_ALLOWREALLOC lets the store allocate the buffer itself.
  DWORD size = 0;
  WORD n = all ? 0 : *count;
  const CEOID oid = CeReadRecordPropsEx(handle_, CEDB_ALLOWREALLOC, &n, all ? nullptr : ids, buffer, &size);
  if (oid == 0) {
    const DWORD reason = GetLastError();
    switch (reason) {
      case ERROR_NO_MORE_ITEMS:
      case ERROR_KEY_DELETED: break;
      case ERROR_INVALID_PARAMETER: ReportError(kOpReadParameter, kModule); break;
      case ERROR_INSUFFICIENT_BUFFER:
      case ERROR_NO_DATA: ReportError(kOpReadBuffer, kModule); break;
      default: ReportError(kOpReadOther, kModule); break;
    }
    // Restored after any report so the caller can tell the end of the records
    // (ERROR_NO_MORE_ITEMS) from a deleted record or a failure.
    SetLastError(reason);
    return 0;
  }
  *count = n;
  return oid;
}

CEOID DbBase::WriteRecord(CEOID record, WORD count, const CEPROPVAL* values) {
  const CEOID oid = CeWriteRecordProps(handle_, record, count, values);
  if (oid == 0) ReportError(kOpWrite, kModule);
  return oid;
}

int DbBase::SeekOidIndex(CEOID record) {
  DWORD index = 0;
  if (CeSeekDatabase(handle_, CEDB_SEEK_CEOID, record, &index) == 0) return -1;
  return static_cast<int>(index);
}

HANDLE DbBase::GetHandle() { return handle_; }

CEOID DbBase::ReadInto(RecordBuffer* out, const CEPROPID* ids, WORD count) {
  // Reset comes first; the requested count is then stored where ReadRecord reads it, so 0 asks for
  // every property, and a successful read replaces it with the number of values read.
  out->Reset();
  *out->count() = count;
  return ReadRecord(out->count(), ids, out->buffer());
}
