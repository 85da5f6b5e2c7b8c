// Which desktop partnership holds which of a device's two partner bits,
// kept in the device root beside the agent's pairing secret, so that a
// second desktop that syncs with the same device takes the other bit.
//
// <device root>/sync-partners: one line per taken bit, "<bit> <partnership
// id>\n" (bit 1 or 2; the id as PartnershipState makes it). The file is
// replaced whole (written aside and renamed) under an advisory lock.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/win_types.h"

namespace sync_manager {

std::filesystem::path PartnerSlotsFile(const std::filesystem::path& device_root);

// The bit of the partnership: the one it holds already, else `preferred`
// when free, else the free one. 0 with a sentence in *error when both bits
// are held by other partnerships or the file cannot be written.
UINT ClaimPartnerBit(const std::filesystem::path& device_root, const std::string& partnership_id, UINT preferred,
                     std::string* error);

}  // namespace sync_manager
