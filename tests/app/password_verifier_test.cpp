// The stored password verifier: its two recognised forms, the hash text
// and the comparison of typed digits with either form.
#include "app/lock/password_verifier.h"

#include <gtest/gtest.h>

#include <string>

#include "app/start/app_settings.h"

namespace {

using lock::VerifierForm;

// Copies each UTF-16 unit into one char, so only ASCII text prints readably; it serves only the
// failure messages.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Only plain ASCII digits, leading zeros included, count as the plain form; the hashed form needs
// the exact leading "$argon2id$", so "$argon2i$" and a missing first "$" both fall to kNone.
TEST(PasswordVerifierTest, FormOfAStoredValue) {
  const std::pair<std::u16string, VerifierForm> cases[] = {
      {u"", VerifierForm::kNone},
      {u"0", VerifierForm::kPlain},
      {u"0042", VerifierForm::kPlain},
      {u"12a4", VerifierForm::kNone},
      {u"12 34", VerifierForm::kNone},
      {u"\uFF11\uFF12", VerifierForm::kNone},  // full-width digits are not digits
      {u"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA", VerifierForm::kHashed},
      {u"$argon2i$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA", VerifierForm::kNone},
      {u"argon2id$", VerifierForm::kNone},
  };
  for (const auto& [stored, form] : cases) EXPECT_EQ(lock::FormOf(stored), form) << Narrow(stored);
}

// Lengths 1, 4 and 200 all must yield a verifier that still fits the settings' text limit and
// matches its own digits.
TEST(PasswordVerifierTest, HashTextFitsATextSettingAndHidesTheDigits) {
  // A long password gives no longer a text: the hash has a fixed size.
  for (const std::u16string& digits : {std::u16string(u"0"), std::u16string(u"1234"), std::u16string(200, u'9')}) {
    // Tags any failure with the length of the digit string being tried.
    SCOPED_TRACE(digits.size());
    const std::u16string stored = lock::MakeVerifier(digits);
    EXPECT_TRUE(stored.starts_with(u"$argon2id$")) << Narrow(stored);
    EXPECT_EQ(lock::FormOf(stored), VerifierForm::kHashed);
    EXPECT_LE(stored.size(), static_cast<size_t>(AppSettings::kMaxTextChars));
    EXPECT_TRUE(lock::Matches(stored, digits));
  }
}

// Two verifiers of the same digits must differ, yet each must still accept those digits.
TEST(PasswordVerifierTest, EachHashHasItsOwnSalt) {
  const std::u16string a = lock::MakeVerifier(u"7777");
  const std::u16string b = lock::MakeVerifier(u"7777");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(lock::Matches(a, u"7777"));
  EXPECT_TRUE(lock::Matches(b, u"7777"));
}

// MakeVerifier returns an empty text for empty or non-digit input instead of hashing it.
TEST(PasswordVerifierTest, OnlyDigitStringsAreHashed) {
  for (const std::u16string text : {u"", u"12a", u"-1", u"1 2"}) {
    EXPECT_TRUE(lock::MakeVerifier(text).empty()) << Narrow(text);
  }
}

// A plain stored value matches only the identical text, so "42" fails against "0042"; an empty or
// non-digit stored value, or a malformed hash, matches nothing, not even itself.
TEST(PasswordVerifierTest, MatchesComparesTypedDigitsWithEitherForm) {
  const std::u16string hashed = lock::MakeVerifier(u"2468");
  ASSERT_FALSE(hashed.empty());
  struct Case {
    std::u16string stored;
    std::u16string typed;
    bool match;
  };
  const Case cases[] = {
      {hashed, u"2468", true},   {hashed, u"2469", false}, {hashed, u"24680", false},
      {hashed, u"", false},      {u"0042", u"0042", true}, {u"0042", u"42", false},
      {u"0042", u"", false},     {u"", u"", false},        {u"", u"1234", false},
      {u"12ab", u"12ab", false}, {u"$argon2id$nonsense", u"1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lock::Matches(c.stored, c.typed), c.match) << Narrow(c.stored) << " / " << Narrow(c.typed);
  }
}

}  // namespace
