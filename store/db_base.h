// DbBase: one open database of the device's record store, with positioning,
// searching, reading, writing and a uniform error report. The base of every
// database class (DbJournal, DbCategories and DbCats, DbOptions).
//
// Operations return 1 (or a record identifier) on success and 0 on failure.
// Store failures are shown to the user through ReportError, as each
// operation says, and the object stays usable (a failed open leaves it
// closed). The object is constructed closed; destroying it does not close
// its database: every user calls CloseDb first. Copies refer to the same
// open database. Used from one thread at a time.
#pragma once

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"
#include "platform/objectstore/objectstore.h"
#include "store/record_buffer.h"

class DbBase {
 public:
  DbBase() = default;
  DbBase(const DbBase&) = default;
  DbBase& operator=(const DbBase&) = default;
  virtual ~DbBase() = default;

  // Creates the database and keeps its identifier. 1; on failure reports
  // error 111 and returns 0.
  virtual int Create(LPCWSTR name, DWORD type, WORD sort_count, const SORTORDERSPEC* sorts);
  // Remembers the window and opens the database (by identifier when one is
  // known, else by name) on the sort order of `sort`. 1 on success. On
  // failure handle, identifier and window are cleared and 0 returned; error
  // 87 is reported unless the database lacks that sort order (so probing for
  // the current sort order stays silent). An object already open closes its
  // old handle first.
  virtual int OpenSorted(LPCWSTR name, CEPROPID sort, DWORD flags, HWND notify_window);
  // Closes the handle and clears handle, window and identifier; the store's
  // result (0 when nothing was open).
  virtual int CloseDb();
  // Deletes the database with that identifier; 0 means this object's own,
  // which is closed first. 1, or 0 after reporting error 154.
  virtual int DeleteDb(CEOID oid);
  // Replaces the sort orders with the given ones and reopens on the first.
  // When another handle holds the database open, says so in a box ("Database
  // Inuse by another process"), reopens on the previous order and returns 0.
  // A failed reopen on the new order reports error 579, reopens on the
  // previous order and returns 0.
  virtual int ChangeSort(const SORTORDERSPEC* sorts, WORD count);
  // Copies the sort orders into `out` (room for CEDB_MAXSORTORDER); returns
  // how many there are (0 when closed).
  virtual int GetSortOrders(SORTORDERSPEC* out);
  // 1 when a database of that name can be opened (and closes it again);
  // 0 otherwise, reporting error 57 unless there is no such database.
  virtual int Exists(LPCWSTR name);
  virtual CEOID GetOid();
  // The database that holds the record; 0 when the object is not a record.
  // A zero argument, a closed database or an unknown identifier reports
  // error 207 and gives 0.
  virtual CEOID GetParentOid(CEOID record);
  // Fills name, type, record count, size, modification time and sort orders
  // of the open database. 1, or 0 after reporting error 192.
  virtual int GetInfo(CEDBASEINFO* info);
  // Shows "Error: <last error>(<operation>)\n<module>" in a box captioned
  // "CE Database Error" with an exclamation icon.
  virtual void ReportError(UINT operation, LPCWSTR module);

  // Positioning; each returns the record landed on, or 0 when there is none.
  virtual CEOID SeekOid(CEOID record);
  virtual CEOID SeekIndex(DWORD index);  // counted from 0 in the sort order
  virtual CEOID SeekFirst();
  virtual CEOID SeekCurrent();
  virtual CEOID SeekNext();
  virtual CEOID SeekPrev();
  // The first record whose sort property equals the value.
  virtual CEOID SeekFirstEqual(const CEPROPVAL* value);
  // From `record` (when not 0), the next record whose sort property equals
  // the value.
  virtual CEOID SeekNextEqual(CEOID record, const CEPROPVAL* value);

  // Searches in sort order, reading one property of each record: the first
  // record (after `start`, or from the cursor when start is 0) whose
  // FILETIME property falls on the same calendar day, or whose text
  // property is not empty and contains the text (ignoring case when
  // match_case is 0). 0 at the end of the database. The First forms start
  // at the first record.
  virtual CEOID FindFirstDate(CEPROPID property, FILETIME when);
  virtual CEOID FindDate(CEOID start, CEPROPID property, FILETIME when);
  virtual CEOID FindFirstText(CEPROPID property, LPCWSTR text, int match_case);
  virtual CEOID FindText(CEOID start, CEPROPID property, LPCWSTR text, int match_case);

  // Deletes the record and positions on the first record. 1, or 0 after
  // reporting error 326.
  virtual int DeleteRecord(CEOID record);
  // The number of records (the full count, not cut to 16 bits).
  virtual DWORD GetRecordCount();
  // Reads the cursor's record: every property when ids is null or ids[0]
  // is 0, else the *count listed ones (absent ones flagged
  // CEDB_PROPNOTFOUND). *buffer receives a new buffer of CEPROPVAL records
  // and their data, which the caller frees with LocalFree; *count the
  // number of records. Returns the record's identifier; 0 on failure,
  // reporting error 514 (invalid parameter), 526 (buffer too small or no
  // data) or 541 (other errors), but nothing when there is no record there
  // or it has been deleted.
  virtual CEOID ReadRecord(WORD* count, const CEPROPID* ids, LPBYTE* buffer);
  // Writes the values into the record (a new one for 0), leaving its other
  // properties as they are. The record's identifier; 0 after reporting
  // error 484.
  virtual CEOID WriteRecord(CEOID record, WORD count, const CEPROPVAL* values);
  // Positions on the record and returns its position in the sort order, or
  // -1 when it does not exist.
  virtual int SeekOidIndex(CEOID record);
  virtual HANDLE GetHandle();

 protected:
  // Reads the cursor's record (all properties when count is 0) into *out
  // through ReadRecord. Returns the record, or 0.
  CEOID ReadInto(RecordBuffer* out, const CEPROPID* ids = nullptr, WORD count = 0);

  HANDLE handle_ = 0;
  CEOID oid_ = 0;
  HWND notify_window_ = 0;
};
