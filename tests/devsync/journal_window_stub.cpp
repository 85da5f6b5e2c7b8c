// Stands in for the journal application in the ReportStatus test: opens the
// application's main window on the device root given as argument, says
// "ready", and reports the first sync-state message that reaches it.
#include <cstdio>
#include <string>

#include "devsync/journal_window.h"
#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"

namespace {
LRESULT StubProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == journal_window::WM_JOURNAL_SYNCSTATE) {
    std::printf("syncstate %lu %ld\n", static_cast<unsigned long>(wparam), static_cast<long>(lparam));
    std::fflush(stdout);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  roots::SetDeviceRoot(argv[1]);
  WNDCLASSW wc;
  wc.lpszClassName = journal_window::kClassName;
  wc.lpfnWndProc = StubProc;
  RegisterClassW(&wc);
  const HWND hwnd = CreateWindowExW(0, journal_window::kClassName, journal_window::kTitle, WS_POPUP, 0, 26, 240, 268,
                                    0, 0, 0, nullptr);
  if (hwnd == 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, 0, 0, 0)) DispatchMessageW(&msg);
  return 0;
}
