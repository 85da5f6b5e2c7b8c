// Reading what a list view shows, row by row, as a person reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"

namespace hostsync_test {

inline std::u16string ListRowText(HWND list, int row, int column = 0) {
  char16_t buffer[128] = {};
  LVITEMW item;
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

// The texts of one column, top row first.
inline std::vector<std::u16string> ListColumn(HWND list, int column = 0) {
  std::vector<std::u16string> texts;
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) texts.push_back(ListRowText(list, row, column));
  return texts;
}

}  // namespace hostsync_test
