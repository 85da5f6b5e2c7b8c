// What the object store says changed: the change log between two positions,
// collapsed to one candidate per object, and the records a database holds
// now (what a partner's first run is asked about).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/objectstore/change_log.h"

namespace sync_engine {

struct StoreChange {
  CEOID oid = 0;
  bool deleted = false;
};

// One entry per oid, its last change deciding whether it is deleted; in the
// order of each oid's last change.
std::vector<StoreChange> CollapseChanges(const std::vector<objectstore::Change>& log);

// Appends the changes of `database` with a sequence above `after` and up to
// `through`, oldest first. False when the log cannot be read.
bool ReadChangesBetween(std::uint64_t after, std::uint64_t through, CEOID database,
                        std::vector<objectstore::Change>* out);

// The oids of every record of the database, in its first sort order. False
// when the database cannot be opened.
bool ReadRecordOids(CEOID database, std::vector<CEOID>* oids);

}  // namespace sync_engine
