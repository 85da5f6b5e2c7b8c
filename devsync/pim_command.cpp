// CePimCommand and KillJournal: the two ways the device reaches the
// journal application from outside it, both through its main window.
#include "devsync/device_addin.h"
#include "devsync/journal_window.h"
#include "platform/base/message_box.h"
#include "platform/base/process.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/objectstore/objectstore.h"  // CloseHandle

namespace {

HWND FindJournal() { return FindWindowW(journal_window::kClassName, journal_window::kTitle); }

void ShowError(LPCWSTR text, LPCWSTR caption) { MessageBoxW(0, text, caption, MB_OK | MB_SETFOREGROUND); }

// Starts the installed application and waits for its main window; 0 after
// telling the user why there is none.
HWND StartJournal() {
  PROCESS_INFORMATION started;
  if (!CreateProcessW(journal_window::kProgramPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &started)) {
    ShowError(u"Error Starting Orvan Journal. Please reinstall", u"Orvan Journal Error");
    return 0;
  }
  HWND app = 0;
  for (int look = 0; look < device_addin::kWindowLooks; ++look) {
    app = FindJournal();
    if (app != 0) break;
    // A program that has ended opens no window any more: waiting out the
    // remaining looks would only keep the user waiting for the message.
    if (WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(device_addin::kWindowLookIntervalMs);
  }
  if (app == 0) {
    TerminateProcess(started.hProcess, 0);
    CloseHandle(started.hProcess);
    ShowError(u"Can't Find Orvan Journal", u"Error");
    return 0;
  }
  CloseHandle(started.hProcess);
  return app;
}

}  // namespace

extern "C" void CePimCommand(HWND, DWORD data_kind, DWORD item_count, const CEOID* items, void*) {
  if (item_count == 0 || items == nullptr) return;
  HWND app = FindJournal();
  if (app == 0) app = StartJournal();
  if (app == 0) return;
  const WPARAM kind_and_count = MAKELONG(LOWORD(data_kind), LOWORD(item_count));
  PostMessageW(app, journal_window::WM_JOURNAL_PIMITEM, kind_and_count, static_cast<LPARAM>(items[0]));
  SetForegroundWindow(app);
}

extern "C" HRESULT KillJournal(DWORD, BYTE*, DWORD*, BYTE**, IRAPIStream* stream) {
  BYTE was_running = 0;
  if (const HWND app = FindJournal(); app != 0) {
    PostMessageW(app, WM_QUIT, 0, 0);
    was_running = 1;
  }
  if (stream != nullptr) {
    const BYTE reply[] = {1, 0, 0, 0, was_running};  // 32-bit length 1, little-endian, then the byte
    stream->Write(reply, sizeof reply, nullptr);
    stream->Release();
  }
  return 0;
}
