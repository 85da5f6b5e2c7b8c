// The window bus's two formats (BUS_FORMAT.md): datagram frames and the
// registration file. Pure functions, private to platform/gui (and its
// tests and fuzz targets). Decoders check every length against what is
// there and reject anything malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/core/gui_types.h"

namespace gui_internal::bus {

inline constexpr std::uint16_t kKindPost = 1;
inline constexpr std::uint16_t kKindForeground = 2;
inline constexpr std::uint16_t kKindPayload = 3;
inline constexpr std::size_t kHeaderSize = 40;
inline constexpr std::size_t kMaxPayload = 64 * 1024;
inline constexpr std::size_t kMaxRegistrationFile = 1 << 20;

struct Frame {
  std::uint16_t kind = kKindPost;
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;                  // posts
  std::vector<std::uint8_t> payload;  // payload posts
  std::uint32_t sender_pid = 0;
};

std::vector<std::uint8_t> EncodeFrame(const Frame& frame);
// nullopt for a wrong size, magic, kind or payload length.
std::optional<Frame> DecodeFrame(const std::uint8_t* data, std::size_t size);

struct Registration {
  HWND hwnd = 0;
  std::u16string class_name;
  std::u16string title;
};

std::string EncodeRegistrations(std::uint32_t pid, const std::vector<Registration>& windows);
// false when the header line is not there; lines that do not parse are
// skipped. Reads at most kMaxRegistrationFile bytes of text.
bool DecodeRegistrations(std::string_view text, std::uint32_t* pid, std::vector<Registration>* windows);

}  // namespace gui_internal::bus
