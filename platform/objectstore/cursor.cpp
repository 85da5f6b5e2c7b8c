/*
 * Walks one sort slot of a database in the handle's order, keeping a window of consecutive index
 * entries read in batches from the slot's table. Each move first tries the window. A stale window
 * (the store's generation counter has moved since the fetch) or reaching its edge leads to a fresh
 * fill beside the current entry's position; absolute seeks instead fill from a block located by
 * rank. Fills are built in spare_ and swapped into window_ by Adopt, and they grow while the
 * caller keeps walking. Entries may lack positions or record bytes until these are looked up.
 */
#include "platform/objectstore/cursor.h"

#include <algorithm>
#include <unordered_set>

#include "platform/objectstore/objectstore.h"

namespace objectstore::internal {
namespace {

// A jump resets the fill size to this, and each walking fill doubles it, up to kMaxFill, or
// kMaxDataFill while fills carry record bytes: 32, 64, 128, and so on.
constexpr std::int64_t kFirstFill = 32;
constexpr std::int64_t kMaxFill = 4096;
constexpr std::int64_t kMaxDataFill = 256;
// Walking fills at least this long bring identifiers alone.
constexpr std::int64_t kIdentifiersFill = 128;
// LoadData reads bytes for at most this many entries, starting at the cursor.
constexpr std::int64_t kDataBatch = 64;
// Records up to this size come with a fill; larger ones are read alone.
constexpr std::int64_t kInlineRecordBytes = 16384;

// A read transaction, so that several queries see one state of the file.
class ReadSnapshot {
 public:
  // When BEGIN fails, the destructor commits nothing and the queries run outside a transaction.
  explicit ReadSnapshot(Store& store) : store_(store) { began_ = store_.Run(store_.Stmt("BEGIN")) == ERROR_SUCCESS; }
  ~ReadSnapshot() {
    if (began_) store_.Run(store_.Stmt("COMMIT"));
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  Store& store_;
  bool began_ = false;
};

DWORD ToIndex(std::int64_t position, DWORD* index) {
  // Positions beyond the DWORD range are clamped to 0xFFFFFFFF, and a null index is allowed.
  if (index != nullptr) *index = static_cast<DWORD>(std::min<std::int64_t>(position, 0xFFFFFFFFLL));
  return ERROR_SUCCESS;
}

}  // namespace

// No window is fetched yet, so WindowValid is false until the first Adopt.
Cursor::Cursor(Store& store, const DatabaseRow& db, int slot)
    : store_(store),
      row_(db),
      database_(db.oid),
      slot_(slot),
      spec_(db.slot_spec[slot]),
      descending_(IsDescending(db.slot_spec[slot])),
      fill_size_(kFirstFill) {}

bool Cursor::WindowValid() const {
  // Only a fill under the current generation counts. A stale window is still kept, because its
  // entries and pos_ are what the next fill starts from.
  return window_fetched_ && !window_.empty() && window_generation_ == store_.generation().Current();
}

DWORD Cursor::Fetch(bool ascending, Op op, const std::string* bound, std::int64_t limit, std::int64_t offset,
                    Columns columns, std::vector<Entry>* out) {
  out->clear();
  // The slot's entries, limit and offset applied there; record bytes are
  // then looked up by identifier for the entries kept alone.
  static const char* const kOps[] = {"", " > ", " >= ", " < ", " <= "};
  std::string entries = "SELECT oid";
  // With kIdentifiers only the oid is read, and such entries keep has_position false until
  // ResolvePosition.
  if (columns != Columns::kIdentifiers) entries += ", position";
  entries += " FROM " + SlotTable(database_, slot_);
  if (op != Op::kNone) entries += std::string(" WHERE position") + kOps[static_cast<int>(op)] + "?2";
  entries += std::string(" ORDER BY position") + (ascending ? "" : " DESC") + " LIMIT ?3 OFFSET ?4";
  const bool with_data = columns == Columns::kPositionsAndData;
  // With data, the slot query becomes a subquery joined to os_records, so the limit and offset
  // count index entries rather than records.
  const std::string sql =
      with_data ? "SELECT p.oid, p.position, CASE WHEN length(r.props) <= " + std::to_string(kInlineRecordBytes) +
                      " THEN r.props END FROM (" + entries + ") p CROSS JOIN os_records r ON r.oid = p.oid"
                : entries;

  StatementUse st(store_.Stmt(sql));
  // Returns with *out empty, which callers read as no entry.
  if (store_.SlotMissing(*st, database_, slot_)) return ERROR_SUCCESS;  // no records yet
  st->Bind(3, limit).Bind(4, offset);
  // ?2 exists in the SQL only when a comparison was added, so it is bound only then.
  if (op != Op::kNone) st->BindBlob(2, bound->data(), bound->size());
  // Capped so that an enlarged limit, as in NextAfterLostEntry, does not reserve beyond kMaxFill
  // entries.
  out->reserve(static_cast<std::size_t>(std::min<std::int64_t>(limit, kMaxFill)));
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    Entry& e = out->emplace_back();
    e.oid = static_cast<CEOID>(st->Int(0));
    if (columns == Columns::kIdentifiers) continue;
    const int n = st->BlobSize(1);
    e.position.assign(static_cast<const char*>(st->BlobData(1)), static_cast<std::size_t>(n));
    e.has_position = true;
    if (columns == Columns::kPositionsAndData) {
      // A NULL means the CASE dropped a record longer than kInlineRecordBytes. A zero-length
      // record becomes kCached with empty data.
      if (st->IsNull(2)) {
        e.data_state = Data::kLarge;
      } else {
        e.data_state = Data::kCached;
        const int size = st->BlobSize(2);
        if (size > 0) e.data.assign(static_cast<const char*>(st->BlobData(2)), static_cast<std::size_t>(size));
      }
    }
  }
  // Anything other than SQLITE_DONE ending the loop is mapped to a store error, and any entries
  // read so far stay in *out.
  if (rc != SQLITE_DONE) return Store::MapError(rc);
  // The join hands the entries on in the subquery's order; that is not
  // promised, so it is checked.
  const auto in_order = [ascending](const Entry& a, const Entry& b) {
    return ascending ? a.position < b.position : b.position < a.position;
  };
  // Sorting happens only when the join actually reordered the rows, comparing positions as byte
  // strings in the direction requested.
  if (with_data && !std::is_sorted(out->begin(), out->end(), in_order)) std::sort(out->begin(), out->end(), in_order);
  return ERROR_SUCCESS;
}

DWORD Cursor::FetchBeside(const std::string& at, bool forward, std::int64_t limit, Columns columns,
                          std::vector<Entry>* out) {
  // The handle's direction combined with the slot's: walking forward over a descending slot reads
  // positions below `at`, highest first. The strict comparison leaves `at` itself out.
  const bool ascending = forward != descending_;
  return Fetch(ascending, ascending ? Op::kGreater : Op::kLess, &at, limit, 0, columns, out);
}

// Only identifier-only entries lack a position, and these are looked up by oid. A record that no
// longer exists gives ERROR_KEY_DELETED, which Next and Previous handle specially.
DWORD Cursor::ResolvePosition(std::size_t i) {
  Entry& e = window_[i];
  if (e.has_position) return ERROR_SUCCESS;
  const DWORD err = store_.RecordPosition(database_, slot_, e.oid, &e.position);
  if (err == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
  if (err != ERROR_SUCCESS) return err;
  e.has_position = true;
  return ERROR_SUCCESS;
}

DWORD Cursor::RecordCount(std::int64_t* total) {
  // Uses the count stored with the database rather than counting the slot's rows. A missing
  // database row gives ERROR_FILE_NOT_FOUND.
  StatementUse st(store_.Stmt("SELECT records FROM os_databases WHERE oid = ?1"));
  st->Bind(1, std::int64_t{database_});
  const int rc = st->Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  *total = st->Int(0);
  return ERROR_SUCCESS;
}

DWORD Cursor::Position(std::int64_t* index) {
  // Fast path: a valid window whose first index is known needs no query.
  if (WindowValid() && first_index_) {
    *index = *first_index_ + static_cast<std::int64_t>(pos_);
    return ERROR_SUCCESS;
  }
  // Read before the snapshot, so first_index_ is learned below only when the counter was the same
  // at the fetch, before the queries and after them.
  const std::uint64_t generation = store_.generation().Current();
  ReadSnapshot snapshot(store_);
  if (const DWORD err = ResolvePosition(pos_); err != ERROR_SUCCESS) return err;
  std::int64_t ascending = 0, total = 0;
  RankBlocks blocks(store_, database_, slot_);
  if (const DWORD err = blocks.RankOf(Current().position, &ascending); err != ERROR_SUCCESS) return err;
  if (const DWORD err = RecordCount(&total); err != ERROR_SUCCESS) return err;
  *index = descending_ ? total - 1 - ascending : ascending;
  // The window was fetched under the same counter value: it may learn
  // where it starts.
  if (window_generation_ == generation && generation == store_.generation().Current())
    first_index_ = *index - static_cast<std::int64_t>(pos_);
  return ERROR_SUCCESS;
}

void Cursor::Adopt(std::vector<Entry>& entries, std::uint64_t generation, std::size_t pos,
                   std::optional<std::int64_t> first_index, bool reaches_start, bool reaches_end) {
  // entries (spare_ for every caller) now holds the old window, whose storage the next Fetch
  // clears and reuses.
  window_.swap(entries);  // the old window's storage serves the next fetch
  window_fetched_ = true;
  window_generation_ = generation;
  pos_ = pos;
  first_index_ = first_index;
  // The anchor belongs to one fill, so callers that need one set it after Adopt.
  anchor_.reset();
  reaches_start_ = reaches_start;
  reaches_end_ = reaches_end;
  where_ = Where::kOn;
}

bool Cursor::NextFillWantsData() {
  // A caller that read records from the last window will read from the
  // next one too; one that only moved wants positions alone.
  data_mode_ = reads_since_fill_ > 0;
  reads_since_fill_ = 0;
  return data_mode_;
}

std::int64_t Cursor::NextFillSize(bool growing) {
  // Reads data_mode_, so callers settle it with NextFillWantsData first. Example: at 4096 a
  // growing fill in data mode stores and returns min(8192, 256) = 256.
  const std::int64_t cap = data_mode_ ? kMaxDataFill : kMaxFill;
  if (!growing) fill_size_ = kFirstFill;
  else fill_size_ = std::min(fill_size_ * 2, cap);
  return std::min(fill_size_, cap);
}

DWORD Cursor::Report(CEOID* out, DWORD* index) {
  *out = Current().oid;
  // The index is worked out only when asked for, and it may cost a rank query when the window's
  // first index is unknown.
  if (index == nullptr) return ERROR_SUCCESS;
  std::int64_t position = 0;
  if (const DWORD err = Position(&position); err != ERROR_SUCCESS) return err;
  return ToIndex(position, index);
}

void Cursor::LeaveStart() {
  if (where_ != Where::kAtStart) return;
  CEOID ignored = 0;
  // Moves onto the first record as a relative seek. When that fails, as on an empty database where
  // the seek sets kAfterLast, the cursor is left before the first record.
  if (SeekPosition(0, false, true, &ignored, nullptr) != ERROR_SUCCESS) where_ = Where::kBeforeFirst;
}

DWORD Cursor::SeekPosition(std::int64_t n, bool from_end, bool relative, CEOID* out, DWORD* index) {
  // In-window jump: only from the start, with a valid window whose first index is known and which
  // covers n.
  if (!from_end && n >= 0 && WindowValid() && first_index_ && n >= *first_index_ &&
      n < *first_index_ + static_cast<std::int64_t>(window_.size())) {
    pos_ = static_cast<std::size_t>(n - *first_index_);
    where_ = Where::kOn;
    return Report(out, index);
  }
  const Columns columns = NextFillWantsData() ? Columns::kPositionsAndData : Columns::kPositions;
  const std::int64_t limit = NextFillSize(false);
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  std::int64_t total = 0;
  {
    ReadSnapshot snapshot(store_);
    if (const DWORD err = RecordCount(&total); err != ERROR_SUCCESS) return err;
    // Counting from the end: with 10 records, 0 from the end is index 9.
    if (from_end) n = total - 1 - n;
    if (n < 0 || n >= total) {
      // Only relative moves leave the cursor before or after the records. A failed absolute seek
      // keeps it where it was.
      if (relative) where_ = n < 0 ? Where::kBeforeFirst : Where::kAfterLast;
      return ERROR_NO_MORE_ITEMS;
    }
    BlockPosition block;
    RankBlocks blocks(store_, database_, slot_);
    // Blocks are located by ascending rank, whatever the slot's direction.
    if (const DWORD err = blocks.Locate(descending_ ? total - 1 - n : n, total, &block); err != ERROR_SUCCESS)
      return err;
    DWORD err;
    if (!descending_) {
      err = Fetch(true, Op::kGreaterEqual, &block.start, limit, block.offset, columns, &entries);
    } else {
      const std::string* next = block.next_start ? &*block.next_start : nullptr;
      // Walking down from the next block's start, the block's entries come highest first. With
      // count 5 and offset 1, skipping 3 lands on the block's entry at offset 1. The last block
      // has no next start, so the fetch starts at the top of the slot.
      err = Fetch(false, next != nullptr ? Op::kLess : Op::kNone, next, limit, block.count - 1 - block.offset, columns,
                  &entries);
    }
    if (err != ERROR_SUCCESS) return err;
  }
  if (entries.empty()) return ERROR_INVALID_DATA;  // the blocks disagree with the index
  // The window reaches the end when it covers the last index: n 8, total 10 and 2 entries read.
  const bool ends = n + static_cast<std::int64_t>(entries.size()) >= total;
  Adopt(entries, generation, 0, n, n == 0, ends);
  return Report(out, index);
}

DWORD Cursor::SeekFromStart(std::int64_t n, CEOID* out, DWORD* index) { return SeekPosition(n, false, false, out, index); }

DWORD Cursor::SeekFromEnd(std::int64_t n, CEOID* out, DWORD* index) { return SeekPosition(n, true, false, out, index); }

DWORD Cursor::Next(CEOID* out, DWORD* index) {
  LeaveStart();
  if (where_ == Where::kBeforeFirst) return SeekPosition(0, false, true, out, index);
  if (where_ == Where::kAfterLast) return ERROR_NO_MORE_ITEMS;
  const bool valid = WindowValid();
  // Still inside the window, so no query is needed.
  if (valid && pos_ + 1 < window_.size()) {
    ++pos_;
    return Report(out, index);
  }
  if (valid && reaches_end_) {
    where_ = Where::kAfterLast;
    return ERROR_NO_MORE_ITEMS;
  }
  // Only an identifier-only entry can fail here. When its record is gone and the window has an
  // anchor, the walk restarts from the anchor.
  if (const DWORD err = ResolvePosition(pos_); err != ERROR_SUCCESS) {
    if (err == ERROR_KEY_DELETED && anchor_) return NextAfterLostEntry(out, index);
    return err;
  }
  std::optional<std::int64_t> next_index;
  // The next index is known only while the window is valid and its first index is known.
  if (valid && first_index_) next_index = *first_index_ + static_cast<std::int64_t>(pos_) + 1;
  const bool with_data = NextFillWantsData();
  const std::int64_t limit = NextFillSize(true);
  // Large walking fills that no one reads from skip positions and join; their positions are looked
  // up one by one when needed.
  const Columns columns = with_data                 ? Columns::kPositionsAndData
                          : limit >= kIdentifiersFill ? Columns::kIdentifiers
                                                      : Columns::kPositions;
  const std::string at = Current().position;
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, true, limit, columns, &entries); err != ERROR_SUCCESS) return err;
  if (entries.empty()) {
    where_ = Where::kAfterLast;
    return ERROR_NO_MORE_ITEMS;
  }
  // Fewer entries than asked for means the slot ended: with a limit of 64, 40 entries ends the
  // walk.
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, next_index, false, ends);
  // Identifier-only entries cannot locate themselves, so the position the fill started from is
  // kept as the place to restart.
  if (columns == Columns::kIdentifiers) anchor_ = at;
  return Report(out, index);
}

