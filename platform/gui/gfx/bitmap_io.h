// Bitmaps from image data: PNG files, PNG bytes compiled into a program and
// raw pixel arrays. The loaders behind the window manager's resource calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gui/gfx/gdi.h"

namespace gfx {

// A bitmap decoded from a PNG file (path in UTF-8). NULL when the file
// cannot be read or is not a PNG. Transparent pixels keep their alpha: draw
// them with AlphaBlend, TransparentBlt or an image list.
HBITMAP CreateBitmapFromPngFile(const char* path);
// As above from size bytes at data; the bytes are only read.
HBITMAP CreateBitmapFromPngBytes(const void* data, std::size_t size);
// A bitmap from width * height straight (not premultiplied) 0xAARRGGBB
// values, top row first. NULL on bad sizes or null pixels.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* argb);

}  // namespace gfx
