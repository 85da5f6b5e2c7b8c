// Stands in for the journal application: opens the application's main
// window on a device root, says "ready", reports the first message of the
// device library that reaches it ("syncstate WPARAM LPARAM" or "pimitem
// KIND COUNT OID") and ends; the quit message ends it too ("quit").
//
//   journal_window_stub ROOT                      (started by a test)
//   journal_window_stub --device-root ROOT ...    (started as the installed journal)
//
// It reports on standard output, or appends to the file named by
// JOURNAL_STUB_LOG when that is set.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devsync/journal_window.h"
#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"

namespace {

void Report(const char* format, ...) {
  const char* log = std::getenv("JOURNAL_STUB_LOG");
  std::FILE* out = log != nullptr ? std::fopen(log, "a") : stdout;
  if (out == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
  std::fputc('\n', out);
  if (out == stdout) std::fflush(out);
  else std::fclose(out);
}

LRESULT StubProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == journal_window::WM_JOURNAL_SYNCSTATE) {
    Report("syncstate %lu %ld", static_cast<unsigned long>(wparam), static_cast<long>(lparam));
    PostQuitMessage(0);
    return 0;
  }
  if (msg == journal_window::WM_JOURNAL_PIMITEM) {
    Report("pimitem %u %u %lu", LOWORD(wparam), HIWORD(wparam), static_cast<unsigned long>(lparam));
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  const char* root = nullptr;
  if (argc >= 3 && std::strcmp(argv[1], "--device-root") == 0) root = argv[2];
  else if (argc == 2) root = argv[1];
  if (root == nullptr) return 2;
  roots::SetDeviceRoot(root);
  WNDCLASSW wc;
  wc.lpszClassName = journal_window::kClassName;
  wc.lpfnWndProc = StubProc;
  RegisterClassW(&wc);
  const HWND hwnd = CreateWindowExW(0, journal_window::kClassName, journal_window::kTitle, WS_POPUP, 0, 26, 240, 268,
                                    0, 0, 0, nullptr);
  if (hwnd == 0) return 1;
  Report("ready");
  MSG msg;
  while (GetMessageW(&msg, 0, 0, 0)) DispatchMessageW(&msg);
  if (msg.message == WM_QUIT && msg.wParam == 0 && msg.hwnd != 0) Report("quit");
  return 0;
}
