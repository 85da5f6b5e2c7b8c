// The gallery's resources: strings, the menu bar, its menus and the images
// drawn for it.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace gallery {

// Shared by the menu resource, the menu bar resource and SHCreateMenuBar's nToolBarId.
inline constexpr UINT kMenuBar = 100;
inline constexpr UINT kToolbarBitmap = 101;
inline constexpr UINT kCheckBitmap = 102;
// Must match the number of 16-pixel images that Toolbar joins into the kToolbarBitmap strip.
inline constexpr int kToolbarImages = 3;
inline constexpr UINT kPlainDialog = 200;

// Commands.
inline constexpr UINT kCmdControls = 1001;
inline constexpr UINT kCmdLists = 1002;
inline constexpr UINT kCmdDialog = 1003;
inline constexpr UINT kCmdMessageBox = 1004;
inline constexpr UINT kCmdContextMenu = 1005;
inline constexpr UINT kCmdSip = 1006;
inline constexpr UINT kCmdAbout = 1007;
inline constexpr UINT kCmdNote = 1008;
inline constexpr UINT kCmdFields = 1009;
inline constexpr UINT kCmdFind = 1010;
inline constexpr UINT kCmdFilter = 1011;
inline constexpr UINT kCmdTimer = 1012;
inline constexpr UINT kCmdNewItem = 3001;
inline constexpr UINT kCmdCopy = 105;
inline constexpr UINT kCmdDelete = 106;
inline constexpr UINT kCmdExport = 107;
// CheckMenuRadioItem treats kCmdSortDate through kCmdSortSubject as one range, so these two ids
// must stay adjacent.
inline constexpr UINT kCmdSortDate = 120;
inline constexpr UINT kCmdSortSubject = 121;

// Strings.
inline constexpr UINT kStrTitle = 1;
inline constexpr UINT kStrClass = 2;

void RegisterResources(HINSTANCE module);

}  // namespace gallery
