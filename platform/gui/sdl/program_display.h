// The display start every program with a screen shares: bad display options
// are reported, and unless the program runs headless the SDL2 window opens.
#pragma once

#include "platform/gui/shell/program.h"

namespace gui {

// 0 when the program may go on; otherwise its exit code, after one line on
// standard error (prefixed with the program's name) that says why and that
// --headless runs without a window.
int StartProgramDisplay(const char* program, const ProgramOptions& options);

}  // namespace gui
