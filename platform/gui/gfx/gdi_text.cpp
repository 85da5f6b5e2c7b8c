// Text output and measurement through a DC's selected font.
#include <algorithm>

#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace gfx::gdi {

// Draws one line of text with its cell top at top and returns the run's width in pixels. When the
// DC is opaque, the cell is filled with the background colour first. Glyphs then sit on the
// baseline at top + ascent. Last, each character whose index is in underlined gets an underline
// bar. dx, when given, holds one advance per character and replaces the font's own advances.
int DrawTextLine(DeviceContext& dc, Painter& painter, const Font& font, int x, int top, std::u16string_view text,
                 const int* dx, int tab_stop, std::span<const std::size_t> underlined) {
  const FontMetrics& m = font.Metrics();
  GlyphRun run = font.Layout(text, dx, tab_stop);
  // An empty run (width 0) leaves the background untouched even in OPAQUE mode.
  if (dc.state.bk_mode == OPAQUE && run.width > 0) {
    painter.FillRect(RECT{x, top, x + run.width, top + m.height}, dc.state.bk_color);
  }
  // DrawGlyphRun takes the baseline, not the cell top, so the ascent is added here.
  painter.DrawGlyphRun(font, run, x, top + m.ascent, dc.state.text_color);
  if (!underlined.empty()) {
    // Each marked character's span: from its pen position to the next one.
    std::vector<int> adv;
    font.Advances(text, adv);
    // starts[i] is character i's left pen offset from x. The extra last entry holds the end pen,
    // so starts[i + 1] is also valid for the last character.
    std::vector<int> starts(text.size() + 1, 0);
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      starts[i] = pen;
      if (dx != nullptr) {
        pen += dx[i];
      } else if (text[i] == u'\t' && tab_stop > 0) {
        // A tab snaps the pen to the next multiple of tab_stop: pen 25 with tab_stop 20 goes to
        // 40, and pen 40 goes to 60.
        pen = (pen / tab_stop + 1) * tab_stop;
      } else {
        pen += adv[i];
      }
    }
    starts[text.size()] = pen;
    // Underlines hang below the baseline by the font's underline offset and are
    // underline_thickness pixels tall.
    const int y = top + m.ascent + m.underline_offset;
    for (std::size_t i : underlined) {
      // Out-of-range indexes are skipped rather than read past starts.
      if (i >= text.size()) continue;
      painter.FillRect(RECT{x + starts[i], y, x + starts[i + 1], y + m.underline_thickness}, dc.state.text_color);
    }
  }
  return run.width;
}

}  // namespace gfx::gdi

namespace {

FontObject* FontOf(DeviceContext& dc) { return DcFont(dc); }

}  // namespace

// Draws count UTF-16 units at a reference point that the DC's text alignment interprets. It fails
// for an unknown DC, a null text with a nonzero count, a DC with no font, or a DC with no painter.
// ETO_CLIPPED and ETO_OPAQUE act only when rect is given.
BOOL ExtTextOutW(HDC dc_id, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr || (text == nullptr && count > 0)) return FALSE;
  FontObject* f = FontOf(*dc);
  std::optional<gfx::Painter> painter = DcPainter(*dc);
  if (f == nullptr || !painter) return FALSE;
  const gfx::Font& font = *f->font;
  const gfx::FontMetrics& m = font.Metrics();
  std::u16string_view s(text != nullptr ? text : u"", count);

  // The clip lives in this call's own Painter value, so it narrows both the opaque fill and the
  // text, and ends with the call.
  if (rect != nullptr && (options & ETO_CLIPPED)) painter->AddClipRect(*rect);
  if (rect != nullptr && (options & ETO_OPAQUE)) painter->FillRect(*rect, dc->state.bk_color);
  // An empty string still clips and fills rect, and reports success.
  if (s.empty()) return TRUE;

  const UINT align = dc->state.text_align;
  // With TA_UPDATECP, the DC's current position replaces x and y.
  if (align & TA_UPDATECP) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  int width = font.Layout(s, dx).width;
  int left = x;
  // align & TA_CENTER picks out the horizontal field. For width 30 at x 100, TA_RIGHT gives left
  // 70 and TA_CENTER gives 85.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int top = y;
  // align & TA_BASELINE picks out the vertical field. TA_BOTTOM lifts the cell by its full height,
  // and TA_BASELINE by the ascent only.
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: top = y - m.height; break;
    case TA_BASELINE: top = y - m.ascent; break;
    default: break;
  }
  // Tab stop 0 makes tabs advance by their plain font advance, and no characters are underlined.
  DrawTextLine(*dc, *painter, font, left, top, s, dx, 0, {});
  if (align & TA_UPDATECP) {
    // Only left- and right-aligned text moves the current position. Centred text leaves it where
    // it was.
    if ((align & TA_CENTER) == TA_LEFT) dc->state.position.x = x + width;
    if ((align & TA_CENTER) == TA_RIGHT) dc->state.position.x = x - width;
  }
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  // A negative count fails here, before the cast to UINT could turn it into a huge length.
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

