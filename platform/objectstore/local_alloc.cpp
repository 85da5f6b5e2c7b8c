#include "platform/objectstore/local_alloc.h"

#include <cstdlib>
#include <cstring>

// malloc's blocks are aligned for any scalar type; the heap's own size
// bookkeeping is enough, as the caller never asks a block for its size.

LPVOID LocalAlloc(UINT flags, std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block != nullptr && (flags & LMEM_ZEROINIT) != 0) std::memset(block, 0, bytes);
  return block;
}

LPVOID LocalReAlloc(LPVOID block, std::size_t bytes, UINT) {
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}

LPVOID LocalFree(LPVOID block) {
  std::free(block);
  return nullptr;
}
