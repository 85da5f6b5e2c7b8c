// Feeds arbitrary bytes to the note stream reader as a stored Body would
// reach it, then writes what was read and reads it again: the second read
// must give the same content, and writing it the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_reader.h"
#include "platform/ink/rtf_writer.h"

namespace {
void Fail(const char* what) {
  std::fprintf(stderr, "rtf_reader_fuzz: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ink::RichText first = ink::ReadRtf(bytes);
  const std::string written = ink::WriteRtf(first);
  ink::RtfReadInfo info;
  const ink::RichText second = ink::ReadRtf(written, &info);
  if (!info.was_rtf || !info.complete || info.ink_rejected != 0) Fail("own output did not read cleanly");
  if (!(second == first)) Fail("content changed through a write and a read");
  if (ink::WriteRtf(second) != written) Fail("rewriting gave different bytes");
  if (ink::ToPlainText(second) != ink::ToPlainText(first)) Fail("plain text changed");
  return 0;
}
