// The note as plain UTF-16 text, the form that search, export and the entry
// list read, and plain text brought into a note.
#pragma once

#include <string>
#include <string_view>

#include "platform/ink/rich_text.h"

namespace ink {

// Paragraph marks and line breaks become CR LF; tabs stay; ink objects and
// optional hyphens (U+00AD) give nothing, so a word written around them is
// found whole. Everything else is the text as it is.
std::u16string ToPlainText(const RichText& content);

// Plain text as note content in one format: CR LF, CR and LF each become a
// paragraph mark (see CleanText for what else is dropped).
RichText FromPlainText(std::u16string_view text, const CharFormat& format = {});

}  // namespace ink
