// Writes an entry received from the desktop into the journal database.
#pragma once

#include <string>
#include <vector>

#include "devsync/entry_payloads.h"

namespace devsync {

struct ReceivedEntry {
  CEOID record = 0;  // the engine's identifier; 0 or unknown makes a new entry
  ULONGLONG date = 0;
  ULONGLONG duration = 0;
  SHORT priority = 0;
  SHORT sensitivity = 0;
  std::u16string subject;
  std::u16string company;
  std::u16string type_name;
  std::vector<BYTE> body;
  std::vector<std::u16string> categories;
  std::vector<ContactRef> contacts;
};

// Updates the entry `record` when it exists, else creates one. The type is
// the index of the name among the entry types (ignoring case), "Note" when
// none matches. The old categories' use counts go down, the received ones
// are found or created and counted; contacts are resolved in the PIM's
// contacts by file-as name and company (0 when none matches). The written
// entry is marked changed for the other partner only. Returns the record
// written, or 0 when the journal could not be opened or written (the
// database layer has reported why).
CEOID WriteReceivedEntry(const ReceivedEntry& entry);

}  // namespace devsync
