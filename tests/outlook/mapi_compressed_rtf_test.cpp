#include "platform/outlook/mapi/compressed_rtf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using mapi::CompressRtf;
using mapi::DecompressRtf;
using mapi::RtfCodecStatus;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Recomputes the CRC after a test has edited the contents, so that the
// decoder's later checks are the ones reached.
void ResealCrc(std::string& stored) {
  PutLe32(stored, 12, mapi::RtfContentsCrc(std::string_view(stored).substr(16)));
}

// The two worked examples that come with the format's description: a
// short RTF document with literals and preamble references, and a run
// whose reference overlaps the bytes it is writing.
struct Example {
  const char* name;
  std::string text;
  std::string stored;
};

std::vector<Example> Examples() {
  return {
      {"literals_and_preamble",
       "{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n",
       Bytes({0x2d, 0x00, 0x00, 0x00, 0x2b, 0x00, 0x00, 0x00, 0x4c, 0x5a, 0x46, 0x75, 0xf1, 0xc5, 0xc7, 0xa7,
              0x03, 0x00, 0x0a, 0x00, 0x72, 0x63, 0x70, 0x67, 0x31, 0x32, 0x35, 0x42, 0x32, 0x0a, 0xf3, 0x20,
              0x68, 0x65, 0x6c, 0x09, 0x00, 0x20, 0x62, 0x77, 0x05, 0xb0, 0x6c, 0x64, 0x7d, 0x0a, 0x80, 0x0f,
              0xa0})},
      {"overlapping_run",
       "{\\rtf1 WXYZWXYZWXYZWXYZWXYZ}",
       Bytes({0x1a, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x4c, 0x5a, 0x46, 0x75, 0xe2, 0xd4, 0x4b, 0x51,
              0x41, 0x00, 0x04, 0x20, 0x57, 0x58, 0x59, 0x5a, 0x0d, 0x6e, 0x7d, 0x01, 0x0e, 0xb0})},
  };
}

TEST(CompressedRtfExamples, DecodeToTheirText) {
  for (const Example& example : Examples()) {
    SCOPED_TRACE(example.name);
    const auto result = DecompressRtf(example.stored);
    ASSERT_EQ(result.status, RtfCodecStatus::kOk) << mapi::DescribeRtfCodecStatus(result.status);
    EXPECT_EQ(result.text, example.text);
  }
}

TEST(CompressedRtfExamples, EncodeToTheirBytes) {
  for (const Example& example : Examples()) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(CompressRtf(example.text), example.stored);
  }
}

TEST(CompressedRtfRoundTrip, RandomTextsComeBackAndShrinkWhenRepetitive) {
  std::mt19937 random(20261216);
  const std::string words[] = {"\\par ", "\\b ", "\\i0 ", "{\\f1 ", "}", "journal ", "entry ", "\r\n", "Meeting "};
  for (int round = 0; round < 60; ++round) {
    std::string text = "{\\rtf1\\ansi ";
    // Lengths reach past the 4096-byte dictionary so that it wraps.
    const std::size_t target = std::uniform_int_distribution<std::size_t>(0, 12000)(random);
    while (text.size() < target) {
      if (random() % 4 == 0) {
        text.push_back(static_cast<char>(random() & 0xFF));  // any byte, zeros included
      } else {
        text += words[random() % std::size(words)];
      }
    }
    SCOPED_TRACE(round);
    const std::string stored = CompressRtf(text);
    const auto result = DecompressRtf(stored);
    ASSERT_EQ(result.status, RtfCodecStatus::kOk) << mapi::DescribeRtfCodecStatus(result.status);
    ASSERT_EQ(result.text, text);
    if (text.size() > 2000) {
      EXPECT_LT(stored.size(), text.size());
    }
  }
}

TEST(CompressedRtfRoundTrip, EdgeLengthsAndIncompressibleBytes) {
  std::mt19937 random(7);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  const std::string cases[] = {"", "a", "ab", std::string(17, 'x'), std::string(18, 'x'), std::string(4096 * 3, 'z'), noise};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    const auto packed = DecompressRtf(CompressRtf(text));
    ASSERT_TRUE(packed.ok()) << mapi::DescribeRtfCodecStatus(packed.status);
    EXPECT_EQ(packed.text, text);
    const auto stored = DecompressRtf(mapi::StoreRtfUncompressed(text));
    ASSERT_TRUE(stored.ok()) << mapi::DescribeRtfCodecStatus(stored.status);
    EXPECT_EQ(stored.text, text);
  }
}

