// Breaking DrawTextW's text into lines: mnemonic prefixes, line ends, word
// wrapping and end ellipsis. Pure layout over a measure, so it can be tested
// with any widths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace gfx {

// Widths of text as drawn on one line.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // ends[i] = the pen position after text[i] when text is drawn from 0
  // (ends.size() == text.size(); tabs already expanded if the measure does).
  virtual void Ends(std::u16string_view text, std::vector<int>& ends) const = 0;

  int Width(std::u16string_view text) const;
};

struct TextLine {
  std::u16string text;
  std::vector<std::size_t> underlined;  // indices into text
  int width = 0;
};

inline constexpr std::u16string_view kEllipsis = u"...";

// Lays out text by the DT_* flags in format (DT_SINGLELINE, DT_WORDBREAK,
// DT_EDITCONTROL, DT_NOPREFIX, DT_HIDEPREFIX, DT_END_ELLIPSIS and the other
// ellipsis flags) for a rectangle max_width pixels wide. Always returns at
// least one line.
std::vector<TextLine> LayoutTextLines(const TextMeasure& measure, std::u16string_view text, UINT format,
                                      int max_width);

// Removes '&' prefixes: "&x" becomes "x" marked underlined (unless hide),
// "&&" becomes "&". Exposed for tests and for controls that draw mnemonics.
std::u16string StripPrefixes(std::u16string_view text, bool hide, std::vector<bool>* underlined);

}  // namespace gfx
