/*
 * Reads a database's change log between two sequence positions, collapses it to one entry per oid,
 * and lists the records a database holds. The functions share no state; a caller reads the log
 * with ReadChangesBetween and then passes it to CollapseChanges.
 */
#include "sync/device_engine/store_changes.h"

#include <algorithm>
#include <unordered_map>

#include "platform/objectstore/objectstore.h"

namespace sync_engine {
namespace {
// Changes read from the log per call; a long log is read in steps.
constexpr std::size_t kLogBatch = 1024;
}  // namespace

std::vector<StoreChange> CollapseChanges(const std::vector<objectstore::Change>& log) {
  // The first pass keeps each oid's last index, and the second keeps only those entries. For
  // example, the log [A changed, B changed, A deleted] gives last A=2 and B=1, so the result is
  // [B, A deleted].
  std::unordered_map<CEOID, std::size_t> last;  // oid -> index of its last change in log
  for (std::size_t i = 0; i < log.size(); ++i) last[log[i].oid] = i;
  std::vector<StoreChange> out;
  out.reserve(last.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (last[log[i].oid] != i) continue;
    out.push_back({log[i].oid, log[i].kind == objectstore::ChangeKind::kDeleted});
  }
  return out;
}

bool ReadChangesBetween(std::uint64_t after, std::uint64_t through, CEOID database,
                        std::vector<objectstore::Change>* out) {
  if (database == 0) return false;  // 0 would read every database's changes
  std::uint64_t position = after;
  // Batches may run past `through`, so the first change beyond it ends the read. An empty batch
  // means the log holds nothing more.
  while (position < through) {
    std::vector<objectstore::Change> batch;
    if (!objectstore::ReadChanges(position, kLogBatch, &batch, database)) return false;
    if (batch.empty()) break;
    for (const objectstore::Change& change : batch) {
      if (change.sequence > through) return true;
      out->push_back(change);
    }
    // The next batch starts from the last sequence read.
    position = batch.back().sequence;
  }
  return true;
}

bool ReadRecordOids(CEOID database, std::vector<CEOID>* oids) {
  CEOID oid = database;
  HANDLE db = CeOpenDatabaseEx(&oid, nullptr, 0, 0, 0);
  if (db == 0) return false;
  // Walks the records from the beginning one step at a time until the seek returns 0.
  for (CEOID record = CeSeekDatabase(db, CEDB_SEEK_BEGINNING, 0, nullptr); record != 0;
       record = CeSeekDatabase(db, CEDB_SEEK_CURRENT, 1, nullptr))
    oids->push_back(record);
  // An empty database still returns true, with nothing appended.
  CloseHandle(db);
  return true;
}

}  // namespace sync_engine
