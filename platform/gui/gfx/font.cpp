/*
 * Builds fonts from a description by choosing a font file, opening it once per process into a
 * cached FontFace, and deriving whole-pixel metrics from its design values or its bitmap strikes.
 * Each Font has two slots: slot 0 is the chosen face and slot 1 is the fallback face, which is
 * used only for characters slot 0 lacks. GlyphFor resolves a character to a face, a glyph index
 * and an advance, and caches the result per font; Advances, TextWidth and Layout are built on it,
 * and Paint draws a GlyphRun through cairo. Every FreeType access, including cairo drawing with
 * the shared faces, happens under FreetypeMutex, and when a font's own mutex_ is also needed it is
 * taken second.
 */
#include "platform/gui/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <cairo-ft.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "platform/gui/gfx/cairo_internal.h"
#include "platform/gui/gfx/font_files.h"

namespace gfx {

// One opened font file with the design values the metrics come from. Opened
// once per process and never closed: cairo's font faces keep the FT_Face.
struct FontFace {
  FT_Face ft = nullptr;       // drawn through cairo
  FT_Face measure = nullptr;  // our own: sized freely to read strike advances
  cairo_font_face_t* with_bitmaps = nullptr;
  cairo_font_face_t* outlines = nullptr;
  cairo_font_face_t* emboldened = nullptr;  // outlines made heavier
  std::vector<int> strike_ppems;
  int units_per_em = 2048;
  int win_ascent = 0;
  int win_descent = 0;
  int hhea_ascender = 0;
  int hhea_descender = 0;  // negative below the baseline
  int hhea_line_gap = 0;
  int avg_char_width = 0;  // 0 when the file does not say
  int max_advance = 0;
  int underline_position = 0;  // negative below the baseline
  int underline_thickness = 0;
  int strikeout_position = 0;
  int strikeout_size = 0;

  bool HasStrike(int ppem) const {
    return std::find(strike_ppems.begin(), strike_ppems.end(), ppem) != strike_ppems.end();
  }
};

namespace {

// The size used when the requested height is 0; every size is clamped to kMaxPpem.
constexpr int kDefaultPpem = 12;
constexpr int kMaxPpem = 512;

// FreeType and the face cache are shared by every font; one lock covers
// them and the glyph drawing that uses the faces.
std::mutex& FreetypeMutex() {
  static std::mutex m;
  return m;
}

// Initialised once per process. It stays nullptr if FreeType fails to start, and then every
// OpenFace fails.
FT_Library Freetype() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// REQUIRES: FreetypeMutex() held.
FontFace* OpenFace(const std::string& path) {
  // The cache is never freed. A failed path is cached as nullptr, so it is not retried.
  static auto* cache = new std::map<std::string, FontFace*>();
  auto it = cache->find(path);
  if (it != cache->end()) return it->second;
  FontFace* face = nullptr;
  FT_Face ft = nullptr;
  FT_Face measure = nullptr;
  // Two FT_Faces are opened on the same file so that sizing the measure face never changes the
  // face that cairo draws with. Fonts that are not scalable, or that have no Unicode charmap, are
  // rejected.
  if (Freetype() != nullptr && FT_New_Face(Freetype(), path.c_str(), 0, &ft) == 0 &&
      FT_New_Face(Freetype(), path.c_str(), 0, &measure) == 0 && FT_IS_SCALABLE(ft) &&
      FT_Select_Charmap(ft, FT_ENCODING_UNICODE) == 0 && FT_Select_Charmap(measure, FT_ENCODING_UNICODE) == 0) {
    face = new FontFace;
    face->ft = ft;
    face->measure = measure;
    // Distinct load flags keep cairo from handing back one shared face for
    // the three ways of drawing.
    face->with_bitmaps = cairo_ft_font_face_create_for_ft_face(ft, 0);
    face->outlines = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_BITMAP);
    face->emboldened = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT);
    cairo_ft_font_face_set_synthesize(face->emboldened, CAIRO_FT_SYNTHESIZE_BOLD);
    for (int i = 0; i < ft->num_fixed_sizes; ++i) {
      // y_ppem is in 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel, so
      // 832 becomes 13.
      face->strike_ppems.push_back(static_cast<int>((ft->available_sizes[i].y_ppem + 32) >> 6));
    }
    face->units_per_em = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    face->hhea_ascender = ft->ascender;
    face->hhea_descender = ft->descender;
    // The hhea line gap is whatever the face's height exceeds ascender minus descender, and never
    // below 0.
    face->hhea_line_gap = std::max(0, ft->height - (ft->ascender - ft->descender));
    face->max_advance = ft->max_advance_width;
    face->underline_position = ft->underline_position;
    face->underline_thickness = ft->underline_thickness;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // The Windows cell values are used only when the OS/2 table passes this check. Otherwise the
    // cell comes from the hhea ascender and descender, and the average width stays 0.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      face->win_ascent = os2->usWinAscent;
      face->win_descent = os2->usWinDescent;
      face->avg_char_width = os2->xAvgCharWidth;
      face->strikeout_position = os2->yStrikeoutPosition;
      face->strikeout_size = os2->yStrikeoutSize;
    } else {
      face->win_ascent = ft->ascender;
      face->win_descent = -ft->descender;
    }
    if (face->strikeout_size <= 0) {
      // With 2048 units per em, the defaults are a position of 512 and a size of 102 units.
      face->strikeout_position = face->units_per_em / 4;
      face->strikeout_size = std::max(1, face->units_per_em / 20);
    }
  } else {
    if (ft != nullptr) FT_Done_Face(ft);
    if (measure != nullptr) FT_Done_Face(measure);
  }
  (*cache)[path] = face;
  return face;
}

