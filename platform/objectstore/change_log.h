// The store's change log: every record write and delete, in commit order,
// so that the device sync engine can tell what changed since a partner's
// last run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/objectstore/cedb_types.h"

namespace objectstore {

enum class ChangeKind : int {
  kCreated = 1,  // a new record was written
  kChanged = 2,  // an existing record was written
  kDeleted = 3,  // the record was deleted (also when its database was)
};

struct Change {
  std::uint64_t sequence = 0;  // increases with every change; never reused
  CEOID oid = 0;               // the record
  CEOID database = 0;          // the database that held it
  ChangeKind kind = ChangeKind::kChanged;
};

// Appends to *out the changes with a sequence above `after`, oldest first,
// at most `limit` of them, only those of `database` unless it is 0.
// Returns false when the store cannot be read.
bool ReadChanges(std::uint64_t after, std::size_t limit, std::vector<Change>* out, CEOID database = 0);

// The sequence of the newest change (0 when there is none).
std::uint64_t LastChangeSequence();

// Forgets the changes up to and including `through` (once every reader has
// seen them). Returns false when the store cannot be written.
bool TrimChanges(std::uint64_t through);

}  // namespace objectstore
