// Where a partner's last completed run left off, kept in the device
// registry so that one device can sync with two desktops, each seeing the
// changes made since its own last run.
//
// Stored below HKEY_LOCAL_MACHINE
//   "Windows CE Services\Synchronization\Engine\Partner<bit>"
// as one REG_BINARY value named after the object type ("Journal"), written
// in one call so that it never holds half of a run:
//   0  8 bytes  the change-log sequence the run had read through (LE)
//   8  4 bytes each, any number: oids the engine itself deleted for this
//     partner during that run, so that the next run does not report the
//     partner's own deletions back to it (LE)
// A value of another shape reads as no position at all (the next run is a
// first run), never as a partial one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"

namespace sync_engine {

struct PartnerPosition {
  std::uint64_t sequence = 0;
  std::vector<CEOID> own_deletions;
};

std::vector<BYTE> EncodePartnerPosition(const PartnerPosition& position);
// nullopt for bytes of another shape (shorter than 8, or a partial oid).
std::optional<PartnerPosition> DecodePartnerPosition(const BYTE* data, std::size_t size);

// nullopt when the partner has not completed a run for the type, or the
// stored value cannot be read.
std::optional<PartnerPosition> LoadPartnerPosition(std::u16string_view object_type, UINT partner_bit);
// False when the registry cannot be written.
bool SavePartnerPosition(std::u16string_view object_type, UINT partner_bit, const PartnerPosition& position);

}  // namespace sync_engine