DWORD Cursor::NextAfterLostEntry(CEOID* out, DWORD* index) {
  // The entries from the anchor up to the cursor were visited already;
  // whatever of them still exists is passed over.
  std::unordered_set<CEOID> visited;
  // Entries 0 to pos_ have been returned already, including the one that vanished.
  for (std::size_t i = 0; i <= pos_; ++i) visited.insert(window_[i].oid);
  const std::string at = *anchor_;
  // Enlarged by the visited count, so that a full fill is still possible after dropping those that
  // reappear.
  const std::int64_t limit = NextFillSize(true) + static_cast<std::int64_t>(visited.size());
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, true, limit, Columns::kPositions, &entries); err != ERROR_SUCCESS) return err;
  // Decided from the raw count, before visited entries are dropped.
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return visited.count(e.oid) != 0; }),
                entries.end());
  if (entries.empty()) {
    if (ends) where_ = Where::kAfterLast;
    return ERROR_NO_MORE_ITEMS;
  }
  // The first index is unknown after skipping, and positions were fetched, so no anchor is needed.
  Adopt(entries, generation, 0, std::nullopt, false, ends);
  return Report(out, index);
}

DWORD Cursor::Previous(CEOID* out, DWORD* index) {
  LeaveStart();
  if (where_ == Where::kAfterLast) return SeekPosition(0, true, true, out, index);
  if (where_ == Where::kBeforeFirst) return ERROR_NO_MORE_ITEMS;
  const bool valid = WindowValid();
  if (valid && pos_ > 0) {
    --pos_;
    return Report(out, index);
  }
  if (valid && reaches_start_) {
    where_ = Where::kBeforeFirst;
    return ERROR_NO_MORE_ITEMS;
  }
  if (const DWORD err = ResolvePosition(pos_); err != ERROR_SUCCESS) {
    if (err != ERROR_KEY_DELETED) return err;
    // The cursor's record is gone and its position was never known: step
    // back to the nearest earlier entry still there, else to the anchor.
    for (std::size_t i = pos_; i-- > 0;) {
      if (ResolvePosition(i) == ERROR_SUCCESS) {
        pos_ = i;
        return Report(out, index);
      }
    }
    if (!anchor_) return err;
    // None is: the anchor (the entry before the window) is the candidate.
    const std::string anchor = *anchor_;
    window_.assign(1, Entry());
    // The record identifier that TieOf takes from the anchor position.
    window_[0].oid = TieOf(anchor);
    window_[0].has_position = true;
    window_[0].position = anchor;
    pos_ = 0;
    // Not fetched, so WindowValid is false and the next moves refetch around this single entry.
    window_fetched_ = false;
    anchor_.reset();
    first_index_.reset();
    StatementUse st(store_.Stmt("SELECT 1 FROM os_records WHERE oid = ?1 AND db = ?2"));
    st->Bind(1, std::int64_t{window_[0].oid}).Bind(2, std::int64_t{database_});
    const int rc = st->Step();
    if (rc == SQLITE_ROW) return Report(out, index);
    if (rc != SQLITE_DONE) return Store::MapError(rc);
    st->Reset();
    // The window is invalid and its entry has a position now, so this call fetches backwards from
    // the anchor instead of recursing again.
    return Previous(out, index);  // fetches before the anchor
  }
  std::optional<std::int64_t> this_index;
  if (valid && first_index_) this_index = *first_index_ + static_cast<std::int64_t>(pos_);
  const Columns columns = NextFillWantsData() ? Columns::kPositionsAndData : Columns::kPositions;
  const std::int64_t limit = NextFillSize(true);
  const std::string at = Current().position;
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, false, limit, columns, &entries); err != ERROR_SUCCESS) return err;
  if (entries.empty()) {
    where_ = Where::kBeforeFirst;
    return ERROR_NO_MORE_ITEMS;
  }
  // Fewer entries than asked for means the slot's start is inside the window.
  const bool starts = static_cast<std::int64_t>(entries.size()) < limit;
  // The backward fill comes nearest first, so it is reversed into the handle's order with the
  // cursor on its last entry. Example: at index 100 with 32 entries, first_index is 68 and the
  // cursor sits at 99.
  std::reverse(entries.begin(), entries.end());
  const std::size_t last = entries.size() - 1;
  std::optional<std::int64_t> first_index;
  if (this_index) first_index = *this_index - static_cast<std::int64_t>(entries.size());
  Adopt(entries, generation, last, first_index, starts, false);
  return Report(out, index);
}

