#include "platform/objectstore/cursor.h"

#include <algorithm>
#include <unordered_set>

#include "platform/objectstore/objectstore.h"

namespace objectstore::internal {
namespace {

constexpr std::int64_t kFirstFill = 32;
constexpr std::int64_t kMaxKeyFill = 4096;
constexpr std::int64_t kMaxDataFill = 256;
// Walking fills at least this long bring identifiers alone.
constexpr std::int64_t kKeylessFill = 128;
constexpr std::int64_t kDataBatch = 64;
// Records up to this size come with a fill; larger ones are read alone.
constexpr std::int64_t kInlineRecordBytes = 16384;
constexpr std::int64_t kAboveEveryTie = 0x100000000LL;

// A read transaction, so that several queries see one state of the file.
class ReadSnapshot {
 public:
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
  if (index != nullptr) *index = static_cast<DWORD>(std::min<std::int64_t>(position, 0xFFFFFFFFLL));
  return ERROR_SUCCESS;
}

}  // namespace

Cursor::Cursor(Store& store, const DatabaseRow& db, int slot)
    : store_(store),
      row_(db),
      database_(db.oid),
      slot_(slot),
      spec_(db.SlotSpec(slot)),
      descending_(IsDescending(db.SlotSpec(slot))),
      fill_size_(kFirstFill) {}

bool Cursor::WindowValid() const {
  return window_fetched_ && !window_.empty() && window_generation_ == store_.generation().Current();
}

DWORD Cursor::Fetch(bool ascending, Op op, const SortKey* key, std::int64_t tie, std::int64_t limit,
                    std::int64_t offset, Columns columns, std::vector<Entry>* out) {
  out->clear();
  const std::string r = Col("r"), k = Col("k");
  std::string sql = "SELECT oid";
  if (columns != Columns::kIdentifiers) sql += ", " + r + ", " + k;
  if (columns == Columns::kKeysAndData)
    sql += ", CASE WHEN length(props) <= " + std::to_string(kInlineRecordBytes) + " THEN props END";
  sql += " FROM os_records WHERE db = ?1";
  // Slots past the first are indexed only where set.
  if (slot_ > 0) sql += " AND " + r + " IS NOT NULL";
  static const char* const kOps[] = {"", " > ", " >= ", " < ", " <= "};
  if (op != Op::kNone) sql += " AND (" + r + ", " + k + ", tie)" + kOps[static_cast<int>(op)] + "(?2, ?3, ?4)";
  const char* dir = ascending ? "" : " DESC";
  sql += std::string(" ORDER BY ") + r + dir + ", " + k + dir + ", tie" + dir + " LIMIT ?5 OFFSET ?6";

  StatementUse st(store_.Stmt(sql));
  st->Bind(1, std::int64_t{database_}).Bind(5, limit).Bind(6, offset);
  if (op != Op::kNone) {
    BindKey(*st, 2, *key);
    st->Bind(4, tie);
  }
  out->reserve(static_cast<std::size_t>(std::min<std::int64_t>(limit, kMaxKeyFill)));
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    Entry& e = out->emplace_back();
    e.oid = static_cast<CEOID>(st->Int(0));
    if (columns == Columns::kIdentifiers) continue;
    e.key = KeyFromColumns(*st, 1, 2, spec_);
    e.has_key = true;
    if (columns == Columns::kKeysAndData) {
      if (st->IsNull(3)) {
        e.data_state = Data::kLarge;
      } else {
        e.data_state = Data::kCached;
        const int n = st->BlobSize(3);
        if (n > 0) e.data.assign(static_cast<const char*>(st->BlobData(3)), static_cast<std::size_t>(n));
      }
    }
  }
  return rc == SQLITE_DONE ? ERROR_SUCCESS : Store::MapError(rc);
}

DWORD Cursor::FetchBeside(const SlotEntry& at, bool forward, std::int64_t limit, Columns columns,
                          std::vector<Entry>* out) {
  const bool ascending = forward != descending_;
  return Fetch(ascending, ascending ? Op::kGreater : Op::kLess, &at.key, at.tie, limit, 0, columns, out);
}

