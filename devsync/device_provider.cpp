/*
 * Supplies the device sync engine's entry points for journal entries. InitObjType starts or ends
 * the shared CurrentRun and creates one handler per start. ObjectNotify reads an entry's flags to
 * tell the engine whether the entry changed or was deleted, or clears change flags. GetObjTypeInfo
 * copies the database's name and statistics.
 */
#include "devsync/device_provider.h"

#include "devsync/device_entry_handler.h"
#include "devsync/sync_run.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

using devsync::CurrentRun;
using devsync::DeviceEntryHandler;

BOOL InitObjType(LPWSTR object_type, IReplObjHandler** handler, UINT partner_bit) {
  // A null type name means the synchronization is over, so the run ends and no handler is made.
  if (object_type == nullptr) {
    CurrentRun().End();
    return TRUE;
  }
  if (handler == nullptr) return FALSE;
  *handler = nullptr;
  if (!CurrentRun().Start(partner_bit)) return FALSE;
  *handler = new DeviceEntryHandler();
  return TRUE;
}

BOOL ObjectNotify(OBJNOTIFY* notify) {
  if (notify == nullptr) return FALSE;
  DbJournal journal;
  if (!journal.Open(0)) return FALSE;
  const UINT flags = notify->uFlags;
  BOOL result = FALSE;
  DWORD entry_flags = 0;
  // The run's partner bit takes precedence over the notification's, so flags are tested against
  // the partner that started the run.
  const WORD partner = devsync::PartnerMask(CurrentRun().PartnerBit() != 0 ? CurrentRun().PartnerBit()
                                                                           : notify->uPartnerBit);
  // A clear-change notification names its entry through the identifier
  // pointer; every other one through the object identifier.
  const CEOID target = (flags & ONF_CLEAR_CHANGE) != 0 && notify->poid != nullptr ? *notify->poid
                                                                                   : notify->oidObject;
  bool readable = true;
  // A notification that is neither a record nor a clear-change is not about an entry, and the
  // function returns FALSE.
  if ((flags & (ONF_RECORD | ONF_CLEAR_CHANGE)) == 0) {
    readable = false;
  } else if ((flags & ONF_DELETED) == 0) {
    // A record notification must name a record whose parent is the journal database. An entry
    // whose flags cannot be read is skipped as well.
    if ((flags & ONF_RECORD) != 0 && (notify->oidInfo.wObjType != OBJTYPE_RECORD ||
                                      notify->oidInfo.infRecord.oidParent != journal.GetOid())) {
      readable = false;
    } else if (journal.GetFlags(target, &entry_flags) == 0) {
      readable = false;
    }
  }
  if (readable) {
    if ((flags & ONF_CLEAR_CHANGE) != 0) {
      // A pending change is consumed first and the result is TRUE. Otherwise only this partner's
      // bit is cleared, and the result stays FALSE.
      if ((entry_flags & journal::kChangePending) != 0) {
        entry_flags &= ~static_cast<DWORD>(journal::kChangePending);
        result = TRUE;
      } else {
        entry_flags &= ~static_cast<DWORD>(partner);
      }
      journal.SetFlags(target, entry_flags);
    } else {
      notify->poid = &notify->oidObject;
      if ((flags & ONF_DELETED) == 0 && (entry_flags & partner) != 0) {
        notify->cOidChg = 1;
        if ((entry_flags & journal::kChangePending) != 0) {
          journal.SetFlags(notify->oidObject, entry_flags & ~static_cast<DWORD>(journal::kChangePending));
        }
      } else if ((flags & ONF_DELETED) != 0 || (flags & (ONF_CHANGED | ONF_DELETED)) == 0) {
        notify->cOidDel = 1;
      }
      result = TRUE;
    }
  }
  journal.CloseDb();
  return result;
}

BOOL GetObjTypeInfo(OBJTYPEINFO* info) {
  if (info == nullptr) return FALSE;
  DbJournal journal;
  if (!journal.Open(0)) return FALSE;
  CEDBASEINFO db{};
  const int ok = journal.GetInfo(&db);
  journal.CloseDb();
  if (!ok) return FALSE;
  int i = 0;
  // Copies at most 79 characters so the terminator written after them fits; a longer name is cut
  // short.
  for (; i < 79 && db.szDbaseName[i] != 0; ++i) info->szName[i] = db.szDbaseName[i];
  info->szName[i] = 0;
  info->cObjects = db.dwNumRecords;
  info->cbAllObj = db.dwSize;
  info->ftLastModified = db.ftLastModified;
  return TRUE;
}
