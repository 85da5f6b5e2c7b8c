// The gallery's field page: the window framework's owner-drawn field list
// (FieldListView) with a header row, label-and-value rows, a value cut
// with "...", one cut at its line break and one drawn in blue.
#pragma once

#include "platform/gui/controls/controls.h"
#include "platform/gui/core/gui_types.h"

namespace gallery {

// Creates the field list (hidden) over the parent's client area as child
// `id`; 0 when it cannot be created. One field page per program.
HWND BuildFieldPage(HWND parent, int id);
// The parent's WM_MEASUREITEM and WM_DRAWITEM: true when the record was the
// field list's (the row height set, the row drawn).
bool MeasureFieldRow(MEASUREITEMSTRUCT* measure);
bool DrawFieldRow(const DRAWITEMSTRUCT* draw);
// Destroys the list and its fonts (from the parent's WM_DESTROY).
void DestroyFieldPage();

}  // namespace gallery