// Design units to whole pixels, rounding halves away from zero.
int Scale(long units, int ppem, int units_per_em) {
  // Example: 1000 units at 12 ppem and 2048 per em gives (12000 + 1024) / 2048 = 6. Also, -300
  // units gives -((3600 + 1024) / 2048) = -2.
  long long v = static_cast<long long>(units) * ppem;
  long long half = units_per_em / 2;
  return static_cast<int>(v >= 0 ? (v + half) / units_per_em : -((-v + half) / units_per_em));
}

// A negative height is the em size itself. A positive height is the cell (win ascent plus
// descent), converted to ppem: 16 pixels with 2048 per em and a 2500-unit cell gives (32768 +
// 1250) / 2500 = 13.
int PpemForHeight(int height, const FontFace& face) {
  int ppem;
  if (height < 0) {
    ppem = -height;
  } else if (height > 0) {
    int cell_units = face.win_ascent + face.win_descent;
    ppem = static_cast<int>((static_cast<long long>(height) * face.units_per_em + cell_units / 2) / cell_units);
  } else {
    ppem = kDefaultPpem;
  }
  return std::clamp(ppem, 1, kMaxPpem);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point starting at text[i] and how many units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t* units) {
  char16_t c = text[i];
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    *units = 2;
    // For example, 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
    // surrogate is returned unchanged as one unit.
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
  }
  *units = 1;
  return c;
}

cairo_scaled_font_t* MakeScaledFont(cairo_font_face_t* face, int ppem, bool slant, bool antialias) {
  cairo_matrix_t font_matrix;
  // Slanting moves the top of each glyph (negative y) to the right.
  cairo_matrix_init(&font_matrix, ppem, 0, slant ? -0.2 * ppem : 0, ppem, 0, 0);
  cairo_matrix_t ctm;
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  // With hinting off for both outlines and metrics, drawn glyphs stay at the positions computed
  // from scaled design advances.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &font_matrix, &ctm, options);
  cairo_font_options_destroy(options);
  return scaled;
}

// How a face draws for the choice: its strike at this size when it has one
// and the text is upright, else outlines; bold made up where the file lacks it.
// REQUIRES: FreetypeMutex() held.
template <typename Slot>
Slot MakeSlot(FontFace* face, const FontFileChoice& choice, int ppem, bool bold, bool italic, bool antialias) {
  Slot slot;
  slot.face = face;
  // A slot without a face has no scaled font: Paint skips it, and GlyphFor never picks it.
  if (face == nullptr) return slot;
  slot.strike = !italic && face->HasStrike(ppem);
  cairo_font_face_t* cf;
  if (slot.strike) {
    cf = face->with_bitmaps;
    // A bold file's strikes are bold only up to bold_strikes_up_to_ppem; above that, and for
    // synthetic bold, the strike glyphs are drawn twice and each advance grows by one pixel.
    slot.draw_twice = choice.synthetic_bold || (bold && ppem > choice.bold_strikes_up_to_ppem);
    slot.extra_advance = slot.draw_twice ? 1 : 0;
  } else {
    bool embolden = choice.synthetic_bold || (bold && choice.embolden_outlines);
    cf = embolden ? face->emboldened : face->outlines;
    slot.extra_advance = choice.synthetic_bold ? 1 : 0;
  }
  slot.scaled = MakeScaledFont(cf, ppem, choice.synthetic_italic, antialias);
  return slot;
}

}  // namespace

