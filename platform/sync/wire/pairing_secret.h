// The partnership's pairing secret: 32 random bytes that the agent keeps in
// its device root (owner-only file) and that a client presents to be served.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "platform/sync/wire/frame.h"

namespace wire {

// <device root>/sync-pairing.secret
std::filesystem::path PairingSecretFile(const std::filesystem::path& device_root);

enum class SecretSource { kCreated, kLoaded, kFailed };

// REQUIRES: the device root exists.
// Reads the device root's secret; creates it (fresh random bytes, mode 0600)
// when there is none. A file with looser permissions is narrowed to 0600.
// kFailed with *error when the file cannot be made or is not 32 bytes.
SecretSource LoadOrCreatePairingSecret(const std::filesystem::path& device_root, Bytes* secret, std::string* error);

// Reads a secret file (the client's copy). False with *error unless it holds
// exactly 32 bytes.
bool ReadPairingSecret(const std::filesystem::path& file, Bytes* secret, std::string* error);

// Compares in time that does not depend on where the bytes differ.
bool SecretsMatch(std::span<const std::uint8_t> presented, std::span<const std::uint8_t> expected);

}  // namespace wire
