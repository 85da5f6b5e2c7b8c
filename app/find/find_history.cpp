/*
 * Keeps search texts in the numbered settings values produced by ValueName. Load reads them up to
 * the first empty one. AfterSearch builds the new list with the searched text first. Store writes
 * the list back, and FirstStartingWith picks the entry to preselect.
 */
#include "app/find/find_history.h"

#include "platform/base/wide_text.h"

namespace find_history {
namespace {

std::u16string ValueName(int index) { return FormatWide(u"Find%d", index); }

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) { return CompareWideNoCase(a, b) == 0; }

}  // namespace

std::vector<std::u16string> Load(AppSettings& settings) {
  std::vector<std::u16string> entries;
  for (int i = 0; i < kMaxEntries; ++i) {
    const WString value = settings.Text(ValueName(i).c_str(), u"");
    // A missing or empty value ends the list, so any values after it are not loaded.
    if (value.CStr() == nullptr || value.CStr()[0] == 0) break;
    entries.emplace_back(value.CStr());
  }
  return entries;
}

std::vector<std::u16string> AfterSearch(const std::u16string& text, const std::vector<std::u16string>& shown) {
  std::vector<std::u16string> entries;
  if (!text.empty()) entries.push_back(text);
  for (const std::u16string& entry : shown) {
    // The limit is checked before each add, so the searched text counts toward kMaxEntries.
    if (entries.size() >= static_cast<size_t>(kMaxEntries)) break;
    if (entry.empty() || (!text.empty() && SameIgnoringCase(entry, text))) continue;
    entries.push_back(entry);
  }
  return entries;
}

void Store(AppSettings& settings, const std::vector<std::u16string>& entries) {
  for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kMaxEntries); ++i) {
    settings.PutText(ValueName(static_cast<int>(i)).c_str(), entries[i].c_str());
  }
}

int FirstStartingWith(const std::vector<std::u16string>& entries, const std::u16string& prefix) {
  for (size_t i = 0; i < entries.size(); ++i) {
    // The length check keeps substr inside the entry. For example, prefix "lu" matches "Lunch" at
    // that entry's index.
    if (entries[i].size() >= prefix.size() && SameIgnoringCase(std::u16string_view(entries[i]).substr(0, prefix.size()), prefix))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace find_history
