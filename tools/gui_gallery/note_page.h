// The gallery's note page: a note control holding a sample note with
// formatted text, handwriting and a selection.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gallery {

// Creates the note control (hidden) over the parent's client area; 0 when
// the class cannot be registered.
HWND BuildNotePage(HWND parent, HINSTANCE instance, int id);

}  // namespace gallery
