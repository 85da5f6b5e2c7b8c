// The device's property databases: named databases of records holding typed
// properties, opened on a sort order with a cursor, shared by every process
// working on the same device root.
//
// Calls return a non-zero value on success (an object identifier, a handle
// or TRUE) and 0 on failure, with the reason in GetLastError():
//   ERROR_INVALID_PARAMETER  a bad argument, or a sort order the database
//                            does not have, or a sort change while another
//                            handle has the database open
//   ERROR_FILE_NOT_FOUND     no such database
//   ERROR_NO_MORE_ITEMS      no record at the requested position
//   ERROR_KEY_DELETED        the cursor's record was deleted meanwhile
//   ERROR_INSUFFICIENT_BUFFER the caller's read buffer is too small
//   ERROR_ALREADY_EXISTS     a database of that name exists
//   ERROR_SHARING_VIOLATION  deleting a database that another handle has open
//   ERROR_INVALID_HANDLE     not an open database handle
//   ERROR_DISK_FULL, ERROR_BUSY, ERROR_WRITE_FAULT, ERROR_INVALID_DATA
//                            the file is full, locked too long, failing, or
//                            holds a record that does not decode
//
// Object identifiers are 32-bit and shared by databases and records; 0 is
// "no object". Every write is one transaction: once a call has returned
// success its change survives a crash of the process.
//
// The process works on one store file: the device root's store.db unless
// BindStoreFile chose another. Handles are ids in a per-process table; a
// process that forks must exec before using the store again.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/base/filetime.h"
#include "platform/base/hresult.h"
#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"

// --- sort orders -----------------------------------------------------------

inline constexpr int CEDB_MAXSORTORDER = 4;
inline constexpr int CEDB_MAXDBASENAMELEN = 32;  // characters, with the NUL

inline constexpr DWORD CEDB_SORT_DESCENDING = 0x00000001;
inline constexpr DWORD CEDB_SORT_CASEINSENSITIVE = 0x00000002;
// Records without the sort property come before those that hold it (by
// default they come after, in either direction).
inline constexpr DWORD CEDB_SORT_UNKNOWNFIRST = 0x00000004;

struct SORTORDERSPEC {
  CEPROPID propid = 0;
  DWORD dwFlags = 0;
};

// --- database information --------------------------------------------------

// Which fields of a CEDBASEINFO a caller sets (CeCreateDatabaseEx,
// CeSetDatabaseInfo).
inline constexpr DWORD CEDB_VALIDNAME = 0x0001;
inline constexpr DWORD CEDB_VALIDTYPE = 0x0002;
inline constexpr DWORD CEDB_VALIDSORTSPEC = 0x0004;
inline constexpr DWORD CEDB_VALIDMODTIME = 0x0008;

struct CEDBASEINFO {
  DWORD dwFlags = 0;
  WCHAR szDbaseName[CEDB_MAXDBASENAMELEN] = {};
  DWORD dwDbaseType = 0;
  WORD wNumRecords = 0;  // the record count, saturated at 0xFFFF
  WORD wNumSortOrder = 0;
  DWORD dwSize = 0;          // bytes of all records (encoded), saturated
  FILETIME ftLastModified{};  // local time of the last write or delete
  SORTORDERSPEC rgSortSpecs[CEDB_MAXSORTORDER] = {};
  DWORD dwNumRecords = 0;  // the record count, unsaturated
};

// Object kinds, with the handheld's numbers (the sync engine passes them on).
inline constexpr WORD OBJTYPE_INVALID = 0;
inline constexpr WORD OBJTYPE_FILE = 1;
inline constexpr WORD OBJTYPE_DIRECTORY = 2;
inline constexpr WORD OBJTYPE_DATABASE = 3;
inline constexpr WORD OBJTYPE_RECORD = 4;

struct CERECORDINFO {
  CEOID oidParent = 0;  // the database that holds the record
};

struct CEOIDINFO {
  WORD wObjType = OBJTYPE_INVALID;
  CEDBASEINFO infDatabase{};  // when wObjType is OBJTYPE_DATABASE
  CERECORDINFO infRecord{};   // when wObjType is OBJTYPE_RECORD
};

// --- open, seek, read and write flags --------------------------------------

// Open flag: every successful read moves the cursor one record on.
inline constexpr DWORD CEDB_AUTOINCREMENT = 0x00000001;

// Seek types. The value argument of CeSeekDatabase means, by type:
inline constexpr DWORD CEDB_SEEK_CEOID = 0x00000001;             // record identifier
inline constexpr DWORD CEDB_SEEK_BEGINNING = 0x00000002;         // index from the first (0-based)
inline constexpr DWORD CEDB_SEEK_END = 0x00000004;               // index back from the last (0 = last)
inline constexpr DWORD CEDB_SEEK_CURRENT = 0x00000008;           // signed 32-bit offset (0 = stay)
inline constexpr DWORD CEDB_SEEK_VALUEFIRSTEQUAL = 0x00000020;   // const CEPROPVAL*
inline constexpr DWORD CEDB_SEEK_VALUENEXTEQUAL = 0x00000080;    // const CEPROPVAL*

