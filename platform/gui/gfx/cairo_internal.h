// Lends a Surface's pixels to cairo for the operations we leave to it
// (glyphs, curved shapes, PNG coding). Internal to the drawing layer.
#pragma once

#include <cairo.h>

#include "platform/gui/gfx/surface.h"

namespace gfx {

// A cairo image surface over s's pixels (no copy); destroyed with the object.
// The Surface must outlive it and must not be resized meanwhile.
class CairoView {
 public:
  explicit CairoView(Surface& s)
      : surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.Data()), CAIRO_FORMAT_ARGB32,
                                                     s.Width(), s.Height(), s.StrideBytes())) {}
  explicit CairoView(const Surface& s) : CairoView(const_cast<Surface&>(s)) {}
  ~CairoView() {
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
  }
  CairoView(const CairoView&) = delete;
  CairoView& operator=(const CairoView&) = delete;

  cairo_surface_t* Get() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

// A cairo context over a CairoView, destroyed with the object.
class CairoContext {
 public:
  explicit CairoContext(const CairoView& view) : cr_(cairo_create(view.Get())) {}
  ~CairoContext() { cairo_destroy(cr_); }
  CairoContext(const CairoContext&) = delete;
  CairoContext& operator=(const CairoContext&) = delete;

  cairo_t* Get() const { return cr_; }
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

}  // namespace gfx
