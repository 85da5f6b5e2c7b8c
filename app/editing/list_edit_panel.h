// ListEditPanel: the child panel that edits a list of names: a text box, an
// "Add" and a "Delete" button on the top line and a sorted list below.
//
// The panel keeps no data of its own: a storage derived from it fills the
// list (Refill) and carries out Add and Delete on its store (the categories
// database, the quick subjects in the settings).
//
// Typing into the text box selects the first list item that begins with
// the text (ignoring case): with a match both buttons are enabled, without
// one only "Add". The window is a "STATIC" window whose procedure the panel
// replaces; its procedure reaches the panel through one application-wide
// pointer, so at most one panel exists at a time (the modal screens that
// host it guarantee this).
#pragma once

#include "ui/controls/button.h"
#include "ui/controls/list_box.h"
#include "ui/controls/text_edit.h"
#include "ui/window_base.h"

namespace list_edit {
inline constexpr UINT kPanelId = 118;
inline constexpr UINT kTextBox = 771;
inline constexpr UINT kAddButton = 772;
inline constexpr UINT kDeleteButton = 773;
inline constexpr UINT kList = 774;
// Height of the top line (text box and buttons) and the gaps around it.
inline constexpr int kLineHeight = 22;
inline constexpr int kLineInset = 2;
inline constexpr int kListGap = 4;
}  // namespace list_edit

class ListEditPanel : public WindowBase {
 public:
  ListEditPanel() = default;
  ~ListEditPanel() override;

  // Creates the panel as child `id` of `parent` over `rect` with its four
  // controls laid out. FALSE when a window could not be created (or another
  // panel exists).
  BOOL CreatePanel(HWND parent, UINT id, const RECT& rect);
  // Takes `rect` (in the parent's client coordinates) and lays the controls
  // out in it.
  void Layout(const RECT& rect);
  // Lays the controls out in the panel's current rectangle.
  void Layout();
  // Rebuilds the list from the store.
  void Refill() { OnRefill(); }

  // The panel's controls, for the storages and for whoever hosts the panel.
  TextEdit& TextBox() { return text_; }
  ListBox& List() { return list_; }
  Button& AddButton() { return add_; }
  Button& DeleteButton() { return delete_; }

 protected:
  // The storage's operations: rebuild the list from the store, store the
  // text box's content, remove the selected item from the store.
  virtual void OnRefill() = 0;
  virtual void OnAdd() = 0;
  virtual void OnDelete() = 0;

  // What both storages do after Add: refill, empty the text box, focus it.
  void FinishAdd();
  // What both storages do after Delete (asked or not): empty the text box,
  // refill, disable "Delete", focus the list.
  void FinishDelete();

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(WORD code, WORD id);
  void OnTextChanged();

  TextEdit text_;
  Button add_;
  Button delete_;
  ListBox list_;
};
