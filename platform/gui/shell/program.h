// What every program with a screen shares: its display options and its
// main message loop.
//
//   --headless          no window on the desktop: the screen stays in memory
//   --screenshot FILE   write the screen as PNG once the loop is first idle;
//                       a headless program then ends (exit code 0), one with
//                       a display carries on unless --exit-after-screenshot
//   --scale N           how many desktop pixels show one screen pixel (SDL;
//                       2 for the handheld's screen, 1 for the desktop's)
#pragma once

#include <string>
#include <vector>

namespace gui {

struct ProgramOptions {
  bool headless = false;
  std::string screenshot;  // empty: none
  bool exit_after_screenshot = false;
  int scale = 0;  // 0: the screen's own (2 on the handheld's, 1 on the desktop's)
  std::string error;       // set when an option was malformed
};

// Takes the display options out of args (the rest stay for the program).
ProgramOptions TakeProgramOptions(std::vector<std::string>& args);

// Runs the calling thread's message loop until WM_QUIT and returns its
// code; writes the screenshot when the options ask for one. Returns 1 when
// the screenshot cannot be written.
int RunMessageLoop(const ProgramOptions& options);

}  // namespace gui
