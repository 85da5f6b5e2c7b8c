// DialogBase: a window object run from a dialog template, modally or
// modeless, with the handheld's full-screen behaviour.
//
// A screen derives from DialogBase, keeps its data in its own members and
// is run through DialogRoute (dialog_route.h), which gives each dialog class
// its own dialog procedure and one application-wide pointer to the running
// object. The handlers at the end of the class are what that procedure
// calls; each returns TRUE when it handled the message.
#pragma once

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/shell/shell.h"
#include "ui/window_base.h"

// The empty dialog template: no controls, caption "<Standard>". Screens run
// from it create their controls themselves.
inline constexpr UINT kEmptyDialogTemplate = 151;

// Full-screen initialisation flags: the OK button in the title bar, the
// dialog sized to the screen.
inline constexpr DWORD kFullScreenWithOk = 3;

class DialogBase : public WindowBase {
 public:
  DialogBase() = default;
  // A window still there goes first, while its dialog procedure can still
  // route its end to this object (a modeless dialog).
  ~DialogBase() override;
  // The same as WindowBase::Destroy, the window going first as above.
  void Destroy() override;

  // Dialog items by identifier; each fails (0 / FALSE) for a missing item.
  virtual HWND GetItem(int id) const;
  virtual BOOL EnableItem(int id, BOOL enable);
  virtual BOOL IsItemVisible(int id) const;
  virtual BOOL HideItem(int id);
  virtual BOOL EndOk();
  virtual BOOL EndCancel();
  // A rectangle in the item's client coordinates into the dialog's, and
  // back.
  virtual BOOL ItemRectToDialog(int id, RECT* rect) const;
  virtual BOOL DialogRectToItem(int id, RECT* rect) const;
  // Centred horizontally in the work area, one third of the free height
  // from its top (never above it).
  virtual BOOL PlaceCentred();
  // The settings-change message of a full-screen dialog (the input panel
  // moved): resizes the dialog to the visible desktop.
  virtual BOOL HandleSettingChange(WPARAM wparam, LPARAM lparam);
  // Makes the dialog a full-screen dialog; kFullScreenWithOk shows the
  // title-bar OK and sizes the dialog to the screen.
  virtual BOOL InitFullScreen(DWORD flags);
  virtual BOOL SetItemText(int id, LPCWSTR text);
  // Runs modally from a dialog template; returns the value the dialog ended
  // with, -1 when it could not be created.
  virtual INT_PTR RunModal(HINSTANCE module, UINT template_id, HWND owner, DLGPROC procedure, LPARAM param);
  // Creates the dialog modeless and attaches it; TRUE when it exists.
  virtual BOOL CreateModeless(HINSTANCE module, UINT template_id, HWND owner, DLGPROC procedure, LPARAM param);

  // ---- what the dialog procedure routes to ----------------------------------
  // The initialisation message: `data` is the second pointer of the
  // InitBlock. Returns TRUE to let the dialog manager set the focus.
  virtual BOOL OnInitDialog(void* data);
  // WM_SIZE: lay the controls out for the new client size.
  virtual BOOL OnSize(int width, int height);
  virtual BOOL OnDrawItem(int id, DRAWITEMSTRUCT* draw);
  virtual BOOL OnMeasureItem(int id, MEASUREITEMSTRUCT* measure);
  // WM_NOTIFY; `result` goes back to the control (DWLP_MSGRESULT).
  virtual BOOL OnNotify(NMHDR* header, LRESULT* result);
  // WM_COMMAND split into the notification code and the identifier. The
  // default ends the dialog with 1 for IDOK and 0 for IDCANCEL.
  virtual BOOL OnCommand(WORD code, WORD id, HWND control);
  virtual BOOL OnTimer(UINT id);
  // The window is going away: the last moment its controls can be read.
  virtual void OnDestroy();
  // Any other message the dialog receives, such as the store's change
  // notifications of a database opened with the dialog as its window.
  // TRUE when handled; the default handles none.
  virtual BOOL OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  // What the shell keeps for the dialog across input panel changes.
  SHACTIVATEINFO activate_info_;
};

// The creation parameter of a dialog: the object to run and its data.
struct InitBlock {
  DialogBase* dialog = nullptr;
  void* data = nullptr;
};

namespace ui {
// Registers the framework's dialog templates (the empty one, 151) as
// resources of `module`.
void RegisterFrameworkResources(HINSTANCE module);
}  // namespace ui
