// The password keypad's dialog template (105): the digit buttons, "C", the
// prompt and the entry field. The keypad lays the controls out again for
// the size it is given.
#pragma once

#include "platform/gui/shell/dialog.h"

namespace res {

inline constexpr int kKeypadFirstDigit = 101;  // 101..109: "1".."9"
inline constexpr int kKeypadZero = 110;        // "0", twice as wide
inline constexpr int kKeypadClear = 111;       // "C"
inline constexpr int kKeypadPrompt = 1018;
inline constexpr int kKeypadEntry = 1019;

DialogTemplate KeypadTemplate();

}  // namespace res
