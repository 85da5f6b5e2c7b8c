// Posts one message to the journal's main window, found by its class and
// title on the device root given, as another program on the device would.
//
//   post_to_journal DEVICE_ROOT MESSAGE WPARAM LPARAM
//
// Exit code 0 when the message was posted, 1 when no journal window runs.
#include <cstdio>
#include <cstdlib>

#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: post_to_journal DEVICE_ROOT MESSAGE WPARAM LPARAM\n");
    return 2;
  }
  roots::SetDeviceRoot(argv[1]);
  const HWND window = FindWindowW(u"JCLASS", u"Orvan Journal");
  if (window == 0) return 1;
  const auto number = [](const char* text) { return std::strtoul(text, nullptr, 0); };
  return PostMessageW(window, static_cast<UINT>(number(argv[2])), number(argv[3]), static_cast<LPARAM>(number(argv[4])))
             ? 0
             : 1;
}
