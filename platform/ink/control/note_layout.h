// Where every position of a note lands on the control's page: paragraphs
// wrapped into lines at the page width, each line with the x of every
// position boundary, and the pieces to draw (text in one font, a tab, an
// ink object). Coordinates are page pixels: x from the left edge, y from
// the top of the note (the control subtracts its scroll offset).
#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/gui/gfx/gdi.h"
#include "platform/ink/char_format.h"
#include "platform/ink/ink_object.h"
#include "platform/ink/rich_text.h"

namespace ink_control {

// Document units (twips, 15 to a pixel at 100%) and font sizes to pixels at
// a zoom percentage, and back.
int TwipsToPixels(long twips, unsigned zoom_percent);
long PixelsToTwips(int pixels, unsigned zoom_percent);
int FontPixels(std::uint16_t half_points, unsigned zoom_percent);

// The fonts a note draws with, one per size and style, made on first use
// and deleted with the cache.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  HFONT Get(const ink::CharFormat& format, unsigned zoom_percent);
  void Clear();

 private:
  std::map<std::tuple<int, bool, bool, bool>, HFONT> fonts_;
};

// One drawn piece of a line.
struct Segment {
  std::size_t position = 0;
  std::size_t length = 0;
  int x = 0;
  int width = 0;
  int ascent = 0;  // of the segment's font (text only)
  ink::CharFormat format;
  std::u16string_view text;          // empty for a tab or an ink object
  const ink::InkObject* ink = nullptr;
};

struct Line {
  std::size_t start = 0;  // first position on the line
  std::size_t end = 0;    // the boundary after the last position drawn on it
  int top = 0;
  int height = 0;
  int ascent = 0;  // baseline below top
  std::vector<int> x;  // x of boundaries start..end (end - start + 1 values)
  std::vector<Segment> segments;
};

class NoteLayout {
 public:
  // Lays out `content` for a page `width` pixels wide. `dc` is any DC used
  // to measure text; the fonts come from `fonts`.
  void Build(const ink::RichText& content, HDC dc, FontCache& fonts, int width, unsigned zoom_percent);

  const std::vector<Line>& Lines() const { return lines_; }
  int Height() const { return height_; }

  // The line holding the caret at `pos` (a boundary at a wrap belongs to the
  // line it starts).
  std::size_t LineOf(std::size_t pos) const;
  // The caret's place for `pos`: x, the line's top and its bottom.
  RECT CaretRect(std::size_t pos) const;
  // The boundary nearest to a page point.
  std::size_t HitTest(POINT page_point) const;
  // The top-left corner of the place of the ink object at `pos` (the
  // origin of its points); false when no ink object is laid out there.
  bool InkOrigin(std::size_t pos, POINT* origin) const;
  // The ink object whose drawn area, widened by `slop` pixels, holds the
  // page point: its position and origin. false when there is none.
  bool InkNear(POINT page_point, int slop, unsigned zoom_percent, std::size_t* pos, POINT* origin) const;

 private:
  std::vector<Line> lines_;
  int height_ = 0;
};

}  // namespace ink_control
