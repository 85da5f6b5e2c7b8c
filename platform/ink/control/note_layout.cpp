/*
 * Lays out rich text into lines of page pixels. Build feeds each paragraph to a LineBuilder, which
 * measures text with fonts from a FontCache and appends Lines. Each Line carries one x per
 * position boundary plus its drawn segments. The queries (LineOf, CaretRect, HitTest, InkOrigin,
 * InkNear) read only those lines and the total height, so Build must run before any query.
 */
#include "platform/ink/control/note_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ink_control {
namespace {

// Ink boxes are clamped so that a stream with absurd coordinates cannot
// overflow the page's pixel arithmetic.
constexpr int kMaxInkPixels = 10000;
// That is 48 pixels at 100% zoom.
constexpr int kTabStopTwips = 720;  // half an inch

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Appends the pieces of one paragraph to a list of lines, wrapping at the page width.
class LineBuilder {
 public:
  // Width is clamped to at least 1 so the wrapping and tab arithmetic always has a positive page.
  LineBuilder(const ink::RichText& content, HDC dc, FontCache& fonts, int width, unsigned zoom,
              std::vector<Line>* lines, int* y)
      : content_(content), dc_(dc), fonts_(fonts), width_(std::max(1, width)), zoom_(zoom), lines_(lines), y_(y) {}

  // Every paragraph produces at least one line, even an empty one, and its last line ends at the
  // paragraph's end.
  void LayOut(const ink::ParagraphView& paragraph) {
    Start(paragraph.start);
    for (const ink::RunView& run : paragraph.runs) {
      if (run.ink != nullptr) {
        PlaceInk(run.position, *run.ink);
      } else {
        PlaceText(run.position, run.text, run.format);
      }
    }
    line_.end = paragraph.end;
    Finish();
  }

 private:
  // Start seeds x with {0}, so back() always exists.
  int X() const { return line_.x.back(); }
  // Wraps happen only when the line already has content, which stops a too-wide item from
  // producing endless empty lines.
  bool LineHasContent() const { return line_.end > line_.start; }

  void Measure(const ink::CharFormat& format, TEXTMETRICW* tm) {
    SelectObject(dc_, fonts_.Get(format, zoom_));
    GetTextMetricsW(dc_, tm);
  }

  void Start(std::size_t pos) {
    line_ = Line{};
    line_.start = line_.end = pos;
    line_.x = {0};
    // Every line is at least as high as text in the format typed there.
    TEXTMETRICW tm{};
    Measure(content_.FormatBefore(pos), &tm);
    ascent_ = tm.tmAscent;
    descent_ = tm.tmHeight - tm.tmAscent;
    ink_height_ = 0;
  }

  void Finish() {
    line_.ascent = ascent_;
    // A line is as tall as its tallest text or its tallest ink object, whichever is greater.
    line_.height = std::max(ascent_ + descent_, ink_height_);
    line_.top = *y_;
    *y_ += line_.height;
    lines_->push_back(std::move(line_));
  }

  void Wrap(std::size_t pos) {
    Finish();
    Start(pos);
  }

  void PlaceInk(std::size_t pos, const ink::InkObject& object) {
    const RECT bounds = object.Bounds();
    // The bounds' right and bottom serve as the ink's extent from its origin, for example right
    // 1500 twips at 100% gives 100 px. Width is at least 1 so the boundary moves.
    const int w = std::clamp(TwipsToPixels(bounds.right, zoom_), 1, kMaxInkPixels);
    const int h = std::clamp(TwipsToPixels(bounds.bottom, zoom_), 0, kMaxInkPixels);
    // Ink wider than the page is placed alone on its own line rather than wrapped again.
    if (X() + w > width_ && LineHasContent()) Wrap(pos);
    Segment seg;
    seg.position = pos;
    seg.length = 1;
    seg.x = X();
    seg.width = w;
    seg.ink = &object;
    line_.segments.push_back(seg);
    line_.x.push_back(X() + w);
    line_.end = pos + 1;
    ink_height_ = std::max(ink_height_, h);
  }

