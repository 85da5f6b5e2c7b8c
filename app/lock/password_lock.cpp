/*
 * Checks and changes the journal's numeric password. It runs PasswordKeypad dialogs into the two
 * entry strings, then compares or hashes what was typed using the lock verifier functions. Ask
 * reads the stored verifier after the keypad closes, and a plain-digit verifier that matched is
 * replaced by its hash. SetNew stores a verifier only after two identical entries, and writes the
 * verifier before the active flag. Clear reports success only when both the flag write and the
 * delete succeed.
 */
#include "app/lock/password_lock.h"

#include <string_view>

#include "app/lock/password_keypad.h"
#include "app/lock/password_verifier.h"
#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"

namespace {

constexpr const char16_t* kActiveValue = u"pwActive";
constexpr const char16_t* kVerifierValue = u"vacc";

std::u16string_view View(const WString& text) { return std::u16string_view(text.CStr()); }

}  // namespace

PasswordLock::PasswordLock(AppSettings& settings, HINSTANCE module, HWND owner)
    : settings_(settings), module_(module), owner_(owner) {}

bool PasswordLock::IsActive() { return settings_.Number(kActiveValue, 0) != 0; }

bool PasswordLock::Ask() {
  // Enter mode fills first_entry_, and Show empties it first, so a keypad that never showed leaves
  // an empty entry, which Matches rejects.
  PasswordKeypad::Show(module_, owner_, PasswordKeypad::kEnter, KeypadEntries{&first_entry_, &second_entry_});
  // A missing verifier reads as empty, whose form is kNone, so nothing matches it.
  const WString stored = settings_.Text(kVerifierValue, u"");
  const bool accepted = lock::Matches(View(stored), View(first_entry_));
  if (accepted && lock::FormOf(View(stored)) == lock::VerifierForm::kPlain) {
    // Digits kept by an earlier version: from now on only their hash.
    const std::u16string hashed = lock::MakeVerifier(View(first_entry_));
    // If hashing fails, the plain digits stay stored and still unlock, and the upgrade is tried
    // again on the next accepted Ask.
    if (!hashed.empty()) settings_.PutText(kVerifierValue, hashed.c_str());
  }
  if (!accepted) {
    WString title;
    // The title falls back to a fixed name when the string resource yields no characters.
    if (title.LoadResource(module_, res::kStrTitle) <= 0) title.Assign(u"Orvan Journal");
    MessageBoxW(0, u"Incorrect Password!\nAccess Denied", title.CStr(), MB_OK | MB_ICONEXCLAMATION);
  }
  return accepted;
}

bool PasswordLock::SetNew() {
  const KeypadEntries entries{&first_entry_, &second_entry_};
  PasswordKeypad::Show(module_, owner_, PasswordKeypad::kNew, entries);
  std::u16string verifier;
  // An empty first entry skips the second keypad and leaves verifier empty, so it ends in the same
  // failure message as a mismatch.
  if (!first_entry_.IsEmpty()) {
    PasswordKeypad::Show(module_, owner_, PasswordKeypad::kReEnter, entries);
    // MakeVerifier also returns empty when hashing fails, which takes the failure path too.
    if (View(first_entry_) == View(second_entry_)) verifier = lock::MakeVerifier(View(first_entry_));
  }
  if (verifier.empty()) {
    MessageBoxW(owner_, u"Inconsistently Entered Passwords. Password NOT Active", u"Password NOT Set",
                MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The verifier before the flag, and no flag without it: an active lock
  // always has something to check against. A failed write was shown by the
  // settings store.
  if (settings_.PutText(kVerifierValue, verifier.c_str()) == 0) return false;
  settings_.PutNumber(kActiveValue, 1);
  MessageBoxW(owner_, u"Password Active", u"Journal Password", MB_OK | MB_ICONINFORMATION);
  return true;
}

bool PasswordLock::Clear() {
  // Both calls run even when the first fails, so the verifier is deleted whatever the flag write
  // did.
  const bool inactive = settings_.PutNumber(kActiveValue, 0) != 0;
  const bool removed = settings_.Delete(kVerifierValue) != 0;
  return inactive && removed;
}
