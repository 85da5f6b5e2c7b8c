// The note control: window class "RichInk", a window over an
// ink::NoteDocument that draws the note (wrapped formatted text, caret,
// selection, handwriting), takes taps, typing and pen strokes, and is driven
// by the messages below.
//
// Message numbers follow the rich edit family where one exists; the note's
// own messages (view attributes, input mode) sit at WM_USER + 0x300 and up.
// The edit messages of controls.h (EM_SETSEL, EM_GETSEL, EM_REPLACESEL,
// EM_CANUNDO, EM_UNDO, EM_SETREADONLY, EM_LIMITTEXT, EM_GETLIMITTEXT,
// EM_SCROLLCARET, EM_GETMODIFY, EM_SETMODIFY, EM_EMPTYUNDOBUFFER) and
// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, WM_GETTEXT, WM_SETTEXT and
// WM_GETTEXTLENGTH work as on an edit control, with positions counted as the
// document counts them (an ink object or a paragraph mark is one position).
// WM_GETTEXT, WM_SETTEXT and WM_GETTEXTLENGTH use the plain text (CR LF line
// ends, ink gives nothing).
//
// The parent hears of changes through WM_COMMAND: EN_CHANGE after every
// edit, undo or redo the user or a message made, EN_MAXTEXT when the text
// limit cut or refused an insert, EN_SETFOCUS / EN_KILLFOCUS.
#pragma once

#include <cstdint>

#include "platform/gui/controls/controls.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/messages.h"

namespace ink {
class NoteDocument;
}

inline constexpr const char16_t* WC_RICHINK = u"RichInk";

// ---- Rich edit family ---------------------------------------------------
inline constexpr UINT EM_CANPASTE = WM_USER + 50;    // wParam ignored; TRUE when WM_PASTE would insert
inline constexpr UINT EM_EXGETSEL = WM_USER + 52;    // lParam CHARRANGE*
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53; // lParam: the limit in positions, 0 = the default
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;    // lParam CHARRANGE*; returns the new end
inline constexpr UINT EM_STREAMIN = WM_USER + 73;    // 0x449; wParam SF_*, lParam EDITSTREAM*
inline constexpr UINT EM_STREAMOUT = WM_USER + 74;   // 0x44A; wParam SF_*, lParam EDITSTREAM*
inline constexpr UINT EM_SETUNDOLIMIT = WM_USER + 82;
inline constexpr UINT EM_REDO = WM_USER + 84;
inline constexpr UINT EM_CANREDO = WM_USER + 85;
// Zoom as a ratio: wParam numerator, lParam denominator (both 0: 100%).
// The ratio is kept as a percentage, clamped to kMinZoom..kMaxZoom. FALSE
// for a zero denominator with a non-zero numerator.
inline constexpr UINT EM_GETZOOM = WM_USER + 224;  // wParam/lParam int*: numerator, denominator (percent / 100)
inline constexpr UINT EM_SETZOOM = WM_USER + 225;

// ---- The note's own messages --------------------------------------------
// wParam: the zoom in percent (clamped); returns the previous percentage.
inline constexpr UINT EM_SETZOOMPERCENT = WM_USER + 0x300;
inline constexpr UINT EM_GETZOOMPERCENT = WM_USER + 0x301;
// lParam VIEWATTRIBUTES*; the members named by mask are set / filled.
inline constexpr UINT EM_SETVIEWATTRIBUTES = WM_USER + 0x302;
inline constexpr UINT EM_GETVIEWATTRIBUTES = WM_USER + 0x303;
// wParam: INPUTMODE_*; returns the previous mode (FALSE for an unknown one).
inline constexpr UINT EM_SETINPUTMODE = WM_USER + 0x304;
inline constexpr UINT EM_GETINPUTMODE = WM_USER + 0x305;

// Stream formats (wParam of EM_STREAMIN / EM_STREAMOUT).
inline constexpr WPARAM SF_TEXT = 0x0001;     // plain text in the ANSI code page
inline constexpr WPARAM SF_RTF = 0x0002;      // the note stream (RTF with handwriting)
inline constexpr WPARAM SF_UNICODE = 0x0010;  // with SF_TEXT: UTF-16 LE
inline constexpr WPARAM SF_UTEXT = SF_TEXT | SF_UNICODE;  // 17
inline constexpr WPARAM SFF_SELECTION = 0x8000;  // in: replace the selection; out: only the selection

// Called for each piece of a stream: in, fill `buffer` with up to `size`
// bytes and store the count in *done (0 ends the stream); out, take `size`
// bytes and store how many were taken. A non-zero return stops the stream
// and is left in EDITSTREAM::dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done);

struct EDITSTREAM {
  DWORD_PTR dwCookie = 0;
  DWORD dwError = 0;
  EDITSTREAMCALLBACK pfnCallback = nullptr;
};

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;  // -1: the end of the note
};

// View modes: the typing view draws the page plain; the writing view draws
// a rule under every line as a guide for handwriting.
inline constexpr UINT VM_TYPING = 0;
inline constexpr UINT VM_WRITING = 1;

// Page styles: text always wraps at the window's width
// (PAGESTYLE_WRAPTOWINDOW, the style the journal asks for); PAGESTYLE_RULED
// draws rules under the lines whatever the view mode.
inline constexpr UINT PAGESTYLE_RULED = 0x0001;
inline constexpr UINT PAGESTYLE_WRAPTOWINDOW = 0x0010;

// Input modes: in select mode a tap places the caret and a drag selects;
// in pen mode a drag draws a stroke of handwriting and a tap (a press that
// moves less than a few pixels) still places the caret.
inline constexpr UINT INPUTMODE_SELECT = 0;
inline constexpr UINT INPUTMODE_PEN = 1;

inline constexpr UINT VA_VIEWMODE = 0x0001;
inline constexpr UINT VA_ZOOM = 0x0002;
inline constexpr UINT VA_PAGESTYLE = 0x0004;

struct VIEWATTRIBUTES {
  UINT mask = 0;  // VA_*
  UINT viewMode = VM_TYPING;
  UINT zoomPercent = 100;
  UINT pageStyle = PAGESTYLE_WRAPTOWINDOW;
};

inline constexpr UINT kMinZoomPercent = 25;
inline constexpr UINT kMaxZoomPercent = 800;

// Stream-in stops (and the message fails with dwError kStreamTooLong) past
// this many bytes, so a runaway source cannot exhaust memory.
inline constexpr std::size_t kMaxStreamInBytes = 64u << 20;
inline constexpr DWORD kStreamTooLong = 0xE0000001;

namespace ink_control {

// Registers "RichInk" for the process; safe to call more than once.
// Returns false when the class could not be registered.
bool RegisterRichInkClass();

// The document behind a note control (null for another window), for the
// code that owns the control and for tests; the pointer dies with the
// window. The call marks the note to be laid out and drawn again, as the
// caller may change it; the scroll bar follows at the next edit message.
ink::NoteDocument* DocumentOf(HWND hwnd);

}  // namespace ink_control
