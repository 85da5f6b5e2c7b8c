// journal: the device's journal application.
//
//   journal [--device-root DIR] [--headless] [--screenshot FILE.png]
//           [--exit-after-screenshot] [--scale N]
//
// Without --headless it opens a desktop window that shows the handheld's
// screen; a second journal on the same device root brings the first one to
// the front and ends.
#include <cstdio>
#include <string>
#include <vector>

#include "app/start/journal_app.h"
#include "platform/base/roots.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/sdl/program_display.h"
#include "platform/gui/shell/program.h"

namespace {

void Usage() {
  std::printf(
      "usage: journal [--device-root DIR] [--headless] [--screenshot FILE.png] [--exit-after-screenshot]\n"
      "               [--scale N]\n"
      "  The journal on the emulated handheld whose state is in DIR (default: $ORVAN_DEVICE_ROOT,\n"
      "  else $XDG_DATA_HOME/orvan-journal/device).\n"
      "  --headless     keep the screen in memory (no desktop window)\n"
      "  --screenshot   write the screen as PNG once it is drawn (headless: then end)\n"
      "  --scale N      desktop pixels per screen pixel in the window (default 2)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
  }
  roots::ConfigureFromArgs(args);
  const gui::ProgramOptions options = gui::TakeProgramOptions(args);
  // Bad input is refused before anything is made on the device root.
  if (!options.error.empty()) {
    std::fprintf(stderr, "journal: %s\n", options.error.c_str());
    return 2;
  }
  if (!args.empty()) {
    std::fprintf(stderr, "journal: unknown argument %s\n", args.front().c_str());
    Usage();
    return 2;
  }
  std::string error;
  if (!roots::EnsureDeviceRoot(roots::DeviceRoot(), &error)) {
    std::fprintf(stderr, "journal: cannot use the device root %s: %s\n", roots::DeviceRoot().c_str(), error.c_str());
    return 1;
  }
  if (const int code = gui::StartProgramDisplay("journal", options); code != 0) return code;

  JournalApp app(GetModuleHandleW(nullptr));
  if (!app.Start(SW_SHOW)) return 0;
  return app.Run(options);
}
