// Frames: what travels on the wire is a sequence of frames, each a 32-bit
// little-endian payload length followed by that many payload bytes.
//
// The decoder takes bytes as they arrive, in pieces of any size, and hands
// out whole payloads. It checks every length against the limit before it
// waits for the payload, so a peer cannot make it hold more than one
// frame's worth of memory beyond the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wire {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kFrameHeaderSize = 4;
// The largest payload either side sends or accepts: 16 MiB.
inline constexpr std::uint32_t kMaxFramePayload = 16u * 1024 * 1024;

// Appends the frame for `payload` to *out. False (and nothing appended)
// when the payload is longer than kMaxFramePayload.
bool AppendFrame(std::span<const std::uint8_t> payload, Bytes* out);

class FrameDecoder {
 public:
  enum class State {
    kNeedMore,  // no whole frame buffered yet
    kFrame,     // a payload was handed out
    kTooLong,   // a header announced more than the limit; the decoder stays failed
  };

  explicit FrameDecoder(std::uint32_t max_payload = kMaxFramePayload) : max_payload_(max_payload) {}

  // Takes `size` bytes (never reads more). Ignored once the decoder failed.
  void Feed(const std::uint8_t* data, std::size_t size);
  // Moves the next whole payload into *payload (kFrame), or says why not.
  State Next(Bytes* payload);

  bool failed() const { return failed_; }
  // Bytes taken but not yet handed out: a part frame when the stream ends.
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::uint32_t max_payload_;
  Bytes buffer_;
  std::size_t start_ = 0;  // where the next frame begins in buffer_
  bool failed_ = false;
};

}  // namespace wire
