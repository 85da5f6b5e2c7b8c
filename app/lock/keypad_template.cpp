/*
 * Builds the password keypad's template: a centred prompt, a read-only entry field, and a 3-by-3
 * grid of digit buttons with consecutive ids. A fourth row holds a double-width "0" and "C".
 */
#include "app/lock/keypad_template.h"

#include "platform/gui/controls/controls.h"
#include "platform/gui/core/window.h"

namespace res {

DialogTemplate KeypadTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 165;
  t.title = u"Journal Password";
  t.items = {
      {WC_STATIC, u"", kKeypadPrompt, WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, 4, 6, 152, 11},
      {WC_EDIT, u"", kKeypadEntry, WS_VISIBLE | WS_BORDER | ES_CENTER | ES_READONLY, 0, 33, 20, 94, 16},
  };
  // Three columns of digits, "0" under the first two and "C" beside it.
  constexpr short kLeft = 13, kTop = 43, kWidth = 41, kHeight = 25, kGapX = 5, kGapY = 5;
  static const char16_t* const kDigits[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
  for (short i = 0; i < 9; ++i) {
    // Example: i = 4 ("5") gives x = 13 + 1 * 46 = 59 and y = 43 + 1 * 30 = 73.
    const short x = static_cast<short>(kLeft + (i % 3) * (kWidth + kGapX));
    const short y = static_cast<short>(kTop + (i / 3) * (kHeight + kGapY));
    t.items.push_back({WC_BUTTON, kDigits[i], kKeypadFirstDigit + i, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, x, y,
                       kWidth, kHeight});
  }
  // kLastRow is 43 + 3 * 30 = 133, the row under the third row of digits.
  constexpr short kLastRow = kTop + 3 * (kHeight + kGapY);
  // "0" is 2 * 41 + 5 = 87 wide, covering two key columns and the gap between them.
  t.items.push_back({WC_BUTTON, u"0", kKeypadZero, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, kLeft, kLastRow,
                     2 * kWidth + kGapX, kHeight});
  t.items.push_back({WC_BUTTON, u"C", kKeypadClear, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                     kLeft + 2 * (kWidth + kGapX), kLastRow, kWidth, kHeight});
  return t;
}

}  // namespace res
