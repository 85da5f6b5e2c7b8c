// The step shared by the plain text of rich content and the plain text read
// straight from a note stream.
#pragma once

#include <string>
#include <string_view>

namespace ink {

// Appends `text` to *out as the note's plain text shows it: the text is
// cleaned as RichText::AppendText cleans it (CleanText) and its paragraph
// marks and line breaks become CR LF, optional hyphens nothing. When
// anything is appended, *ends_with_paragraph tells whether the last thing
// was a paragraph mark.
void AppendPlainText(std::u16string_view text, std::u16string* out, bool* ends_with_paragraph);

}  // namespace ink