std::shared_ptr<Font> Font::Create(const FontSpec& spec) {
  // Weights above 550 count as bold. Both file choices are made before FreetypeMutex is taken,
  // because locating files has its own lock.
  bool bold = spec.weight > 550;
  FontFileChoice choice = ChooseFontFile(spec.face_name, bold, spec.italic);
  FontFileChoice fallback_choice = FallbackFontFile(bold, spec.italic);
  if (choice.path.empty()) return nullptr;

  std::lock_guard lock(FreetypeMutex());
  FontFace* face = OpenFace(choice.path);
  if (face == nullptr) return nullptr;
  FontFace* fallback = nullptr;
  // When the fallback is the same file as the chosen one, slot 1 stays empty, and missing
  // characters keep slot 0's glyph 0.
  if (!fallback_choice.path.empty() && fallback_choice.path != choice.path) {
    fallback = OpenFace(fallback_choice.path);
  }

  std::shared_ptr<Font> font(new Font());
  font->spec_ = spec;
  font->path_ = choice.path;
  const int ppem = PpemForHeight(spec.height, *face);
  font->slots_[0] = MakeSlot<Slot>(face, choice, ppem, bold, spec.italic, spec.antialias);
  font->slots_[1] = MakeSlot<Slot>(fallback, fallback_choice, ppem, bold, spec.italic, spec.antialias);

  FontMetrics& m = font->metrics_;
  const int upem = face->units_per_em;
  m.ppem = ppem;
  m.ascent = Scale(face->win_ascent, ppem, upem);
  m.descent = Scale(face->win_descent, ppem, upem);
  if (font->slots_[0].strike) {
    // Bitmap glyphs may reach past the rounded design values: make the cell
    // hold the tallest and deepest of them.
    FT_Face mf = face->measure;
    if (FT_Set_Pixel_Sizes(mf, 0, static_cast<FT_UInt>(ppem)) == 0) {
      for (char32_t c : std::u32string_view(U"\u00C5\u00C9\u00D6|()[]gjpqy")) {
        // Characters that are missing, or whose glyph is not a bitmap, leave the design-based
        // values in place.
        if (FT_Load_Char(mf, c, FT_LOAD_DEFAULT) != 0 || mf->glyph->format != FT_GLYPH_FORMAT_BITMAP) continue;
        m.ascent = std::max(m.ascent, mf->glyph->bitmap_top);
        m.descent = std::max(m.descent, static_cast<int>(mf->glyph->bitmap.rows) - mf->glyph->bitmap_top);
      }
    }
  }
  m.height = m.ascent + m.descent;
  m.internal_leading = std::max(0, m.height - ppem);
  // The hhea line gap, less the amount by which the Windows cell exceeds the hhea extent: a gap of
  // 67 with a 2500-unit cell over a 2300-unit extent gives -133, which is clamped to 0.
  int extra_gap = face->hhea_line_gap -
                  ((face->win_ascent + face->win_descent) - (face->hhea_ascender - face->hhea_descender));
  m.external_leading = std::max(0, Scale(extra_gap, ppem, upem));
  m.weight = bold ? 700 : 400;
  const int extra = font->slots_[0].extra_advance;
  // For strikes, or when the file gives no average, this is the advance of 'x', which already
  // includes extra_advance. GlyphFor runs here under FreetypeMutex, without mutex_, because the
  // font is not yet shared.
  m.ave_char_width = font->slots_[0].strike || face->avg_char_width <= 0
                         ? font->GlyphFor(U'x').advance
                         : Scale(face->avg_char_width, ppem, upem) + extra;
  m.max_char_width = Scale(face->max_advance, ppem, upem) + extra;
  // underline_position is negative below the baseline, so negating it gives a downward offset.
  // Each decoration value is at least one pixel.
  m.underline_offset = std::max(1, Scale(-face->underline_position, ppem, upem));
  m.underline_thickness = std::max(1, Scale(face->underline_thickness, ppem, upem));
  m.strikeout_offset = std::max(1, Scale(face->strikeout_position, ppem, upem));
  m.strikeout_thickness = std::max(1, Scale(face->strikeout_size, ppem, upem));
  return font;
}

Font::~Font() {
  for (Slot& slot : slots_) {
    if (slot.scaled != nullptr) cairo_scaled_font_destroy(static_cast<cairo_scaled_font_t*>(slot.scaled));
  }
}

