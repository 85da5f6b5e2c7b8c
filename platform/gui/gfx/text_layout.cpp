/*
 * Lays out text for DrawText-style drawing. It strips '&' prefixes while recording which
 * characters to underline, splits the text into paragraphs at line ends, can word-wrap each
 * paragraph to a width, and can shorten overlong lines with an ellipsis. Every width comes from a
 * TextMeasure, whose Ends output is read as the cumulative width through each character. A Piece
 * pairs a paragraph view with its offset into the shared underline marks, so underline indices can
 * be rebased per line. The steps run in order: strip, split, wrap, then ellipsis.
 */
#include "platform/gui/gfx/text_layout.h"

#include "platform/gui/gfx/gdi.h"

namespace gfx {
namespace {

// All three ellipsis flags are handled alike: AddEllipsis always cuts at the end of the line.
constexpr UINT kAnyEllipsis = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS;

// Only U+0020 is a break point, so tabs stay inside words.
bool IsSpace(char16_t c) { return c == u' '; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// A run of characters of the stripped text with their underline marks.
struct Piece {
  std::u16string_view text;
  const std::vector<bool>* marks = nullptr;
  std::size_t offset = 0;  // index of text[0] in the stripped text
};

// Underline indices are rebased to the line: a mark at paragraph index 7 in a line starting at 5
// becomes 2.
TextLine MakeLine(const TextMeasure& measure, const Piece& p, std::size_t begin, std::size_t end) {
  TextLine line;
  line.text = std::u16string(p.text.substr(begin, end - begin));
  for (std::size_t i = begin; i < end; ++i) {
    if ((*p.marks)[p.offset + i]) line.underlined.push_back(i - begin);
  }
  line.width = measure.Width(line.text);
  return line;
}

// Breaks one paragraph (no line ends inside) into lines no wider than
// max_width where spaces allow.
void WrapParagraph(const TextMeasure& measure, const Piece& p, int max_width, bool break_words,
                   std::vector<TextLine>& out) {
  std::u16string_view text = p.text;
  std::size_t start = 0;
  std::vector<int> ends;
  // Each pass emits one line and advances start. The do-while ensures an empty paragraph still
  // yields one empty line.
  do {
    std::u16string_view rest = text.substr(start);
    measure.Ends(rest, ends);
    // The last break (end of a word, spaces dropped) that still fits.
    std::size_t fit_end = 0;      // exclusive, relative to rest
    std::size_t next_start = 0;   // where the following line begins
    std::size_t i = 0;
    bool fits_all = rest.empty() || ends.back() <= max_width;
    if (fits_all) {
      fit_end = rest.size();
      next_start = rest.size();
    } else {
      while (i < rest.size()) {
        std::size_t word_end = i;
        while (word_end < rest.size() && !IsSpace(rest[word_end])) ++word_end;
        // Stops at the first word whose right edge passes max_width. With max_width 50 and words
        // ending at 30 and 60, the line ends after the first word. Spaces after a fitting word are
        // never measured.
        if (word_end > 0 && ends[word_end - 1] > max_width) break;
        std::size_t after_spaces = word_end;
        while (after_spaces < rest.size() && IsSpace(rest[after_spaces])) ++after_spaces;
        fit_end = word_end;
        next_start = after_spaces;
        i = after_spaces;
      }
      // next_start still 0 means not even the first word fit.
      if (next_start == 0) {
        // The first word alone is too wide.
        std::size_t word_end = 0;
        while (word_end < rest.size() && !IsSpace(rest[word_end])) ++word_end;
        if (break_words) {
          std::size_t n = 0;
          while (n < word_end && ends[n] <= max_width) ++n;
          // At least one character per line keeps the loop advancing even when one character is
          // wider than max_width. With ends {40, 80} and max_width 50, n is 1.
          fit_end = std::max<std::size_t>(n, 1);
          next_start = fit_end;
        } else {
          // Without DT_EDITCONTROL, the overwide word gets a line of its own and overflows.
          fit_end = word_end;
          next_start = word_end;
          while (next_start < rest.size() && IsSpace(rest[next_start])) ++next_start;
        }
      }
    }
    // Spaces at a wrap point belong to neither line.
    std::size_t trimmed = fit_end;
    // Trimming applies only when more lines follow, so the paragraph's last line keeps its
    // trailing spaces.
    if (next_start < rest.size()) {
      while (trimmed > 0 && IsSpace(rest[trimmed - 1])) --trimmed;
    }
    out.push_back(MakeLine(measure, p, start, start + trimmed));
    start += next_start;
  } while (start < text.size());
}

void AddEllipsis(const TextMeasure& measure, TextLine& line, int max_width) {
  // Lines already within max_width are left untouched.
  if (line.width <= max_width) return;
  std::vector<int> ends;
  measure.Ends(line.text, ends);
  int ellipsis_width = measure.Width(kEllipsis);
  std::size_t n = 0;
  while (n < line.text.size() && ends[n] + ellipsis_width <= max_width) ++n;
  // Never cut a surrogate pair in two.
  if (n > 0 && n < line.text.size() && line.text[n] >= 0xDC00 && line.text[n] <= 0xDFFF) --n;
  line.text.resize(n);
  line.text += kEllipsis;
  // Marks past the cut refer to removed characters, and the ellipsis itself is never underlined.
  std::erase_if(line.underlined, [n](std::size_t i) { return i >= n; });
  line.width = measure.Width(line.text);
}

}  // namespace

// Empty text returns 0 without calling back() on an empty vector.
int TextMeasure::Width(std::u16string_view text) const {
  if (text.empty()) return 0;
  std::vector<int> e;
  Ends(text, e);
  return e.back();
}

// '&&' yields one unmarked '&', and '&x' yields a marked x unless hide is set. For example,
// u"&File && Exit" becomes u"File & Exit" with only the F marked.
std::u16string StripPrefixes(std::u16string_view text, bool hide, std::vector<bool>* underlined) {
  std::u16string out;
  std::vector<bool> marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool mark = false;
    if (text[i] == u'&') {
      if (i + 1 >= text.size()) break;  // a lone '&' at the end draws nothing
      ++i;
      mark = text[i] != u'&' && !hide;
    }
    out.push_back(text[i]);
    marks.push_back(mark);
  }
  if (underlined != nullptr) *underlined = std::move(marks);
  return out;
}

std::vector<TextLine> LayoutTextLines(const TextMeasure& measure, std::u16string_view text, UINT format,
                                      int max_width) {
  std::vector<bool> marks;
  std::u16string stripped;
  // The '&' characters stay as text, but marks is still sized so MakeLine can index every
  // character.
  if (format & DT_NOPREFIX) {
    stripped = std::u16string(text);
    marks.assign(stripped.size(), false);
  } else {
    stripped = StripPrefixes(text, (format & DT_HIDEPREFIX) != 0, &marks);
  }
  std::u16string_view all = stripped;

  std::vector<TextLine> lines;
  auto add_paragraph = [&](std::size_t begin, std::size_t end) {
    Piece p{all.substr(begin, end - begin), &marks, begin};
    // DT_SINGLELINE overrides DT_WORDBREAK, and DT_EDITCONTROL lets an overlong word be split
    // mid-word.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      WrapParagraph(measure, p, max_width, (format & DT_EDITCONTROL) != 0, lines);
    } else {
      lines.push_back(MakeLine(measure, p, 0, p.text.size()));
    }
  };
  if (format & DT_SINGLELINE) {
    add_paragraph(0, all.size());
  } else {
    std::size_t begin = 0;
    // i runs one past the end so the last paragraph is added without needing a trailing line end.
    for (std::size_t i = 0; i <= all.size(); ++i) {
      if (i < all.size() && !IsLineEnd(all[i])) continue;
      // A line end that closes the text starts no further line.
      if (i == all.size() && begin == i && begin > 0) break;
      add_paragraph(begin, i);
      // CR LF counts as one line end, and a lone CR or LF each end a line, so u"a\n\rb" gives
      // three lines with an empty middle one.
      if (i < all.size() && all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
      begin = i + 1;
    }
  }
  // The ellipsis is applied after wrapping, to each line on its own.
  if (format & kAnyEllipsis) {
    for (TextLine& line : lines) AddEllipsis(measure, line, max_width);
  }
  return lines;
}

}  // namespace gfx
