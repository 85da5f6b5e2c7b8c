// The stored form of the journal password ("vacc"): an Argon2id hash string
// made by libsodium ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>", salt
// and parameters inside, base64 without padding). Such a text never
// consists of digits alone, so a value of plain digits left by an earlier
// version stays recognisable and is compared as it is.
#pragma once

#include <string>
#include <string_view>

namespace lock {

enum class VerifierForm {
  kNone,    // empty, or neither form: nothing matches it
  kPlain,   // the digits themselves
  kHashed,  // an Argon2id hash string
};

// Which form a stored verifier has.
VerifierForm FormOf(std::u16string_view stored);

// Passwords are non-empty strings of the digits 0 to 9.
bool IsDigits(std::u16string_view text);

// A fresh salted hash of the digits (a new random salt each call), at most
// 155 characters so that it fits a text setting. Empty when `digits` is not
// a password or hashing failed.
std::u16string MakeVerifier(std::u16string_view digits);

// Whether `digits` is the password `stored` verifies. An empty entry and a
// verifier of the form kNone match nothing.
bool Matches(std::u16string_view stored, std::u16string_view digits);

}  // namespace lock
