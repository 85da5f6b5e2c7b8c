// DrawTextW: text formatted in a rectangle.
#include <algorithm>

#include "platform/gui/gfx/gdi_internal.h"
#include "platform/gui/gfx/text_layout.h"

using namespace gfx::gdi;

namespace {

// Measures with a font, expanding tabs to multiples of tab_stop when set.
class FontMeasure : public gfx::TextMeasure {
 public:
  FontMeasure(const gfx::Font& font, int tab_stop) : font_(font), tab_stop_(tab_stop) {}
  // Writes the pen position after each unit, not the advance. A tab jumps to the next multiple of
  // tab_stop, so with tab_stop 32 a tab at pen 40 ends at 64. The second unit of a surrogate pair
  // gets advance 0 from Advances, so it repeats the first unit's end.
  void Ends(std::u16string_view text, std::vector<int>& out) const override {
    std::vector<int> adv;
    font_.Advances(text, adv);
    out.resize(text.size());
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\t' && tab_stop_ > 0) {
        pen = (pen / tab_stop_ + 1) * tab_stop_;
      } else {
        pen += adv[i];
      }
      out[i] = pen;
    }
  }

 private:
  const gfx::Font& font_;
  int tab_stop_;
};

// The text must be zero-terminated; the terminator is not counted.
std::size_t TerminatedLength(LPCWSTR text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

// Returns the text height in pixels, or 0 on a bad argument, an unknown DC, a DC without a font or
// no painter. With DT_CALCRECT it only resizes rect and draws nothing.
int DrawTextW(HDC dc_id, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (rect == nullptr || (text == nullptr && count != 0)) return 0;
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return 0;
  FontObject* f = DcFont(*dc);
  if (f == nullptr) return 0;
  const gfx::Font& font = *f->font;
  const gfx::FontMetrics& m = font.Metrics();
  std::u16string_view s;
  if (text != nullptr) s = std::u16string_view(text, count < 0 ? TerminatedLength(text) : static_cast<std::size_t>(count));

  // With DT_TABSTOP the second byte of format holds the characters per tab.
  int tab_chars = 8;
  if (format & DT_TABSTOP) {
    // For example, 0x0400 in the second byte gives 4 characters per tab. The byte is then cleared
    // so that LayoutTextLines does not read it as other flags.
    tab_chars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  // A tab_stop of 0 leaves tabs as ordinary characters. The minimum of 1 keeps a tab count of 0
  // from giving a zero divisor in FontMeasure::Ends and Font::Layout.
  const int tab_stop = (format & DT_EXPANDTABS) ? std::max(1, tab_chars * m.ave_char_width) : 0;
  const int line_height = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
  const bool single = (format & DT_SINGLELINE) != 0;

  // Empty text still returns one line height, but with DT_CALCRECT only single-line mode gets that
  // height in rect.
  if (s.empty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top + (single ? line_height : 0);
    }
    return line_height;
  }

  FontMeasure measure(font, tab_stop);
  const int box_width = rect->right - rect->left;
  std::vector<gfx::TextLine> lines = gfx::LayoutTextLines(measure, s, format, box_width);
  const int text_height = line_height * static_cast<int>(lines.size());
  int widest = 0;
  for (const gfx::TextLine& line : lines) widest = std::max(widest, line.width);

  int top = rect->top;
  if (single && (format & DT_VCENTER)) {
    // With a 100-pixel box and 16 pixels of text, top moves down by 42.
    top = rect->top + (rect->bottom - rect->top - text_height) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->bottom - text_height;
  }
  // When the text is moved down, the result measures from rect->top to the bottom of the text, not
  // just the text height.
  const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect->top + text_height : text_height;

  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + text_height;
    return result;
  }

  std::optional<gfx::Painter> painter = DcPainter(*dc);
  if (!painter) return 0;
  if (!(format & DT_NOCLIP)) painter->AddClipRect(*rect);
  int y = top;
  for (const gfx::TextLine& line : lines) {
    int x = rect->left;
    if (format & DT_CENTER) {
      // An odd remainder is dropped, so centred text leans one pixel left.
      x = rect->left + (box_width - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - line.width;
    }
    DrawTextLine(*dc, *painter, font, x, y, line.text, nullptr, tab_stop, line.underlined);
    y += line_height;
  }
  return result;
}
