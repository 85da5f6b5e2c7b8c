// What the provider reads from and writes to a journal item of the desktop
// PIM. Texts are in the desktop's ANSI code page; times are FILETIME tick
// counts of local time (no time-zone change anywhere).
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace hostsync {

// A contact linked to an item, by the two names the device knows it by.
struct ContactNames {
  std::string file_as;
  std::string company;
  friend bool operator==(const ContactNames&, const ContactNames&) = default;
};

struct JournalItemFields {
  LONG importance = 1;
  LONG sensitivity = 0;
  ULONGLONG start = 0;
  ULONGLONG end = 0;            // written only: start + the received duration
  ULONGLONG last_modified = 0;  // read only
  DWORD duration_minutes = 0;
  std::string subject;
  std::string body;                // the plain body text
  std::vector<BYTE> rtf_body;      // read only: the RTF body; empty when the item has none
  std::string categories;          // names joined with ", "
  std::string companies;
  std::string type;
  std::vector<ContactNames> contacts;
  friend bool operator==(const JournalItemFields&, const JournalItemFields&) = default;
};

// An item as a handle knows it: its EntryID (hexadecimal text) and the
// LastModificationTime it had.
struct ItemStamp {
  std::string entry_id;
  ULONGLONG modified = 0;
};

// What the synchronization filter looks at.
struct FilterFacts {
  ULONGLONG start = 0;
  std::string categories;
  // The EntryIDs of the contacts the item is linked to.
  std::vector<std::string> contact_entry_ids;
};

}  // namespace hostsync
