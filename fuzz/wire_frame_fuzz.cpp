// Bytes arrive at the agent from any local process: the frame decoder must
// take them in pieces of any size without reading past them, never hand out
// a payload over the limit, and every message that decodes must encode back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/sync/wire/frame.h"
#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/remote_invoke.h"

namespace {

// A small limit, so that inputs reach the too-long path.
constexpr std::uint32_t kLimit = 4096;

void CheckMessage(const wire::Bytes& payload) {
  if (const auto hello = wire::DecodeHello(payload); hello && wire::Encode(*hello) != payload) std::abort();
  if (const auto refused = wire::DecodeRefused(payload); refused && wire::Encode(*refused) != payload) std::abort();
  if (const auto request = wire::DecodeRequest(payload); request && wire::Encode(*request) != payload) std::abort();
  if (const auto response = wire::DecodeResponse(payload); response && wire::Encode(*response) != payload)
    std::abort();
  if (const auto invoke = wire::DecodeRemoteInvoke(payload); invoke && wire::Encode(*invoke) != payload)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the piece size the bytes arrive in.
  const std::size_t piece = 1 + data[0] % 17;
  ++data;
  --size;
  wire::FrameDecoder decoder(kLimit);
  std::size_t handed_out = 0;
  for (std::size_t at = 0; at < size; at += piece) {
    decoder.Feed(data + at, size - at < piece ? size - at : piece);
    wire::Bytes payload;
    for (;;) {
      const auto state = decoder.Next(&payload);
      if (state != wire::FrameDecoder::State::kFrame) break;
      if (payload.size() > kLimit) std::abort();
      handed_out += wire::kFrameHeaderSize + payload.size();
      wire::Bytes frame;
      if (!wire::AppendFrame(payload, &frame) || frame.size() != wire::kFrameHeaderSize + payload.size()) std::abort();
      CheckMessage(payload);
    }
  }
  if (!decoder.failed() && handed_out + decoder.buffered() != size) std::abort();
  return 0;
}
