// The bytes in which the sync manager keeps the store's handles between runs
// (all integers 32-bit little-endian, texts without terminator):
//
//   0  1  format version (written as 2)
//   1  4  kind: 1 item, 2 folder
//   item:    EntryID length n, n EntryID bytes, modified time (8 bytes, low
//            dword first); 17 + n bytes in all
//   folder:  mode, period index (zero-extended), then optionally
//            '1', length L, L - 5 bytes: the category names joined by ", "
//                 (L counts the marker, itself and the text)
//            then optionally
//            '2', 3 filler bytes, contact count, per contact its EntryID
//                 length and bytes
//   other kinds: the first 5 bytes only
//
// The bytes come back from a file outside our control: the reader checks
// every length against what is there and accepts nothing left over. Folder
// bytes of version 1 carry no options; what follows their kind is ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostsync/sync_options.h"
#include "platform/base/win_types.h"

namespace hostsync {

inline constexpr BYTE kHandleBytesVersion = 2;

std::vector<BYTE> ItemHandleBytes(const std::string& entry_id, ULONGLONG modified);
std::vector<BYTE> FolderHandleBytes(const SyncOptions& options);
std::vector<BYTE> OtherHandleBytes(DWORD kind);

struct StoredHandle {
  DWORD kind = 0;
  std::string entry_id;                // item
  ULONGLONG modified = 0;              // item
  std::optional<SyncOptions> options;  // folder of version 2 or later
};

// Nullopt for bytes that do not hold one whole handle of kind 1 or 2. A
// stored period index past the list reads back as the default index;
// categories and contacts come back with FileAs and company empty.
std::optional<StoredHandle> ReadHandleBytes(const BYTE* bytes, size_t size);

}  // namespace hostsync