DWORD Cursor::ResolveKey(std::size_t i) {
  Entry& e = window_[i];
  if (e.has_key) return ERROR_SUCCESS;
  StatementUse st(store_.Stmt("SELECT " + Col("r") + ", " + Col("k") + " FROM os_records WHERE oid = ?1 AND db = ?2"));
  st->Bind(1, std::int64_t{e.oid}).Bind(2, std::int64_t{database_});
  const int rc = st->Step();
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  e.key = KeyFromColumns(*st, 0, 1, spec_);
  e.has_key = true;
  return ERROR_SUCCESS;
}

DWORD Cursor::RecordCount(std::int64_t* total) {
  StatementUse st(store_.Stmt("SELECT records FROM os_databases WHERE oid = ?1"));
  st->Bind(1, std::int64_t{database_});
  const int rc = st->Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  *total = st->Int(0);
  return ERROR_SUCCESS;
}

DWORD Cursor::Position(std::int64_t* index) {
  if (WindowValid() && first_index_) {
    *index = *first_index_ + static_cast<std::int64_t>(pos_);
    return ERROR_SUCCESS;
  }
  const std::uint64_t generation = store_.generation().Current();
  ReadSnapshot snapshot(store_);
  if (const DWORD err = ResolveKey(pos_); err != ERROR_SUCCESS) return err;
  std::int64_t ascending = 0, total = 0;
  RankBlocks blocks(store_, database_, slot_, spec_);
  if (const DWORD err = blocks.PositionOf(SlotEntry{Current().key, Current().oid}, &ascending); err != ERROR_SUCCESS)
    return err;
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
  window_.swap(entries);  // the old window's storage serves the next fetch
  window_fetched_ = true;
  window_generation_ = generation;
  pos_ = pos;
  first_index_ = first_index;
  anchor_.reset();
  reaches_start_ = reaches_start;
  reaches_end_ = reaches_end;
  where_ = Where::kOn;
}

bool Cursor::NextFillWantsData() {
  // A caller that read records from the last window will read from the
  // next one too; one that only moved wants keys alone.
  data_mode_ = reads_since_fill_ > 0;
  reads_since_fill_ = 0;
  return data_mode_;
}

std::int64_t Cursor::NextFillSize(bool growing) {
  const std::int64_t cap = data_mode_ ? kMaxDataFill : kMaxKeyFill;
  if (!growing) fill_size_ = kFirstFill;
  else fill_size_ = std::min(fill_size_ * 2, cap);
  return std::min(fill_size_, cap);
}

DWORD Cursor::Report(CEOID* out, DWORD* index) {
  *out = Current().oid;
  if (index == nullptr) return ERROR_SUCCESS;
  std::int64_t position = 0;
  if (const DWORD err = Position(&position); err != ERROR_SUCCESS) return err;
  return ToIndex(position, index);
}

void Cursor::LeaveStart() {
  if (where_ != Where::kAtStart) return;
  CEOID ignored = 0;
  if (SeekPosition(0, false, true, &ignored, nullptr) != ERROR_SUCCESS) where_ = Where::kBeforeFirst;
}

