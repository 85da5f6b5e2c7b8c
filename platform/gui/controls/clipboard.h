// The process-wide clipboard for text (cut, copy and paste of the edit
// controls).
#pragma once

#include <string>

namespace gui {

void SetClipboardText(const std::u16string& text);
// The text on the clipboard, empty when there is none.
std::u16string GetClipboardText();
bool ClipboardHasText();

}  // namespace gui
