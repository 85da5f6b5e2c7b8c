// The messages of a session, one per frame payload; README.md gives their
// layouts. Decoders take any bytes: what does not match a layout exactly
// (short, too long, a name out of bounds) decodes as nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/base/hresult.h"
#include "platform/sync/wire/frame.h"

namespace wire {

inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr std::size_t kPairingSecretSize = 32;
inline constexpr std::size_t kMaxMethodName = 64;

enum class MessageKind : std::uint8_t {
  kHello = 1,
  kWelcome = 2,
  kRefused = 3,
  kRequest = 4,
  kResponse = 5,
};

// Why the agent refused a client. The text that goes with each is fixed
// (RefusalText) so that both ends say the same thing.
enum class Refusal : std::uint16_t {
  kWrongSecret = 1,
  kMissingSecret = 2,
  kBadHello = 3,
  kNotLoopback = 4,
};
std::string RefusalText(Refusal reason);

struct Hello {
  std::uint16_t version = kProtocolVersion;
  Bytes secret;  // empty: no secret presented
};
struct Refused {
  Refusal reason = Refusal::kBadHello;
  std::string text;
};
struct Request {
  std::uint32_t id = 0;
  std::string method;  // 1..kMaxMethodName printable ASCII characters
  Bytes payload;
};
struct Response {
  std::uint32_t id = 0;
  HRESULT status = S_OK;
  Bytes payload;
};

// The kind byte of a payload; nothing for an empty payload or unknown kind.
std::optional<MessageKind> KindOf(std::span<const std::uint8_t> payload);

Bytes Encode(const Hello& hello);
Bytes EncodeWelcome();
Bytes Encode(const Refused& refused);
Bytes Encode(const Request& request);
Bytes Encode(const Response& response);

std::optional<Hello> DecodeHello(std::span<const std::uint8_t> payload);
bool DecodeWelcome(std::span<const std::uint8_t> payload, std::uint16_t* version);
std::optional<Refused> DecodeRefused(std::span<const std::uint8_t> payload);
std::optional<Request> DecodeRequest(std::span<const std::uint8_t> payload);
std::optional<Response> DecodeResponse(std::span<const std::uint8_t> payload);

// A method name as the method table and the request accept it.
bool IsValidMethodName(std::string_view name);

}  // namespace wire
