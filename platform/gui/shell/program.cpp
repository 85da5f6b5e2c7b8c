/*
 * Pulls the display options out of the program's arguments and runs the thread's message loop.
 * When a screenshot is asked for, the loop first switches message boxes on for drawing and
 * installs an idle hook that paints, writes the PNG once and removes itself. The hook can post
 * WM_QUIT, and a failed write turns the loop's exit code into 1.
 */
#include "platform/gui/shell/program.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/core/window_manager_services.h"
#include "platform/gui/shell/dialog_internal.h"

namespace gui {

// Known options are consumed and the rest keep their order in args. A malformed option sets error
// but parsing goes on, so only the last error is reported.
ProgramOptions TakeProgramOptions(std::vector<std::string>& args) {
  ProgramOptions options;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--scale=3" yields "3". "--scale 3" takes the next argument and advances i past it. With
    // nothing after the name, it records an error and yields "".
    auto value = [&](const std::string& name) -> std::string {
      if (a.rfind(name + "=", 0) == 0) return a.substr(name.size() + 1);
      if (i + 1 < args.size()) return args[++i];
      options.error = name + " needs a value";
      return "";
    };
    if (a == "--headless") {
      options.headless = true;
    } else if (a == "--exit-after-screenshot") {
      options.exit_after_screenshot = true;
    } else if (a == "--screenshot" || a.rfind("--screenshot=", 0) == 0) {
      options.screenshot = value("--screenshot");
    } else if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
      const std::string v = value("--scale");
      char* end = nullptr;
      const long scale = std::strtol(v.c_str(), &end, 10);
      // An empty value (end stays at the start) or trailing text such as "3x" is refused, as is
      // anything outside 1..8.
      if (end == v.c_str() || *end != 0 || scale < 1 || scale > 8) {
        options.error = "--scale takes a whole number from 1 to 8";
      } else {
        options.scale = static_cast<int>(scale);
      }
    } else {
      rest.push_back(a);
    }
  }
  args = std::move(rest);
  return options;
}

int RunMessageLoop(const ProgramOptions& options) {
  bool failed = false;
  int hook = 0;
  if (!options.screenshot.empty()) {
    // A screenshot shows what a person would see: message boxes included.
    gui_internal::SetDrawMessageBoxesWithoutDisplay(true);
    // The hook captures locals by reference, which holds only because the hook is removed before
    // this function returns. It runs on the first idle, removes itself, and returns true.
    hook = gui_internal::AddIdleHook([&options, &failed, &hook] {
      PaintPending();
      if (!WriteScreenPng(options.screenshot)) {
        std::fprintf(stderr, "cannot write %s\n", options.screenshot.c_str());
        failed = true;
      }
      gui_internal::RemoveIdleHook(hook);
      if (options.headless || options.exit_after_screenshot || failed) PostQuitMessage(failed ? 1 : 0);
      return true;
    });
  }
  MSG msg;
  while (GetMessageW(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Also covers a loop that ended before its first idle, while the hook was still installed.
  if (hook != 0) gui_internal::RemoveIdleHook(hook);
  // A failed screenshot wins over the code carried by WM_QUIT.
  return failed ? 1 : static_cast<int>(msg.wParam);
}

}  // namespace gui
