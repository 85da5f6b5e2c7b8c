// How a multi-line edit control breaks its text into display lines. A pure
// function of the text, the width and a way to measure text, so that it
// can be checked without windows.
//
// Line breaks in the text are CR LF, a lone LF or a lone CR; they end a
// line and are not part of it. A paragraph wider than the width wraps at
// blanks: the blanks where it breaks stay at the end of the upper line
// (they may run past the width, as they draw nothing). A word wider than
// the whole line is cut where the line is full, and a line always holds at
// least one character, however narrow the width.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace gui_internal {

struct EditLine {
  size_t start = 0;      // index of the line's first character in the text
  size_t length = 0;     // characters on the line, without its line break
  bool wrapped = false;  // broken to fit the width (the next line goes on the same paragraph)
  size_t end() const { return start + length; }
};

// The x, from 0, at which each character of `text` ends when drawn in one
// run: text.size() values, never decreasing.
using MeasureExtents = std::function<std::vector<int>(std::u16string_view text)>;

// The lines of `text`, at least one (empty text is one empty line; text
// ending in a line break has an empty last line). `measure` is called once
// per non-empty paragraph.
std::vector<EditLine> LayoutEditLines(std::u16string_view text, int width, const MeasureExtents& measure);

// The line that holds the caret position `index` (0..text size): the last
// line starting at or before it, so the position where a line wraps
// belongs to the line it starts. `lines` must not be empty.
size_t LineOfChar(const std::vector<EditLine>& lines, size_t index);

}  // namespace gui_internal
