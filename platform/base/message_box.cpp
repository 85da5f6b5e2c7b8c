/*
 * Routes message boxes to whichever handler is installed. MessageBoxW prefers a test responder,
 * then the display's presenter. With neither, it prints the box to standard error and returns the
 * default button. One mutex guards both handler slots. A copy of the chosen handler is called
 * after the lock is released, so a handler may itself show a box or install handlers.
 */
#include "platform/base/message_box.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/base/codepage.h"

namespace {
std::mutex g_mutex;
MessageBoxHandler g_presenter;
MessageBoxHandler g_responder;

int Buttons(UINT flags, int index) {
  switch (flags & MB_TYPEMASK) {
    // Index 2 has no button here, so it falls back to the first one.
    case MB_OKCANCEL: { const int b[] = {IDOK, IDCANCEL}; return index < 2 ? b[index] : IDOK; }
    case MB_ABORTRETRYIGNORE: { const int b[] = {IDABORT, IDRETRY, IDIGNORE}; return b[index]; }
    case MB_YESNOCANCEL: { const int b[] = {IDYES, IDNO, IDCANCEL}; return b[index]; }
    case MB_YESNO: { const int b[] = {IDYES, IDNO}; return index < 2 ? b[index] : IDYES; }
    case MB_RETRYCANCEL: { const int b[] = {IDRETRY, IDCANCEL}; return index < 2 ? b[index] : IDRETRY; }
    default: return IDOK;
  }
}
}  // namespace

int DefaultButtonOf(UINT flags) {
  // The MB_DEFBUTTONn bits shifted down give the index. MB_YESNO|MB_DEFBUTTON2 gives index 1,
  // which is IDNO. Indices above 2 count as the first button.
  const int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
  return Buttons(flags, index > 2 ? 0 : index);
}

MessageBoxHandler SetMessageBoxPresenter(MessageBoxHandler presenter) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_presenter, std::move(presenter));
}

namespace Testing {
MessageBoxHandler SetMessageBoxResponder(MessageBoxHandler responder) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_responder, std::move(responder));
}
}  // namespace Testing

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags) {
  // A null text becomes empty and a null caption becomes "Error".
  MessageBoxRequest request{owner, text != nullptr ? text : u"", caption != nullptr ? caption : u"Error", flags};
  MessageBoxHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_responder ? g_responder : g_presenter;
  }
  if (handler) return handler(request);
  const int button = DefaultButtonOf(flags);
  std::fprintf(stderr, "[message box] %s: %s -> button %d\n", WideToUtf8(request.caption).c_str(),
               WideToUtf8(request.text).c_str(), button);
  return button;
}
