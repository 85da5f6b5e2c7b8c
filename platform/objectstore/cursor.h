// One open database handle: its sort order and its cursor.
//
// The cursor keeps a window of the entries around it, fetched from the
// sort order's index in one query and trusted while the store's shared
// change counter has not moved. Moving inside the window, and reading a
// record whose bytes came with it, costs no query at all; leaving it costs
// one range query (growing with every refill while the caller keeps
// walking), and a jump to an arbitrary position costs one walk of the rank
// blocks plus one block. Reading records switches later fills to bring
// their bytes too; long walks that only move bring identifiers alone and
// look an entry's key up when it is needed.
//
// A new cursor stands on the first record. Internal to the object store;
// callers hold the API lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/objectstore/rank_blocks.h"
#include "platform/objectstore/store.h"

namespace objectstore::internal {

class Cursor {
 public:
  Cursor(Store& store, const DatabaseRow& db, int slot);
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  CEOID database() const { return database_; }
  const SortSpec& spec() const { return spec_; }
  const DatabaseRow& row() const { return row_; }

  // Seeks, as CeSeekDatabase describes them. On success *oid is the record
  // and *index (when not null) its position. ERROR_NO_MORE_ITEMS when no
  // record is there.
  DWORD SeekOid(CEOID oid, CEOID* out, DWORD* index);
  DWORD SeekFromStart(std::int64_t n, CEOID* out, DWORD* index);
  DWORD SeekFromEnd(std::int64_t n, CEOID* out, DWORD* index);
  DWORD SeekRelative(std::int64_t offset, CEOID* out, DWORD* index);
  DWORD SeekFirstEqual(const CEPROPVAL& value, CEOID* out, DWORD* index);
  DWORD SeekNextEqual(const CEPROPVAL& value, CEOID* out, DWORD* index);

  // The encoded bytes of the cursor's record. *bytes stays valid until the
  // next call on this cursor. ERROR_NO_MORE_ITEMS when the cursor is before
  // the first or after the last record, ERROR_KEY_DELETED when its record
  // is gone.
  DWORD CurrentRecord(CEOID* oid, const std::string** bytes);

 private:
  enum class Where { kAtStart, kBeforeFirst, kOn, kAfterLast };
  enum class Data : std::uint8_t { kUnknown, kCached, kLarge };
  struct Entry {
    CEOID oid = 0;
    bool has_position = false;
    Data data_state = Data::kUnknown;
    std::string position;  // the record's position in the sort order
    std::string data;
  };
  // What a fetch brings for each entry.
  enum class Columns { kIdentifiers, kPositions, kPositionsAndData };
  // A bound on a fetch, in index order.
  enum class Op { kNone, kGreater, kGreaterEqual, kLess, kLessEqual };

  bool WindowValid() const;
  Entry& Current() { return window_[pos_]; }
  // Entries in index order from a bound on their positions.
  DWORD Fetch(bool ascending, Op op, const std::string* bound, std::int64_t limit, std::int64_t offset, Columns columns,
              std::vector<Entry>* out);
  // Entries following (forward) or preceding a position in the handle's
  // order, nearest first.
  DWORD FetchBeside(const std::string& at, bool forward, std::int64_t limit, Columns columns, std::vector<Entry>* out);
  // Gives window_[i] its position, looked up by identifier when the fill
  // did not bring it. ERROR_KEY_DELETED when the record is gone.
  DWORD ResolvePosition(std::size_t i);
  DWORD RecordCount(std::int64_t* total);
  DWORD Position(std::int64_t* index);
  // Takes freshly fetched entries (in handle order) as the window.
  void Adopt(std::vector<Entry>& entries, std::uint64_t generation, std::size_t pos,
             std::optional<std::int64_t> first_index, bool reaches_start, bool reaches_end);
  // Decides, at each fill, whether fills bring record bytes.
  bool NextFillWantsData();
  std::int64_t NextFillSize(bool growing);
  DWORD Report(CEOID* out, DWORD* index);
  // Puts a new cursor on the first record (before it when there is none).
  void LeaveStart();
  DWORD SeekPosition(std::int64_t n, bool from_end, bool relative, CEOID* out, DWORD* index);
  DWORD Next(CEOID* out, DWORD* index);
  DWORD Previous(CEOID* out, DWORD* index);
  // Next after the cursor's record was deleted before its position was known:
  // continues after the fill's anchor, passing over what was visited.
  DWORD NextAfterLostEntry(CEOID* out, DWORD* index);
  DWORD LoadData();

  Store& store_;
  DatabaseRow row_;
  CEOID database_;
  int slot_;
  SortSpec spec_;
  bool descending_;

  Where where_ = Where::kAtStart;
  std::vector<Entry> window_;  // consecutive entries in the handle's order
  std::size_t pos_ = 0;        // the cursor's entry in window_ while kOn
  std::uint64_t window_generation_ = 0;
  bool window_fetched_ = false;  // false for a window made up to hold one entry
  std::optional<std::int64_t> first_index_;  // position of window_[0]
  std::optional<std::string> anchor_;        // the position a fill of identifiers was fetched after
  bool reaches_start_ = false;               // window_[0] is the first record
  bool reaches_end_ = false;                 // window_.back() is the last record
  std::int64_t fill_size_ = 0;
  bool data_mode_ = false;
  int reads_since_fill_ = 0;
  std::vector<Entry> spare_;  // fetches land here, then trade places with window_
  std::string scratch_;       // bytes of a record read outside the window
};

}  // namespace objectstore::internal
