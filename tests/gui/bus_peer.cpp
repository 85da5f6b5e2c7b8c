// The other process of the window bus tests. It opens a window on the
// device root given as argument and reports on standard output what
// reaches it; commands arrive on standard input, one per line:
//   post-back TITLE   post WM_USER+7 (wParam 70) to the window with that title
//   rename TITLE      change its own title
//   find TITLE        report the handle FindWindowW gives for the title
//   watch-db NAME     open the database with this window for notifications
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_bus.h"
#ifdef GUI_PEER_WITH_STORE
#include "platform/gui/store_notifications.h"
#include "platform/objectstore/objectstore.h"
#endif

namespace {

constexpr UINT kCommand = WM_APP + 50;
constexpr UINT kPayload = WM_APP + 2;

std::string g_pending;

void Report(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

LRESULT PeerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kCommand) {
    auto* line = reinterpret_cast<std::string*>(lparam);
    const std::string cmd = line->substr(0, line->find(' '));
    const std::string arg = line->find(' ') == std::string::npos ? "" : line->substr(line->find(' ') + 1);
    if (cmd == "post-back") {
      HWND target = FindWindowW(nullptr, Utf8ToWide(arg).c_str());
      Report("posted " + std::to_string(PostMessageW(target, WM_USER + 7, 70, 0)));
    } else if (cmd == "rename") {
      SetWindowTextW(hwnd, Utf8ToWide(arg).c_str());
      Report("renamed");
#ifdef GUI_PEER_WITH_STORE
    } else if (cmd == "watch-db") {
      CEOID oid = 0;
      HANDLE db = CeOpenDatabaseEx(&oid, Utf8ToWide(arg).c_str(), 0, 0, hwnd);
      Report(db != 0 ? "watching" : "no database");
#endif
    } else if (cmd == "find") {
      Report("found " + std::to_string(FindWindowW(nullptr, Utf8ToWide(arg).c_str())));
    }
    delete line;
    return 0;
  }
  if (msg == kPayload) {
    auto* text = reinterpret_cast<std::u16string*>(lparam);
    Report("payload " + WideToUtf8(*text));
    delete text;
    return 0;
  }
  if (msg == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) {
    Report("foreground");
    return 0;
  }
  if (msg >= WM_USER && msg < WM_APP) {
    Report("got " + std::to_string(msg) + " " + std::to_string(wparam) + " " + std::to_string(lparam));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  roots::SetDeviceRoot(argv[1]);
#ifdef GUI_PEER_WITH_STORE
  gui::ConnectStoreNotifications();
#endif
  gui::RegisterPayloadMessage(kPayload, gui::PayloadCodec{
                                            [](const std::uint8_t* data, std::size_t size) {
                                              std::string utf8(reinterpret_cast<const char*>(data), size);
                                              return reinterpret_cast<LPARAM>(new std::u16string(Utf8ToWide(utf8)));
                                            },
                                            [](LPARAM p) { delete reinterpret_cast<std::u16string*>(p); }});
  WNDCLASSW wc;
  wc.lpszClassName = u"PeerClass";
  wc.lpfnWndProc = PeerProc;
  RegisterClassW(&wc);
  // Hidden: the window is found and reached without being shown.
  HWND hwnd = CreateWindowExW(0, u"PeerClass", u"Peer Window", WS_POPUP, 0, 26, 240, 268, 0, 0, 0, nullptr);
  std::thread reader([hwnd] {
    std::string line;
    while (std::getline(std::cin, line)) PostMessageW(hwnd, kCommand, 0, reinterpret_cast<LPARAM>(new std::string(line)));
  });
  reader.detach();
  Report("ready " + std::to_string(hwnd));
  MSG msg;
  while (GetMessageW(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  Report("quit " + std::to_string(msg.wParam));
  return static_cast<int>(msg.wParam);
}
