// Messages that carry data to windows of other processes.
//
// PostMessageW moves only numbers between processes. A payload message
// carries bytes instead of an lParam: the receiving process turns them
// back into an lParam with the decoder registered for that message number
// and posts the message to the window; the window procedure then owns what
// the decoder built. The same path runs when the window is in this
// process, so a receiver sees one form either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/core/gui_types.h"

namespace gui {

struct PayloadCodec {
  // Builds the lParam from the bytes (which are only valid during the call).
  // Must check lengths itself: the bytes come from another process.
  std::function<LPARAM(const std::uint8_t* data, std::size_t size)> decode;
  // Frees an lParam that could not be delivered (the window died first).
  std::function<void(LPARAM)> release;
};

// Registers (or replaces) the codec for a message number in this process.
void RegisterPayloadMessage(UINT msg, PayloadCodec codec);

// Posts msg with the payload to hwnd (a window of this process or of
// another process on the device root). FALSE when the window is dead, the
// owner is unreachable, the payload is over 64 KiB, or (for a window of
// this process) no codec is registered.
BOOL PostPayloadMessage(HWND hwnd, UINT msg, WPARAM wparam, const std::vector<std::uint8_t>& payload);

inline constexpr std::size_t kMaxPayloadBytes = 64 * 1024;

}  // namespace gui
