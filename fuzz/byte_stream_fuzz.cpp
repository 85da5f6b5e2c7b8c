// Feeds arbitrary bytes to every ByteStream decoder, in an order the bytes
// choose, the way blobs and packets from outside are decoded.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "store/byte_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the decoding plan; the rest is the stream.
  const std::uint8_t plan = data[0];
  auto* copy = static_cast<LPBYTE>(std::malloc(size));
  std::memcpy(copy, data, size);
  ByteStream stream;
  stream.Attach(copy + 1, static_cast<DWORD>(size - 1));
  int step = 0;
  while (stream.HasMore() && step < 10000) {
    switch ((plan >> (2 * (step % 4))) & 3) {
      case 0: {
        DWORD value = 0;
        stream.ReadULong(&value);
        break;
      }
      case 1: {
        WString text;
        stream.ReadWideString(text);
        text.Length();
        break;
      }
      case 2: {
        char buffer[64];
        stream.ReadAnsiBuffer(buffer, sizeof buffer);
        break;
      }
      default: {
        WCHAR buffer[32];
        stream.ReadWideBuffer(buffer, 32);
        break;
      }
    }
    ++step;
  }
  // Writing after reading an attached buffer moves to an owned copy.
  stream.WriteULong(7);
  stream.WriteWide(u"Ab");
  // Release frees only what the stream owns, never the attached input.
  stream.Release();
  std::free(copy);
  return 0;
}
