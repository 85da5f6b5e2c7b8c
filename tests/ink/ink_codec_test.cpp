/*
 * Checks that DecodeInk returns exactly what EncodeInk wrote. It also checks that DecodeInk
 * refuses, with an empty optional, any input that is cut short, altered in its header or counts,
 * or longer than the encoding.
 */
#include "platform/ink/ink_codec.h"

#include <gtest/gtest.h>

#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

InkObject TwoStrokes() {
  InkObject object;
  // Coordinates at both ends of the 32-bit range check that points keep their full width.
  object.strokes.push_back(ink_test::Stroke({{0, 0}, {-1, 2147483647}, {-2147483647 - 1, 5}}, 45, RGB(255, 0, 16)));
  object.strokes.push_back(ink_test::Stroke({{7, 8}}, 1, RGB(0, 0, 255)));
  return object;
}

TEST(InkCodecTest, DecodesWhatItEncodes) {
  const InkObject object = TwoStrokes();
  const std::vector<std::uint8_t> bytes = EncodeInk(object);
  // A 4-byte header, then 10 bytes per stroke plus 8 per point: 4 + 34 + 18 = 56.
  ASSERT_EQ(bytes.size(), 4u + (10 + 3 * 8) + (10 + 1 * 8));
  EXPECT_EQ(bytes[0], kInkFormatVersion);
  const std::optional<InkObject> back = DecodeInk(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, object);
}

TEST(InkCodecTest, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> bytes = EncodeInk(TwoStrokes());
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(DecodeInk(std::span(bytes.data(), length)).has_value()) << "length " << length;
  }
}

TEST(InkCodecTest, BadHeadersAndCountsAreRefused) {
  const std::vector<std::uint8_t> good = EncodeInk(TwoStrokes());
  struct Case {
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;  // written over `good` at offset
  };
  // The offsets place the stroke count at 2, read low byte first. They place the first stroke's
  // width at 4, its colour's top byte at 9 and its point count at 10.
  const Case cases[] = {
      {"unknown version", 0, {2}},
      {"unknown flag", 1, {1}},
      {"no strokes", 2, {0, 0}},
      {"more strokes than there are", 2, {3, 0}},
      {"too many strokes", 2, {0xFF, 0xFF}},
      {"point count past the end", 10, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"stroke without points", 10, {0, 0, 0, 0}},
      {"pen width 0", 4, {0, 0}},
      {"colour with a top byte", 9, {1}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_FALSE(DecodeInk(bytes).has_value()) << c.name;
  }
  // Decoding must use up every byte, so one extra byte fails.
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  EXPECT_FALSE(DecodeInk(trailing).has_value()) << "trailing byte";
}

}  // namespace
}  // namespace ink
