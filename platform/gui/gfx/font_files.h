// Which font file draws a face name. The table is fixed so that text measures
// the same on every machine: "Tahoma", "MS Sans Serif" and the other system
// face names draw with the free Tahoma metric-alike of the fonts-wine package,
// fixed-pitch names with DejaVu Sans Mono, and every other name with DejaVu
// Sans. Files are found at fixed paths first, then by file name under the
// package font folders; fontconfig is never asked.
#pragma once

#include <string>
#include <string_view>

namespace gfx {

struct FontFileChoice {
  std::string path;               // empty when no file could be found
  bool synthetic_bold = false;    // bold asked of a regular file: embolden, advances one pixel wider
  bool synthetic_italic = false;  // the family has no italic file: slant
  bool fallback = false;          // not the named face: unknown name or missing file
  // A bold file whose outlines are drawn at regular weight: embolden them.
  bool embolden_outlines = false;
  // A bold file whose bitmap strikes above this pixel size are regular
  // weight: those are emboldened and advance one pixel wider.
  int bold_strikes_up_to_ppem = 1 << 20;
};

// The file for the face name (matched without regard to case and surrounding
// blanks; an empty name means the system face) in the style.
FontFileChoice ChooseFontFile(std::u16string_view face_name, bool bold, bool italic);

// The file of the face that supplies glyphs the chosen face lacks (DejaVu Sans).
FontFileChoice FallbackFontFile(bool bold, bool italic);

// Full path of a font file by its file name, looked for in the fixed package
// folders and then below /usr/share/fonts and /usr/share/wine; empty when
// absent. Results are remembered for the life of the process.
std::string LocateFontFile(std::string_view file_name);

}  // namespace gfx
