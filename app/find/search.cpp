#include "app/find/search.h"

#include <string_view>

#include "platform/base/wide_text.h"
#include "platform/ink/rtf_reader.h"
#include "store/journal_schema.h"
#include "store/record_buffer.h"

namespace {

using namespace find;

// The hits of one of the store's own searches, each continuing after the
// one before.
template <class Next>
void CollectStoreHits(std::vector<CEOID>* found, CEOID marker, Next next) {
  for (CEOID hit = next(marker); hit != 0; hit = next(hit)) found->push_back(hit);
}

// Reads the notes forward from the record after `marker` (from the cursor
// when there is none) and keeps those whose text contains `wanted`.
void CollectNoteHits(FindState& state, DbJournal& journal, CEOID marker) {
  std::u16string wanted = state.text;
  if (!state.match_case) CharUpperInPlace(wanted);
  const CEPROPID body_id = journal::kPropBody;
  RecordBuffer record;
  ink::PlainTextReader reader;
  CEOID oid = marker != 0 ? (journal.SeekOid(marker) != 0 ? journal.SeekNext() : 0) : journal.SeekCurrent();
  for (; oid != 0; oid = journal.SeekNext()) {
    record.Reset();
    *record.count() = 1;
    if (journal.ReadRecord(record.count(), &body_id, record.buffer()) == 0) continue;
    const CEPROPVAL* body = record.Find(journal::kPropBody);
    if (body == nullptr || body->val.blob.dwCount == 0) continue;
    const std::string_view stream(reinterpret_cast<const char*>(body->val.blob.lpb), body->val.blob.dwCount);
    // Ignoring case, the text is upper-cased as it is read, as `wanted` is.
    const std::u16string& text = state.match_case ? reader.Read(stream) : reader.ReadUpperCased(stream);
    record.Reset();  // each note is let go as soon as it has been read
    if (ContainsText(text, wanted)) state.found.push_back(oid);
  }
}

}  // namespace

DWORD Search(FindState& state, DbJournal& journal, CEOID current) {
  state.found.clear();
  CEOID marker = 0;
  if (state.search_from == kFromCurrent && current != 0) {
    marker = current;
  } else {
    journal.SeekFirst();
  }
  const int match_case = state.match_case ? 1 : 0;
  switch (state.search_by) {
    case kByDate: {
      const FILETIME when = state.date.GetFileTime();
      CollectStoreHits(&state.found, marker,
                       [&](CEOID after) { return journal.FindDate(after, journal::kPropDate, when); });
      break;
    }
    case kBySubject:
      if (state.text.empty()) break;
      CollectStoreHits(&state.found, marker, [&](CEOID after) {
        return journal.FindText(after, journal::kPropSubject, state.text.c_str(), match_case);
      });
      break;
    case kByEntry:
      if (!state.text.empty()) CollectNoteHits(state, journal, marker);
      break;
    default:
      break;
  }
  return static_cast<DWORD>(state.found.size());
}
