// Feeds arbitrary bytes to the compressed-RTF decoder as a stored message
// body would reach it. Whatever decodes must encode again, both ways, to
// bytes that decode to the same text; and the bytes themselves, taken as
// a text, must survive an encode and a decode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/outlook/mapi/compressed_rtf.h"

namespace {
void Fail(const char* what) {
  std::fprintf(stderr, "compressed_rtf_fuzz: %s\n", what);
  std::abort();
}

void CheckRoundTrip(std::string_view text) {
  const auto packed = mapi::DecompressRtf(mapi::CompressRtf(text));
  if (!packed.ok() || packed.text != text) Fail("compressed text did not come back");
  const auto stored = mapi::DecompressRtf(mapi::StoreRtfUncompressed(text));
  if (!stored.ok() || stored.text != text) Fail("stored text did not come back");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto decoded = mapi::DecompressRtf(bytes);
  if (decoded.ok()) {
    CheckRoundTrip(decoded.text);
  } else if (!decoded.text.empty()) {
    Fail("a failed decode returned text");
  }
  CheckRoundTrip(bytes);
  return 0;
}
