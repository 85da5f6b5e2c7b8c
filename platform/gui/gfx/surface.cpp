/*
 * Builds, copies, loads and saves Surface pixel buffers. Create and FromArgb check the size first,
 * then fill or premultiply into a newly allocated surface. The PNG loaders pass a file path or a
 * byte span to cairo and copy its decoded image into a new surface, while the writers wrap the
 * surface in a cairo view and encode it. ColorrefFromArgb reverses premultiplication when a pixel
 * is read back as a colour.
 */
#include "platform/gui/gfx/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/gfx/cairo_internal.h"

namespace gfx {
namespace {

// Upper bound on width * height: 67,108,864 pixels, which is 256 MiB at four bytes each.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

bool SizesOk(int width, int height) {
  // The product is taken in long long, so 50000 * 50000 is compared as 2.5e9 instead of wrapping
  // in int.
  return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
}

// Rounds each channel to the nearest value: alpha 0x80 with red 0xFF gives (255*128+127)/255 =
// 128. Opaque pixels pass unchanged and fully transparent ones become 0.
std::uint32_t Premultiply(std::uint32_t straight) {
  std::uint32_t a = straight >> 24;
  if (a == 0xFF) return straight;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((straight >> 16) & 0xFF) << 16) | (mul((straight >> 8) & 0xFF) << 8) | mul(straight & 0xFF);
}

// Copies a decoded cairo image (any format cairo's PNG reader produces) into
// a new Surface as ARGB32.
std::shared_ptr<Surface> AdoptCairoImage(cairo_surface_t* image) {
  std::shared_ptr<Surface> out;
  // cairo reports a failed decode through the surface status, so the status is what gets tested.
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    int w = cairo_image_surface_get_width(image);
    int h = cairo_image_surface_get_height(image);
    out = Surface::Create(w, h);
    if (out) {
      CairoView view(*out);
      CairoContext cr(view);
      // SOURCE replaces the opaque black that Create filled in instead of blending over it, so the
      // image's own alpha is kept.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_paint(cr);
    }
  }
  // The image is destroyed on every path, including a failed decode or a failed Create.
  cairo_surface_destroy(image);
  return out;
}

struct ByteReader {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  // Comparing against the bytes remaining avoids computing pos + length. A request past the end
  // ends the decode with a read error.
  if (length > reader->bytes.size() - reader->pos) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->pos, length);
  reader->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

COLORREF ColorrefFromArgb(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Alpha 0 is skipped to avoid dividing by zero, and opaque pixels need no change.
  if (a != 0xFF && a != 0) {
    // The result is clamped because a channel above its alpha would exceed 255. Alpha 0x80 with
    // red 0x80 gives (128*255+64)/128 = 255.
    r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
    g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
    b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
  }
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

std::shared_ptr<Surface> Surface::Create(int width, int height, COLORREF fill) {
  if (!SizesOk(width, height)) return nullptr;
  std::shared_ptr<Surface> s(new Surface(width, height));
  std::fill(s->pixels_.begin(), s->pixels_.end(), ArgbFromColorref(fill));
  return s;
}

std::shared_ptr<Surface> Surface::FromArgb(int width, int height, std::span<const std::uint32_t> pixels) {
  // Values beyond width * height are ignored, and too few values fail.
  if (!SizesOk(width, height) || pixels.size() < static_cast<std::size_t>(width) * height) return nullptr;
  std::shared_ptr<Surface> s(new Surface(width, height));
  std::transform(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(s->pixels_.size()), s->pixels_.begin(),
                 Premultiply);
  return s;
}

std::shared_ptr<Surface> Surface::LoadPngFile(const std::string& path) {
  return AdoptCairoImage(cairo_image_surface_create_from_png(path.c_str()));
}

std::shared_ptr<Surface> Surface::LoadPngBytes(std::span<const std::uint8_t> bytes) {
  // reader lives in this frame, and cairo reads the whole stream inside the call.
  ByteReader reader{bytes};
  return AdoptCairoImage(cairo_image_surface_create_from_png_stream(ReadBytes, &reader));
}

std::shared_ptr<Surface> Surface::Copy(const RECT& r) const {
  RECT clipped;
  RECT b = Bounds();
  // An empty intersection returns nullptr before Create is asked for a zero size.
  if (!IntersectRect(&clipped, &r, &b)) return nullptr;
  auto out = Create(clipped.right - clipped.left, clipped.bottom - clipped.top);
  if (!out) return nullptr;
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    // Each row copies the clipped width, four bytes per pixel, starting at column clipped.left.
    std::memcpy(out->Row(y - clipped.top), Row(y) + clipped.left, static_cast<std::size_t>(out->Width()) * 4);
  }
  return out;
}

bool Surface::WritePng(const std::string& path) const {
  CairoView view(*this);
  return cairo_surface_write_to_png(view.Get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> Surface::EncodePng() const {
  std::vector<std::uint8_t> out;
  CairoView view(*this);
  // A failed encode may already have appended part of the stream, so the vector is cleared to
  // return empty.
  if (cairo_surface_write_to_png_stream(view.Get(), AppendBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  return out;
}

}  // namespace gfx
