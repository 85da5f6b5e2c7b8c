// Image lists: a row of equally sized images drawn by index, with a mask
// colour or mask bitmap for transparent parts, as the common controls use
// them (list view state images, toolbar and menu-bar icons).
//
// HIMAGELIST is an id like every other handle here; a destroyed list looks
// up as null and the calls fail (FALSE, -1 or 0).
#pragma once

#include <cstdint>

#include "platform/gui/gfx/gdi.h"

using HIMAGELIST = std::uint32_t;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_BLEND = ILD_BLEND50;
inline constexpr UINT ILD_MASK = 0x0010;
inline constexpr UINT ILD_IMAGE = 0x0020;

inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// An empty list of cx by cy images. With ILC_MASK images have transparent
// parts; with ILC_COLOR32 the images' own alpha is kept; otherwise images
// are opaque. initial and grow are accepted and ignored. NULL when a size
// is not positive.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Number of images; 0 for a dead list.
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

// Appends the bitmap cut into cx-wide images (a remainder narrower than cx
// is dropped). With a mask bitmap (ILC_MASK lists), mask pixels that are not
// black mark transparent pixels. Returns the index of the first new image,
// -1 on failure. The bitmaps are copied and stay the caller's.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add with every pixel of colour mask transparent (ILC_MASK
// lists; other lists take the image as it is).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Replaces image index by the first image of the bitmap.
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Removes one image, or all with index -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);

// Background colour drawn under transparent parts with ILD_NORMAL; CLR_NONE
// (the default) draws them transparent. Returns the previous colour.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);

// Draws image index with its top-left at (x, y). ILD_TRANSPARENT ignores
// the background colour; ILD_BLEND50 / ILD_BLEND25 tint the image with the
// highlight colour (selected / focused); ILD_MASK draws the mask (black
// opaque, white transparent).
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// As ImageList_Draw, showing only the top-left width by height pixels (0:
// the whole image), with background bk (CLR_DEFAULT: the list's, CLR_NONE:
// none) and tint colour fg for blending (CLR_DEFAULT: highlight).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height, COLORREF bk,
                      COLORREF fg, UINT style);
