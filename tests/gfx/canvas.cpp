/*
 * Implements the test canvas: a surface created filled with one colour, and a DC drawing onto it
 * that is released with the canvas. The pixel queries read the surface directly through at(). ink,
 * count and dump scan rows top to bottom and each row left to right, while same_pixels compares
 * the raw pixel data of two canvases of equal size.
 */
#include "tests/gfx/canvas.h"

#include <algorithm>

#include "platform/gui/gfx/surface_dc.h"

namespace gfx_test {

Canvas::Canvas(int width, int height, COLORREF fill) : surface_(gfx::Surface::Create(width, height, fill)) {
  dc_ = gfx::CreateSurfaceDC(surface_, POINT{0, 0}, surface_->Bounds());
}

Canvas::~Canvas() { gfx::ReleaseSurfaceDC(dc_); }

RECT Canvas::ink(COLORREF background) const {
  // Starts inverted (left and top at the far edges, right and bottom at 0), so the first ink pixel
  // sets all four sides. Right and bottom are exclusive: a single pixel at (3,5) gives {3,5,4,6}.
  // A right side still at 0 means no ink was found.
  RECT r{surface_->Width(), surface_->Height(), 0, 0};
  for (int y = 0; y < surface_->Height(); ++y) {
    for (int x = 0; x < surface_->Width(); ++x) {
      if (at(x, y) == background) continue;
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
    }
  }
  return r.right == 0 ? RECT{} : r;
}

int Canvas::count(COLORREF c, const RECT& area) const {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) n += at(x, y) == c ? 1 : 0;
  }
  return n;
}

bool Canvas::same_pixels(const Canvas& other) const {
  if (surface_->Width() != other.surface_->Width() || surface_->Height() != other.surface_->Height()) return false;
  return std::equal(surface_->Data(), surface_->Data() + surface_->Width() * surface_->Height(), other.surface_->Data());
}

std::string Canvas::dump(const RECT& area, COLORREF background) const {
  std::string out;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) out += at(x, y) == background ? '.' : '#';
    out += '\n';
  }
  return out;
}

TestFont::TestFont(const char16_t* face, int height, int weight) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  font_ = CreateFontIndirectW(&lf);
}

TestFont::~TestFont() { DeleteObject(font_); }

}  // namespace gfx_test