DWORD Cursor::SeekRelative(std::int64_t offset, CEOID* out, DWORD* index) {
  // Single steps keep their windows and anchors.
  if (offset == 1) return Next(out, index);
  if (offset == -1) return Previous(out, index);
  LeaveStart();
  if (offset == 0) {
    if (where_ != Where::kOn) return ERROR_NO_MORE_ITEMS;
    return Report(out, index);
  }
  if (where_ == Where::kBeforeFirst) {
    if (offset < 0) return ERROR_NO_MORE_ITEMS;
    // From before the first record, offset k lands on index k - 1.
    return SeekPosition(offset - 1, false, true, out, index);
  }
  if (where_ == Where::kAfterLast) {
    if (offset > 0) return ERROR_NO_MORE_ITEMS;
    // From after the last record, offset -k lands k - 1 from the end.
    return SeekPosition(-offset - 1, true, true, out, index);
  }
  std::int64_t here = 0;
  if (const DWORD err = Position(&here); err != ERROR_SUCCESS) return err;
  // A relative seek, so running off either end leaves the cursor before the first or after the
  // last record.
  return SeekPosition(here + offset, false, true, out, index);
}

DWORD Cursor::SeekOid(CEOID oid, CEOID* out, DWORD* index) {
  if (WindowValid()) {
    // Only a valid window is scanned, so a stale one always leads to a lookup.
    for (std::size_t i = 0; i < window_.size(); ++i) {
      if (window_[i].oid != oid) continue;
      pos_ = i;
      where_ = Where::kOn;
      return Report(out, index);
    }
  }
  const Columns columns = NextFillWantsData() ? Columns::kPositionsAndData : Columns::kPositions;
  const std::int64_t limit = NextFillSize(false);
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  {
    ReadSnapshot snapshot(store_);
    std::string at;
    if (const DWORD err = store_.RecordPosition(database_, slot_, oid, &at); err != ERROR_SUCCESS)
      return err == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : err;
    // Inclusive from the record's position, in the handle's order, so the record itself must come
    // first.
    if (const DWORD err = Fetch(!descending_, descending_ ? Op::kLessEqual : Op::kGreaterEqual, &at, limit, 0, columns,
                                &entries);
        err != ERROR_SUCCESS)
      return err;
  }
  if (entries.empty() || entries.front().oid != oid) return ERROR_INVALID_DATA;
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, std::nullopt, false, ends);
  return Report(out, index);
}

