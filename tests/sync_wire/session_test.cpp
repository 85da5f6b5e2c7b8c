// Sessions over a real loopback listener served in this process: the
// handshake admits only the right secret from 127.0.0.1, refuses the rest
// with its clear text and runs nothing for them; requests reach the method
// table and answers come back.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/session.h"

namespace {

using wire::Bytes;
using wire::ClientError;
using wire::ClientSession;

// This is the secret the in-process server expects. Clients are admitted only when they present
// exactly these 32 bytes.
const Bytes kSecret(32, 0xC3);

// A plain socket to the listener, for bytes a Connection would not send.
int RawConnect(std::uint16_t port) {
  // On a failed connect, the descriptor is closed and -1 is returned.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Serves each accepted connection on one background thread, one after another, so sessions finish
// in the order they were opened. Each SessionEnd is appended under `mutex_`, and tests read the
// list through Ends.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 lets the system choose a free port. Tests reach the server through listener_->port().
    listener_ = wire::Listener::Open(0, &error);
    ASSERT_TRUE(listener_) << error;
    methods_.Register("echo", [](const Bytes& in, Bytes* out) {
      *out = in;
      return S_OK;
    });
    // "count" increments `calls_` and replies with the new value as a single byte. Tests use
    // `calls_` to tell whether any method ran on the server.
    methods_.Register("count", [this](const Bytes&, Bytes* out) {
      out->push_back(static_cast<std::uint8_t>(++calls_));
      return S_OK;
    });
    methods_.Register("deny", [](const Bytes&, Bytes* out) {
      *out = {'n', 'o'};
      return E_ACCESSDENIED;
    });
    // This lambda throws instead of returning a status. The test cases expect the session to
    // answer E_FAIL with an empty payload and to stay open.
    methods_.Register("throw", [](const Bytes&, Bytes*) -> HRESULT { throw std::runtime_error("boom"); });
    server_ = std::thread([this] {
      for (;;) {
        std::string peer, error;
        auto connection = listener_->Accept(&peer, &error);
        // `stop_` is checked after Accept returns, so the wake-up connection made in TearDown ends
        // the loop without being served.
        if (!connection || stop_) return;
        const wire::SessionEnd end = wire::ServeConnection(*connection, peer, kSecret, methods_, &log_);
        std::lock_guard lock(mutex_);
        ends_.push_back(end);
      }
    });
  }
  void TearDown() override {
    // `stop_` must be set before the wake-up connect. Otherwise the server would serve that
    // connection and go back to blocking in Accept, and join would not return.
    stop_ = true;
    std::string error;
    wire::Connect("127.0.0.1", listener_->port(), &error);  // wakes the accept
    server_.join();
  }

  std::unique_ptr<ClientSession> Open(const Bytes& secret, ClientError* error) {
    return ClientSession::Open("127.0.0.1", listener_->port(), secret, error);
  }
  // Waits until the server has finished `count` sessions.
  std::vector<wire::SessionEnd> Ends(std::size_t count) {
    // Polls 500 times at 10 ms, about 5 seconds in all. On timeout it returns whatever has been
    // recorded, so a comparison fails instead of hanging.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (ends_.size() >= count) return ends_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(mutex_);
    return ends_;
  }

  std::unique_ptr<wire::Listener> listener_;
  wire::MethodTable methods_;
  std::atomic<int> calls_{0};
  std::atomic<bool> stop_{false};
  std::thread server_;
  std::mutex mutex_;
  std::vector<wire::SessionEnd> ends_;
  // The server writes here through ServeConnection. Tests read it only after Ends has seen the
  // session finish.
  std::ostringstream log_;
};

