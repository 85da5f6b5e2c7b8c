// Feeds arbitrary UTF-16 text to the duration reader, then formats the
// result and reads it back.
#include <cstdint>
#include <string>

#include "store/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  WString input(text.c_str());
  DateTime value;
  value.ParseDuration(input);
  WString formatted;
  value.DurationText(formatted);
  DateTime again;
  again.ParseDuration(formatted);
  return 0;
}
