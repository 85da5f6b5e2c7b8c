// The desktop's end of a session.
#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/session.h"

namespace wire {
namespace {

ClientError Broken(const std::string& what) { return {ERROR_CONNECTION_ABORTED, what}; }

}  // namespace

std::unique_ptr<ClientSession> ClientSession::Open(const std::string& host, std::uint16_t port,
                                                   std::span<const std::uint8_t> secret, ClientError* error) {
  std::string text;
  bool refused = false;
  // Connect sets refused when no agent accepts, which becomes ERROR_CONNECTION_REFUSED; any other
  // failure reports ERROR_NOT_CONNECTED.
  std::unique_ptr<Connection> connection = Connect(host, port, &text, &refused);
  if (!connection) {
    *error = {refused ? ERROR_CONNECTION_REFUSED : ERROR_NOT_CONNECTED, "The device agent cannot be reached: " + text};
    return nullptr;
  }
  return Start(std::move(connection), secret, error);
}

std::unique_ptr<ClientSession> ClientSession::Start(std::unique_ptr<Connection> connection,
                                                    std::span<const std::uint8_t> secret, ClientError* error) {
  // An empty secret is still sent in the hello; the agent answers it with its missing-secret
  // refusal.
  Hello hello;
  hello.secret.assign(secret.begin(), secret.end());
  if (connection->Send(Encode(hello)) != Connection::Status::kOk) {
    *error = Broken("The connection to the device agent broke during the greeting.");
    return nullptr;
  }
  Bytes payload;
  const Connection::Status status = connection->Receive(&payload);
  if (status != Connection::Status::kOk) {
    *error = Broken("The connection to the device agent broke during the greeting.");
    return nullptr;
  }
  // The one reply is tried first as a refusal, whose text is the agent's own, and then as a
  // welcome of this protocol version; anything else counts as a broken greeting.
  if (const std::optional<Refused> refused = DecodeRefused(payload)) {
    *error = {ERROR_ACCESS_DENIED, refused->text};
    return nullptr;
  }
  std::uint16_t version = 0;
  if (!DecodeWelcome(payload, &version) || version != kProtocolVersion) {
    *error = Broken("The device agent answered the greeting with something else.");
    return nullptr;
  }
  return std::unique_ptr<ClientSession>(new ClientSession(std::move(connection)));
}

bool ClientSession::Call(std::string_view method, std::span<const std::uint8_t> input, HRESULT* status,
                         Bytes* output, ClientError* error) {
  if (!is_open()) {
    *error = Broken("The connection to the device agent is closed.");
    return false;
  }
  Request request;
  // Ids count up from 1 for each session, and a request stopped by the name check below still uses
  // one.
  request.id = next_id_++;
  request.method = std::string(method);
  request.payload.assign(input.begin(), input.end());
  // The name is checked here, so an invalid one fails locally with ERROR_INVALID_PARAMETER and
  // nothing is sent to the agent.
  if (!IsValidMethodName(request.method)) {
    *error = {ERROR_INVALID_PARAMETER, "Not a method name: " + request.method};
    return false;
  }
  if (connection_->Send(Encode(request)) != Connection::Status::kOk) {
    *error = Broken("The connection to the device agent broke while sending a request.");
    return false;
  }
  Bytes payload;
  if (connection_->Receive(&payload) != Connection::Status::kOk) {
    *error = Broken("The connection to the device agent broke before the answer came.");
    return false;
  }
  const std::optional<Response> response = DecodeResponse(payload);
  // A reply that is not a response, or that answers another id, means the two ends are out of
  // step, so the connection is closed.
  if (!response || response->id != request.id) {
    connection_->Close();
    *error = Broken("The device agent's answer was not understood.");
    return false;
  }
  *status = response->status;
  *output = std::move(response->payload);
  return true;
}

}  // namespace wire