DWORD Cursor::SeekFirstEqual(const CEPROPVAL& value, CEOID* out, DWORD* index) {
  // Equal seeks need a slot sorted on a property, the same property in the value, and a value that
  // is storable and not a deletion.
  if (spec_.propid == 0 || value.propid != spec_.propid || (value.wFlags & CEDB_PROPDELETE) != 0 ||
      !IsStorableValue(value))
    return ERROR_INVALID_PARAMETER;
  const std::string wanted = ValuePrefix(spec_, value);
  // The first of the equal entries in the handle's order: the lowest tie
  // walking up, the highest walking down.
  const std::string bound = descending_ ? LastWithPrefix(wanted) : wanted;
  const Columns columns = NextFillWantsData() ? Columns::kPositionsAndData : Columns::kPositions;
  const std::int64_t limit = NextFillSize(false);
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = Fetch(!descending_, descending_ ? Op::kLessEqual : Op::kGreaterEqual, &bound, limit, 0, columns,
                              &entries);
      err != ERROR_SUCCESS)
    return err;
  // Nothing matches when the first entry at or past the bound has another prefix. The cursor is
  // then left unchanged.
  if (entries.empty() || PrefixOf(entries.front().position) != wanted) return ERROR_NO_MORE_ITEMS;
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, std::nullopt, false, ends);
  return Report(out, index);
}

