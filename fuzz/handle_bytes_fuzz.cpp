// Reads random bytes as stored handle bytes. Whatever reads back as a handle
// must be written again to bytes that read back as the same handle (and, for
// an item, to the very bytes read).
#include <cstdint>
#include <cstdlib>

#include "hostsync/handle_bytes.h"

namespace {

bool SameOptions(const hostsync::SyncOptions& a, const hostsync::SyncOptions& b) {
  if (a.mode != b.mode || a.period_index != b.period_index || a.categories != b.categories) return false;
  if (a.contacts.size() != b.contacts.size()) return false;
  for (size_t i = 0; i < a.contacts.size(); ++i) {
    if (a.contacts[i].entry_id != b.contacts[i].entry_id) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const auto stored = hostsync::ReadHandleBytes(data, size);
  if (!stored) return 0;
  if (stored->kind == 1) {
    const auto bytes = hostsync::ItemHandleBytes(stored->entry_id, stored->modified);
    if (data[0] == hostsync::kHandleBytesVersion &&
        (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data))) {
      std::abort();
    }
    const auto again = hostsync::ReadHandleBytes(bytes.data(), bytes.size());
    if (!again || again->entry_id != stored->entry_id || again->modified != stored->modified) std::abort();
  } else if (stored->options) {
    const auto bytes = hostsync::FolderHandleBytes(*stored->options);
    const auto again = hostsync::ReadHandleBytes(bytes.data(), bytes.size());
    if (!again || !again->options || !SameOptions(*again->options, *stored->options)) std::abort();
  }
  return 0;
}
