// The gallery's desktop page: the window system on the desktop screen, as
// a desktop program's options dialog uses it.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gallery {

enum class DesktopShow {
  kDialog,      // the dialog
  kMessageBox,  // the dialog with a message box over it
  kHelp,        // the dialog after "?" and a tap on a control
};

// Opens a framed owner window and, over it, a modal dialog laid out in
// dialog units: radio buttons, a drop-down list, a list box, a check box,
// OK / Cancel / Apply and the caption's "?" (a tap on a control then says
// which control help was asked for). Apply asks in a message box. The
// program ends when the owner window closes.
// REQUIRES: the desktop screen was chosen before the first window.
// Returns false when the owner window cannot be created.
bool StartDesktopPage(HINSTANCE instance, DesktopShow show);

}  // namespace gallery
