// Identifiers of the journal program's resources, commands and controls:
// the numbers other programs, the settings and the screens agree on.
#pragma once

#include "platform/base/win_types.h"

namespace res {

// ---- strings --------------------------------------------------------------
inline constexpr UINT kStrVersion = 105;         // "v3.1"
inline constexpr UINT kStrBuild = 106;           // the build named in the About box
inline constexpr UINT kStrProduct = 200;         // "Journal"
inline constexpr UINT kStrTitle = 201;           // "Orvan Journal"
inline constexpr UINT kStrClassName = 204;       // "JCLASS"
inline constexpr UINT kStrPasswordRow = 40026;          // "Password"
inline constexpr UINT kStrConfirmDeletesRow = 40027;    // "Confirm Deletes"
inline constexpr UINT kStrSubjectsRow = 40028;          // "Subjects"
inline constexpr UINT kStrEditCategories = 40033;       // "<Edit Categories>"
inline constexpr UINT kStrEditQuickSubjects = 40034;    // "<Edit Quick Subjects>"
inline constexpr UINT kStrCategoriesRow = 40035;        // "Categories"
inline constexpr UINT kStrNoPassword = 40036;           // "<No Password>"
inline constexpr UINT kStrNewPassword = 40029;
inline constexpr UINT kStrReEnterPassword = 40030;
inline constexpr UINT kStrEnterPassword = 40031;
inline constexpr UINT kStrOptionsKey = 40032;    // "Options"
inline constexpr UINT kStrFilterAll = 40040;     // "All"
inline constexpr UINT kStrFilterActive = 40051;  // "Active"
inline constexpr UINT kStrEntryDeleted = 40043;  // the detail view's entry was deleted

// ---- images ---------------------------------------------------------------
inline constexpr UINT kIconApp = 103;
inline constexpr UINT kBitmapPattern = 108;       // menu and header bar background
inline constexpr UINT kBitmapPriority = 118;      // detail view: Low, Normal, High (12 wide each)
inline constexpr UINT kBitmapSensitivity = 133;   // detail view: Normal, Personal, Private, Confidential
inline constexpr UINT kBitmapArrow = 141;         // header bar drop-down arrow
inline constexpr UINT kBitmapCheck = 142;         // context menu check mark
inline constexpr UINT kBitmapToolbar = 145;       // menu bar icons
inline constexpr UINT kBitmapHeaderCheck = 146;   // header bar menus' check mark
// 16x16 each; 0 Find, 8 Filter. The menu bar is given the bitmap's real
// image count so that it cuts the images at their true width.
inline constexpr int kToolbarImages = 9;

// ---- dialog templates, menus, menu bars -----------------------------------
inline constexpr UINT kMainMenuBar = 102;         // and its menu resource
inline constexpr UINT kAboutTemplate = 104;
inline constexpr UINT kKeypadTemplate = 105;
inline constexpr UINT kFilterTemplate = 107;
inline constexpr UINT kFilterMenuBar = 117;
inline constexpr UINT kExportTemplate = 141;

// ---- main window commands -------------------------------------------------
inline constexpr UINT kCmdNew = 10;
inline constexpr UINT kCmdNewMenuItem = 3001;
inline constexpr UINT kCmdFind = 40003;
inline constexpr UINT kCmdEdit = 40008;
inline constexpr UINT kCmdAbout = 40014;
inline constexpr UINT kCmdOptions = 40015;
inline constexpr UINT kCmdExport = 40016;
inline constexpr UINT kCmdCopy = 105;
inline constexpr UINT kCmdDelete = 106;
inline constexpr UINT kCmdExportSelected = 107;
inline constexpr UINT kCmdFilterReset = 115;
inline constexpr UINT kCmdFilterDialog = 121;
inline constexpr UINT kCmdDetail = 122;
inline constexpr UINT kCmdFilterSave = 136;
inline constexpr UINT kCmdSortAscending = 113;    // the Sort menu's "Ascending"
inline constexpr UINT kFirstShowCategory = 700;   // Show menu category items: 700, 701, ...

// Notification codes in the high word of a main window command.
inline constexpr WORD JCN_REFRESH = 1126;
inline constexpr WORD JCN_SORTKEY = 1127;
inline constexpr WORD JCN_SORTORDER = 1129;

// ---- child controls -------------------------------------------------------
inline constexpr UINT kEntryListId = 101;
inline constexpr UINT kHeaderBarId = 110;
inline constexpr UINT kSortButton = 111;
inline constexpr UINT kShowButton = 112;

// The main window's message from another process: close as WM_CLOSE does.
inline constexpr UINT kMsgCloseRequest = 0x03FF;

}  // namespace res
