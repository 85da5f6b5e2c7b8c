// HeaderBar: the strip across the top of the main window with the two
// drop-down labels: "Show" (the filter, left) and "Sort" (right). It draws
// its buttons itself on its pattern background, opens a menu only for a tap
// on a label, and owner-draws the items of the menus it owns.
#pragma once

#include "app/main_window/owner_drawn_menu.h"
#include "store/db_jitem.h"
#include "store/db_journal.h"
#include "store/ts_list.h"
#include "ui/controls/toolbar.h"

class HeaderBar : public Toolbar {
 public:
  static constexpr int kHeight = 26;
  static constexpr int kButtonHeight = 22;

  // Reads the journal form (the fields the Sort menu offers).
  explicit HeaderBar(DbJournal& journal);
  ~HeaderBar() override;

  // Creates the bar across the top of `parent`, hidden, with its font,
  // background, images and the two buttons.
  BOOL CreateBar(HINSTANCE module, HWND parent, int width);
  // Lays the buttons out for a new width.
  void Resize(int width);

  void SetShowLabel(LPCWSTR text) { SetButtonText(kShow, text); }
  void SetSortLabel(LPCWSTR text) { SetButtonText(kSort, text); }

  // NM_CUSTOMDRAW from the bar (it arrives at the parent).
  LRESULT OnCustomDraw(NMCUSTOMDRAW* draw);
  // The menu the bar announced has closed.
  void MenuClosed();
  bool IsMenuOpen() const { return menu_open_ != 0; }

  TSList<DbJItem>& Form() { return form_; }
  const MenuLook& Look() const { return look_; }
  // The descending state the Sort menu saw last.
  bool descending_seen = false;

  // The label areas that open a menu, in the bar's client coordinates.
  RECT ShowLabelArea() const;
  RECT SortLabelArea() const;

 private:
  static constexpr int kShow = 112;
  static constexpr int kSort = 111;

  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // A tap on a label opens its menu; elsewhere nothing happens.
  void OnTap(POINT point);
  int LabelTextWidth(int command) const;
  void DrawButton(HDC dc, int command, const RECT& button);
  void DrawArrow(HDC dc, int x, const RECT& box);

  TSList<DbJItem> form_;
  MenuLook look_;
  HBITMAP arrow_ = 0;
  int menu_open_ = 0;  // the button whose menu is open, 0: none
};
