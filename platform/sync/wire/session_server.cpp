// The agent's end of a session.
#include <exception>

#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/pairing_secret.h"
#include "platform/sync/wire/session.h"

namespace wire {
namespace {

// How long a refused client's further bytes are read and dropped.
constexpr int kRefusalLingerMilliseconds = 1000;

// Logs, then sends the fixed text from RefusalText without checking whether the send worked, then
// closes after a one-second linger in which further bytes are dropped.
SessionEnd Refuse(Connection& connection, Refusal reason, const std::string& peer, std::ostream* log) {
  if (log != nullptr) *log << "refused client " << peer << ": " << RefusalText(reason) << std::endl;
  connection.Send(Encode(Refused{reason, RefusalText(reason)}));
  connection.CloseAfterSending(kRefusalLingerMilliseconds);
  return SessionEnd::kRefused;
}

Response Answer(const Request& request, const MethodTable& methods) {
  Response response;
  response.id = request.id;
  const MethodTable::Method* method = methods.Find(request.method);
  // An unknown method answers E_NOTIMPL, with an empty payload and the request's id.
  if (method == nullptr) {
    response.status = E_NOTIMPL;
    return response;
  }
  try {
    response.status = (*method)(request.payload, &response.payload);
  } catch (const std::exception&) {
    response.status = E_FAIL;
    response.payload.clear();
  }
  return response;
}

}  // namespace

SessionEnd ServeConnection(Connection& connection, const std::string& peer, std::span<const std::uint8_t> secret,
                           const MethodTable& methods, std::ostream* log) {
  // The listener is bound to 127.0.0.1, but the rest of 127/8 reaches it
  // too; only the one address is served.
  if (peer != "127.0.0.1") return Refuse(connection, Refusal::kNotLoopback, peer, log);

  Bytes payload;
  // A client that sends no hello within ten seconds ends as broken, and no refusal is sent to it.
  connection.SetReceiveTimeout(kHelloTimeoutMilliseconds);
  if (connection.Receive(&payload) != Connection::Status::kOk) return SessionEnd::kBroken;
  const std::optional<Hello> hello = DecodeHello(payload);
  // The checks run in this order, so a hello of another version is a bad hello even when its
  // secret is right.
  if (!hello || hello->version != kProtocolVersion) return Refuse(connection, Refusal::kBadHello, peer, log);
  if (hello->secret.empty()) return Refuse(connection, Refusal::kMissingSecret, peer, log);
  if (!SecretsMatch(hello->secret, secret)) return Refuse(connection, Refusal::kWrongSecret, peer, log);
  if (connection.Send(EncodeWelcome()) != Connection::Status::kOk) return SessionEnd::kBroken;
  // Resets the receive timeout that was set for the hello before the request loop starts.
  connection.SetReceiveTimeout(0);
  if (log != nullptr) *log << "serving client " << peer << std::endl;

  for (;;) {
    const Connection::Status status = connection.Receive(&payload);
    // A clean close between requests is kClosed; any other receive failure is kBroken.
    if (status == Connection::Status::kClosed) return SessionEnd::kClosed;
    if (status != Connection::Status::kOk) return SessionEnd::kBroken;
    const std::optional<Request> request = DecodeRequest(payload);
    // A frame that is not a request ends the session without an answer.
    if (!request) {
      connection.Close();
      return SessionEnd::kBroken;
    }
    if (connection.Send(Encode(Answer(*request, methods))) != Connection::Status::kOk) return SessionEnd::kBroken;
  }
}

bool ServeClients(Listener& listener, std::span<const std::uint8_t> secret, const MethodTable& methods,
                  std::ostream* log, std::string* error) {
  for (;;) {
    std::string peer;
    std::unique_ptr<Connection> connection = listener.Accept(&peer, error);
    if (!connection) return false;
    // Clients are served one at a time: the next accept waits until this session ends. Refuse has
    // already logged refused clients, so only the other endings are logged here.
    const SessionEnd end = ServeConnection(*connection, peer, secret, methods, log);
    if (log != nullptr && end != SessionEnd::kRefused) {
      *log << "client " << peer << (end == SessionEnd::kClosed ? " left" : " connection broken") << std::endl;
    }
  }
}

}  // namespace wire
