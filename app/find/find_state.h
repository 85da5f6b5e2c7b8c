// FindState: the search settings and the result of the last search. The
// main window keeps one for the whole run, so the text of one search is
// offered again by the next.
#pragma once

#include <string>
#include <vector>

#include "platform/objectstore/cedb_types.h"
#include "store/date_time.h"

namespace find {

// Which field a search reads (the ids of the dialog's radios, which are also
// the values of the "SearchBy" setting).
inline constexpr WORD kByDate = 1106;
inline constexpr WORD kBySubject = 1107;
inline constexpr WORD kByEntry = 1108;
// Where it starts ("SearchFrom").
inline constexpr WORD kFromTop = 1047;
inline constexpr WORD kFromCurrent = 1049;

}  // namespace find

struct FindState {
  bool match_case = false;
  WORD search_by = 0;    // find::kByDate, kBySubject, kByEntry; 0 before the first search
  WORD search_from = 0;  // find::kFromTop or kFromCurrent
  DateTime date;         // what a Date search looks for
  std::u16string text;   // what a Subject or Entry search looks for
  // The entries of the last search, in the order found.
  std::vector<CEOID> found;
};
