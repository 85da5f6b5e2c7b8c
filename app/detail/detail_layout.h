// Where the detail view's header puts its texts and icons for a given
// client width, and how high the header becomes. Pure geometry, so it can
// be checked without windows.
//
//   line 1: date and time ........................ [priority][sensitivity]
//   line 2: subject
//   line 3: type                          duration (right-aligned)
//   then one line each for Company, Contacts and Categories, only for those
//   the entry has: a label and its value.
#pragma once

#include "platform/base/win_types.h"
#include "platform/gui/core/gui_types.h"

namespace detail_layout {

// Pixels: a line is 16 high and the next starts 1 below it; the header
// gives 19 to each line it shows (3 to 6 lines).
inline constexpr int kFirstLineTop = 2;
inline constexpr int kLineHeight = 16;
inline constexpr int kLineGap = 1;
inline constexpr int kHeightPerLine = 19;
inline constexpr int kLeft = 2;
inline constexpr int kIconWidth = 12;
inline constexpr int kLabelWidth = 60;

// The optional lines, in the order they appear.
enum Extra { kCompany = 0, kContacts = 1, kCategories = 2, kExtraCount = 3 };

struct HeaderLayout {
  RECT date{}, priority{}, sensitivity{}, subject{}, type{}, duration{};
  // Empty rectangles for lines that are not shown.
  RECT label[kExtraCount]{};
  RECT value[kExtraCount]{};
  bool shown[kExtraCount] = {false, false, false};
  int lines = 3;
  // The header window's height (border included).
  int height = 3 * kHeightPerLine;
};

// The layout for client width `width`; `shown` tells which of Company,
// Contacts and Categories have a line.
HeaderLayout LayOut(int width, const bool (&shown)[kExtraCount]);

}  // namespace detail_layout
