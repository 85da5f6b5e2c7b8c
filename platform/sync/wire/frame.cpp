/*
 * Writes frames as a 4-byte little-endian length followed by the payload, and takes them back out
 * of a byte stream split anywhere. FrameDecoder keeps one buffer in which start_ marks the first
 * byte not yet handed out. Next consumes from start_, and Feed compacts the buffer before
 * appending.
 */
#include "platform/sync/wire/frame.h"

namespace wire {

bool AppendFrame(std::span<const std::uint8_t> payload, Bytes* out) {
  if (payload.size() > kMaxFramePayload) return false;
  const auto size = static_cast<std::uint32_t>(payload.size());
  // The low byte comes first, so a 300-byte payload gets the header 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<std::uint8_t>(size >> shift));
  out->insert(out->end(), payload.begin(), payload.end());
  return true;
}

void FrameDecoder::Feed(const std::uint8_t* data, std::size_t size) {
  if (failed_ || size == 0) return;
  // Drop what was handed out before growing, so the buffer stays one frame.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

FrameDecoder::State FrameDecoder::Next(Bytes* payload) {
  if (failed_) return State::kTooLong;
  const std::size_t available = buffer_.size() - start_;
  if (available < kFrameHeaderSize) return State::kNeedMore;
  const std::uint8_t* header = buffer_.data() + start_;
  const std::uint32_t length = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                               static_cast<std::uint32_t>(header[2]) << 16 |
                               static_cast<std::uint32_t>(header[3]) << 24;
  // The length is checked as soon as the header is complete, before the payload arrives. A failure
  // clears the buffer and stays in effect, so later Feed and Next calls do nothing more.
  if (length > max_payload_) {
    failed_ = true;
    buffer_.clear();
    start_ = 0;
    return State::kTooLong;
  }
  // available is at least 4 here, so the subtraction cannot wrap. start_ moves only on kFrame, so
  // the header is read again when the rest arrives.
  if (available - kFrameHeaderSize < length) return State::kNeedMore;
  const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kFrameHeaderSize);
  payload->assign(begin, begin + length);
  start_ += kFrameHeaderSize + length;
  return State::kFrame;
}

}  // namespace wire
