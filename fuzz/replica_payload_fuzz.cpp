// The device replica's payloads arrive at the agent (requests) and at the
// desktop (replies) from another process, and a partner's stored position
// comes from the device registry: every decoder must take any bytes without
// reading past them or believing a count the bytes cannot hold, and what
// decodes must encode back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sync/device_engine/partner_position.h"
#include "sync/device_engine/replica_payloads.h"

namespace {

template <typename Decoded, typename Encode>
void CheckRoundTrip(const Decoded& decoded, Encode encode, sync_engine::replica_wire::Input input) {
  if (!decoded) return;
  const auto bytes = encode(*decoded);
  if (bytes.size() != input.size() || !std::equal(bytes.begin(), bytes.end(), input.begin())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sync_engine;
  using namespace sync_engine::replica_wire;
  const Input input(data, size);
  CheckRoundTrip(DecodeNumber(input), EncodeNumber, input);
  CheckRoundTrip(DecodeFlag(input), EncodeFlag, input);
  CheckRoundTrip(DecodeChanges(input), EncodeChanges, input);
  CheckRoundTrip(DecodeOids(input), EncodeOids, input);
  CheckRoundTrip(DecodePieces(input), EncodePieces, input);
  CheckRoundTrip(DecodeWriteRequest(input), EncodeWriteRequest, input);
  CheckRoundTrip(DecodePartnerPosition(data, size), EncodePartnerPosition, input);
  return 0;
}
