// PasswordLock: the numeric password that guards the journal, kept in the
// settings ("pwActive", and the verifier "vacc": a salted one-way hash of
// the digits, never the digits themselves). Every password is typed on the
// PasswordKeypad. A short-lived object, made where it is needed.
#pragma once

#include "app/start/app_settings.h"
#include "platform/base/win_types.h"
#include "store/wstring.h"

class PasswordLock {
 public:
  // `module` holds the keypad's template and prompts; `owner` owns the
  // keypad and the messages (0: none).
  PasswordLock(AppSettings& settings, HINSTANCE module, HWND owner);

  // A password is set.
  bool IsActive();
  // Shows the keypad once; true when the digits match the stored
  // verifier, otherwise says "Incorrect Password!\nAccess Denied" and
  // returns false. A verifier stored as plain digits by an earlier version
  // is accepted once and replaced by its hashed form.
  bool Ask();
  // Asks for a new password twice; true when both agree and it was stored.
  bool SetNew();
  // Removes the password; true when both settings changed.
  bool Clear();

 private:
  AppSettings& settings_;
  HINSTANCE module_;
  HWND owner_;
  WString first_entry_;
  WString second_entry_;
};