DWORD Cursor::SeekPosition(std::int64_t n, bool from_end, bool relative, CEOID* out, DWORD* index) {
  if (!from_end && n >= 0 && WindowValid() && first_index_ && n >= *first_index_ &&
      n < *first_index_ + static_cast<std::int64_t>(window_.size())) {
    pos_ = static_cast<std::size_t>(n - *first_index_);
    where_ = Where::kOn;
    return Report(out, index);
  }
  const Columns columns = NextFillWantsData() ? Columns::kKeysAndData : Columns::kKeys;
  const std::int64_t limit = NextFillSize(false);
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  std::int64_t total = 0;
  {
    ReadSnapshot snapshot(store_);
    if (const DWORD err = RecordCount(&total); err != ERROR_SUCCESS) return err;
    if (from_end) n = total - 1 - n;
    if (n < 0 || n >= total) {
      if (relative) where_ = n < 0 ? Where::kBeforeFirst : Where::kAfterLast;
      return ERROR_NO_MORE_ITEMS;
    }
    BlockPosition block;
    RankBlocks blocks(store_, database_, slot_, spec_);
    if (const DWORD err = blocks.Locate(descending_ ? total - 1 - n : n, total, &block); err != ERROR_SUCCESS)
      return err;
    DWORD err;
    if (!descending_) {
      const SlotEntry* at = block.start ? &*block.start : nullptr;
      err = Fetch(true, at ? Op::kGreaterEqual : Op::kNone, at ? &at->key : nullptr, at ? at->tie : 0, limit,
                  block.offset, columns, &entries);
    } else {
      const SlotEntry* at = block.next_start ? &*block.next_start : nullptr;
      err = Fetch(false, at ? Op::kLess : Op::kNone, at ? &at->key : nullptr, at ? at->tie : 0, limit,
                  block.count - 1 - block.offset, columns, &entries);
    }
    if (err != ERROR_SUCCESS) return err;
  }
  if (entries.empty()) return ERROR_INVALID_DATA;  // the blocks disagree with the index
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
  if (valid && pos_ + 1 < window_.size()) {
    ++pos_;
    return Report(out, index);
  }
  if (valid && reaches_end_) {
    where_ = Where::kAfterLast;
    return ERROR_NO_MORE_ITEMS;
  }
  if (const DWORD err = ResolveKey(pos_); err != ERROR_SUCCESS) {
    if (err == ERROR_KEY_DELETED && anchor_) return NextAfterLostEntry(out, index);
    return err;
  }
  std::optional<std::int64_t> next_index;
  if (valid && first_index_) next_index = *first_index_ + static_cast<std::int64_t>(pos_) + 1;
  const bool with_data = NextFillWantsData();
  const std::int64_t limit = NextFillSize(true);
  const Columns columns = with_data ? Columns::kKeysAndData : limit >= kKeylessFill ? Columns::kIdentifiers : Columns::kKeys;
  const SlotEntry at{Current().key, Current().oid};
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, true, limit, columns, &entries); err != ERROR_SUCCESS) return err;
  if (entries.empty()) {
    where_ = Where::kAfterLast;
    return ERROR_NO_MORE_ITEMS;
  }
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, next_index, false, ends);
  if (columns == Columns::kIdentifiers) anchor_ = at;
  return Report(out, index);
}

DWORD Cursor::NextAfterLostEntry(CEOID* out, DWORD* index) {
  // The entries from the anchor up to the cursor were visited already;
  // whatever of them still exists is passed over.
  std::unordered_set<CEOID> visited;
  for (std::size_t i = 0; i <= pos_; ++i) visited.insert(window_[i].oid);
  const SlotEntry at = *anchor_;
  const std::int64_t limit = NextFillSize(true) + static_cast<std::int64_t>(visited.size());
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, true, limit, Columns::kKeys, &entries); err != ERROR_SUCCESS) return err;
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return visited.count(e.oid) != 0; }),
                entries.end());
  if (entries.empty()) {
    if (ends) where_ = Where::kAfterLast;
    return ERROR_NO_MORE_ITEMS;
  }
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
  if (const DWORD err = ResolveKey(pos_); err != ERROR_SUCCESS) {
    if (err != ERROR_KEY_DELETED) return err;
    // The cursor's record is gone and its key was never known: step back to
    // the nearest earlier entry still there, else to before the anchor.
    for (std::size_t i = pos_; i-- > 0;) {
      if (ResolveKey(i) == ERROR_SUCCESS) {
        pos_ = i;
        return Report(out, index);
      }
    }
    if (!anchor_) return err;
    // None is: the anchor (the entry before the window) is the candidate.
    const SlotEntry anchor = *anchor_;
    window_.assign(1, Entry());
    window_[0].oid = anchor.tie;
    window_[0].has_key = true;
    window_[0].key = anchor.key;
    pos_ = 0;
    window_fetched_ = false;
    anchor_.reset();
    first_index_.reset();
    StatementUse st(store_.Stmt("SELECT 1 FROM os_records WHERE oid = ?1 AND db = ?2"));
    st->Bind(1, std::int64_t{anchor.tie}).Bind(2, std::int64_t{database_});
    const int rc = st->Step();
    if (rc == SQLITE_ROW) return Report(out, index);
    if (rc != SQLITE_DONE) return Store::MapError(rc);
    st->Reset();
    return Previous(out, index);  // fetches before the anchor's key
  }
  std::optional<std::int64_t> this_index;
  if (valid && first_index_) this_index = *first_index_ + static_cast<std::int64_t>(pos_);
  const Columns columns = NextFillWantsData() ? Columns::kKeysAndData : Columns::kKeys;
  const std::int64_t limit = NextFillSize(true);
  const SlotEntry at{Current().key, Current().oid};
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, false, limit, columns, &entries); err != ERROR_SUCCESS) return err;
  if (entries.empty()) {
    where_ = Where::kBeforeFirst;
    return ERROR_NO_MORE_ITEMS;
  }
  const bool starts = static_cast<std::int64_t>(entries.size()) < limit;
  std::reverse(entries.begin(), entries.end());
  const std::size_t last = entries.size() - 1;
  std::optional<std::int64_t> first_index;
  if (this_index) first_index = *this_index - static_cast<std::int64_t>(entries.size());
  Adopt(entries, generation, last, first_index, starts, false);
  return Report(out, index);
}

