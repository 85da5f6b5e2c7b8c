// A white surface with a DC drawing on it, and ways to look at its pixels.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/surface.h"

namespace gfx_test {

class Canvas {
 public:
  explicit Canvas(int width = 120, int height = 60, COLORREF fill = RGB(255, 255, 255));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  gfx::Surface& surface() const { return *surface_; }
  COLORREF at(int x, int y) const { return surface_->Pixel(x, y); }

  // Bounding box of the pixels that are not background; empty when none.
  RECT ink(COLORREF background = RGB(255, 255, 255)) const;
  // Number of pixels of colour c inside area.
  int count(COLORREF c, const RECT& area) const;
  bool same_pixels(const Canvas& other) const;
  // The pixels as text rows ('#' for anything but background) for failure
  // messages.
  std::string dump(const RECT& area, COLORREF background = RGB(255, 255, 255)) const;

 private:
  std::shared_ptr<gfx::Surface> surface_;
  HDC dc_ = 0;
};

// A font by face, pixel height (negative: character height) and weight;
// deleted with the object.
class TestFont {
 public:
  TestFont(const char16_t* face, int height, int weight = FW_NORMAL);
  ~TestFont();
  TestFont(const TestFont&) = delete;
  TestFont& operator=(const TestFont&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_ = 0;
};

}  // namespace gfx_test
