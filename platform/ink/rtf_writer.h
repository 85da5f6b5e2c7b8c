// Writes note content as a note stream (RTF, NOTE_FORMAT.md).
#pragma once

#include <string>

#include "platform/ink/rich_text.h"

namespace ink {

// The content as RTF in code page 1252 with \uN escapes for other characters
// and ink objects in {\*\orvanink ...} groups. The output is canonical:
// ReadRtf gives the same content back, and writing that again gives the same
// bytes.
std::string WriteRtf(const RichText& content);

}  // namespace ink
