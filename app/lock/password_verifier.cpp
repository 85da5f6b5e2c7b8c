/*
 * Classifies, creates and checks stored password verifiers with libsodium's Argon2id string
 * functions. FormOf decides by content alone: all digits is the plain form, the "$argon2id$"
 * prefix is the hashed form, and anything else, empty included, matches nothing. MakeVerifier and
 * Matches both refuse non-digit input before using libsodium, and both go through SodiumReady,
 * which initialises the library once.
 */
#include "app/lock/password_verifier.h"

#include <sodium.h>

#include <algorithm>

#include "app/start/app_settings.h"

namespace lock {
namespace {

// The interactive limits: about 64 MiB and two passes, a fraction of a
// second per hash, which is what an unlock at every start can afford.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

constexpr std::u16string_view kHashPrefix = u"$argon2id$";

bool SodiumReady() {
  // A function-local static, so sodium_init runs on the first call only. A failure is remembered,
  // and every later hash or check then fails.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Digits are ASCII; the caller has checked IsDigits.
std::string Narrow(std::u16string_view digits) { return std::string(digits.begin(), digits.end()); }

}  // namespace

bool IsDigits(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

VerifierForm FormOf(std::u16string_view stored) {
  // Digits are tested first. A hash string begins with '$', so the two tests never both succeed.
  if (IsDigits(stored)) return VerifierForm::kPlain;
  if (stored.starts_with(kHashPrefix)) return VerifierForm::kHashed;
  return VerifierForm::kNone;
}

std::u16string MakeVerifier(std::u16string_view digits) {
  if (!IsDigits(digits) || !SodiumReady()) return {};
  const std::string password = Narrow(digits);
  // crypto_pwhash_str writes a NUL-terminated string into this zeroed buffer, which the
  // string_view below relies on.
  char out[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str(out, password.data(), password.size(), kOpsLimit, kMemLimit) != 0) return {};
  const std::string_view text(out);
  // A hash longer than a text setting can hold is dropped, not stored cut short, because a cut
  // hash would never verify.
  if (text.size() > static_cast<std::size_t>(AppSettings::kMaxTextChars)) return {};
  return std::u16string(text.begin(), text.end());
}

bool Matches(std::u16string_view stored, std::u16string_view digits) {
  if (!IsDigits(digits)) return false;
  switch (FormOf(stored)) {
    case VerifierForm::kPlain:
      return stored == digits;
    case VerifierForm::kHashed: {
      if (!SodiumReady()) return false;
      const std::string hash = Narrow(stored);
      const std::string password = Narrow(digits);
      // The salt and cost parameters are read from the hash string itself, so a hash made with
      // other limits still verifies.
      return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    }
    case VerifierForm::kNone:
      break;
  }
  return false;
}

}  // namespace lock