DWORD Cursor::SeekNextEqual(const CEPROPVAL& value, CEOID* out, DWORD* index) {
  if (spec_.propid == 0 || value.propid != spec_.propid || (value.wFlags & CEDB_PROPDELETE) != 0 ||
      !IsStorableValue(value))
    return ERROR_INVALID_PARAMETER;
  LeaveStart();
  if (where_ != Where::kOn) return ERROR_NO_MORE_ITEMS;
  const std::string wanted = ValuePrefix(spec_, value);
  // The next record in the order is the only candidate: equal values are
  // neighbours. The cursor stays where it is when that one differs.
  if (WindowValid() && pos_ + 1 < window_.size()) {
    if (const DWORD err = ResolvePosition(pos_ + 1); err != ERROR_SUCCESS) return err;
    if (PrefixOf(window_[pos_ + 1].position) != wanted) return ERROR_NO_MORE_ITEMS;
    ++pos_;
    return Report(out, index);
  }
  // Nothing follows a window that reaches the end.
  if (WindowValid() && reaches_end_) return ERROR_NO_MORE_ITEMS;
  if (const DWORD err = ResolvePosition(pos_); err != ERROR_SUCCESS) return err;
  const Columns columns = NextFillWantsData() ? Columns::kPositionsAndData : Columns::kPositions;
  const std::int64_t limit = NextFillSize(true);
  const std::string at = Current().position;
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, true, limit, columns, &entries); err != ERROR_SUCCESS) return err;
  // A mismatch leaves window_ untouched, so the cursor stays on its record.
  if (entries.empty() || PrefixOf(entries.front().position) != wanted) return ERROR_NO_MORE_ITEMS;
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, std::nullopt, false, ends);
  return Report(out, index);
}

