// The binary form of one ink object inside the note stream (NOTE_FORMAT.md).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/ink/ink_object.h"

namespace ink {

inline constexpr std::uint8_t kInkFormatVersion = 1;

// REQUIRES: IsValidInk(object).
std::vector<std::uint8_t> EncodeInk(const InkObject& object);

// Decodes bytes written by EncodeInk. Every count is checked against the bytes
// that are there; an unknown version, a count past the end, trailing bytes or
// an object that IsValidInk refuses give nullopt.
std::optional<InkObject> DecodeInk(std::span<const std::uint8_t> bytes);

}  // namespace ink
