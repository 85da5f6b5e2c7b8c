/*
 * Checks the GUID helpers. GUIDs are formatted as upper-case hex in braces, and text in either
 * case parses back into the same fields. Any text that departs from the exact braced 8-4-4-4-12
 * layout is refused. Fresh GUIDs must carry the version-4 and variant bits, survive a
 * format-and-parse round trip and not repeat.
 */
#include "platform/base/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const GUID kProvider{0xF62154D2, 0x7BF8, 0x11D2, {0xA2, 0xED, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20}};

TEST(Guid, FormatsUpperCaseWithBraces) {
  EXPECT_EQ(GuidToString(kProvider), "{F62154D2-7BF8-11D2-A2ED-204C4F4F5020}");
  EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
  const GUID ones{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  EXPECT_EQ(GuidToString(ones), "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
}

TEST(Guid, ParsesEitherCaseIntoTheSameFields) {
  // The third text mixes cases within one string; all three must parse to kProvider and format
  // back in upper case.
  for (const char* text : {"{F62154D2-7BF8-11D2-A2ED-204C4F4F5020}", "{f62154d2-7bf8-11d2-a2ed-204c4f4f5020}",
                           "{F62154D2-7BF8-11d2-A2ED-204C4F4F5020}"}) {
    const auto g = GuidFromString(text);
    ASSERT_TRUE(g.has_value()) << text;
    EXPECT_EQ(g->Data1, 0xF62154D2u);
    EXPECT_EQ(g->Data2, 0x7BF8);
    EXPECT_EQ(g->Data3, 0x11D2);
    EXPECT_TRUE(*g == kProvider) << text;
    EXPECT_EQ(GuidToString(*g), "{F62154D2-7BF8-11D2-A2ED-204C4F4F5020}");
  }
}

TEST(Guid, MalformedTextsAreRejected) {
  // These cover wrong lengths, missing or wrong brackets, non-hex units, dashes moved or standing
  // for digits, a sign, and a leading blank, so the parser neither trims nor accepts loose
  // layouts.
  const char* cases[] = {
      "",
      "{}",
      "F62154D2-7BF8-11D2-A2ED-204C4F4F5020",      // no braces
      "{F62154D2-7BF8-11D2-A2ED-204C4F4F5020",     // no closing brace
      "(F62154D2-7BF8-11D2-A2ED-204C4F4F5020)",    // wrong brackets
      "{F62154D2-7BF8-11D2-A2ED-204C4F4F50200}",   // one digit too many
      "{F62154D2-7BF8-11D2-A2ED-204C4F4F502}",     // one digit short
      "{F62154D2-7BF8-11D2-A2ED-204C4F4F502G}",    // not hex
      "{F62154D2 7BF8-11D2-A2ED-204C4F4F5020}",    // blank for a dash
      "{F62154D27-BF8-11D2-A2ED-204C4F4F5020}",    // dash moved
      "{F62154D2-7BF8-11D2-A2ED204C-4F4F5020}",    // dash moved in the last group
      "{00000000-0000-0000-0000---0000000000}",    // dashes in place of digits
      "{00000000-0000-0000-0000--00000000000}",
      "{00000000-0000-0000-0000-00000000000-}",
      "{-0000000-0000-0000-0000-000000000000}",
      "{00000000-0000-0000-0000-0000000000 0}",
      "{+0000000-0000-0000-0000-000000000000}",
      " {F62154D2-7BF8-11D2-A2ED-204C4F4F5020}",
  };
  for (const char* text : cases) EXPECT_FALSE(GuidFromString(text).has_value()) << text;
}

TEST(Guid, NewGuidsAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const GUID g = NewGuid();
    // The top nibble of Data3 holds the version, which must be 4; the top two bits of Data4[0]
    // must be binary 10.
    EXPECT_EQ(g.Data3 & 0xF000, 0x4000);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    const std::string text = GuidToString(g);
    const auto back = GuidFromString(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == g);
    seen.insert(text);
  }
  // The text is the set key, so 200 entries means no two of the 200 GUIDs matched.
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
