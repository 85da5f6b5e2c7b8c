// GDI-style drawing calls: fonts, brushes, pens, bitmaps, regions and device
// contexts, with the Win32 names, structures and flag values that the
// handheld's programs were written against.
//
// Handles are ids in process-wide tables (see handle_table.h), never
// pointers: a deleted handle looks up as null and every call given one fails
// the way the call fails for a bad handle (FALSE, 0, NULL or CLR_INVALID).
// Coordinates are logical: the DC's viewport and window origins translate
// them; there is no scaling.
//
// The calls may be made from any thread; one lock serialises them. An object
// selected into a DC (or kept in one of its saved states) cannot be deleted:
// DeleteObject returns FALSE and the object stays valid. Stock objects and
// system colour brushes ignore DeleteObject and report success.
//
// Drawing-only calls that Win32 keeps in its window library (FillRect,
// FrameRect, InvertRect, DrawTextW, DrawEdge, DrawFocusRect, GetSysColor,
// GetSysColorBrush) live here too: they draw and know nothing of windows.
#pragma once

#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

using HGDIOBJ = std::uint32_t;
using HDC = std::uint32_t;
using HFONT = std::uint32_t;
using HBRUSH = std::uint32_t;
using HPEN = std::uint32_t;
using HBITMAP = std::uint32_t;
using HRGN = std::uint32_t;

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPINT = INT*;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Fonts -----------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: default (12)
  LONG lfWidth = 0;   // ignored: glyphs keep their proportions
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;  // FW_*; 0 means FW_NORMAL; above 550 draws bold
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;  // NONANTIALIASED_QUALITY turns off grey smoothing
  BYTE lfPitchAndFamily = 0;
  WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LPLOGFONTW = LOGFONTW*;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;

struct TEXTMETRICW {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  WCHAR tmFirstChar = 0;
  WCHAR tmLastChar = 0;
  WCHAR tmDefaultChar = 0;
  WCHAR tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};
using LPTEXTMETRICW = TEXTMETRICW*;

// A font for the face, height and weight; see README.md for which file each
// face name draws with. Returns NULL when lf is null or no font file exists.
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeout, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face);

// ---- Brushes and pens ------------------------------------------------------

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_PATTERN = 3;

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  std::uintptr_t lbHatch = 0;
};

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth{};  // only x is used
  COLORREF lopnColor = 0;
};

HBRUSH CreateSolidBrush(COLORREF color);
// A brush that tiles a copy of the bitmap; the bitmap may be deleted after.
// NULL when bitmap is not a live bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Widths below 1 draw as 1. Unknown styles draw solid.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);

// ---- Stock objects, object calls -------------------------------------------

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// The stock object, or NULL for an unknown index.
HGDIOBJ GetStockObject(int index);

inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;

// Selects a font, brush, pen or bitmap (memory DCs only) into the DC and
// returns the one it replaces; for a region, copies it as the clip region and
// returns the region type. Returns NULL on a bad DC or object, or when a
// bitmap is already selected into another DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a font, brush, pen, bitmap or region. FALSE for a dead id and for
// an object that a DC still has selected (current or saved state).
BOOL DeleteObject(HGDIOBJ object);
// OBJ_* kind of a live object; 0 for a dead id.
DWORD GetObjectType(HGDIOBJ object);
// The object of the kind (OBJ_FONT, OBJ_BRUSH, OBJ_PEN, OBJ_BITMAP) selected
// into the DC.
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 32;
  LPVOID bmBits = nullptr;
};

// Fills out with the object's description: BITMAP for bitmaps, LOGFONTW for
// fonts, LOGPEN for pens, LOGBRUSH for brushes. With out null, returns the
// size needed. Returns the bytes written, 0 when the object is dead or size
// is too small.
int GetObjectW(HGDIOBJ object, int size, LPVOID out);

// Number of live fonts, brushes, pens, bitmaps, regions and DCs, stock
// objects not counted. For leak checks.
int GetGdiObjectCount();

// ---- System colours ---------------------------------------------------------

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_STATIC = 25;
inline constexpr int COLOR_STATICTEXT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
// The handheld's headers or this flag into the indices; it is accepted and ignored.
inline constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;

// The colour of a system colour index; 0 (black) for an unknown index.
DWORD GetSysColor(int index);
// A stock brush of that colour (never deleted); NULL for an unknown index.
HBRUSH GetSysColorBrush(int index);

// ---- Device contexts ---------------------------------------------------------

// A memory DC with a 1x1 stock bitmap selected; the like DC is ignored (all
// surfaces have the same format). NULL on a bad like DC (other than NULL).
HDC CreateCompatibleDC(HDC like);
// Deletes a memory DC or a surface DC; selected objects are deselected, not
// deleted.
BOOL DeleteDC(HDC dc);
// A bitmap of the size, filled black. NULL when a side is not positive.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap from raw pixels: bits_per_pixel must be 32, planes 1; bits holds
// width * height 0x00RRGGBB values top-down (the top byte is ignored), or is
// null for a black bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);

