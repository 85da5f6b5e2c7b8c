// The desktop PIM's journal folder and items as the provider finds them
// again from the EntryIDs its handles keep, and reads and writes them.
#pragma once

#include <string>
#include <vector>

#include "hostsync/journal_item.h"
#include "hostsync/pim_calls.h"
#include "hostsync/pim_connection.h"

namespace hostsync {

// What the item calls work with: the attached PIM, the call recorder, and
// the sorted contacts (empty until made).
struct PimContext {
  PimConnection& connection;
  PimCalls& calls;
  Variant& contacts;
};

// The folder with that EntryID in the journal's store; it counts only when
// its own EntryID is the one asked for (else MAPI's not-found).
HRESULT OpenFolder(PimContext& pim, const std::string& folder_id, Variant* folder);
// The item with that EntryID, found through the folder's store; it counts
// only while its Parent is that folder (an item moved to Deleted Items is
// no longer found: MAPI's not-found).
HRESULT OpenItem(PimContext& pim, const std::string& folder_id, const std::string& entry_id, Variant* item);
// The item's EntryID and LastModificationTime.
HRESULT StampOf(PimContext& pim, const Variant& item, ItemStamp* stamp);

// Whether the item's OutlookVersion is that one, in any letter case.
bool HasVersion(const std::u16string& version, std::u16string_view wanted);

// Every field the device gets; the RTF body through the mail API (a
// non-automation failure when that fails other than with not-found).
HRESULT ReadItemFields(PimContext& pim, const Variant& item, JournalItemFields* fields);
// The facts the sync filter looks at; contacts of an "8.5" item are the
// contacts its recipients' names resolve to.
HRESULT ReadItemFacts(PimContext& pim, const Variant& item, FilterFacts* facts);

// Writes the fields into `item` (a new item when it holds no object),
// resolves the contacts, saves and closes it, then stores the body: a note's
// RTF as the rich body with its text as the plain Body, other text as the
// plain Body alone. *stamp gets the item's EntryID and its time after the
// last save.
HRESULT WriteItemFields(PimContext& pim, Variant item, const JournalItemFields& fields, ItemStamp* stamp);

}  // namespace hostsync
