// TabStrip: a "SysTabControl32" control. Tabs are numbered from 0. A tap on
// a tab asks the parent (TCN_SELCHANGING), selects the tab and tells the
// parent (TCN_SELCHANGE); SetCurrent selects without either, SelectAsTapped
// sends both as a tap does.
//
// With TCS_OWNERDRAWFIXED the parent receives WM_DRAWITEM for each tab face
// and can hand it to DrawTab.
#pragma once

#include "platform/gui/controls/commctrl.h"
#include "ui/window_base.h"

class TabStrip : public WindowBase {
 public:
  using WindowBase::Create;
  // Creates the control as a child of `parent` (WS_CHILD is added to
  // `style`). TRUE when the window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // Inserts a tab with `text` at `index` (past the end: appended); returns
  // its index, -1 on failure. The first tab inserted becomes current.
  int InsertTab(int index, LPCWSTR text, LPARAM data = 0);
  int GetCount() const;
  // The current tab, -1 when there is none.
  int GetCurrent() const;
  // Selects without notifying the parent; returns the previous tab, -1 for
  // an index that is not a tab (nothing changes).
  int SetCurrent(int index);
  // Selects as a tap would: the parent is asked and told. Nothing happens
  // for the current tab or an index that is not a tab.
  void SelectAsTapped(int index);
  // The tab's rectangle in the control's client coordinates; FALSE for an
  // index that is not a tab.
  BOOL GetItemRect(int index, RECT* out) const;
  int GetRowCount() const;
  // The tab's text; returns its length, -1 (and an empty string) for an
  // index that is not a tab.
  int GetTabText(int index, WString* out) const;
  LPARAM GetTabData(int index) const;

  // Draws one owner-drawn tab face: the label centred, the current tab
  // (ODS_SELECTED) on a filled highlight background. Ignores records that
  // are not for a tab of this control.
  void DrawTab(const DRAWITEMSTRUCT* draw) const;
};
