/*
 * Turns the parsed program options into an exit code before any window exists: an options error is
 * printed after the program's name and gives 2, a headless run gives 0 without a display, and
 * otherwise SDL2 is started, giving 1 when that fails or when SDL2 is not built in.
 */
#include "tools/gui_gallery/gallery_display.h"

#include <cstdio>
#include <string>

#ifdef GALLERY_WITH_SDL
#include "platform/gui/sdl/sdl_display.h"
#endif

namespace gallery {

int StartDisplay(const char* program, const gui::ProgramOptions& options) {
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, options.error.c_str());
    return 2;
  }
  if (options.headless) return 0;
#ifdef GALLERY_WITH_SDL
  std::string error;
  if (!gui::sdl::StartDisplay(options.scale, &error)) {
    std::fprintf(stderr, "%s: no display (%s); use --headless\n", program, error.c_str());
    return 1;
  }
  return 0;
#else
  std::fprintf(stderr, "%s: built without SDL2; use --headless\n", program);
  return 1;
#endif
}

}  // namespace gallery