DWORD Cursor::SeekRelative(std::int64_t offset, CEOID* out, DWORD* index) {
  if (offset == 1) return Next(out, index);
  if (offset == -1) return Previous(out, index);
  LeaveStart();
  if (offset == 0) {
    if (where_ != Where::kOn) return ERROR_NO_MORE_ITEMS;
    return Report(out, index);
  }
  if (where_ == Where::kBeforeFirst) {
    if (offset < 0) return ERROR_NO_MORE_ITEMS;
    return SeekPosition(offset - 1, false, true, out, index);
  }
  if (where_ == Where::kAfterLast) {
    if (offset > 0) return ERROR_NO_MORE_ITEMS;
    return SeekPosition(-offset - 1, true, true, out, index);
  }
  std::int64_t here = 0;
  if (const DWORD err = Position(&here); err != ERROR_SUCCESS) return err;
  return SeekPosition(here + offset, false, true, out, index);
}

DWORD Cursor::SeekOid(CEOID oid, CEOID* out, DWORD* index) {
  if (WindowValid()) {
    for (std::size_t i = 0; i < window_.size(); ++i) {
      if (window_[i].oid != oid) continue;
      pos_ = i;
      where_ = Where::kOn;
      return Report(out, index);
    }
  }
  const Columns columns = NextFillWantsData() ? Columns::kKeysAndData : Columns::kKeys;
  const std::int64_t limit = NextFillSize(false);
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  {
    ReadSnapshot snapshot(store_);
    SlotEntry at;
    {
      StatementUse st(store_.Stmt("SELECT " + Col("r") + ", " + Col("k") + " FROM os_records WHERE oid = ?1 AND db = ?2"));
      st->Bind(1, std::int64_t{oid}).Bind(2, std::int64_t{database_});
      const int rc = st->Step();
      if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
      if (rc != SQLITE_ROW) return Store::MapError(rc);
      at.key = KeyFromColumns(*st, 0, 1, spec_);
      at.tie = oid;
    }
    if (const DWORD err = Fetch(!descending_, descending_ ? Op::kLessEqual : Op::kGreaterEqual, &at.key, at.tie,
                                limit, 0, columns, &entries);
        err != ERROR_SUCCESS)
      return err;
  }
  if (entries.empty() || entries.front().oid != oid) return ERROR_INVALID_DATA;
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, std::nullopt, false, ends);
  return Report(out, index);
}

