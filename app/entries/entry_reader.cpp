/*
 * Maps list positions to journal records. Count decides whether the filter is on, then either
 * takes the record count or scans every record once and keeps, in order, the oids that pass.
 * ReadRows seeks either by oid through that vector or by index plus cursor steps, and turns each
 * record's date and subject into row text. Count must run before the other calls, which use the
 * state it leaves.
 */
#include "app/entries/entry_reader.h"

#include <algorithm>

#include "store/date_time.h"
#include "store/journal_schema.h"
#include "store/record_buffer.h"

namespace {

constexpr CEPROPID kRowProperties[] = {journal::kPropDate, journal::kPropSubject, journal::kPropCategories};
constexpr WORD kRowPropertyCount = 3;

// Reads the row properties of the record under the cursor.
CEOID ReadRowProperties(DbJournal& journal, RecordBuffer* out) {
  out->Reset();
  *out->count() = kRowPropertyCount;
  // Only the three row properties are fetched; the count says how many of kRowProperties
  // ReadRecord reads.
  return journal.ReadRecord(out->count(), kRowProperties, out->buffer());
}

const FILETIME* DateOf(const RecordBuffer& record) {
  const CEPROPVAL* v = record.Find(journal::kPropDate);
  return v != nullptr ? &v->val.filetime : nullptr;
}

const CEBLOB* CategoriesOf(const RecordBuffer& record) {
  const CEPROPVAL* v = record.Find(journal::kPropCategories);
  return v != nullptr ? &v->val.blob : nullptr;
}

}  // namespace

DWORD EntryReader::Count() {
  passing_.clear();
  filtered_ = filter_.active != FALSE;
  if (!filtered_) {
    count_ = journal_.GetRecordCount();
    return count_;
  }
  // Counting reads only the one property the filter tests.
  const CEPROPID tested[] = {filter_.TestedProperty()};
  RecordBuffer record;
  for (CEOID oid = journal_.SeekFirst(); oid != 0; oid = journal_.SeekNext()) {
    record.Reset();
    *record.count() = 1;
    // A record that cannot be read is left out and so gets no position.
    if (journal_.ReadRecord(record.count(), tested, record.buffer()) == 0) continue;
    if (filter_.Passes(DateOf(record), CategoriesOf(record))) passing_.push_back(oid);
  }
  count_ = static_cast<DWORD>(passing_.size());
  return count_;
}

bool EntryReader::ReadCurrent(EntryRow* row) {
  RecordBuffer record;
  const CEOID oid = ReadRowProperties(journal_, &record);
  if (oid == 0) return false;
  row->oid = oid;
  if (const FILETIME* date = DateOf(record)) {
    WCHAR text[DateTime::kShortTextChars] = {};
    DateTime(*date).ShortDateText(text);
    row->date = text;
  }
  if (const CEPROPVAL* subject = record.Find(journal::kPropSubject); subject != nullptr && subject->val.lpwstr != nullptr) {
    row->subject = subject->val.lpwstr;
  }
  return true;
}

std::vector<EntryRow> EntryReader::ReadRows(int from, int count) {
  std::vector<EntryRow> rows;
  if (from < 0 || count <= 0 || static_cast<DWORD>(from) >= count_) return rows;
  // The read is clamped to the rows left: with count_ 50, from 45 and count 30, five rows are
  // read.
  const int available = std::min<int>(count, static_cast<int>(count_) - from);
  rows.reserve(static_cast<size_t>(available));
  if (filtered_) {
    for (int i = 0; i < available; ++i) {
      EntryRow row;
      // A vanished record leaves a default row with oid 0 in its place, so the positions stay
      // aligned.
      if (journal_.SeekOid(passing_[static_cast<size_t>(from + i)]) != 0) ReadCurrent(&row);
      rows.push_back(std::move(row));
    }
    return rows;
  }
  CEOID oid = journal_.SeekIndex(static_cast<DWORD>(from));
  for (int i = 0; i < available && oid != 0; ++i) {
    EntryRow row;
    ReadCurrent(&row);
    rows.push_back(std::move(row));
    // The cursor steps only between rows, never after the last one. A zero oid ends the loop
    // early, leaving fewer rows.
    if (i + 1 < available) oid = journal_.SeekNext();
  }
  return rows;
}

EntryRow EntryReader::ReadRow(int position) {
  std::vector<EntryRow> rows = ReadRows(position, 1);
  return rows.empty() ? EntryRow{} : std::move(rows.front());
}

int EntryReader::PositionOf(CEOID oid) {
  if (oid == 0) return -1;
  if (filtered_) {
    const auto it = std::find(passing_.begin(), passing_.end(), oid);
    return it == passing_.end() ? -1 : static_cast<int>(it - passing_.begin());
  }
  const int position = journal_.SeekOidIndex(oid);
  // Positions at or past the counted total are treated as absent.
  return position >= 0 && static_cast<DWORD>(position) < count_ ? position : -1;
}
