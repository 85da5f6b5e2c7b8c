// A connection's ends: closed between frames, cut inside one, too long,
// and the test hook that closes a connection after N frames.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/sync/wire/connection.h"

namespace {

using wire::Bytes;
using wire::Connection;

// Two connected ends: a Connection and the raw socket of its peer.
struct Pair {
  Pair() {
    int fds[2] = {-1, -1};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    connection = std::make_unique<Connection>(fds[0]);
    peer = fds[1];
  }
  ~Pair() {
    if (peer >= 0) close(peer);
  }
  void PeerWrites(const Bytes& bytes) { ASSERT_EQ(write(peer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void PeerCloses() {
    close(peer);
    peer = -1;
  }
  std::unique_ptr<Connection> connection;
  int peer = -1;
};

Bytes Frame(const Bytes& payload) {
  Bytes frame;
  wire::AppendFrame(payload, &frame);
  return frame;
}

TEST(ConnectionTest, HowTheStreamEndsDecidesTheStatus) {
  struct Case {
    const char* name;
    Bytes written;
    Connection::Status after_frames;
  };
  const Bytes whole = Frame({1, 2, 3});
  const Case cases[] = {
      {"between frames", whole, Connection::Status::kClosed},
      {"inside a header", Bytes{whole.begin(), whole.begin() + 2}, Connection::Status::kCut},
      {"inside a payload", Bytes{whole.begin(), whole.end() - 1}, Connection::Status::kCut},
      {"announcing too much", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}, Connection::Status::kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair;
    pair.PeerWrites(c.written);
    pair.PeerCloses();
    Bytes payload;
    if (c.written.size() == whole.size()) {
      ASSERT_EQ(pair.connection->Receive(&payload), Connection::Status::kOk);
      EXPECT_EQ(payload, (Bytes{1, 2, 3}));
    }
    EXPECT_EQ(pair.connection->Receive(&payload), c.after_frames);
    EXPECT_FALSE(pair.connection->is_open());
  }
}

TEST(ConnectionTest, FramesSentArriveInOrderAcrossTheSocket) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  Connection a(fds[0]);
  Connection b(fds[1]);
  const Bytes big(200000, 0x42);
  // The big frame is larger than the socket buffer: send it from a thread.
  std::thread sender([&] {
    EXPECT_EQ(a.Send(Bytes{9}), Connection::Status::kOk);
    EXPECT_EQ(a.Send(big), Connection::Status::kOk);
    EXPECT_EQ(a.Send(Bytes{}), Connection::Status::kOk);
  });
  Bytes payload;
  ASSERT_EQ(b.Receive(&payload), Connection::Status::kOk);
  EXPECT_EQ(payload, Bytes{9});
  ASSERT_EQ(b.Receive(&payload), Connection::Status::kOk);
  EXPECT_EQ(payload, big);
  ASSERT_EQ(b.Receive(&payload), Connection::Status::kOk);
  EXPECT_TRUE(payload.empty());
  sender.join();
  a.Close();
  EXPECT_EQ(b.Receive(&payload), Connection::Status::kClosed);
  EXPECT_EQ(a.Send(Bytes{1}), Connection::Status::kClosed);
}

TEST(ConnectionTest, HookClosesAfterNFramesEvenWithMoreArrived) {
  wire::Testing::SetCloseAfterFramesForTesting(2);
  Pair pair;
  wire::Testing::SetCloseAfterFramesForTesting(0);
  // Three frames arrive in one piece; the hook lets two through.
  Bytes three = Frame({1});
  for (const Bytes& more : {Frame({2}), Frame({3})}) three.insert(three.end(), more.begin(), more.end());
  pair.PeerWrites(three);
  Bytes payload;
  ASSERT_EQ(pair.connection->Receive(&payload), Connection::Status::kOk);
  EXPECT_EQ(payload, Bytes{1});
  ASSERT_EQ(pair.connection->Receive(&payload), Connection::Status::kOk);
  EXPECT_EQ(payload, Bytes{2});
  EXPECT_FALSE(pair.connection->is_open());
  EXPECT_EQ(pair.connection->Receive(&payload), Connection::Status::kClosed);
  EXPECT_EQ(pair.connection->Send(Bytes{4}), Connection::Status::kClosed);
  // The peer sees the connection end.
  char byte = 0;
  EXPECT_EQ(read(pair.peer, &byte, 1), 0);

  // Connections made after the hook is off are not limited.
  Pair unlimited;
  for (int i = 0; i < 5; ++i) unlimited.PeerWrites(Frame({static_cast<std::uint8_t>(i)}));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(unlimited.connection->Receive(&payload), Connection::Status::kOk);
  EXPECT_TRUE(unlimited.connection->is_open());
}

}  // namespace
