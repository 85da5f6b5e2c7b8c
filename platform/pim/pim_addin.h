// Add-ins of the PIM programs (Contacts, Calendar, Tasks): commands that a
// library adds to their menus.
//
// An add-in is registered in the device registry under
//   HKEY_LOCAL_MACHINE\Software\Microsoft\PimApps\PimExtensions\<program>\AddIns\<name>
// with the string values "Dll" (the library, named the handheld's way, for
// example "devstore.dll") and "Menu" (the command's text), <program> being
// "Contacts", "Calendar" or "Tasks". When the user picks the command, the
// program loads the library and calls its exported CePimCommand.
#pragma once

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"

inline constexpr const char16_t* kPimExtensionsKey = u"Software\\Microsoft\\PimApps\\PimExtensions";
inline constexpr const char16_t* kPimAddInsSubkey = u"AddIns";
inline constexpr const char16_t* kPimAddInDllValue = u"Dll";
inline constexpr const char16_t* kPimAddInMenuValue = u"Menu";

// The data kind CePimCommand receives.
inline constexpr DWORD kPimDataContacts = 0;
inline constexpr DWORD kPimDataAppointments = 1;
inline constexpr DWORD kPimDataTasks = 2;

// The add-in's entry point, exported with C linkage as "CePimCommand":
// owner is the program's window (0 when it has none), items the selected
// items' identifiers (item_count of them), reserved is null.
using CePimCommandFn = void (*)(HWND owner, DWORD data_kind, DWORD item_count, const CEOID* items, void* reserved);
inline constexpr const char* kCePimCommandSymbol = "CePimCommand";
