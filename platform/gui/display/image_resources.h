// Bitmaps and icons compiled into a program, looked up by module handle and
// identifier (dialog templates and menus are the shell's, in
// shell/resources.h; strings are in platform/base/string_table.h).
//
// Programs register their images at start-up; LoadBitmapW and LoadIconW
// then read them as the platform's calls did. Registering an id again
// replaces the earlier image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/core/gui_types.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/image_list.h"

// The module handle of the running program (for its own resources).
HINSTANCE GetModuleHandleW(LPCWSTR module_name);

namespace gui {

inline constexpr HINSTANCE kProgramModule = 0x00010000;
// The window system's own images (message box icons, check marks).
inline constexpr HINSTANCE kSystemModule = 0x00020000;

// Straight 0xAARRGGBB pixels, top row first.
struct ImageResource {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
// Builds an image from rows of characters and a colour for each character
// (characters not in the palette are transparent). All rows must be equally
// long.
ImageResource PixelArt(const std::vector<std::string>& rows, const std::map<char, std::uint32_t>& palette);
// Decodes PNG bytes compiled into a program. An empty image (width 0) when
// the bytes are not a PNG that can be decoded.
ImageResource ImageFromPng(const void* data, std::size_t size);

void RegisterBitmapResource(HINSTANCE module, UINT id, ImageResource image);
void RegisterIconResource(HINSTANCE module, UINT id, ImageResource image);
// Removes every image of the module.
void UnregisterModuleImages(HINSTANCE module);

// Lookups by id (MAKEINTRESOURCEW); nullptr when absent. The pointers stay
// valid until the image is replaced or removed.
const ImageResource* FindBitmapResource(HINSTANCE module, LPCWSTR name);
const ImageResource* FindIconResource(HINSTANCE module, LPCWSTR name);

}  // namespace gui

// A new bitmap from the resource; the caller deletes it with DeleteObject.
// 0 when absent.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// Icons are bitmaps with transparency: an HICON is a bitmap handle, drawn
// with DrawIcon and freed with DestroyIcon. 0 when absent.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// An image list cut from a bitmap resource into images `width` pixels wide
// (as many as fit across it), each as high as the bitmap; pixels of colour
// `mask` are transparent unless it is CLR_NONE. `grow` is accepted and
// ignored. The caller destroys the list; 0 when the bitmap is absent or
// narrower than one image.
HIMAGELIST ImageList_LoadBitmapW(HINSTANCE module, LPCWSTR name, int width, int grow, COLORREF mask);
