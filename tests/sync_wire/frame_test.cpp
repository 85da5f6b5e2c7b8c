// Frames: the 4-byte little-endian length, the limit, and a decoder that
// takes bytes in pieces of any size.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/sync/wire/frame.h"

namespace {

using wire::Bytes;
using wire::FrameDecoder;

// Builds a payload of `size` bytes that count up from `seed` and wrap past 255, because the
// element type is uint8_t. For example, Payload(3, 254) gives 254, 255, 0, so payloads with
// different seeds are told apart by their bytes.
Bytes Payload(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

// EXPECT_TRUE records a failed AppendFrame but keeps going, so a refused payload shows as a test
// failure rather than a shorter stream.
Bytes Frames(const std::vector<Bytes>& payloads) {
  Bytes stream;
  for (const Bytes& p : payloads) EXPECT_TRUE(wire::AppendFrame(p, &stream));
  return stream;
}

// Stops at the first answer other than kFrame, whether kNeedMore or kTooLong, so a failed decoder
// yields an empty vector. The one `payload` buffer is reused, and each frame is copied into `out`.
std::vector<Bytes> DrainAll(FrameDecoder& decoder) {
  std::vector<Bytes> out;
  Bytes payload;
  while (decoder.Next(&payload) == FrameDecoder::State::kFrame) out.push_back(payload);
  return out;
}

// 0x0102 is 258 bytes, so the header reads 02 01 00 00 with the low byte first. Byte 4 is the
// first payload byte, which is the seed 7.
TEST(FrameTest, HeaderIsThePayloadLengthLittleEndian) {
  Bytes frame;
  ASSERT_TRUE(wire::AppendFrame(Payload(0x0102, 7), &frame));
  ASSERT_EQ(frame.size(), 4u + 0x0102);
  EXPECT_EQ(frame[0], 0x02);
  EXPECT_EQ(frame[1], 0x01);
  EXPECT_EQ(frame[2], 0x00);
  EXPECT_EQ(frame[3], 0x00);
  EXPECT_EQ(frame[4], 7);
}

TEST(FrameTest, PayloadsOfEverySizeComeBackWhole) {
  // The sizes sit around the 4-byte header size and the one- and two-byte boundaries, and end at
  // the limit itself, which must still be accepted.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{255},
                           std::size_t{256}, std::size_t{65536}, std::size_t{wire::kMaxFramePayload}}) {
    SCOPED_TRACE(size);
    // The seed is the size cut to 8 bits, so 256 and 65536 both start at 0.
    const Bytes payload = Payload(size, static_cast<std::uint8_t>(size));
    FrameDecoder decoder;
    const Bytes frame = Frames({payload});
    decoder.Feed(frame.data(), frame.size());
    Bytes out;
    ASSERT_EQ(decoder.Next(&out), FrameDecoder::State::kFrame);
    EXPECT_EQ(out, payload);
    // After the only frame, the decoder must ask for more and hold no bytes.
    EXPECT_EQ(decoder.Next(&out), FrameDecoder::State::kNeedMore);
    EXPECT_EQ(decoder.buffered(), 0u);
  }
}

TEST(FrameTest, StreamSplitAtEveryByteGivesTheSameFrames) {
  const std::vector<Bytes> payloads = {Payload(0, 0), Payload(5, 10), Payload(300, 20), Payload(1, 99)};
  const Bytes stream = Frames(payloads);
  // `split` runs from 0 through stream.size() inclusive, so both an empty first feed and an empty
  // second feed are covered. The stream is 4 headers of 4 bytes plus 306 payload bytes, 322 bytes
  // in all.
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    SCOPED_TRACE(split);
    FrameDecoder decoder;
    decoder.Feed(stream.data(), split);
    // Draining between the two feeds checks that frames complete in the first part come out at
    // once and are not handed out again later.
    std::vector<Bytes> got = DrainAll(decoder);
    decoder.Feed(stream.data() + split, stream.size() - split);
    for (Bytes& p : DrainAll(decoder)) got.push_back(std::move(p));
    EXPECT_EQ(got, payloads);
    EXPECT_EQ(decoder.buffered(), 0u);
  }
  // And one byte at a time: each frame comes out as its last byte arrives.
  FrameDecoder decoder;
  std::vector<Bytes> got;
  for (std::uint8_t byte : stream) {
    decoder.Feed(&byte, 1);
    for (Bytes& p : DrainAll(decoder)) got.push_back(std::move(p));
  }
  EXPECT_EQ(got, payloads);
}

// An announced length equal to the limit is accepted. One over the limit, and the largest 32-bit
// value, are refused.
TEST(FrameTest, LengthOverTheLimitFailsAtTheHeaderAndStaysFailed) {
  struct Case {
    std::uint32_t limit;
    std::uint32_t announced;
    bool accepted;
  };
  const Case cases[] = {
      {10, 10, true},
      {10, 11, false},
      {wire::kMaxFramePayload, wire::kMaxFramePayload + 1, false},
      {wire::kMaxFramePayload, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    FrameDecoder decoder(c.limit);
    // The header is the announced length shifted down by 0, 8, 16 and 24 bits. For example, 11
    // gives 0B 00 00 00.
    const Bytes header = {static_cast<std::uint8_t>(c.announced), static_cast<std::uint8_t>(c.announced >> 8),
                          static_cast<std::uint8_t>(c.announced >> 16), static_cast<std::uint8_t>(c.announced >> 24)};
    decoder.Feed(header.data(), header.size());
    Bytes out;
    // Decided on the header alone: the payload has not come.
    EXPECT_EQ(decoder.Next(&out), c.accepted ? FrameDecoder::State::kNeedMore : FrameDecoder::State::kTooLong);
    EXPECT_EQ(decoder.failed(), !c.accepted);
    // After a refusal, a well-formed frame fed in still yields kTooLong, and none of its bytes are
    // kept.
    if (!c.accepted) {
      const Bytes valid = Frames({Payload(2, 1)});
      decoder.Feed(valid.data(), valid.size());
      EXPECT_EQ(decoder.Next(&out), FrameDecoder::State::kTooLong) << "a failed decoder hands out nothing more";
      EXPECT_EQ(decoder.buffered(), 0u);
    }
  }
}

TEST(FrameTest, SenderRefusesAPayloadOverTheLimit) {
  // The vector starts with 0xAA so the test can see that a refused append leaves the earlier
  // contents as they were.
  Bytes frame = {0xAA};
  EXPECT_FALSE(wire::AppendFrame(Bytes(wire::kMaxFramePayload + 1), &frame));
  EXPECT_EQ(frame, Bytes{0xAA}) << "nothing appended";
}

TEST(FrameTest, CutFrameIsHeldButNeverHandedOut) {
  const Bytes stream = Frames({Payload(3, 1), Payload(40, 2)});
  // The first frame is 4 + 3 = 7 bytes. The cuts fall after 2 bytes of the second header, after
  // the whole second header with no payload, and 1 byte short of the 51-byte stream. Each time
  // only the first frame comes out, and cut - 7 bytes stay buffered.
  for (std::size_t cut : {std::size_t{7} + 2, std::size_t{7} + 4, stream.size() - 1}) {
    SCOPED_TRACE(cut);
    FrameDecoder decoder;
    decoder.Feed(stream.data(), cut);
    const std::vector<Bytes> got = DrainAll(decoder);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Payload(3, 1));
    EXPECT_EQ(decoder.buffered(), cut - 7) << "the part frame is what is left";
  }
}

}  // namespace
