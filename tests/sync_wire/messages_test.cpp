// Messages of a session: layouts round trip, and anything that does not
// match a layout exactly decodes as nothing.
#include <gtest/gtest.h>

#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/remote_invoke.h"

namespace {

using wire::Bytes;

TEST(MessagesTest, EachMessageRoundTrips) {
  wire::Hello hello;
  hello.secret = Bytes(32, 0x5A);
  // Only the secret is set here, yet the version that comes back must equal kProtocolVersion.
  const auto hello_back = wire::DecodeHello(wire::Encode(hello));
  ASSERT_TRUE(hello_back);
  EXPECT_EQ(hello_back->secret, hello.secret);
  EXPECT_EQ(hello_back->version, wire::kProtocolVersion);

  // The Request fields are id, method and payload, in that order.
  const auto request = wire::DecodeRequest(wire::Encode(wire::Request{77, "rapi.invoke", {1, 2, 3}}));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->id, 77u);
  EXPECT_EQ(request->method, "rapi.invoke");
  EXPECT_EQ(request->payload, (Bytes{1, 2, 3}));

  const auto response = wire::DecodeResponse(wire::Encode(wire::Response{9, E_ACCESSDENIED, {4}}));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->id, 9u);
  EXPECT_EQ(response->status, E_ACCESSDENIED);
  EXPECT_EQ(response->payload, Bytes{4});

  const auto refused = wire::DecodeRefused(
      wire::Encode(wire::Refused{wire::Refusal::kWrongSecret, wire::RefusalText(wire::Refusal::kWrongSecret)}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->reason, wire::Refusal::kWrongSecret);
  EXPECT_EQ(refused->text, wire::RefusalText(wire::Refusal::kWrongSecret));

  const auto invoke = wire::DecodeRemoteInvoke(wire::Encode(wire::RemoteInvoke{"devstore.dll", "KillJournal", {7, 8}}));
  ASSERT_TRUE(invoke);
  EXPECT_EQ(invoke->library, "devstore.dll");
  EXPECT_EQ(invoke->function, "KillJournal");
  EXPECT_EQ(invoke->input, (Bytes{7, 8}));
}

TEST(MessagesTest, TruncatedOrPaddedBytesDecodeAsNothing) {
  wire::Hello hello;
  hello.secret = Bytes(32, 1);
  const Bytes hello_bytes = wire::Encode(hello);
  const Bytes invoke_bytes = wire::Encode(wire::RemoteInvoke{"devstore.dll", "KillJournal", {1}});
  // Every strict prefix is rejected, starting from the empty one, so no length field may be
  // trusted beyond the bytes actually present.
  for (std::size_t size = 0; size < hello_bytes.size(); ++size) {
    EXPECT_FALSE(wire::DecodeHello(std::span(hello_bytes).first(size))) << size;
  }
  for (std::size_t size = 0; size < invoke_bytes.size(); ++size) {
    EXPECT_FALSE(wire::DecodeRemoteInvoke(std::span(invoke_bytes).first(size))) << size;
  }
  // One extra trailing zero byte is enough to reject the message. Decoding must use up the input
  // exactly.
  Bytes padded = hello_bytes;
  padded.push_back(0);
  EXPECT_FALSE(wire::DecodeHello(padded));
  padded = invoke_bytes;
  padded.push_back(0);
  EXPECT_FALSE(wire::DecodeRemoteInvoke(padded));
  // A secret length that runs past the end.
  Bytes long_secret = hello_bytes;
  // Only this byte changes, so the total size still matches the original encoding, and the
  // rejection comes from the length alone.
  long_secret[3] = 0xFF;
  EXPECT_FALSE(wire::DecodeHello(long_secret));
  // The kind byte must match.
  EXPECT_FALSE(wire::DecodeRequest(hello_bytes));
  // Both an empty input and a single byte 9 yield no kind.
  EXPECT_FALSE(wire::KindOf(Bytes{}));
  EXPECT_FALSE(wire::KindOf(Bytes{9}));
}

TEST(MessagesTest, MethodNamesAreBoundedPrintableWords) {
  // Names of 1 to 64 characters pass. An empty name, 65 characters, a blank, a tab and non-ASCII
  // UTF-8 bytes all fail.
  const std::pair<std::string, bool> cases[] = {
      {"rapi.invoke", true}, {"a", true}, {std::string(64, 'm'), true}, {"", false},
      {std::string(65, 'm'), false}, {"two words", false}, {"tab\there", false}, {"caf\xC3\xA9", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(wire::IsValidMethodName(name), valid) << name;
  // A request naming a method out of bounds does not decode.
  Bytes request = wire::Encode(wire::Request{1, "ok", {}});
  // The byte is replaced in place, so every length in the encoding still matches and only the name
  // check can reject the request.
  request[6] = ' ';
  EXPECT_FALSE(wire::DecodeRequest(request));
}

}  // namespace