// Saves the DC's selected objects, colours, modes, origins, clip and current
// position; returns the new save depth (1 for the first), 0 on a bad DC.
int SaveDC(HDC dc);
// level > 0: restores the state saved at that depth; level < 0: that many
// states back (-1: the latest). Later saves are dropped.
BOOL RestoreDC(HDC dc, int level);

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// HORZRES/VERTRES: size of what the DC draws on; LOGPIXELS*: 96.
int GetDeviceCaps(HDC dc, int index);

// Origins: device = logical - window origin + viewport origin.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT out);
// Brush origin in device coordinates: where pattern brushes start tiling.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);

// ---- Clipping -------------------------------------------------------------------

inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// Regions are rectangles here: enough for clipping by rectangle.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int GetRgnBox(HRGN rgn, LPRECT out);
// Sets the clip to a copy of the region (device coordinates), or with a NULL
// region back to everything the DC may draw on. Returns the region type.
int SelectClipRgn(HDC dc, HRGN rgn);
// Narrows the clip to the rectangle (logical coordinates); returns the type.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The clip's bounding box in logical coordinates; returns the type.
int GetClipBox(HDC dc, LPRECT out);

// ---- Attributes ---------------------------------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// Setters return the previous value; CLR_INVALID / 0 on a bad DC.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// TA_LEFT/RIGHT/CENTER with TA_TOP/BOTTOM/BASELINE; TA_UPDATECP moves the
// current position along with text drawn at it.
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// ---- Text ---------------------------------------------------------------------------

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Draws count characters at (x, y) per the text alignment, in the text colour,
// over the background colour when the mode is OPAQUE. ETO_OPAQUE fills rect
// with the background colour first; ETO_CLIPPED clips to rect. dx, when
// given, holds the advance of each character.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);

// Width of the text (sum of the integer advances) and the font's height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
// As above; fit (optional) receives how many characters fit in max_extent,
// dx (optional, count entries) the extent up to and including each character.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int max_extent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW out);
// Copies the selected font's face name as given when it was created; returns
// the characters copied without the terminator.
int GetTextFaceW(HDC dc, int count, LPWSTR out);

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// Draws text formatted in rect (count -1: up to the terminator). Lines break
// at CR, LF and CR LF unless DT_SINGLELINE; DT_WORDBREAK wraps at spaces
// (a word wider than the rectangle is broken only with DT_EDITCONTROL).
// DT_VCENTER and DT_BOTTOM apply to single lines. DT_END_ELLIPSIS (and the
// word and path ellipsis flags, drawn the same way) cuts a line too wide for
// the rectangle and ends it with "...". '&' underlines the next character
// ("&&" draws one '&') unless DT_NOPREFIX. Output is clipped to rect unless
// DT_NOCLIP. DT_CALCRECT draws nothing and sets rect's right and bottom to
// what the text would occupy. DT_MODIFYSTRING is ignored (text is const).
// Returns the height of the text, or with DT_VCENTER/DT_BOTTOM the offset
// from rect->top to the bottom of the text; 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

// ---- Rectangles, lines, shapes -------------------------------------------------

// For the brush arguments of FillRect and FrameRect a system colour index + 1
// (COLOR_WINDOW + 1 ...) stands for that colour, as window classes use it.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// The dotted focus rectangle, drawn by inverting (drawing it twice removes it).
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// Outline with the pen, inside with the brush; the right and bottom edges
// are exclusive as in every rectangle call.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int corner_width, int corner_height);
BOOL Polygon(HDC dc, const POINT* points, int count);

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out);
// Draws from the current position to (x, y), leaving out the end point, and
// moves the current position there.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);

// SetPixel returns the colour set, GetPixel the colour there; both return
// CLR_INVALID when the point is outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;
// A 3-D border of up to two pixel lines in the system colours; BF_FLAT and
// BF_MONO draw it flat; BF_MIDDLE fills the inside; BF_ADJUST shrinks rect
// by the border drawn.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

// ---- Raster operations and blits ---------------------------------------------------

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Raster operations combine pattern (the selected brush), source and
// destination bit by bit by the ternary code in bits 16..23 of rop; any of
// the 256 codes works. Results are opaque.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// src may be NULL for codes that do not read the source. Source and
// destination may overlap (scrolling within one surface).
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
// Nearest-pixel scaling; a negative width or height mirrors.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop);
// Copies (with scaling) every source pixel except those of the transparent
// colour.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                    int src_height, UINT transparent);

inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION {
  BYTE BlendOp = AC_SRC_OVER;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;  // AC_SRC_ALPHA: use the source's own alpha too
};
// Composites the source over the destination (with scaling).
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, BLENDFUNCTION blend);
