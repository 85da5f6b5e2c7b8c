/*
 * Builds a sample note and streams it into a new rich-ink control. The note has a bold heading,
 * body text with an italic run and a red underlined run, and a handwritten signature, and it is
 * saved as RTF. ReadSample is the EDITSTREAM callback, and its cookie points at the std::string
 * still to be read. After streaming, the page sets a writing view at 100% zoom wrapped to the
 * window, turns on pen input and selects a word. The RTF string lives on BuildNotePage's stack, so
 * the cookie is only meaningful during the EM_STREAMIN call.
 */
#include "tools/gui_gallery/note_page.h"

#include <algorithm>
#include <string>

#include "platform/gui/core/window.h"
#include "platform/ink/control/rich_ink.h"
#include "platform/ink/note_document.h"

namespace gallery {
namespace {

// Copies at most `size` bytes from the front of the remaining string into the buffer, erases them
// so the next call continues where this one stopped, and reports the count in `done`. A 5000-byte
// note with size 4096 is read as 4096, then 904, then 0 once the string is empty. The return value
// 0 reports no error.
DWORD ReadSample(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* rest = reinterpret_cast<std::string*>(cookie);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), rest->size());
  std::copy_n(rest->data(), n, buffer);
  rest->erase(0, n);
  *done = static_cast<LONG>(n);
  return 0;
}

// A wavy signature, in twips from its place in the text.
ink::InkObject Signature() {
  ink::InkObject object;
  ink::InkStroke wave;
  for (int i = 0; i <= 24; ++i) {
    // For i % 4 = 0, 1, 2, 3, y cycles 300, 180, 60, 180. Each cycle spans four points (360
    // twips), and the 25 points run from x 0 to 2160.
    const int y = (i % 4 == 0) ? 300 : (i % 4 == 2) ? 60 : 180;
    wave.points.push_back(ink::InkPoint{i * 90, y});
  }
  wave.colour = RGB(0, 0, 160);
  object.strokes.push_back(wave);
  ink::InkStroke underline;
  // A single segment below the wave, falling slightly from y 420 to 400 across 2200 twips.
  underline.points = {{0, 420}, {2200, 400}};
  underline.colour = RGB(0, 0, 160);
  object.strokes.push_back(underline);
  return object;
}

std::string SampleNote() {
  ink::NoteDocument doc;
  ink::CharFormat heading;
  heading.bold = true;
  heading.size = 28;
  doc.ApplyFormat(ink::kFormatBold | ink::kFormatSize, heading);
  doc.TypeText(u"Trip to the coast");
  // Resetting every attribute keeps the heading's bold and size out of the body; "\r" then starts
  // the next paragraph.
  doc.ApplyFormat(ink::kFormatAll, ink::CharFormat{});
  doc.TypeText(u"\rMet ");
  ink::CharFormat italic;
  italic.italic = true;
  doc.ApplyFormat(ink::kFormatItalic, italic);
  doc.TypeText(u"Anna");
  // Clears only italic, leaving the other attributes as they were.
  doc.ApplyFormat(ink::kFormatItalic, ink::CharFormat{});
  doc.TypeText(u" at the harbour and talked about the new boat. ");
  ink::CharFormat red;
  red.colour = RGB(200, 0, 0);
  red.underline = true;
  doc.ApplyFormat(ink::kFormatColour | ink::kFormatUnderline, red);
  doc.TypeText(u"Call back Friday.");
  doc.ApplyFormat(ink::kFormatColour | ink::kFormatUnderline, ink::CharFormat{});
  doc.TypeText(u"\r10:15 AM - Signed: ");
  doc.InsertInk(Signature());
  return doc.SaveRtf();
}

}  // namespace

HWND BuildNotePage(HWND parent, HINSTANCE instance, int id) {
  // Fails before any window exists if the class cannot be registered.
  if (!ink_control::RegisterRichInkClass()) return 0;
  RECT client{};
  GetClientRect(parent, &client);
  // Without WS_VISIBLE the control starts hidden. It covers the parent's client area, whose right
  // and bottom are its width and height.
  HWND note = CreateWindowExW(0, WC_RICHINK, u"", WS_CHILD | WS_VSCROLL, 0, 0, client.right, client.bottom, parent,
                              static_cast<HMENU>(id), instance, nullptr);
  if (note == 0) return 0;
  std::string rest = SampleNote();
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&rest);
  es.pfnCallback = ReadSample;
  SendMessageW(note, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
  VIEWATTRIBUTES va;
  va.mask = VA_VIEWMODE | VA_ZOOM | VA_PAGESTYLE;
  va.viewMode = VM_WRITING;
  va.zoomPercent = 100;
  va.pageStyle = PAGESTYLE_WRAPTOWINDOW;
  SendMessageW(note, EM_SETVIEWATTRIBUTES, 0, reinterpret_cast<LPARAM>(&va));
  SendMessageW(note, EM_SETINPUTMODE, INPUTMODE_PEN, 0);
  // "Trip to the coast" is 17 characters, "\r" makes 18 and "Met " makes 22, so "Anna" spans
  // characters 22 to 26.
  SendMessageW(note, EM_SETSEL, 22, 26);  // "Anna"
  return note;
}

}  // namespace gallery
