// Feeds arbitrary bytes to the iCalendar journal import. What it accepts
// must export and import again to as many items.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/desktop_pim/ical_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const bool zone_set = [] { return setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1) == 0; }();
  (void)zone_set;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ical::JournalItem> items;
  std::string error;
  if (!ical::Import(text, &items, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<ical::JournalItem> again;
  if (!ical::Import(ical::Export(items), &again, &error) || again.size() != items.size()) std::abort();
  return 0;
}
