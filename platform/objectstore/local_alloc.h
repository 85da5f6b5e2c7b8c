// Local heap blocks, the ownership of the buffers the store allocates for
// record reads: whoever receives such a buffer frees it with LocalFree.
#pragma once

#include <cstddef>

#include "platform/base/win_types.h"

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// A block of at least `bytes` bytes (zeroed under LMEM_ZEROINIT), aligned
// for any value type; nullptr when memory is short.
LPVOID LocalAlloc(UINT flags, std::size_t bytes);
// Resizes a block from LocalAlloc, keeping its contents; nullptr (and the old
// block untouched) when memory is short. A null block is allocated afresh.
LPVOID LocalReAlloc(LPVOID block, std::size_t bytes, UINT flags);
// Frees a block from LocalAlloc / LocalReAlloc; null is ignored. Returns
// nullptr.
LPVOID LocalFree(LPVOID block);
