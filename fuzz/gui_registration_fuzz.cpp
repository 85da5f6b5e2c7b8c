// Registration files are written by other processes on the device root:
// any text must parse without reading past it, and what parses must
// survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gui/core/bus_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t pid = 0;
  std::vector<gui_internal::bus::Registration> windows;
  if (!gui_internal::bus::DecodeRegistrations(std::string_view(reinterpret_cast<const char*>(data), size), &pid,
                                              &windows))
    return 0;
  const std::string text = gui_internal::bus::EncodeRegistrations(pid, windows);
  std::uint32_t pid2 = 0;
  std::vector<gui_internal::bus::Registration> again;
  if (!gui_internal::bus::DecodeRegistrations(text, &pid2, &again) || pid2 != pid || again.size() != windows.size())
    std::abort();
  return 0;
}
