// The save-file dialog: a full-screen dialog with a name field, a list of
// file types and the folders of the device's file system. Paths are device
// paths ("\My Documents\notes.csv"), always inside the device root's
// files/ folder.
#pragma once

#include "platform/base/win_types.h"
#include "platform/gui/core/gui_types.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;

struct OPENFILENAMEW {
  DWORD lStructSize = sizeof(OPENFILENAMEW);
  HWND hwndOwner = 0;
  HINSTANCE hInstance = 0;
  // Pairs of texts, each ending in a NUL, the list ending in a second NUL:
  // the type's name, then its patterns ("*.csv" or "*.csv;*.txt").
  LPCWSTR lpstrFilter = nullptr;
  LPWSTR lpstrCustomFilter = nullptr;  // not used
  DWORD nMaxCustFilter = 0;
  // In: the type shown first (1-based; 0 counts as 1). Out: the type chosen.
  DWORD nFilterIndex = 0;
  // In: a file name to start with (or empty). Out: the chosen device path.
  // Holds nMaxFile characters including the NUL.
  LPWSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPWSTR lpstrFileTitle = nullptr;  // out, when given: the name alone
  DWORD nMaxFileTitle = 0;
  // The device folder shown first; a folder that does not exist (or would
  // leave the file system) starts at the top folder "\".
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;  // null: "Save As"
  DWORD Flags = 0;
  WORD nFileOffset = 0;     // out: where the name starts in lpstrFile
  WORD nFileExtension = 0;  // out: where the extension starts (after the dot), 0 for none
  // Added to a name typed without extension when the chosen type's pattern
  // names none ("*.*").
  LPCWSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  LPCWSTR lpTemplateName = nullptr;
};

// Runs the dialog modally (the title-bar OK saves, "Cancel" cancels).
// A typed name must be a plain file name: no path separators, no drive,
// no "..", none of the characters  * ? " < > | :  and not empty; such a
// name is refused with a message and the dialog stays open. A name without
// extension gets the chosen type's extension. With OFN_OVERWRITEPROMPT an
// existing file is replaced only when the user answers Yes.
// Returns TRUE with lpstrFile, nFilterIndex, nFileOffset and nFileExtension
// filled; FALSE when the user cancelled or the structure is unusable (no
// buffer, nMaxFile 0), leaving lpstrFile as it was.
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
