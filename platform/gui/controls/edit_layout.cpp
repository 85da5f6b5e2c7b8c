// Line breaking for the multi-line edit control (see edit_layout.h).
#include "platform/gui/controls/edit_layout.h"

#include <algorithm>

namespace gui_internal {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Appends the lines of one paragraph (text without line breaks) that
// starts at `base` in the whole text.
void WrapParagraph(std::u16string_view para, size_t base, int width, const MeasureExtents& measure,
                   std::vector<EditLine>& out) {
  if (para.empty()) {
    out.push_back(EditLine{base, 0, false});
    return;
  }
  const std::vector<int> ends = measure(para);
  const size_t size = para.size();
  size_t start = 0;
  while (start < size) {
    const int origin = start == 0 ? 0 : ends[start - 1];
    size_t fit = 0;
    while (start + fit < size && ends[start + fit] - origin <= width) ++fit;
    size_t take = fit;
    if (start + fit < size) {
      if (IsBlank(para[start + fit])) {
        // The line is full where blanks begin: they hang at its end.
        while (start + take < size && IsBlank(para[start + take])) ++take;
      } else {
        // Back to just after the last blank; a word longer than the line
        // is cut where the line is full (one character at the least).
        size_t after_blank = fit;
        while (after_blank > 0 && !IsBlank(para[start + after_blank - 1])) --after_blank;
        take = after_blank > 0 ? after_blank : std::max<size_t>(fit, 1);
      }
    }
    const bool last = start + take >= size;
    out.push_back(EditLine{base + start, take, !last});
    start += take;
  }
}

}  // namespace

std::vector<EditLine> LayoutEditLines(std::u16string_view text, int width, const MeasureExtents& measure) {
  std::vector<EditLine> lines;
  size_t pos = 0;
  while (true) {
    size_t brk = text.find_first_of(u"\r\n", pos);
    if (brk == std::u16string_view::npos) brk = text.size();
    WrapParagraph(text.substr(pos, brk - pos), pos, width, measure, lines);
    if (brk == text.size()) break;
    const bool crlf = text[brk] == u'\r' && brk + 1 < text.size() && text[brk + 1] == u'\n';
    pos = brk + (crlf ? 2 : 1);
  }
  return lines;
}

size_t LineOfChar(const std::vector<EditLine>& lines, size_t index) {
  auto after = std::upper_bound(lines.begin(), lines.end(), index,
                                [](size_t i, const EditLine& line) { return i < line.start; });
  return after == lines.begin() ? 0 : static_cast<size_t>(after - lines.begin()) - 1;
}

}  // namespace gui_internal
