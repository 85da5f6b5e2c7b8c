// Sessions: the handshake that admits a client with the partnership's
// pairing secret, then requests and responses, one at a time, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/sync/wire/connection.h"
#include "platform/sync/wire/method_table.h"

namespace wire {

// How long the server waits for a client's hello before it drops it.
inline constexpr int kHelloTimeoutMilliseconds = 10000;

enum class SessionEnd {
  kRefused,    // the client was refused (the refusal was sent)
  kClosed,     // the client closed the connection between requests
  kBroken,     // the connection was cut, or a frame was not a request
};

// Serves one client: checks its address (127.0.0.1 only) and its hello
// against `secret`, then answers requests from `methods` until the client
// goes. A refused client gets the Refused message and nothing runs for it,
// not even requests it sent before reading the refusal. Lines about what
// happened go to *log when given.
SessionEnd ServeConnection(Connection& connection, const std::string& peer, std::span<const std::uint8_t> secret,
                           const MethodTable& methods, std::ostream* log);

// Accepts and serves clients one after another, for ever (until accept
// fails; returns false then with *error).
bool ServeClients(Listener& listener, std::span<const std::uint8_t> secret, const MethodTable& methods,
                  std::ostream* log, std::string* error);

// Why a client call failed: a system error code (ERROR_CONNECTION_REFUSED
// when no agent listens, ERROR_ACCESS_DENIED when the agent refused the
// secret, ERROR_CONNECTION_ABORTED when the connection broke) and a text to
// show the user (the agent's refusal text as the agent sent it).
struct ClientError {
  DWORD code = 0;
  std::string text;
};

class ClientSession {
 public:
  // Connects to the agent at host:port and presents the secret (may be
  // empty). Null with *error when the agent cannot be reached or refuses.
  static std::unique_ptr<ClientSession> Open(const std::string& host, std::uint16_t port,
                                             std::span<const std::uint8_t> secret, ClientError* error);
  // Presents the secret over a connection made by the caller.
  static std::unique_ptr<ClientSession> Start(std::unique_ptr<Connection> connection,
                                              std::span<const std::uint8_t> secret, ClientError* error);

  // Calls a method. True when an answer came: *status is the method's
  // status and *output its payload. False with *error when the connection
  // failed; the session is unusable then.
  bool Call(std::string_view method, std::span<const std::uint8_t> input, HRESULT* status, Bytes* output,
            ClientError* error);

  bool is_open() const { return connection_ && connection_->is_open(); }

 private:
  explicit ClientSession(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
  std::unique_ptr<Connection> connection_;
  std::uint32_t next_id_ = 1;
};

}  // namespace wire