DWORD Cursor::LoadData() {
  // Bytes for the cursor's entry and those after it in the window, in one
  // query; entries are matched by identifier.
  const std::uint64_t generation = store_.generation().Current();
  // When the bytes cannot be matched reliably, success is returned with the state unchanged, and
  // CurrentRecord reads the record alone.
  if (generation != window_generation_ || ResolvePosition(pos_) != ERROR_SUCCESS) return ERROR_SUCCESS;
  // Bounded by the window's tail: with pos_ 10 in a window of 30, 20 entries are asked for.
  const std::int64_t wanted = std::min<std::int64_t>(kDataBatch, static_cast<std::int64_t>(window_.size() - pos_));
  std::vector<Entry>& entries = spare_;
  const bool ascending = !descending_;
  const std::string at = Current().position;
  if (const DWORD err = Fetch(ascending, ascending ? Op::kGreaterEqual : Op::kLessEqual, &at, wanted, 0,
                              Columns::kPositionsAndData, &entries);
      err != ERROR_SUCCESS)
    return err;
  std::size_t w = pos_;
  for (Entry& e : entries) {
    // Matched in lockstep by oid, stopping at the first disagreement, so later window entries keep
    // kUnknown.
    if (w >= window_.size() || window_[w].oid != e.oid) break;
    window_[w].data_state = e.data_state;
    window_[w].data = std::move(e.data);
    if (!window_[w].has_position) {
      window_[w].position = std::move(e.position);
      window_[w].has_position = true;
    }
    ++w;
  }
  // A caller that needed bytes once gets fills carrying data from now on.
  data_mode_ = true;
  return ERROR_SUCCESS;
}

