// A rectangle of 32-bit pixels that everything draws into: the screen's
// back buffer, memory bitmaps, pattern brushes and image lists.
//
// Pixels are 0xAARRGGBB words in native byte order with premultiplied alpha
// (the layout cairo's ARGB32 images use, and SDL's ARGB8888 on little-endian
// machines), rows stored top to bottom without padding. Drawing through the
// painter keeps surfaces opaque; only loaded images carry alpha below 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/geometry.h"

namespace gfx {

inline constexpr COLORREF kInvalidColor = 0xFFFFFFFF;  // CLR_INVALID

// Opaque pixel of a colour.
inline constexpr std::uint32_t ArgbFromColorref(COLORREF c) {
  return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
// The colour of a pixel, undoing premultiplication; alpha is dropped.
COLORREF ColorrefFromArgb(std::uint32_t argb);

class Surface {
 public:
  // A surface filled with one opaque colour. Returns nullptr when a side is
  // not positive or the pixel count is unreasonably large (over 64 Mpixels).
  static std::shared_ptr<Surface> Create(int width, int height, COLORREF fill = RGB(0, 0, 0));
  // Copies of straight (not premultiplied) 0xAARRGGBB pixels, row by row.
  // pixels must hold width * height values. nullptr on bad sizes.
  static std::shared_ptr<Surface> FromArgb(int width, int height, std::span<const std::uint32_t> pixels);
  // Decodes a PNG file or PNG bytes. nullptr when the data is not a PNG that
  // can be decoded; the bytes are only read, never trusted for lengths.
  static std::shared_ptr<Surface> LoadPngFile(const std::string& path);
  static std::shared_ptr<Surface> LoadPngBytes(std::span<const std::uint8_t> bytes);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Raw pixel at (x, y); 0 outside the surface.
  std::uint32_t Argb(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
  // Colour at (x, y); kInvalidColor outside the surface.
  COLORREF Pixel(int x, int y) const { return Contains(x, y) ? ColorrefFromArgb(pixels_[Index(x, y)]) : kInvalidColor; }
  // Writes one raw pixel; ignored outside the surface.
  void SetArgb(int x, int y, std::uint32_t v) {
    if (Contains(x, y)) pixels_[Index(x, y)] = v;
  }

  // REQUIRES: 0 <= y < Height(). Row y, Width() pixels long.
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t* Data() { return pixels_.data(); }
  const std::uint32_t* Data() const { return pixels_.data(); }
  int StrideBytes() const { return width_ * 4; }

  // A new surface holding a copy of the part of this one inside r (clipped
  // to the bounds); nullptr when nothing is left.
  std::shared_ptr<Surface> Copy(const RECT& r) const;

  // Writes the surface as a PNG file (true on success) or into bytes (empty
  // on failure).
  bool WritePng(const std::string& path) const;
  std::vector<std::uint8_t> EncodePng() const;

 private:
  Surface(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace gfx
