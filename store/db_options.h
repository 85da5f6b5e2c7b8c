// DbOptions: the options database ("txopts") of pick lists: named lists of
// short texts from which a form field may offer its choices. Created with
// the default lists the first time it is opened.
#pragma once

#include "store/db_base.h"
#include "store/db_optitem.h"
#include "store/ts_list.h"

namespace options {
inline constexpr const WCHAR* kDatabaseName = u"txopts";
inline constexpr DWORD kDatabaseType = 32347;  // 0x7E5B
inline constexpr CEPROPID kPropList = 0x02BD0003;       // signed 32-bit list identifier
inline constexpr CEPROPID kPropText = 0x02BE001F;       // the entry's text
inline constexpr CEPROPID kPropReference = 0x02C00002;  // signed 16-bit position or value
inline constexpr CEPROPID kPropDefault = 0x02BF000B;    // boolean default flag

inline constexpr ULONG kListYesNo = 0x02D10002;
inline constexpr ULONG kListOnOff = 0x02D40002;
inline constexpr ULONG kListPriority = 0x02D50002;
inline constexpr ULONG kListSensitivity = 0x02D60002;
inline constexpr ULONG kListEntryType = 0x02D70002;
inline constexpr ULONG kListStates = 0x02D00002;
inline constexpr ULONG kListConditions = 0x02D20002;
inline constexpr ULONG kListDurations = 0x02D9001F;
}  // namespace options

class DbOptions : public DbBase {
 public:
  DbOptions() = default;
  DbOptions(const DbOptions&) = default;
  DbOptions& operator=(const DbOptions&) = default;

  // Creates the database when there is none (0 when that fails), opens it
  // sorted by list identifier and writes whatever the default lists lack
  // (all of them when this call created it). Returns the result of the
  // open; lists a full store kept from being written are completed by a
  // later open.
  int Open(HWND notify_window);
  // Writes, in three batches, the entries of the default lists that the
  // database does not hold (an entry is known by its list and reference).
  // Records already there, the user's included, are never changed.
  void Initialize();
  // Releases the list's items, then appends one new item for every record
  // of the list (in store order; sort with Compare for list order). Records
  // that cannot be read are skipped. Always 0; an empty list means none.
  int Read(ULONG list_id, TSList<DbOptItem>* list);
  // Writes one new record per item; stops at the first failure (0). 1 when
  // all were written, 0 for an empty list. Never changes existing records.
  int Write(TSList<DbOptItem>* list);
};
