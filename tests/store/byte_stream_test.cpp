/*
 * Checks ByteStream's wire format, and that its reads stay in bounds when the stored lengths are
 * bad. Numbers are little-endian DWORDs. A text is a DWORD byte count followed by its bytes
 * without a null, and a null text is a count of 0. Reads return 1 on success and 0 on failure, and
 * a text cut to fit the caller's buffer still moves the position past all of it. A stream built on
 * the caller's bytes uses them in place until a write or Detach.
 */
#include "store/byte_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const ByteStream& s) { return std::vector<BYTE>(s.GetBuffer(), s.GetBuffer() + s.GetSize()); }

TEST(ByteStreamTest, EncodesLittleEndianLengthPrefixedTexts) {
  ByteStream s;
  EXPECT_EQ(s.WriteULong(7), 4u);
  EXPECT_EQ(s.WriteWide(u"Ab"), 12u);
  // 7 takes four bytes; u"Ab" then takes a count of 4 (two 16-bit units) and those four bytes, for
  // 4 + 8 = 12.
  EXPECT_EQ(Bytes(s), (std::vector<BYTE>{7, 0, 0, 0, 4, 0, 0, 0, 0x41, 0, 0x62, 0}));
  EXPECT_EQ(s.WriteAnsi("Hi"), 18u);
  EXPECT_EQ(s.WriteWide(nullptr), 22u);  // a null text is L = 0
  EXPECT_EQ(s.WriteAnsi(nullptr), 26u);
  const std::vector<BYTE> all = Bytes(s);
  const std::vector<BYTE> tail(all.begin() + 12, all.end());
  // From byte 12: "Hi" as count 2 and two bytes, then two null texts of four zero bytes each, so
  // 12 + 6 + 4 + 4 = 26.
  EXPECT_EQ(tail, (std::vector<BYTE>{2, 0, 0, 0, 'H', 'i', 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ByteStreamTest, ReadsBackWhatWasWritten) {
  ByteStream s;
  s.WriteULong(0xDEADBEEF);
  s.WriteWide(u"Caf\u00e9");
  s.WriteAnsi("narrow");
  s.WriteWide(u"wide");
  s.SetPos(0);
  DWORD v = 0;
  ASSERT_EQ(s.ReadULong(&v), 1);
  EXPECT_EQ(v, 0xDEADBEEFu);
  WString text;
  ASSERT_EQ(s.ReadWideString(text), 1);
  EXPECT_EQ(std::u16string(text.GetBuffer()), u"Caf\u00e9");
  char narrow[16];
  ASSERT_EQ(s.ReadAnsiBuffer(narrow, sizeof narrow), 1);
  EXPECT_STREQ(narrow, "narrow");
  WCHAR wide[16];
  ASSERT_EQ(s.ReadWideBuffer(wide, 16), 1);
  EXPECT_EQ(std::u16string(wide), u"wide");
  EXPECT_FALSE(s.HasMore());
}

TEST(ByteStreamTest, WideStringLengthsZeroAndOne) {
  BYTE zero[] = {0, 0, 0, 0, 9};
  ByteStream s(zero, sizeof zero);
  WString text;
  ASSERT_EQ(s.ReadWideString(text), 1);
  ASSERT_NE(text.GetBuffer(), nullptr);  // "" and not null
  EXPECT_EQ(text.GetBuffer()[0], 0);
  // A count of 0 gives an empty text, not a null one, and consumes only the four count bytes.
  EXPECT_EQ(s.GetPos(), 4u);
  s.Detach();

  // A wide count of 1 is an odd byte count: the read still succeeds but yields a null text, skips
  // that one byte, and the next DWORD, 7, is read from offset 5.
  BYTE one[] = {1, 0, 0, 0, 0x41, 7, 0, 0, 0};
  ByteStream t(one, sizeof one);
  WString skipped(u"old");
  ASSERT_EQ(t.ReadWideString(skipped), 1);
  EXPECT_EQ(skipped.GetBuffer(), nullptr);
  EXPECT_EQ(t.GetPos(), 5u);
  DWORD v = 0;
  ASSERT_EQ(t.ReadULong(&v), 1);
  EXPECT_EQ(v, 7u);
  t.Detach();
}

// Lengths come from stored or received bytes: none may carry a read past
// the end of the stream or of the caller's buffer.
TEST(ByteStreamTest, LengthsPastTheEndFailWithoutReadingOutOfBounds) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"length past end", {10, 0, 0, 0, 'a', 0}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"truncated length", {3, 0}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    // A heap buffer of exactly the bytes, so a sanitizer sees any overrun.
    std::vector<BYTE> heap(c.bytes);
    heap.shrink_to_fit();
    {
      ByteStream s;
      s.Attach(heap.data(), static_cast<DWORD>(heap.size()));
      WString text(u"before");
      EXPECT_EQ(s.ReadWideString(text), 0) << c.name;
      EXPECT_EQ(text.GetBuffer(), nullptr) << c.name;
      EXPECT_FALSE(s.HasMore()) << c.name;
      s.Detach();
    }
    {
      ByteStream s;
      s.Attach(heap.data(), static_cast<DWORD>(heap.size()));
      char buffer[8] = "xxxxxxx";
      EXPECT_EQ(s.ReadAnsiBuffer(buffer, sizeof buffer), 0) << c.name;
      EXPECT_STREQ(buffer, "") << c.name;
      s.Detach();
    }
    {
      ByteStream s;
      s.Attach(heap.data(), static_cast<DWORD>(heap.size()));
      DWORD v = 99;
      // With four or more bytes a first DWORD does exist, so only the two shorter cases must fail
      // with the output set to 0.
      if (heap.size() < 4) {
        EXPECT_EQ(s.ReadULong(&v), 0) << c.name;
        EXPECT_EQ(v, 0u) << c.name;
      }
      s.Detach();
    }
  }
}

TEST(ByteStreamTest, TextLongerThanTheCallersBufferIsCutAndReported) {
  ByteStream s;
  s.WriteAnsi("abcdefghij");
  s.WriteULong(42);
  s.WriteWide(u"0123456789");
  s.WriteULong(43);
  s.SetPos(0);
  char narrow[5];
  // Ten chars into a 5-byte buffer keep four and the null and return 0, while the position moves
  // past all ten.
  EXPECT_EQ(s.ReadAnsiBuffer(narrow, sizeof narrow), 0);
  EXPECT_STREQ(narrow, "abcd");
  DWORD v = 0;
  ASSERT_EQ(s.ReadULong(&v), 1);  // still in step after the cut text
  EXPECT_EQ(v, 42u);
  WCHAR wide[4];
  // For wide reads the size is counted in WCHARs, so 4 keeps three characters and the null.
  EXPECT_EQ(s.ReadWideBuffer(wide, 4), 0);
  EXPECT_EQ(std::u16string(wide), u"012");
  ASSERT_EQ(s.ReadULong(&v), 1);
  EXPECT_EQ(v, 43u);
}

TEST(ByteStreamTest, BlobConstructorCopiesAndAttachDoesNot) {
  BYTE bytes[] = {5, 0, 0, 0};
  CEBLOB blob{sizeof bytes, bytes};
  ByteStream copy(blob);
  // The blob constructor copied the bytes, so changing the caller's array leaves the stream
  // reading 5.
  bytes[0] = 6;
  DWORD v = 0;
  copy.ReadULong(&v);
  EXPECT_EQ(v, 5u);

  ByteStream attached(bytes, sizeof bytes);
  EXPECT_EQ(attached.GetBuffer(), bytes);
  attached.ReadULong(&v);
  EXPECT_EQ(v, 6u);
  // Writing grows into a buffer of its own; the caller's stays untouched.
  attached.WriteULong(1);
  EXPECT_NE(attached.GetBuffer(), bytes);
  EXPECT_EQ(attached.GetSize(), 8u);
  EXPECT_EQ(bytes[0], 6);
}

TEST(ByteStreamTest, AttachIgnoresNullOrEmptyAndDetachHandsOver) {
  ByteStream s;
  s.WriteULong(1);
  BYTE other[4] = {};
  // A null pointer or a zero size is ignored, and the stream keeps its own four bytes.
  s.Attach(nullptr, 4);
  s.Attach(other, 0);
  EXPECT_EQ(s.GetSize(), 4u);
  LPBYTE owned = s.Detach();
  EXPECT_EQ(s.GetBuffer(), nullptr);
  EXPECT_EQ(s.GetSize(), 0u);
  EXPECT_EQ(owned[0], 1);
  // After Detach the caller owns the buffer and frees it with FreeBuffer; Release on the emptied
  // stream leaves position 0.
  ByteStream::FreeBuffer(owned);
  s.Release();
  EXPECT_EQ(s.GetPos(), 0u);
}

}  // namespace
