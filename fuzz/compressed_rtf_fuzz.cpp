// Feeds arbitrary bytes to the compressed-RTF decoder as a stored message
// body would reach it, once as they are and once with a header made to
// agree with them (sizes, type and CRC), so that the token decoder sees
// more than inputs with a wrong CRC. Whatever decodes must encode again,
// both ways, to bytes that decode to the same text; and the bytes
// themselves, taken as a text, must survive an encode and a decode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/outlook/mapi/compressed_rtf.h"

namespace {
void Fail(const char* what) {
  std::fprintf(stderr, "compressed_rtf_fuzz: %s\n", what);
  std::abort();
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void CheckRoundTrip(std::string_view text) {
  const auto packed = mapi::DecompressRtf(mapi::CompressRtf(text));
  if (!packed.ok() || packed.text != text) Fail("compressed text did not come back");
  const auto stored = mapi::DecompressRtf(mapi::StoreRtfUncompressed(text));
  if (!stored.ok() || stored.text != text) Fail("stored text did not come back");
}

void CheckDecode(std::string_view stored) {
  const auto decoded = mapi::DecompressRtf(stored);
  if (decoded.ok()) {
    CheckRoundTrip(decoded.text);
  } else if (!decoded.text.empty()) {
    Fail("a failed decode returned text");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDecode(bytes);
  if (size >= mapi::kRtfHeaderSize) {
    std::string sealed(bytes);
    PutLe32(sealed, 0, static_cast<std::uint32_t>(size - 4));
    PutLe32(sealed, 8, mapi::kRtfCompressedMagic);
    PutLe32(sealed, 12, mapi::RtfContentsCrc(bytes.substr(mapi::kRtfHeaderSize)));
    CheckDecode(sealed);
  }
  CheckRoundTrip(bytes);
  return 0;
}