// REQUIRES: FreetypeMutex() held.
int Font::AdvanceOf(const Slot& slot, std::uint32_t glyph) const {
  // For a strike, the advance is the bitmap glyph's 26.6 advance rounded to whole pixels, after
  // sizing the shared measure face to this font's ppem. Otherwise it is the unscaled design
  // advance run through Scale. A failed lookup counts as 0, and extra_advance is added in every
  // case.
  FontFace* face = slot.face;
  if (slot.strike && FT_Set_Pixel_Sizes(face->measure, 0, static_cast<FT_UInt>(metrics_.ppem)) == 0 &&
      FT_Load_Glyph(face->measure, glyph, FT_LOAD_DEFAULT) == 0 &&
      face->measure->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
    return static_cast<int>((face->measure->glyph->advance.x + 32) >> 6) + slot.extra_advance;
  }
  FT_Fixed units = 0;
  if (FT_Get_Advance(face->measure, glyph, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
  return Scale(static_cast<long>(units), metrics_.ppem, face->units_per_em) + slot.extra_advance;
}

// REQUIRES: FreetypeMutex() held, and mutex_ held once the font is shared.
const Font::Glyph& Font::GlyphFor(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  g.index = FT_Get_Char_Index(slots_[0].face->measure, c);
  // A character missing from both faces keeps index 0 in slot 0.
  if (g.index == 0 && slots_[1].face != nullptr) {
    FT_UInt other = FT_Get_Char_Index(slots_[1].face->measure, c);
    if (other != 0) {
      g.index = other;
      g.face = 1;
    }
  }
  g.advance = AdvanceOf(slots_[g.face], g.index);
  // The returned reference stays valid as the map grows, because unordered_map rehashing does not
  // move elements.
  return glyphs_.emplace(c, g).first->second;
}

void Font::Advances(std::u16string_view text, std::vector<int>& out) const {
  // Zero-filling first leaves 0 on the second unit of each surrogate pair.
  out.assign(text.size(), 0);
  std::lock_guard ft_lock(FreetypeMutex());
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = 1;
    char32_t c = CodePointAt(text, i, &units);
    out[i] = GlyphFor(c).advance;
    i += units;
  }
}

int Font::TextWidth(std::u16string_view text) const {
  std::vector<int> adv;
  Advances(text, adv);
  int w = 0;
  for (int a : adv) w += a;
  return w;
}

// x is the running pen position, and run.width is the final pen position, so trailing tabs and dx
// values count toward it.
GlyphRun Font::Layout(std::u16string_view text, const int* dx, int tab_stop) const {
  GlyphRun run;
  run.glyphs.reserve(text.size());
  std::lock_guard ft_lock(FreetypeMutex());
  std::lock_guard lock(mutex_);
  int x = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = 1;
    char32_t c = CodePointAt(text, i, &units);
    int advance;
    if (dx != nullptr) {
      // A surrogate pair uses the sum of both units' dx entries.
      advance = dx[i] + (units == 2 ? dx[i + 1] : 0);
    } else if (c == U'\t' && tab_stop > 0) {
      // With tab_stop 32 and x at 40, the tab advances 24 to reach 64. A tab under tab_stop places
      // no glyph, even when dx supplies its advance.
      advance = (x / tab_stop + 1) * tab_stop - x;
    } else {
      advance = GlyphFor(c).advance;
    }
    if (!(c == U'\t' && tab_stop > 0)) {
      const Glyph& g = GlyphFor(c);
      run.glyphs.push_back(PlacedGlyph{g.index, g.face, x});
    }
    x += advance;
    i += units;
  }
  run.width = x;
  return run;
}

void Font::Paint(Surface& target, const RECT& clip, const GlyphRun& run, int x, int baseline,
                 std::uint32_t argb) const {
  RECT c;
  RECT b = target.Bounds();
  // An empty intersection of clip and the surface draws nothing. The alpha byte of argb is not
  // used for the colour.
  if (!IntersectRect(&c, &clip, &b)) return;
  CairoView view(target);
  CairoContext cr(view);
  cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0);

  std::vector<cairo_glyph_t> glyphs;
  {
    std::lock_guard ft_lock(FreetypeMutex());
    // Glyphs are grouped by face so that each slot's scaled font is set once. The FreeType lock is
    // held while cairo renders, because cairo's faces share the cached FT_Face.
    for (std::uint8_t face = 0; face < 2; ++face) {
      const Slot& slot = slots_[face];
      if (slot.scaled == nullptr) continue;
      glyphs.clear();
      for (const PlacedGlyph& g : run.glyphs) {
        if (g.face != face) continue;
        glyphs.push_back(cairo_glyph_t{g.index, static_cast<double>(x + g.x), static_cast<double>(baseline)});
      }
      if (glyphs.empty()) continue;
      cairo_set_scaled_font(cr, static_cast<cairo_scaled_font_t*>(slot.scaled));
      cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      if (slot.draw_twice) {
        // Emboldened bitmap glyphs: the same glyphs once more, one pixel right.
        for (cairo_glyph_t& g : glyphs) g.x += 1;
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      }
    }
  }

  // Without antialiasing, the decoration rectangles fill whole pixels. The underline lies below
  // the baseline and the strikeout above it, and both span the run's full width.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (spec_.underline && run.width > 0) {
    cairo_rectangle(cr, x, baseline + metrics_.underline_offset, run.width, metrics_.underline_thickness);
    cairo_fill(cr);
  }
  if (spec_.strikeout && run.width > 0) {
    cairo_rectangle(cr, x, baseline - metrics_.strikeout_offset, run.width, metrics_.strikeout_thickness);
    cairo_fill(cr);
  }
}

}  // namespace gfx