DWORD Cursor::SeekFirstEqual(const CEPROPVAL& value, CEOID* out, DWORD* index) {
  if (spec_.propid == 0 || value.propid != spec_.propid || (value.wFlags & CEDB_PROPDELETE) != 0 ||
      !IsStorableValue(value))
    return ERROR_INVALID_PARAMETER;
  const SortKey wanted = KeyOfValue(spec_, value);
  // The first of the equal entries in the handle's order: the lowest tie
  // walking up, the highest walking down.
  const std::int64_t tie = descending_ ? kAboveEveryTie : 0;
  const Columns columns = NextFillWantsData() ? Columns::kKeysAndData : Columns::kKeys;
  const std::int64_t limit = NextFillSize(false);
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = Fetch(!descending_, descending_ ? Op::kLessEqual : Op::kGreaterEqual, &wanted, tie, limit, 0,
                              columns, &entries);
      err != ERROR_SUCCESS)
    return err;
  if (entries.empty() || !(entries.front().key == wanted)) return ERROR_NO_MORE_ITEMS;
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
  const SortKey wanted = KeyOfValue(spec_, value);
  // The next record in the order is the only candidate: equal values are
  // neighbours. The cursor stays where it is when that one differs.
  if (WindowValid() && pos_ + 1 < window_.size()) {
    if (const DWORD err = ResolveKey(pos_ + 1); err != ERROR_SUCCESS) return err;
    if (!(window_[pos_ + 1].key == wanted)) return ERROR_NO_MORE_ITEMS;
    ++pos_;
    return Report(out, index);
  }
  if (WindowValid() && reaches_end_) return ERROR_NO_MORE_ITEMS;
  if (const DWORD err = ResolveKey(pos_); err != ERROR_SUCCESS) return err;
  const Columns columns = NextFillWantsData() ? Columns::kKeysAndData : Columns::kKeys;
  const std::int64_t limit = NextFillSize(true);
  const SlotEntry at{Current().key, Current().oid};
  const std::uint64_t generation = store_.generation().Current();
  std::vector<Entry>& entries = spare_;
  if (const DWORD err = FetchBeside(at, true, limit, columns, &entries); err != ERROR_SUCCESS) return err;
  if (entries.empty() || !(entries.front().key == wanted)) return ERROR_NO_MORE_ITEMS;
  const bool ends = static_cast<std::int64_t>(entries.size()) < limit;
  Adopt(entries, generation, 0, std::nullopt, false, ends);
  return Report(out, index);
}

DWORD Cursor::LoadData() {
  // Bytes for the cursor's entry and those after it in the window, in one
  // query; entries are matched by identifier.
  const std::uint64_t generation = store_.generation().Current();
  if (generation != window_generation_ || ResolveKey(pos_) != ERROR_SUCCESS) return ERROR_SUCCESS;
  const std::int64_t wanted = std::min<std::int64_t>(kDataBatch, static_cast<std::int64_t>(window_.size() - pos_));
  std::vector<Entry>& entries = spare_;
  const bool ascending = !descending_;
  if (const DWORD err = Fetch(ascending, ascending ? Op::kGreaterEqual : Op::kLessEqual, &Current().key,
                              Current().oid, wanted, 0, Columns::kKeysAndData, &entries);
      err != ERROR_SUCCESS)
    return err;
  std::size_t w = pos_;
  for (Entry& e : entries) {
    if (w >= window_.size() || window_[w].oid != e.oid) break;
    window_[w].data_state = e.data_state;
    window_[w].data = std::move(e.data);
    if (!window_[w].has_key) {
      window_[w].key = std::move(e.key);
      window_[w].has_key = true;
    }
    ++w;
  }
  data_mode_ = true;
  return ERROR_SUCCESS;
}

DWORD Cursor::CurrentRecord(CEOID* oid, const std::string** bytes) {
  LeaveStart();
  if (where_ != Where::kOn) return ERROR_NO_MORE_ITEMS;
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
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  const int n = st->BlobSize(0);
  scratch_.assign(n > 0 ? static_cast<const char*>(st->BlobData(0)) : "", static_cast<std::size_t>(std::max(n, 0)));
  *bytes = &scratch_;
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
