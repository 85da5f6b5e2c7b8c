// Buffers handed out by the mail API: one block per MAPIAllocateBuffer, with
// the blocks MAPIAllocateMore chained to it freed together.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/outlook/mapi/mapi.h"

namespace {

constexpr std::uint32_t kBlockMagic = 0x4D415042;  // marks our own blocks

// Sits in front of the caller's bytes, padded so those stay 16-aligned.
struct alignas(16) BlockHeader {
  std::uint32_t magic = kBlockMagic;
  std::vector<void*> more;
};

std::mutex& ChainLock() {
  static std::mutex lock;
  return lock;
}

BlockHeader* HeaderOf(void* buffer) {
  auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(buffer) - sizeof(BlockHeader));
  return header->magic == kBlockMagic ? header : nullptr;
}

}  // namespace

SCODE MAPIAllocateBuffer(ULONG size, LPVOID* buffer) {
  if (buffer == nullptr) return MAPI_E_INVALID_PARAMETER;
  *buffer = nullptr;
  void* raw = std::aligned_alloc(alignof(BlockHeader), (sizeof(BlockHeader) + size + 15) / 16 * 16);
  if (raw == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
  auto* header = new (raw) BlockHeader();
  *buffer = reinterpret_cast<char*>(header) + sizeof(BlockHeader);
  std::memset(*buffer, 0, size);
  return S_OK;
}

SCODE MAPIAllocateMore(ULONG size, LPVOID link, LPVOID* buffer) {
  if (buffer == nullptr || link == nullptr) return MAPI_E_INVALID_PARAMETER;
  *buffer = nullptr;
  BlockHeader* header = HeaderOf(link);
  if (header == nullptr) return MAPI_E_INVALID_PARAMETER;
  void* more = std::calloc(1, size == 0 ? 1 : size);
  if (more == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
  std::lock_guard lock(ChainLock());
  header->more.push_back(more);
  *buffer = more;
  return S_OK;
}

ULONG MAPIFreeBuffer(LPVOID buffer) {
  if (buffer == nullptr) return 0;
  BlockHeader* header = HeaderOf(buffer);
  if (header == nullptr) return 0;  // not a block of ours: left alone
  {
    std::lock_guard lock(ChainLock());
    for (void* more : header->more) std::free(more);
    header->more.clear();
  }
  header->magic = 0;
  header->~BlockHeader();
  std::free(header);
  return 0;
}
