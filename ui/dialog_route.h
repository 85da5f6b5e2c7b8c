// DialogRoute<D>: the plain dialog procedure of one dialog class and the
// application-wide pointer to its running object.
//
//   EntryEditor editor;
//   InitBlock init{&editor, &selection};
//   INT_PTR ended = DialogRoute<EntryEditor>::Run(module, kEmptyDialogTemplate, owner, &init);
//
// At the initialisation message the procedure takes the object from the
// InitBlock, stores the pointer, attaches the window, makes it a full-screen
// dialog with the title-bar OK and calls the object's OnInitDialog with the
// data. Afterwards it routes the settings change, size, owner-drawn items,
// notifications, commands (code and identifier) and timers to the object,
// and every other message to its OnOtherMessage.
// One instance of each dialog class runs at a time.
#pragma once

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/window.h"
#include "ui/dialog_base.h"

namespace ui {

// The routing shared by every dialog procedure. `running` is the pointer of
// the calling procedure: set at the initialisation message, cleared when the
// window is destroyed.
INT_PTR RouteDialogMessage(DialogBase** running, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace ui

template <class Dialog>
class DialogRoute {
 public:
  static INT_PTR Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return ui::RouteDialogMessage(&running_, hwnd, message, wparam, lparam);
  }

  // The running object, null while none runs.
  static Dialog* Running() { return static_cast<Dialog*>(running_); }

  // Runs the object in `init` modally from the template.
  static INT_PTR Run(HINSTANCE module, UINT template_id, HWND owner, InitBlock* init) {
    return init->dialog->RunModal(module, template_id, owner, &Procedure, reinterpret_cast<LPARAM>(init));
  }

 private:
  static inline DialogBase* running_ = nullptr;
};
