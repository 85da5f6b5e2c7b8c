// The entry editor's resources: its two menu bars, its commands, the ids
// of the controls it creates and its strings.
#pragma once

#include "platform/base/win_types.h"

namespace editor_res {

// Menu bars (and the menu resources holding their drop-downs): the Entry
// tab's and the Note tab's.
inline constexpr UINT kEntryMenuBar = 105;
inline constexpr UINT kNoteMenuBar = 106;
// The stopwatch's image in the application's toolbar bitmap (145).
inline constexpr int kStopwatchImage = 6;

// Strings (the Subject list's "<Edit Quick Subjects>" is res::kStrEditQuickSubjects).
inline constexpr UINT kStrTitle = 40039;              // "Journal Entry"
inline constexpr UINT kStrMaximumReached = 40042;     // the note's text limit was reached

// Commands of the menu bars.
inline constexpr UINT kCmdStopwatch = 40006;  // Entry bar: the toggle button
inline constexpr UINT kCmdTimeStamp = 40007;  // Note bar
inline constexpr UINT kCmdDateStamp = 40021;  // Note bar
inline constexpr UINT kCmdUndo = 40060;
inline constexpr UINT kCmdRedo = 40061;
inline constexpr UINT kCmdCut = 40062;
inline constexpr UINT kCmdCopy = 40063;
inline constexpr UINT kCmdPaste = 40064;
inline constexpr UINT kCmdSelectAll = 40065;
// The View menu's zoom items, in menu order, and their percentages.
inline constexpr UINT kCmdFirstZoom = 40070;
inline constexpr UINT kZoomPercents[] = {75, 100, 150, 200, 300};
inline constexpr int kZoomCount = 5;

// The View menu's position in the Note bar's menu resource.
inline constexpr int kViewMenuPosition = 1;

// Child controls of the editor.
inline constexpr UINT kTabStripId = 1100;
inline constexpr UINT kFieldListId = 1101;
inline constexpr UINT kNoteId = 1102;
inline constexpr UINT kInPlaceId = 1103;

// Registers the menu bars, their menus and the strings under `module`.
void RegisterEditorResources(HINSTANCE module);

}  // namespace editor_res
