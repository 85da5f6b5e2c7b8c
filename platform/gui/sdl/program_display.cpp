/*
 * Decides how a program with a screen starts from its parsed options: an option error exits with
 * 2, headless goes on without a window, and otherwise a window is opened when built with SDL,
 * exiting with 1 if none can be had.
 */
#include "platform/gui/sdl/program_display.h"

#include <cstdio>
#include <string>

#include "platform/gui/core/screen_input.h"

#ifdef ORVAN_WITH_SDL
#include "platform/gui/sdl/sdl_display.h"
#endif

namespace gui {

int StartProgramDisplay(const char* program, const ProgramOptions& options) {
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, options.error.c_str());
    return 2;
  }
  if (options.headless) return 0;
#ifdef ORVAN_WITH_SDL
  std::string error;
  // An explicit scale wins; otherwise a desktop screen shows at 1x and the handheld screen at 2x.
  const int scale = options.scale > 0 ? options.scale : IsDesktopScreen() ? 1 : 2;
  if (sdl::StartDisplay(scale, &error)) return 0;
  std::fprintf(stderr, "%s: no display to open a window on (%s); run it with --headless\n", program, error.c_str());
#else
  std::fprintf(stderr, "%s: built without a display; run it with --headless\n", program);
#endif
  return 1;
}

}  // namespace gui
