// What popup tracking reads from the menu table. Private to the shell.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/core/gui_types.h"

namespace gui_internal {

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU submenu = 0;
  std::u16string text;
  ULONG_PTR data = 0;
};

// Copies the menu's items; false (and *out untouched) for a dead menu.
[[nodiscard]] bool CopyMenuItems(HMENU menu, std::vector<MenuItem>* out);

}  // namespace gui_internal
