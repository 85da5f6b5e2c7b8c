// Helpers the basic controls share, and the text clipboard.
#include <algorithm>
#include <mutex>

#include "platform/gui/controls/clipboard.h"
#include "platform/gui/controls/controls_internal.h"

namespace gui_internal {

// Returns the given font, else a Tahoma font with a character height of 12, made on the first call
// without a font and shared by every later call.
HFONT ControlFont(HFONT chosen) {
  if (chosen != 0) return chosen;
  static HFONT system = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                                    u"Tahoma");
  return system;
}

// Measures in a memory DC and selects the old object back before deleting it. tm starts zeroed, so
// a failed measurement still gives 1.
int ControlFontHeight(HFONT chosen) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(chosen));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

// The parent's brush wins. With no parent, or when the parent answers 0, DefWindowProcW supplies
// the default colours and brush.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT ctlcolor_message) {
  HWND parent = GetParent(hwnd);
  LRESULT brush = 0;
  if (parent != 0) brush = SendMessageW(parent, ctlcolor_message, static_cast<WPARAM>(dc), static_cast<LPARAM>(hwnd));
  if (brush == 0) brush = DefWindowProcW(hwnd, ctlcolor_message, static_cast<WPARAM>(dc), static_cast<LPARAM>(hwnd));
  return static_cast<HBRUSH>(brush);
}

void NotifyCommand(HWND hwnd, UINT code) { NotifyParentCommand(hwnd, code); }

// Allocates one extra character for the terminator, then trims to the count actually copied.
std::u16string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int n = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace gui_internal

namespace gui {
namespace {
// Every clipboard function takes this mutex.
std::mutex g_clipboard_mutex;
std::u16string g_clipboard;
bool g_clipboard_set = false;
}  // namespace

void SetClipboardText(const std::u16string& text) {
  std::lock_guard lock(g_clipboard_mutex);
  g_clipboard = text;
  g_clipboard_set = true;
}

std::u16string GetClipboardText() {
  std::lock_guard lock(g_clipboard_mutex);
  return g_clipboard;
}

// False before any SetClipboardText and while the stored text is empty.
bool ClipboardHasText() {
  std::lock_guard lock(g_clipboard_mutex);
  return g_clipboard_set && !g_clipboard.empty();
}

}  // namespace gui
