// The remote API's one method on the wire: invoke a function of a device
// library in stream mode. README.md gives the layouts.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/sync/wire/frame.h"

namespace wire {

inline constexpr char kRemoteInvokeMethod[] = "rapi.invoke";
inline constexpr std::size_t kMaxRemoteName = 255;

// REQUIRES (Encode): library and function of at most kMaxRemoteName bytes.
struct RemoteInvoke {
  std::string library;   // UTF-8, as the desktop named it ("devstore.dll")
  std::string function;  // UTF-8
  Bytes input;
};

Bytes Encode(const RemoteInvoke& invoke);
// Nothing when the bytes do not hold exactly one invocation.
std::optional<RemoteInvoke> DecodeRemoteInvoke(std::span<const std::uint8_t> payload);

}  // namespace wire
