// The SDL2 display: a desktop window that shows the handheld's screen
// scaled up. Mouse presses are taps (a press held still for a moment is a
// tap-and-hold), the keyboard types into the focus window, and closing the
// window ends the program's loop (WM_QUIT with code 0).
//
// In its own library (orvan_gui_sdl) so that headless programs and tests
// need no display.
#pragma once

#include <string>

namespace gui::sdl {

// Opens the window and makes it the calling thread's display. false (with
// the reason in *error) when no display can be opened.
bool StartDisplay(int scale, std::string* error = nullptr);

}  // namespace gui::sdl