  void PlaceText(std::size_t base, std::u16string_view text, const ink::CharFormat& format) {
    TEXTMETRICW tm{};
    Measure(format, &tm);
    HFONT font = fonts_.Get(format, zoom_);
    const int tab = std::max(1, TwipsToPixels(kTabStopTwips, zoom_));
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t pos = base + i;
      const char16_t c = text[i];
      // The break ends the line at its own position, and the next line starts after it.
      if (c == ink::kLineBreak) {
        line_.end = pos;
        Wrap(pos + 1);
        ++i;
        continue;
      }
      if (c == ink::kTab) {
        // Tab stops always advance, for example with tab 48, X 50 gives 96 and X 48 also gives 96.
        int stop = (X() / tab + 1) * tab;
        // After wrapping, the tab ends at the first stop of the new line.
        if (stop > width_ && LineHasContent()) {
          Wrap(pos);
          stop = tab;
        }
        Segment seg;
        seg.position = pos;
        seg.length = 1;
        seg.x = X();
        seg.width = stop - X();
        seg.format = format;
        line_.segments.push_back(seg);
        line_.x.push_back(stop);
        line_.end = pos + 1;
        Grow(tm);
        ++i;
        continue;
      }
      // A word and the blanks after it; a line breaks before a word that
      // does not fit, and inside a word that fits no line.
      std::size_t word_end = i;
      while (word_end < text.size() && text[word_end] != u' ' && text[word_end] != ink::kTab &&
             text[word_end] != ink::kLineBreak)
        ++word_end;
      std::size_t piece_end = word_end;
      while (piece_end < text.size() && text[piece_end] == u' ') ++piece_end;
      const int count = static_cast<int>(piece_end - i);
      std::vector<INT> dx(static_cast<std::size_t>(count));
      SIZE size{};
      SelectObject(dc_, font);  // a wrap measured the next line's font
      // dx[k] receives the width of the first k+1 characters, so each entry is the x of a boundary
      // relative to the piece's start.
      GetTextExtentExPointW(dc_, text.data() + i, count, 0, nullptr, dx.data(), &size);
      // Trailing blanks are left out of the width test, so they may hang past the right edge. A
      // piece of only blanks counts as width 0.
      const int word_width = word_end > i ? dx[word_end - i - 1] : 0;
      if (X() + word_width > width_ && LineHasContent()) {
        Wrap(pos);
        // X() is 0 now, and the same piece is measured again on the new line.
        continue;  // measured again on the new line
      }
      std::size_t take = piece_end - i;
      if (X() + word_width > width_) {
        // Alone on its line and still too wide: as many characters as fit, at least one.
        std::size_t fit = 0;
        while (fit < word_end - i && X() + dx[fit] <= width_) ++fit;
        // At least one character is taken, so the loop always makes progress.
        fit = std::max<std::size_t>(fit, 1);
        // A surrogate pair is never split across lines.
        if (IsHighSurrogate(text[i + fit - 1]) && i + fit < word_end) ++fit;
        take = fit;
      }
      Segment seg;
      seg.position = pos;
      seg.length = take;
      seg.x = X();
      // The width of the taken characters is the cumulative extent, because dx starts at the
      // segment's left edge.
      seg.width = dx[take - 1];
      seg.ascent = tm.tmAscent;
      seg.format = format;
      seg.text = text.substr(i, take);
      const int left = X();
      // Each taken character adds exactly one boundary, keeping x at end - start + 1 values.
      for (std::size_t k = 0; k < take; ++k) line_.x.push_back(left + dx[k]);
      line_.segments.push_back(seg);
      line_.end = pos + take;
      Grow(tm);
      i += take;
      // The rest of a split word continues on a new line.
      if (i < word_end) Wrap(base + i);
    }
  }

  // A line's ascent and descent grow to the largest of every font placed on it.
  void Grow(const TEXTMETRICW& tm) {
    ascent_ = std::max<int>(ascent_, tm.tmAscent);
    descent_ = std::max<int>(descent_, tm.tmHeight - tm.tmAscent);
  }

  const ink::RichText& content_;
  HDC dc_;
  FontCache& fonts_;
  int width_;
  unsigned zoom_;
  std::vector<Line>* lines_;
  int* y_;
  Line line_;
  int ascent_ = 0;
  int descent_ = 0;
  int ink_height_ = 0;
};

}  // namespace

// There are 15 twips per pixel at 100%, so 720 twips gives 48 px at 100% and 96 px at 200%,
// rounded to nearest.
int TwipsToPixels(long twips, unsigned zoom_percent) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * zoom_percent / 1500.0));
}

long PixelsToTwips(int pixels, unsigned zoom_percent) {
  // Zoom 0 is treated as 1 to avoid dividing by zero.
  return std::lround(static_cast<double>(pixels) * 1500.0 / std::max(1u, zoom_percent));
}

int FontPixels(std::uint16_t half_points, unsigned zoom_percent) {
  // Ten twips make a half-point, so 24 half-points are 240 twips, which is 16 px at 100%, and
  // never less than 1.
  return std::max(1, TwipsToPixels(static_cast<long>(half_points) * 10, zoom_percent));
}

