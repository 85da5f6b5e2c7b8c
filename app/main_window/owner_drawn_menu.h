// How the journal draws its owner-drawn popup menu items (the context menu
// and the header bar's Show and Sort menus): the text on the pattern
// background in a bold font, an optional check mark in front.
#pragma once

#include "platform/gui/controls/controls.h"
#include "platform/gui/gfx/gdi.h"

struct MenuLook {
  HFONT font = 0;
  HBRUSH background = 0;
  HBITMAP check = 0;      // 12x12, white shows through
  int width_chars = 5;    // average characters added to a text's width
  int text_indent = 10;   // from the item's left edge
};

// WM_MEASUREITEM: a text item is its text plus `width_chars` average
// characters wide and its height plus 2 high; a separator 50 by 10.
void MeasureMenuItem(const MenuLook& look, HWND owner, MEASUREITEMSTRUCT* measure);
// WM_DRAWITEM: background, check mark, text (or the separator's line).
void DrawMenuItem(const MenuLook& look, const DRAWITEMSTRUCT* draw);
