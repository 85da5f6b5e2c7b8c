// Changes or deletes one journal entry from another process, as a
// synchronization or another program on the device would; the journal's
// open handles hear of it through the store's change notifications.
//
//   change_journal_entry DEVICE_ROOT subject OID TEXT
//   change_journal_entry DEVICE_ROOT delete OID
//
// Exit code 0 when the entry was written or deleted, 1 when it failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/gui/store_notifications.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

int main(int argc, char** argv) {
  const bool subject = argc == 5 && std::strcmp(argv[2], "subject") == 0;
  const bool remove = argc == 4 && std::strcmp(argv[2], "delete") == 0;
  if (!subject && !remove) {
    std::fprintf(stderr, "usage: change_journal_entry DEVICE_ROOT (subject OID TEXT | delete OID)\n");
    return 2;
  }
  roots::SetDeviceRoot(argv[1]);
  gui::ConnectStoreNotifications();
  const auto oid = static_cast<CEOID>(std::strtoul(argv[3], nullptr, 0));
  DbJournal journal;
  if (journal.Open(0) == 0) return 1;
  bool done = false;
  if (remove) {
    done = journal.DeleteRecord(oid) != 0;
  } else {
    std::u16string text = Utf8ToWide(argv[4]);
    CEPROPVAL value{};
    value.propid = journal::kPropSubject;
    value.val.lpwstr = text.data();
    // Marked changed for both partners, as the editor marks what it saves.
    done = journal.WriteRecord(oid, 1, &value) == oid && journal.SetFlags(oid, 3) != 0;
  }
  journal.CloseDb();
  return done ? 0 : 1;
}
