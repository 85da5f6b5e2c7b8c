// The lanes a vector comparison marked, as the bits of a number: for scans
// that test sixteen bytes at a time and want the first hit, or every hit.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using ByteVector = std::uint8_t __attribute__((vector_size(16)));

// Bit i is set when byte i of `hits` is. `hits` is what a comparison gives:
// each byte either 0 or all ones. Sixteen-bit lanes give two bits each.
inline unsigned VectorMaskBits(ByteVector hits) {
#if defined(__SSE2__)
  __m128i bytes;
  std::memcpy(&bytes, &hits, sizeof bytes);
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
#else
  unsigned bits = 0;
  for (unsigned i = 0; i < sizeof hits; ++i) bits |= static_cast<unsigned>(hits[i] >> 7) << i;
  return bits;
#endif
}