// Sums the font's per-character advances. When given, dx receives the running extent after each
// character. fit receives how many leading characters stay within max_extent. For advances 5, 7, 6
// and max_extent 12, dx is 5, 12, 18, fit is 2 and cx is 18. The arguments are checked before the
// lock is taken.
BOOL GetTextExtentExPointW(HDC dc_id, LPCWSTR text, int count, int max_extent, LPINT fit, LPINT dx, LPSIZE size) {
  if (count < 0 || (text == nullptr && count > 0) || size == nullptr) return FALSE;
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return FALSE;
  FontObject* f = FontOf(*dc);
  if (f == nullptr) return FALSE;
  std::u16string_view s(text != nullptr ? text : u"", static_cast<std::size_t>(count));
  std::vector<int> adv;
  f->font->Advances(s, adv);
  int extent = 0;
  int fitting = 0;
  bool still_fits = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    extent += adv[i];
    if (dx != nullptr) dx[i] = extent;
    if (still_fits && extent <= max_extent) {
      fitting = static_cast<int>(i) + 1;
    } else {
      still_fits = false;
    }
  }
  // A surrogate pair either fits whole or not at all.
  if (fitting > 0 && static_cast<std::size_t>(fitting) < s.size() && s[static_cast<std::size_t>(fitting)] >= 0xDC00 &&
      s[static_cast<std::size_t>(fitting)] <= 0xDFFF) {
    // For example, fitting 3 with s[3] a low surrogate drops to 2, leaving the high surrogate at
    // index 2 out too.
    --fitting;
  }
  if (fit != nullptr) *fit = fitting;
  size->cx = extent;
  // The height comes from the font alone, so even an empty string reports the full line height.
  size->cy = f->font->Metrics().height;
  return TRUE;
}

// Fills every field from the selected font's metrics and its LOGFONT flags. The aspect,
// character-range and charset fields are fixed values.
BOOL GetTextMetricsW(HDC dc_id, LPTEXTMETRICW out) {
  if (out == nullptr) return FALSE;
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return FALSE;
  FontObject* f = FontOf(*dc);
  if (f == nullptr) return FALSE;
  const gfx::FontMetrics& m = f->font->Metrics();
  TEXTMETRICW tm;
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internal_leading;
  tm.tmExternalLeading = m.external_leading;
  tm.tmAveCharWidth = m.ave_char_width;
  tm.tmMaxCharWidth = m.max_char_width;
  tm.tmWeight = m.weight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = f->logfont.lfItalic != 0 ? 1 : 0;
  tm.tmUnderlined = f->logfont.lfUnderline != 0 ? 1 : 0;
  tm.tmStruckOut = f->logfont.lfStrikeOut != 0 ? 1 : 0;
  // Variable pitch, TrueType (bit meanings as GDI reports them).
  tm.tmPitchAndFamily = 0x01 | 0x04;
  tm.tmCharSet = ANSI_CHARSET;
  *out = tm;
  return TRUE;
}

int GetTextFaceW(HDC dc_id, int count, LPWSTR out) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return 0;
  FontObject* f = FontOf(*dc);
  if (f == nullptr) return 0;
  const WCHAR* name = f->logfont.lfFaceName;
  int len = 0;
  while (len < LF_FACESIZE && name[len] != 0) ++len;
  // With no buffer, returns the size needed including the terminator.
  if (out == nullptr) return len + 1;
  if (count <= 0) return 0;
  // Copies at most count - 1 characters and returns the number copied, without the terminator. A
  // 10-character name with count 4 copies 3 characters and returns 3.
  int n = std::min(len, count - 1);
  std::copy(name, name + n, out);
  out[n] = 0;
  return n;
}
