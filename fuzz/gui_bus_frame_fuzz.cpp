// Frames arrive on the window bus from other processes: decoding any bytes
// must never read past them, and whatever decodes must encode back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gui/core/bus_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto frame = gui_internal::bus::DecodeFrame(data, size);
  if (frame) {
    const auto bytes = gui_internal::bus::EncodeFrame(*frame);
    // Reserved bytes are not kept; everything else is.
    auto again = gui_internal::bus::DecodeFrame(bytes.data(), bytes.size());
    if (!again || again->payload != frame->payload || again->message != frame->message || again->hwnd != frame->hwnd)
      std::abort();
  }
  return 0;
}