TEST_F(SessionTest, OnlyTheRightSecretIsServedAndRefusalsSayWhy) {
  // This is the right secret minus its last byte. It must be refused as wrong, not as missing.
  const Bytes short_secret(kSecret.begin(), kSecret.end() - 1);
  Bytes one_bit_off = kSecret;
  // Flips the lowest bit of the last byte, the smallest possible difference.
  one_bit_off[31] ^= 1;
  struct Case {
    const char* name;
    Bytes secret;
    wire::Refusal refusal;
  };
  const Case refused[] = {
      {"missing", {}, wire::Refusal::kMissingSecret},
      {"wrong", Bytes(32, 0x11), wire::Refusal::kWrongSecret},
      {"last bit differs", one_bit_off, wire::Refusal::kWrongSecret},
      {"one byte short", short_secret, wire::Refusal::kWrongSecret},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    ClientError error;
    EXPECT_FALSE(Open(c.secret, &error));
    EXPECT_EQ(error.code, ERROR_ACCESS_DENIED);
    EXPECT_EQ(error.text, wire::RefusalText(c.refusal));
    EXPECT_NE(error.text.find("Nothing was changed."), std::string::npos);
  }
  // Each of the four refused attempts must end as kRefused.
  EXPECT_EQ(Ends(4), std::vector<wire::SessionEnd>(4, wire::SessionEnd::kRefused));

  ClientError error;
  auto session = Open(kSecret, &error);
  ASSERT_TRUE(session) << error.text;
  HRESULT status = E_FAIL;
  Bytes reply;
  ASSERT_TRUE(session->Call("count", {}, &status, &reply, &error)) << error.text;
  EXPECT_EQ(status, S_OK);
  // A reply of 1 means `calls_` was still 0, so none of the four refused clients reached "count".
  EXPECT_EQ(reply, Bytes{1}) << "no refused client ran a method";
}

// The client sends its requests before reading anything, so they are already queued on the socket
// when the server refuses the hello.
TEST_F(SessionTest, RequestsSentAheadOfARefusalNeverRun) {
  std::string text;
  auto connection = wire::Connect("127.0.0.1", listener_->port(), &text);
  ASSERT_TRUE(connection) << text;
  wire::Hello hello;
  hello.secret = Bytes(32, 0x22);
  // The hello and two requests go out before any answer is read.
  ASSERT_EQ(connection->Send(wire::Encode(hello)), wire::Connection::Status::kOk);
  ASSERT_EQ(connection->Send(wire::Encode(wire::Request{1, "count", {}})), wire::Connection::Status::kOk);
  ASSERT_EQ(connection->Send(wire::Encode(wire::Request{2, "count", {}})), wire::Connection::Status::kOk);
  Bytes payload;
  ASSERT_EQ(connection->Receive(&payload), wire::Connection::Status::kOk);
  const auto refused = wire::DecodeRefused(payload);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->reason, wire::Refusal::kWrongSecret);
  EXPECT_NE(connection->Receive(&payload), wire::Connection::Status::kOk) << "the agent closes after refusing";
  // Waiting for the session to end before reading `calls_` ensures a queued request that did run
  // would be counted.
  Ends(1);
  EXPECT_EQ(calls_, 0);
}

TEST_F(SessionTest, ClientFromAnotherLoopbackAddressIsRefused) {
  std::string text;
  auto connection = wire::Testing::ConnectFromForTesting("127.0.0.2", "127.0.0.1", listener_->port(), &text);
  ASSERT_TRUE(connection) << text;
  ClientError error;
  EXPECT_FALSE(ClientSession::Start(std::move(connection), kSecret, &error)) << "the right secret does not help";
  EXPECT_EQ(error.code, ERROR_ACCESS_DENIED);
  EXPECT_EQ(error.text, wire::RefusalText(wire::Refusal::kNotLoopback));
  EXPECT_EQ(Ends(1), std::vector<wire::SessionEnd>{wire::SessionEnd::kRefused});
  EXPECT_NE(log_.str().find("refused client 127.0.0.2"), std::string::npos) << log_.str();
}

TEST_F(SessionTest, GreetingThatIsNotAHelloIsRefused) {
  std::string text;
  // The three greetings are an empty payload, five bytes starting with 0x04, and a Hello with
  // version 2 that carries the right secret. All three must be refused as kBadHello.
  for (const Bytes& greeting : {Bytes{}, Bytes{0x04, 1, 0, 0, 0}, wire::Encode(wire::Hello{2, kSecret})}) {
    auto connection = wire::Connect("127.0.0.1", listener_->port(), &text);
    ASSERT_TRUE(connection) << text;
    ASSERT_EQ(connection->Send(greeting), wire::Connection::Status::kOk);
    Bytes payload;
    ASSERT_EQ(connection->Receive(&payload), wire::Connection::Status::kOk);
    const auto refused = wire::DecodeRefused(payload);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, wire::Refusal::kBadHello);
  }
}