DWORD Cursor::CurrentRecord(CEOID* oid, const std::string** bytes) {
  LeaveStart();
  if (where_ != Where::kOn) return ERROR_NO_MORE_ITEMS;
  // Counts the read, which makes the next fill carry record bytes.
  ++reads_since_fill_;
  *oid = Current().oid;
  if (WindowValid() && Current().data_state == Data::kUnknown) {
    if (const DWORD err = LoadData(); err != ERROR_SUCCESS) return err;
  }
  if (WindowValid() && Current().data_state == Data::kCached) {
    *bytes = &Current().data;
    return ERROR_SUCCESS;
  }
  StatementUse st(store_.Stmt("SELECT props FROM os_records WHERE oid = ?1 AND db = ?2"));
  st->Bind(1, std::int64_t{*oid}).Bind(2, std::int64_t{database_});
  const int rc = st->Step();
  // The lookup also checks the database, so a record that is gone from it gives ERROR_KEY_DELETED.
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  const int n = st->BlobSize(0);
  // A negative or zero size gives an empty record. The pointer is into scratch_, which the next
  // large read overwrites.
  scratch_.assign(n > 0 ? static_cast<const char*>(st->BlobData(0)) : "", static_cast<std::size_t>(std::max(n, 0)));
  *bytes = &scratch_;
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