TEST(CompressedRtfRoundTrip, UncompressedFormHasHeaderAndTextVerbatim) {
  const std::string stored = mapi::StoreRtfUncompressed("{\\rtf1 x}");
  EXPECT_EQ(stored, Bytes({0x15, 0, 0, 0, 0x09, 0, 0, 0, 'M', 'E', 'L', 'A', 0, 0, 0, 0}) + "{\\rtf1 x}");
}

// Every way the stored bytes can disagree with themselves.
TEST(CompressedRtfBadInput, EachInconsistencyHasItsStatus) {
  const std::string good = Examples()[0].stored;
  struct Case {
    const char* name;
    std::string stored;
    RtfCodecStatus expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "", RtfCodecStatus::kTooShort});
  cases.push_back({"header cut", good.substr(0, 15), RtfCodecStatus::kTooShort});
  cases.push_back({"contents cut", good.substr(0, good.size() - 1), RtfCodecStatus::kSizeMismatch});
  cases.push_back({"trailing bytes", good + "xx", RtfCodecStatus::kSizeMismatch});
  {
    std::string s = good;
    PutLe32(s, 0, 0xFFFFFFFFu);  // a size that would run far past the data
    cases.push_back({"huge compressed size", s, RtfCodecStatus::kSizeMismatch});
  }
  {
    std::string s = good.substr(0, 16);
    PutLe32(s, 0, 4);  // smaller than the rest of the header
    cases.push_back({"size below header", s, RtfCodecStatus::kSizeMismatch});
  }
  {
    std::string s = good;
    s[8] = 'X';
    cases.push_back({"unknown type", s, RtfCodecStatus::kUnknownType});
  }
  {
    std::string s = good;
    s[20] ^= 0x01;
    cases.push_back({"flipped content bit", s, RtfCodecStatus::kBadCrc});
  }
  {
    std::string s = good;
    PutLe32(s, 4, 0x2a);  // one byte less than the text decodes to
    cases.push_back({"raw size too small", s, RtfCodecStatus::kRawSizeMismatch});
  }
  {
    std::string s = good;
    PutLe32(s, 4, 0x7FFFFFFF);  // a writer's claim, not an allocation
    cases.push_back({"raw size too large", s, RtfCodecStatus::kRawSizeMismatch});
  }
  {
    // Contents without their end marker: the last token is dropped.
    std::string s = good.substr(0, good.size() - 2);
    PutLe32(s, 0, static_cast<std::uint32_t>(s.size() - 4));
    ResealCrc(s);
    cases.push_back({"no end marker", s, RtfCodecStatus::kTruncated});
  }
  {
    // A control byte promising a reference with only one byte left.
    std::string s = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 'L', 'Z', 'F', 'u', 0, 0, 0, 0, 0x01, 0x0c});
    PutLe32(s, 0, static_cast<std::uint32_t>(s.size() - 4));
    ResealCrc(s);
    cases.push_back({"half reference", s, RtfCodecStatus::kTruncated});
  }
  {
    // A reference into the part of the dictionary nothing has written yet.
    std::string s = Bytes({0, 0, 0, 0, 4, 0, 0, 0, 'L', 'Z', 'F', 'u', 0, 0, 0, 0, 0x03, 0x80, 0x02, 0x0d, 0x10});
    PutLe32(s, 0, static_cast<std::uint32_t>(s.size() - 4));
    ResealCrc(s);
    cases.push_back({"unwritten dictionary", s, RtfCodecStatus::kBadReference});
  }
  {
    std::string s = mapi::StoreRtfUncompressed("{\\rtf1 x}");
    PutLe32(s, 4, 3);
    cases.push_back({"stored text of another size", s, RtfCodecStatus::kRawSizeMismatch});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = DecompressRtf(c.stored);
    EXPECT_EQ(result.status, c.expected) << mapi::DescribeRtfCodecStatus(result.status);
    EXPECT_TRUE(result.text.empty());
  }
}

TEST(CompressedRtfBadInput, EveryTruncationOfARealValueFailsCleanly) {
  const std::string stored = CompressRtf("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Tahoma;}}\\par Called about the offer.\\par }");
  for (std::size_t length = 0; length < stored.size(); ++length) {
    SCOPED_TRACE(length);
    std::string cut = stored.substr(0, length);
    // With the header made to agree, the decoder must still notice the cut.
    if (cut.size() >= 16) {
      PutLe32(cut, 0, static_cast<std::uint32_t>(cut.size() - 4));
      ResealCrc(cut);
    }
    EXPECT_FALSE(DecompressRtf(cut).ok());
  }
}

}  // namespace
