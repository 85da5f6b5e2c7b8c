// A font at one pixel size: its metrics, the integer advance of each
// character, and the drawing of placed glyphs.
//
// Measurement is exact and the same everywhere: where the font file has a
// bitmap strike for the pixel size its glyphs and their whole-pixel advances
// are used (crisp small text, as the handheld showed it); otherwise outlines
// are drawn unhinted and each advance is the design advance scaled to the
// size and rounded. There is no kerning: text width is the sum of the
// advances, as GDI measures. Characters the face lacks come from DejaVu Sans.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/gui/gfx/surface.h"

namespace gfx {

struct FontFace;  // one opened font file; internal to font.cpp

struct FontSpec {
  std::u16string face_name;
  int height = 0;  // as LOGFONTW::lfHeight
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool antialias = true;
};

struct FontMetrics {
  int ppem = 0;  // character height: the em square in pixels
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: the cell
  int internal_leading = 0;
  int external_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  int weight = 400;  // 700 when drawn bold, else 400
  int underline_offset = 0;  // below the baseline
  int underline_thickness = 1;
  int strikeout_offset = 0;  // above the baseline
  int strikeout_thickness = 1;
};

struct PlacedGlyph {
  std::uint32_t index = 0;  // glyph index in its face
  std::uint8_t face = 0;    // 0: the font's face, 1: the fallback face
  int x = 0;                // pen position from the run's origin
};

struct GlyphRun {
  std::vector<PlacedGlyph> glyphs;
  int width = 0;
};

class Font {
 public:
  // The font that the description asks for, or nullptr when no font file can
  // be opened.
  static std::shared_ptr<Font> Create(const FontSpec& spec);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontSpec& Spec() const { return spec_; }
  const FontMetrics& Metrics() const { return metrics_; }
  // Path of the file the font draws with.
  const std::string& FilePath() const { return path_; }

  // The advance of each UTF-16 unit of text into out (resized to match). A
  // surrogate pair's advance is on its first unit, 0 on the second.
  void Advances(std::u16string_view text, std::vector<int>& out) const;
  int TextWidth(std::u16string_view text) const;

  // Places the glyphs of text from x = 0. dx (optional, one entry per UTF-16
  // unit) overrides the advances. tab_stop > 0 moves each tab to the next
  // multiple of tab_stop; otherwise a tab is an ordinary character.
  GlyphRun Layout(std::u16string_view text, const int* dx = nullptr, int tab_stop = 0) const;

  // Draws run with its origin on the baseline at (x, baseline) of target,
  // clipped to clip (target pixels), in colour argb; underline and strikeout
  // as the font description asks.
  void Paint(Surface& target, const RECT& clip, const GlyphRun& run, int x, int baseline, std::uint32_t argb) const;

 private:
  struct Glyph {
    std::uint32_t index = 0;
    std::uint8_t face = 0;
    int advance = 0;
  };
  // How one of the font's two faces (its own, the fallback) draws.
  struct Slot {
    FontFace* face = nullptr;  // process-lifetime cache entry, not owned
    void* scaled = nullptr;    // cairo_scaled_font_t*, owned
    bool strike = false;       // the file's bitmap strike at this size is used
    bool draw_twice = false;   // emboldened by drawing again one pixel right
    int extra_advance = 0;
  };

  Font() = default;
  const Glyph& GlyphFor(char32_t c) const;
  int AdvanceOf(const Slot& slot, std::uint32_t glyph) const;

  FontSpec spec_;
  FontMetrics metrics_;
  std::string path_;
  Slot slots_[2];
  mutable std::mutex mutex_;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace gfx
