// The window bus's frame and registration formats: round trips, and
// rejection of everything malformed.
#include <gtest/gtest.h>

#include "platform/gui/core/bus_codec.h"

namespace gui_internal::bus {
namespace {

// Three kinds are round-tripped: a default Frame, a foreground frame, and a payload frame
// containing a zero and a 255 byte. Every field must come back unchanged.
TEST(BusCodecTest, FramesRoundTrip) {
  Frame post;
  post.hwnd = 0x90A01C05;
  post.message = 0x0466;
  post.wparam = 0x10000001;
  post.lparam = -42;
  post.sender_pid = 4321;
  Frame foreground;
  foreground.kind = kKindForeground;
  foreground.hwnd = 7;
  Frame payload;
  payload.kind = kKindPayload;
  payload.hwnd = 9;
  payload.message = 0x8002;
  payload.payload = {1, 2, 3, 0, 255};
  for (const Frame& f : {post, foreground, payload}) {
    const auto bytes = EncodeFrame(f);
    const auto back = DecodeFrame(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kind, f.kind);
    EXPECT_EQ(back->hwnd, f.hwnd);
    EXPECT_EQ(back->message, f.message);
    EXPECT_EQ(back->wparam, f.wparam);
    EXPECT_EQ(back->lparam, f.lparam);
    EXPECT_EQ(back->payload, f.payload);
    EXPECT_EQ(back->sender_pid, f.sender_pid);
  }
  // A frame without a payload encodes to exactly the header.
  EXPECT_EQ(EncodeFrame(post).size(), kHeaderSize);
}

// Each case breaks one rule of the format and must be refused rather than read. The cases are too
// few bytes, a changed magic at byte 0, an unknown kind at byte 4, trailing bytes after a post
// frame, a payload shorter than its length field, a length field at byte 24 that claims more than
// is present, and a payload over kMaxPayload.
TEST(BusCodecTest, MalformedFramesAreRejected) {
  Frame payload;
  payload.kind = kKindPayload;
  payload.payload = std::vector<std::uint8_t>(10, 7);
  const auto good = EncodeFrame(payload);
  const auto post = EncodeFrame(Frame{});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"short", std::vector<std::uint8_t>(post.begin(), post.begin() + 39)});
  auto bad_magic = post;
  bad_magic[0] ^= 0xFF;
  cases.push_back({"magic", bad_magic});
  auto bad_kind = post;
  bad_kind[4] = 9;
  cases.push_back({"kind", bad_kind});
  auto long_post = post;
  long_post.push_back(0);
  cases.push_back({"post with trailing bytes", long_post});
  cases.push_back({"payload cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  auto longer_claim = good;
  longer_claim[24] = 200;  // claims more than is there
  cases.push_back({"payload length beyond the frame", longer_claim});
  Frame huge;
  huge.kind = kKindPayload;
  huge.payload = std::vector<std::uint8_t>(kMaxPayload + 1, 1);
  cases.push_back({"payload over the limit", EncodeFrame(huge)});
  for (const auto& c : cases) EXPECT_FALSE(DecodeFrame(c.bytes.data(), c.bytes.size()).has_value()) << c.name;
  // A null buffer is refused even with a nonzero size.
  EXPECT_FALSE(DecodeFrame(nullptr, 40).has_value());
}

TEST(BusCodecTest, RegistrationsRoundTripWithAnyCharacters) {
  // The encoding must carry tabs, line breaks, backslashes and non-ASCII characters through the
  // tab-separated line format, as well as an empty class and an empty title.
  const std::vector<Registration> windows{
      {0x90200c01, u"JCLASS", u"Orvan Journal"},
      {0x90201001, u"Odd\tClass", u"Line\nbreak \\ back\rslash \u00fc\u4e2d"},
      {0x9fffffff, u"", u""},
  };
  const std::string text = EncodeRegistrations(1234, windows);
  std::uint32_t pid = 0;
  std::vector<Registration> back;
  ASSERT_TRUE(DecodeRegistrations(text, &pid, &back));
  EXPECT_EQ(pid, 1234u);
  ASSERT_EQ(back.size(), windows.size());
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(back[i].hwnd, windows[i].hwnd);
    EXPECT_EQ(back[i].class_name, windows[i].class_name);
    EXPECT_EQ(back[i].title, windows[i].title);
  }
}

TEST(BusCodecTest, BadRegistrationLinesAreSkipped) {
  // Lines with bad hex, seven digits, a zero handle, an extra field, an unknown or trailing
  // escape, or an unknown keyword are skipped one by one, while the good lines still decode. An
  // empty title is allowed.
  const std::string text =
      "orvan-gui-windows 1\n"
      "pid 77\n"
      "window\t90200c01\tGood\tTitle\n"
      "window\t9020zz01\tBadHex\tx\n"
      "window\t90200c0\tShortHex\tx\n"
      "window\t00000000\tNullHandle\tx\n"
      "window\t90201001\tToo\tMany\tFields\n"
      "window\t90201401\tBadEscape\\q\tx\n"
      "window\t90201801\tTrailing\\\n"
      "something else\n"
      "window\t90201c01\tAlsoGood\t\n";
  std::uint32_t pid = 0;
  std::vector<Registration> back;
  ASSERT_TRUE(DecodeRegistrations(text, &pid, &back));
  EXPECT_EQ(pid, 77u);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].class_name, u"Good");
  EXPECT_EQ(back[1].class_name, u"AlsoGood");
  EXPECT_EQ(back[1].title, u"");
  // An empty text, or a header with another version, fails the whole decode.
  EXPECT_FALSE(DecodeRegistrations("", &pid, &back));
  EXPECT_FALSE(DecodeRegistrations("orvan-gui-windows 2\n", &pid, &back));
  back.clear();
  // The decode itself still succeeds here.
  ASSERT_TRUE(DecodeRegistrations("orvan-gui-windows 1\npid 99999999999\n", &pid, &back));
  EXPECT_EQ(pid, 0u);  // a pid that does not fit is not taken
}

}  // namespace
}  // namespace gui_internal::bus
