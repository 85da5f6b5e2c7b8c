// The search history: the last ten search texts, most recent first, kept
// in the settings as "Find0" (the newest) to "Find9". "Last" names a text to
// offer when nothing was searched in this run; the program never writes it.
#pragma once

#include <string>
#include <vector>

#include "app/start/app_settings.h"

namespace find_history {

inline constexpr int kMaxEntries = 10;

// "Find0", "Find1", ... up to the first empty value.
std::vector<std::u16string> Load(AppSettings& settings);

// The history after a search for `text` over the entries `shown`: the text
// first, then every entry that differs from it (ignoring case) in their
// order, cut to kMaxEntries. An empty text leaves the entries as they are
// (still cut to kMaxEntries). Empty entries are dropped: the history ends at
// its first empty value.
std::vector<std::u16string> AfterSearch(const std::u16string& text, const std::vector<std::u16string>& shown);

// Writes the entries as "Find0", "Find1", ... (at most kMaxEntries).
void Store(AppSettings& settings, const std::vector<std::u16string>& entries);

// The index of the first entry that begins with `prefix`, ignoring case
// (an empty prefix: the first entry); -1 when none does.
int FirstStartingWith(const std::vector<std::u16string>& entries, const std::u16string& prefix);

}  // namespace find_history