TEST_F(SessionTest, MethodsAnswerWithTheirStatusAndPayload) {
  ClientError error;
  auto session = Open(kSecret, &error);
  ASSERT_TRUE(session) << error.text;
  struct Case {
    const char* method;
    Bytes input;
    HRESULT status;
    Bytes reply;
  };
  // 1 << 20 is 1 MiB, so the echo crosses many socket reads in both directions.
  const Bytes large(1 << 20, 0x77);
  const Case cases[] = {
      {"echo", {}, S_OK, {}},
      {"echo", {1, 2, 3}, S_OK, {1, 2, 3}},
      {"echo", large, S_OK, large},
      {"deny", {}, E_ACCESSDENIED, {'n', 'o'}},
      {"throw", {}, E_FAIL, {}},
      {"no.such.method", {5}, E_NOTIMPL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    HRESULT status = S_OK;
    // The reply and status are preset to values the server would not send back. The expected
    // values must therefore come from the answer itself.
    Bytes reply = {0xEE};
    ASSERT_TRUE(session->Call(c.method, c.input, &status, &reply, &error)) << error.text;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(reply, c.reply);
  }
  EXPECT_TRUE(session->is_open()) << "a failing or throwing method leaves the session usable";
}

TEST_F(SessionTest, FrameTooLongOrNotARequestEndsTheSession) {
  Bytes not_a_request;
  // A Welcome is a well-formed frame, but it is not a request. It checks the kind check after the
  // handshake, separately from the length check.
  wire::AppendFrame(wire::EncodeWelcome(), &not_a_request);
  const Bytes too_long = {0x01, 0x00, 0x00, 0x01};  // 16 MiB + 1 announced
  std::size_t sessions = 0;
  for (const Bytes& after_welcome : {too_long, not_a_request}) {
    const int fd = RawConnect(listener_->port());
    ASSERT_GE(fd, 0);
    wire::Hello hello;
    hello.secret = kSecret;
    Bytes bytes;
    wire::AppendFrame(wire::Encode(hello), &bytes);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    std::uint8_t welcome[7];
    // MSG_WAITALL waits for all 7 bytes of the welcome frame, a 4-byte header plus its payload,
    // before the bad bytes are written.
    ASSERT_EQ(recv(fd, welcome, sizeof welcome, MSG_WAITALL), 7);
    ASSERT_EQ(write(fd, after_welcome.data(), after_welcome.size()), ssize_t(after_welcome.size()));
    std::uint8_t byte = 0;
    EXPECT_LE(recv(fd, &byte, 1, 0), 0) << "the agent closes the connection without answering";
    close(fd);
    // Sessions end in order on the single server thread, so the last entry belongs to this
    // connection.
    EXPECT_EQ(Ends(++sessions).back(), wire::SessionEnd::kBroken);
  }
  EXPECT_EQ(calls_, 0);
}

TEST_F(SessionTest, HookCutsTheSessionAfterNFrames) {
  struct Case {
    std::uint64_t frames;
    int calls_answered;  // of three
    int calls_run;       // on the server
  };
  // Two frames for the handshake, then two per call. A request that went
  // out before the cut may still run on the server: the client cannot know,
  // which is what the sync's cut tests must cope with.
  const Case cases[] = {{2, 0, 0}, {3, 0, 1}, {4, 1, 1}, {6, 2, 2}, {0, 3, 3}};
  std::size_t sessions = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    // `calls_` is reset for each case so `calls_run` counts only this session.
    calls_ = 0;
    wire::Testing::SetCloseAfterFramesForTesting(c.frames);
    ClientError error;
    auto session = Open(kSecret, &error);
    // The hook is cleared right after Open, yet the cases expect cuts during the calls. So the
    // limit is taken for the session opened while it is set.
    wire::Testing::SetCloseAfterFramesForTesting(0);
    ASSERT_TRUE(session) << error.text;
    int answered = 0;
    for (int call = 0; call < 3; ++call) {
      HRESULT status = E_FAIL;
      Bytes reply;
      if (!session->Call("count", {}, &status, &reply, &error)) {
        EXPECT_EQ(error.code, ERROR_CONNECTION_ABORTED);
        break;
      }
      ++answered;
    }
    EXPECT_EQ(answered, c.calls_answered);
    // Dropping the client closes its end, so the server finishes the session before `calls_` is
    // compared.
    session.reset();
    Ends(++sessions);  // the server is done with the session
    EXPECT_EQ(calls_, c.calls_run);
  }
}

}  // namespace
