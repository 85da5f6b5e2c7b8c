// The start-up every gallery program shares: report bad program options and
// bring up the SDL2 display unless the program runs headless.
#pragma once

#include "platform/gui/shell/program.h"

namespace gallery {

// 0 when the program may go on; otherwise the exit code, after telling
// standard error why (prefixed with the program's name).
int StartDisplay(const char* program, const gui::ProgramOptions& options);

}  // namespace gallery
