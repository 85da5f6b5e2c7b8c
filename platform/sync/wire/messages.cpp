/*
 * Encodes and decodes the five handshake and call messages, each a payload whose first byte is its
 * MessageKind. Encoders build on codec::Writer, starting with that byte. Decoders check the byte
 * with Expect and then read the fields in the order the encoder wrote them. Hello and Welcome must
 * end exactly after their fields, while Refused, Request and Response take whatever follows their
 * fixed fields as text or payload.
 */
#include "platform/sync/wire/messages.h"

#include "platform/sync/wire/byte_codec.h"

namespace wire {
namespace {

// A refusal's text travels with it, but only printable ASCII and line ends
// are kept on reading, and at most this many bytes.
constexpr std::size_t kMaxRefusalText = 1024;

bool IsPrintable(std::string_view text) {
  for (char c : text) {
    // Line ends pass, other control bytes fail. Bytes of 0x80 and above fail too: above 0x7E when
    // char is unsigned, below 0x20 when it is signed.
    if ((c < 0x20 && c != '\n') || c > 0x7E) return false;
  }
  return true;
}

codec::Writer Start(MessageKind kind) {
  codec::Writer w;
  w.U8(static_cast<std::uint8_t>(kind));
  return w;
}

bool Expect(codec::Reader& r, MessageKind kind) {
  std::uint8_t byte = 0;
  return r.U8(&byte) && byte == static_cast<std::uint8_t>(kind);
}

}  // namespace

std::string RefusalText(Refusal reason) {
  switch (reason) {
    case Refusal::kWrongSecret:
      return "The device refused the connection: the pairing secret does not match this device's. "
             "Nothing was changed.";
    case Refusal::kMissingSecret:
      return "The device refused the connection: no pairing secret was presented. Nothing was changed.";
    case Refusal::kBadHello:
      return "The device refused the connection: the greeting was not understood (protocol version 1 "
             "expected). Nothing was changed.";
    case Refusal::kNotLoopback:
      return "The device refused the connection: it accepts clients from 127.0.0.1 only. Nothing was changed.";
  }
  // Reached when a reason is outside the enum; DecodeRefused accepts any 16-bit value as a reason.
  return "The device refused the connection. Nothing was changed.";
}

bool IsValidMethodName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMethodName) return false;
  for (char c : name) {
    // Spaces, control bytes and bytes of 0x80 and above are refused, so a name is 1 to
    // kMaxMethodName visible ASCII characters.
    if (c <= 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::optional<MessageKind> KindOf(std::span<const std::uint8_t> payload) {
  // Only first bytes 1 through 5 are accepted; KindOf does not check the rest of the message.
  if (payload.empty() || payload[0] < 1 || payload[0] > 5) return std::nullopt;
  return static_cast<MessageKind>(payload[0]);
}

Bytes Encode(const Hello& hello) {
  codec::Writer w = Start(MessageKind::kHello);
  w.U16(hello.version);
  // The 16-bit length prefix tells DecodeHello where the secret ends, and AtEnd then refuses any
  // bytes after it.
  w.U16(static_cast<std::uint16_t>(hello.secret.size()));
  w.Raw(hello.secret);
  return w.Take();
}

Bytes EncodeWelcome() {
  codec::Writer w = Start(MessageKind::kWelcome);
  w.U16(kProtocolVersion);
  return w.Take();
}

Bytes Encode(const Refused& refused) {
  codec::Writer w = Start(MessageKind::kRefused);
  w.U16(static_cast<std::uint16_t>(refused.reason));
  // The text has no length prefix and runs to the end of the payload; cutting it to
  // kMaxRefusalText bytes keeps it within the reader's limit. Printability is checked only when
  // decoding.
  w.Raw(std::string_view(refused.text).substr(0, kMaxRefusalText));
  return w.Take();
}

Bytes Encode(const Request& request) {
  codec::Writer w = Start(MessageKind::kRequest);
  w.U32(request.id);
  // The one-byte name length is followed by the name. The payload has no length of its own and
  // ends with the frame.
  w.U8(static_cast<std::uint8_t>(request.method.size()));
  w.Raw(request.method);
  w.Raw(request.payload);
  return w.Take();
}

Bytes Encode(const Response& response) {
  codec::Writer w = Start(MessageKind::kResponse);
  w.U32(response.id);
  // The status travels as its 32-bit pattern, so 0x80140003 (RERR_CANCEL) comes back unchanged
  // through the cast in DecodeResponse.
  w.U32(static_cast<std::uint32_t>(response.status));
  w.Raw(response.payload);
  return w.Take();
}

std::optional<Hello> DecodeHello(std::span<const std::uint8_t> payload) {
  codec::Reader r(payload);
  Hello hello;
  std::uint16_t secret_size = 0;
  // Each read checks what is left; a secret longer than the bytes that remain fails inside Raw.
  if (!Expect(r, MessageKind::kHello) || !r.U16(&hello.version) || !r.U16(&secret_size) ||
      !r.Raw(secret_size, &hello.secret) || !r.AtEnd())
    return std::nullopt;
  return hello;
}

bool DecodeWelcome(std::span<const std::uint8_t> payload, std::uint16_t* version) {
  codec::Reader r(payload);
  return Expect(r, MessageKind::kWelcome) && r.U16(version) && r.AtEnd();
}

std::optional<Refused> DecodeRefused(std::span<const std::uint8_t> payload) {
  codec::Reader r(payload);
  Refused refused;
  std::uint16_t reason = 0;
  if (!Expect(r, MessageKind::kRefused) || !r.U16(&reason)) return std::nullopt;
  const Bytes text = r.Rest();
  // Text that is too long or holds unprintable bytes makes the whole message fail, rather than
  // being trimmed.
  if (text.size() > kMaxRefusalText) return std::nullopt;
  refused.reason = static_cast<Refusal>(reason);
  refused.text.assign(text.begin(), text.end());
  if (!IsPrintable(refused.text)) return std::nullopt;
  return refused;
}

std::optional<Request> DecodeRequest(std::span<const std::uint8_t> payload) {
  codec::Reader r(payload);
  Request request;
  std::uint8_t name_size = 0;
  if (!Expect(r, MessageKind::kRequest) || !r.U32(&request.id) || !r.U8(&name_size) ||
      !r.Text(name_size, &request.method) || !IsValidMethodName(request.method))
    return std::nullopt;
  request.payload = r.Rest();
  return request;
}

std::optional<Response> DecodeResponse(std::span<const std::uint8_t> payload) {
  codec::Reader r(payload);
  Response response;
  std::uint32_t status = 0;
  if (!Expect(r, MessageKind::kResponse) || !r.U32(&response.id) || !r.U32(&status)) return std::nullopt;
  response.status = static_cast<HRESULT>(status);
  // Whatever follows the status, possibly nothing, is the payload.
  response.payload = r.Rest();
  return response;
}

}  // namespace wire
