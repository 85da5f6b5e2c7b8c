// PasswordKeypad: the on-screen keypad every password is typed on, run
// modally from template 105 ("Journal Password"). Ten digit buttons and
// "C" (empties the entry); the prompt above names what is asked for, and
// the edit below it shows one "X" per digit typed, never the digits. The
// title-bar OK hands the entry over and closes; there is no cancel.
#pragma once

#include "platform/base/win_types.h"
#include "store/wstring.h"
#include "ui/dialog_base.h"

// Where a keypad leaves what was typed: new and enter mode fill `first`,
// re-enter mode `second`. Both are borrowed for the run.
struct KeypadEntries {
  WString* first = nullptr;
  WString* second = nullptr;
};

class PasswordKeypad : public DialogBase {
 public:
  enum Mode : int {
    kNew = 1,
    kReEnter = 16,
    kEnter = 256,
  };

  PasswordKeypad(HINSTANCE module, Mode mode, KeypadEntries entries);
  ~PasswordKeypad() override;
  PasswordKeypad(const PasswordKeypad&) = delete;
  PasswordKeypad& operator=(const PasswordKeypad&) = delete;

  // Runs a keypad owned by `owner` (0: none) until its OK. The entry the
  // mode fills is emptied first, so a keypad that could not be shown leaves
  // an empty entry. Returns what the dialog ended with (-1: not shown).
  static INT_PTR Show(HINSTANCE module, HWND owner, Mode mode, KeypadEntries entries);

  // The digits typed so far.
  const WString& Entry() const { return entry_; }

  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;
  // Colours the prompt (WM_CTLCOLORSTATIC).
  BOOL OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  WString& Target() const;
  void ShowEntry();
  void ReleaseFonts();

  HINSTANCE module_;
  Mode mode_;
  KeypadEntries entries_;
  WString entry_;
  HFONT key_font_ = 0;     // buttons and the edit
  HFONT prompt_font_ = 0;  // the prompt
};
