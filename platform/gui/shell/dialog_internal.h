// What the dialog manager keeps for a dialog, and the calls the rest of the
// shell makes into it. Private to the shell layer.
//
// The state of a window lives here, keyed by its handle, from the first
// call that needs it (the dialog class at WM_NCCREATE, SHInitDialog on any
// window) until the window is destroyed. The core sees only its value slots
// (DWL_MSGRESULT, DWL_DLGPROC, DWL_USER), through WindowValueHandler.
#pragma once

#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/window_manager_services.h"
#include "platform/gui/gfx/gdi.h"

namespace gui_internal {

struct DialogState final : WindowValueHandler {
  DLGPROC proc = nullptr;
  LONG_PTR msg_result = 0;
  LONG_PTR user = 0;
  bool ended = false;
  INT_PTR end_value = 0;
  HWND last_focus = 0;
  bool modal = false;
  DWORD shell_flags = 0;  // SHIDIF_* given to SHInitDialog
  HFONT font = 0;         // owned: deleted with the dialog
  int def_id = 0;         // DM_SETDEFID; 0 = none

  ValueAccess ReadValue(int index, std::size_t size, LONG_PTR* value) const override;
  void WriteValue(int index, std::size_t size, LONG_PTR value) override;
};

// The window's dialog state; nullptr when it has none. The pointer stays
// valid until the window is destroyed.
DialogState* DialogStateOf(HWND hwnd);
// The window's dialog state, created when missing; nullptr for a dead
// window.
DialogState* EnsureDialogState(HWND hwnd);

// Runs a created (hidden) dialog modally: disables the owner, shows the
// dialog, loops until EndDialog, enables the owner and destroys the dialog.
// Returns the EndDialog value (IDCANCEL when the dialog died otherwise).
INT_PTR RunModalLoop(HWND dialog, HWND top_owner);

// A window of `size` centred over the owner window (over the screen when
// there is none or it is hidden), moved where needed to lie on the screen.
RECT CentredOver(HWND owner, SIZE size);

// Message boxes are drawn as windows only when a display shows them, or
// when a test asks for drawn boxes without one.
void SetDrawMessageBoxesWithoutDisplay(bool draw);

}  // namespace gui_internal