// Read flag: the buffer may be allocated or grown with LocalAlloc /
// LocalReAlloc (the caller frees it with LocalFree).
inline constexpr DWORD CEDB_ALLOWREALLOC = 0x00000001;

// Flag of a value passed to CeWriteRecordProps: remove that property.
inline constexpr WORD CEDB_PROPDELETE = 0x0200;

// --- calls ------------------------------------------------------------------

// Creates a database. info must set CEDB_VALIDNAME (1 to 31 characters,
// unique ignoring case); CEDB_VALIDTYPE and CEDB_VALIDSORTSPEC are optional
// (no sort order: records are kept in identifier order). Returns the new
// database's identifier.
CEOID CeCreateDatabaseEx(const CEDBASEINFO* info);

// Opens a database by *oid when it is not 0, else by name (and stores the
// identifier in *oid). propid chooses the sort order (0: the first one); a
// property that is not one of the database's sort orders fails with
// ERROR_INVALID_PARAMETER. notify_window (0 for none) receives the change
// notifications of writes made through other handles. The cursor starts
// before the first record. Close the handle with CloseHandle.
HANDLE CeOpenDatabaseEx(CEOID* oid, LPCWSTR name, CEPROPID propid, DWORD flags, HWND notify_window);

// Moves the cursor and returns the record it lands on. value is a number or
// a pointer as the seek type says. When index is not null it receives the
// record's position in the sort order (counted from 0). A seek that finds
// nothing returns 0 with ERROR_NO_MORE_ITEMS; an absolute seek then leaves
// the cursor where it was, a relative one (CEDB_SEEK_CURRENT) leaves it
// before the first or after the last record.
CEOID CeSeekDatabase(HANDLE db, DWORD seek_type, std::uintptr_t value, DWORD* index);

// Reads the cursor's record: all of its properties when ids is null, else
// the *count listed ones, each absent one coming back with wFlags
// CEDB_PROPNOTFOUND. The result is one buffer of CEPROPVAL records followed
// by the texts and blob bytes they point to. When *buffer is null and flags
// has CEDB_ALLOWREALLOC the buffer is allocated with LocalAlloc; a given
// buffer of *buffer_size bytes that is too small is grown with LocalReAlloc
// under CEDB_ALLOWREALLOC, else the call fails with ERROR_INSUFFICIENT_BUFFER
// and *buffer_size set to the size needed. On success *count is the number
// of records in the buffer, *buffer_size its used size, and the record's
// identifier is returned. The caller frees the buffer with LocalFree.
CEOID CeReadRecordPropsEx(HANDLE db, DWORD flags, WORD* count, const CEPROPID* ids, LPBYTE* buffer,
                          DWORD* buffer_size);

// Writes count values into the record (a new one when record is 0) and
// returns its identifier. Properties not listed keep their values; a value
// flagged CEDB_PROPDELETE removes the property. Other handles' notification
// windows learn of the change. Does not move the cursor.
CEOID CeWriteRecordProps(HANDLE db, CEOID record, WORD count, const CEPROPVAL* values);

// Deletes a record of the handle's database.
BOOL CeDeleteRecord(HANDLE db, CEOID record);

// Deletes a database with all its records. Fails with
// ERROR_SHARING_VIOLATION while a handle (of any process) has it open.
BOOL CeDeleteDatabase(CEOID db);

// Describes a database or a record. An identifier that names neither fails
// with ERROR_INVALID_PARAMETER.
BOOL CeOidGetInfo(CEOID oid, CEOIDINFO* info);

// Renames a database, changes its type or replaces its sort orders, as the
// CEDB_VALID* flags of info say. Replacing the sort orders while a handle
// (of any process) has the database open fails with ERROR_INVALID_PARAMETER.
BOOL CeSetDatabaseInfo(CEOID db, const CEDBASEINFO* info);

// Closes a database handle, or a process handle (platform/base/process.h).
// Unknown handles fail with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE handle);

namespace objectstore {

// Chooses this process's store file, closing every handle open on the
// previous one. A new file is set up as a fresh handheld: it already holds
// the system's "\Categories Database". Returns false when the file cannot
// be opened or was written by a newer version of the store.
bool BindStoreFile(const std::filesystem::path& file);
// Closes every handle and the store file; the next call binds the device
// root's store.db again (tests use it to start over on a fresh root).
void UnbindStore();

}  // namespace objectstore

namespace objectstore::Testing {
// Caps the store file at this many pages (0: no cap), so that writes fail
// as they would on a full disk.
void LimitStorePages(std::uint32_t pages);
// Write transactions this process has committed on the store file so far.
std::uint64_t WriteTransactions();
// Lets go of every index slot of the database that none of its sort orders
// uses, so that the next change to such an order places every record anew.
bool ForgetUnusedOrders(CEOID db);
}  // namespace objectstore::Testing
