// The synchronization filter: whether a desktop journal item takes part,
// given the options and the item's facts. Pure logic; the store reads the
// facts from the PIM.
#pragma once

#include "hostsync/journal_item.h"
#include "hostsync/sync_options.h"

namespace hostsync {

// `now` is the current local time as FILETIME ticks.
//   SyncLastPeriod:    start >= now - the period's days (the boundary itself is in)
//   SyncByCategories:  one of the item's category names equals a selected one
//                      exactly; an item without names needs "<No Category>"
//   SyncByContacts:    the item links a selected contact (same EntryID)
//   SyncAll, others:   every item
bool IsReplicatedBy(const SyncOptions& options, const FilterFacts& item, ULONGLONG now);

}  // namespace hostsync
