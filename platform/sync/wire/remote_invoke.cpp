/*
 * Encodes a remote invocation as a one-byte library length and the library text, a one-byte
 * function length and the function text, then a 32-bit input length and the input bytes. Decoding
 * reads the same fields and refuses a payload with bytes left over.
 */
#include "platform/sync/wire/remote_invoke.h"

#include "platform/sync/wire/byte_codec.h"

namespace wire {

Bytes Encode(const RemoteInvoke& invoke) {
  codec::Writer w;
  w.U8(static_cast<std::uint8_t>(invoke.library.size()));
  w.Raw(invoke.library);
  w.U8(static_cast<std::uint8_t>(invoke.function.size()));
  w.Raw(invoke.function);
  w.U32(static_cast<std::uint32_t>(invoke.input.size()));
  w.Raw(invoke.input);
  return w.Take();
}

std::optional<RemoteInvoke> DecodeRemoteInvoke(std::span<const std::uint8_t> payload) {
  codec::Reader r(payload);
  RemoteInvoke invoke;
  std::uint8_t library_size = 0;
  std::uint8_t function_size = 0;
  std::uint32_t input_size = 0;
  if (!r.U8(&library_size) || !r.Text(library_size, &invoke.library) || !r.U8(&function_size) ||
      !r.Text(function_size, &invoke.function) || !r.U32(&input_size) || !r.Raw(input_size, &invoke.input) ||
      !r.AtEnd())
    return std::nullopt;
  return invoke;
}

}  // namespace wire
