/*
 * Tests WString, a wide string that stays null until assigned. Cases cover length and emptiness,
 * copies and self-assignment, appending, case-insensitive comparison, proper casing, searching and
 * trimming, conversion to and from the ANSI code page, and loading from a module's string table.
 * Several methods report empty text as -1 rather than 0.
 */
#include "store/wstring.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/codepage.h"
#include "platform/base/string_table.h"

namespace {

// Maps a null buffer to a marker, since building a std::u16string from null would be invalid.
std::u16string Text(const WString& s) { return s.GetBuffer() != nullptr ? s.GetBuffer() : u"<null>"; }

TEST(WStringTest, EmptyAndLength) {
  WString never;
  EXPECT_EQ(never.GetBuffer(), nullptr);
  EXPECT_EQ(never.IsEmpty(), 1);
  EXPECT_EQ(never.Length(), -1);

  WString blank(u"");
  EXPECT_NE(blank.GetBuffer(), nullptr);
  EXPECT_EQ(blank.IsEmpty(), 1);
  // Empty text has a buffer, but Length still reports -1, the same as a never-assigned string.
  EXPECT_EQ(blank.Length(), -1);

  WString abc(u"abcdef", 3);
  EXPECT_EQ(Text(abc), u"abc");
  EXPECT_EQ(abc.Length(), 3);
  abc.Assign(nullptr);
  EXPECT_EQ(abc.GetBuffer(), nullptr);
}

TEST(WStringTest, AssignFromItsOwnBufferKeepsTheText) {
  WString s(u"hello world");
  // Assigning from a pointer into its own buffer must copy before the old buffer is released, or
  // the copy would read freed memory.
  s.Assign(s.GetBuffer() + 6);
  EXPECT_EQ(Text(s), u"world");
  s = s;
  EXPECT_EQ(Text(s), u"world");
}

TEST(WStringTest, CopiesAreIndependent) {
  WString a(u"one");
  WString b(a);
  // Copies own separate buffers, so uppercasing one leaves the other as it was.
  a.Upper();
  EXPECT_EQ(Text(a), u"ONE");
  EXPECT_EQ(Text(b), u"one");
  WString c;
  c = b;
  b.Empty();
  EXPECT_EQ(Text(c), u"one");
}

TEST(WStringTest, AppendAssignsOnEmpty) {
  WString s;
  // Appending to a null string acts as an assign. The return value is the buffer after the append.
  EXPECT_EQ(std::u16string(s.Append(u"Deal")), u"Deal");
  EXPECT_EQ(std::u16string(s.Append(u": ")), u"Deal: ");
  s.Append(nullptr);
  EXPECT_EQ(Text(s), u"Deal: ");
}

TEST(WStringTest, EqualsNoCase) {
  EXPECT_EQ(WString(u"Phone").EqualsNoCase(u"PHONE"), 1);
  EXPECT_EQ(WString(u"Phone").EqualsNoCase(u"Phones"), 0);
  // A null WString does not equal empty text.
  EXPECT_EQ(WString().EqualsNoCase(u""), 0);
  EXPECT_EQ(WString(u"x").EqualsNoCase(nullptr), 0);
}

TEST(WStringTest, ProperCase) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"o'brien-smith jr", u"O'Brien-Smith Jr"},
      {u"JOHN `quoted` doe", u"John `Quoted` Doe"},
      {u"\u00e9mile zola", u"\u00e9mile Zola"},  // letters outside a to z are left as they are
      {u"  two  blanks", u"  Two  Blanks"},
  };
  for (const Case& c : cases) {
    WString s(c.in);
    s.ProperCase();
    EXPECT_EQ(Text(s), std::u16string(c.out)) << "input: " << WideToUtf8(c.in);
  }
}

TEST(WStringTest, SearchTrimAndDelete) {
  WString s(u"Phone call...");
  EXPECT_EQ(s.Contains(u"call"), 1);
  EXPECT_EQ(s.Contains(u"Call"), 0);
  // The search includes the start index. A start at or past the end gives -1, as does a null
  // string.
  EXPECT_EQ(s.IndexOf(u'.', 0), 10);
  EXPECT_EQ(s.IndexOf(u'.', 12), 12);
  EXPECT_EQ(s.IndexOf(u'.', 13), -1);
  EXPECT_EQ(s.IndexOf(u'z', 0), -1);
  EXPECT_EQ(WString().IndexOf(u'a', 0), -1);
  s.TrimRight(u'.');
  EXPECT_EQ(Text(s), u"Phone call");
  // DeleteAt returns the new length. A count running past the end is cut to the text that remains.
  EXPECT_EQ(s.DeleteAt(0, 6), 4);
  EXPECT_EQ(Text(s), u"call");
  EXPECT_EQ(s.DeleteAt(2, 100), 2);
  EXPECT_EQ(Text(s), u"ca");
}

TEST(WStringTest, AnsiRoundTrip) {
  WString s(u"Caf\u00e9 \u20ac5");
  s.ToAnsi();
  // The expected bytes hold only for a system ANSI code page that has both characters.
  EXPECT_STREQ(s.AnsiText(), "Caf\xe9 \x80" "5");
  s.FromAnsi();
  EXPECT_EQ(Text(s), u"Caf\u00e9 \u20ac5");
}

TEST(WStringTest, AnsiReplacesCharactersTheCodePageLacks) {
  WString s(u"\u4e2d\u0101");
  s.ToAnsi();
  // One character with no counterpart becomes a question mark. The other is given a plain letter.
  EXPECT_STREQ(s.AnsiText(), "?a");
}

TEST(WStringTest, LoadResource) {
  const HINSTANCE module = 0x7001;
  RegisterStringTable(module, {{40032, u"Options"}, {5, std::u16string(600, u'x')}});
  WString s;
  EXPECT_EQ(s.LoadResource(module, 40032), 7);
  EXPECT_EQ(Text(s), u"Options");
  // Longer strings are cut to 511 characters. A missing identifier or module gives -1.
  EXPECT_EQ(s.LoadResource(module, 5), 511);  // at most 511 characters
  EXPECT_EQ(s.LoadResource(module, 6), -1);
  EXPECT_EQ(s.LoadResource(0, 40032), -1);
  UnregisterStringTable(module);
}

}  // namespace
