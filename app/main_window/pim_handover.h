// The hand-over from the device's Contacts, Calendar and Tasks programs:
// "Add Journal Entry" on an item posts the main window the item's kind and
// record, and the journal reads what a new entry starts with.
#pragma once

#include "platform/objectstore/cedb_types.h"
#include "store/date_time.h"
#include "store/wstring.h"

// What a new entry is pre-filled with from a PIM item.
struct PimData {
  static constexpr const char16_t* kTag = u"PIMDATA";

  const char16_t* tag = kTag;  // how the editor recognises the record
  CEOID oid = 0;
  WString subject;
  WString company;
  WString further;   // contacts: the file-as name
  DateTime start;    // zero: none (the editor takes the current time)
};

namespace pim_handover {

// The PIM item kinds in the message's low word.
inline constexpr int kContact = 0;
inline constexpr int kAppointment = 1;
inline constexpr int kTask = 2;

// Reads the item into `out`. False when the PIM could not be reached (said
// nothing) or the item is gone (said "Can't create journal entry for ..."
// in a box owned by `owner`); true otherwise, also for an unknown kind.
bool Read(HWND owner, int kind, CEOID oid, PimData* out);

}  // namespace pim_handover