FontCache::~FontCache() { Clear(); }

void FontCache::Clear() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
}

HFONT FontCache::Get(const ink::CharFormat& format, unsigned zoom_percent) {
  // The key is the pixel size rather than half-points and zoom, so formats that round alike share
  // a font. Colour is not part of the key.
  const auto key = std::make_tuple(FontPixels(format.size, zoom_percent), format.bold, format.italic, format.underline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // A negative height asks GDI for that character height rather than cell height.
  HFONT font = CreateFontW(-std::get<0>(key), 0, 0, 0, format.bold ? FW_BOLD : FW_NORMAL, format.italic ? 1 : 0,
                           format.underline ? 1 : 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  // The stock fallback is not stored, so Clear never deletes it.
  if (font == 0) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_.emplace(key, font);
  return font;
}

void NoteLayout::Build(const ink::RichText& content, HDC dc, FontCache& fonts, int width, unsigned zoom_percent) {
  lines_.clear();
  height_ = 0;
  // Measuring selects fonts into the DC, and RestoreDC puts back its earlier state.
  const int saved = SaveDC(dc);
  LineBuilder builder(content, dc, fonts, width, zoom_percent, &lines_, &height_);
  const std::vector<ink::ParagraphView> paragraphs = content.Paragraphs();
  // Empty content still gets one line so the caret has a place.
  if (paragraphs.empty()) {
    builder.LayOut(ink::ParagraphView{});
  } else {
    for (const ink::ParagraphView& p : paragraphs) builder.LayOut(p);
  }
  RestoreDC(dc, saved);
}

std::size_t NoteLayout::LineOf(std::size_t pos) const {
  std::size_t index = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].start <= pos) index = i;
    else break;
  }
  return index;
}

RECT NoteLayout::CaretRect(std::size_t pos) const {
  if (lines_.empty()) return RECT{0, 0, 1, 0};
  const Line& line = lines_[LineOf(pos)];
  // The offset into x is clamped to the line, for example start 10, six x values and pos 20 gives
  // index 5, and pos below start gives 0.
  const std::size_t i = std::min(pos - std::min(pos, line.start), line.x.size() - 1);
  const int x = line.x[i];
  return RECT{x, line.top, x + 1, line.top + line.height};
}

std::size_t NoteLayout::HitTest(POINT page_point) const {
  if (lines_.empty()) return 0;
  const Line* line = &lines_.back();
  // Any point at or below the text's height maps to the end of the last line.
  if (page_point.y >= height_) return line->end;  // below the text: its end
  // Takes the first line whose bottom lies below the point, so points above the text fall on the
  // first line.
  for (const Line& l : lines_) {
    if (page_point.y < l.top + l.height) {
      line = &l;
      break;
    }
  }
  std::size_t best = 0;
  // Picks the nearest boundary by x, and on a tie the earlier one wins.
  int best_distance = std::abs(line->x[0] - page_point.x);
  for (std::size_t i = 1; i < line->x.size(); ++i) {
    const int d = std::abs(line->x[i] - page_point.x);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return line->start + best;
}

// Returns the first ink segment laid out at pos, with its left edge and its line's top as origin.
bool NoteLayout::InkOrigin(std::size_t pos, POINT* origin) const {
  for (const Line& line : lines_) {
    for (const Segment& seg : line.segments) {
      if (seg.ink != nullptr && seg.position == pos) {
        *origin = POINT{seg.x, line.top};
        return true;
      }
    }
  }
  return false;
}

// The ink bounds are converted to page pixels, offset by the segment's x and line top, then
// widened by slop on every side. Right and bottom edges are exclusive, and the first match in
// layout order wins.
bool NoteLayout::InkNear(POINT page_point, int slop, unsigned zoom_percent, std::size_t* pos, POINT* origin) const {
  for (const Line& line : lines_) {
    for (const Segment& seg : line.segments) {
      if (seg.ink == nullptr) continue;
      const RECT b = seg.ink->Bounds();
      const RECT area{seg.x + TwipsToPixels(b.left, zoom_percent) - slop, line.top + TwipsToPixels(b.top, zoom_percent) - slop,
                      seg.x + TwipsToPixels(b.right, zoom_percent) + slop,
                      line.top + TwipsToPixels(b.bottom, zoom_percent) + slop};
      if (page_point.x >= area.left && page_point.x < area.right && page_point.y >= area.top &&
          page_point.y < area.bottom) {
        *pos = seg.position;
        *origin = POINT{seg.x, line.top};
        return true;
      }
    }
  }
  return false;
}

}  // namespace ink_control
