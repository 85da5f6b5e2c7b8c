// The hierarchical registry: keys below three roots, values of REG_SZ,
// REG_DWORD and REG_BINARY, persisted in SQLite so that several processes
// can share one registry file without losing a write.
//
// Key names are case-insensitive (compared after upper-casing), value names
// too. The process works on one registry file: the device registry (inside
// the device root's store.db) unless BindRegistryFile chose another.
//
// Return values are system error codes: ERROR_SUCCESS (0) on success.
#pragma once

#include <filesystem>

#include "platform/base/filetime.h"
#include "platform/base/hresult.h"
#include "platform/base/win_types.h"

using HKEY = std::uint32_t;
using REGSAM = DWORD;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

enum class RegistryKind {
  kDevice,   // deleting a key deletes its subkeys too, as the handheld did
  kDesktop,  // deleting a key that has subkeys fails with ERROR_ACCESS_DENIED
};

// Chooses the file of this process's registry. Keys opened before are closed
// (their handles become invalid). Returns false when the file cannot be opened.
bool BindRegistryFile(const std::filesystem::path& file, RegistryKind kind);
// Closes the process's registry file and every open key (tests use it to
// start over on a fresh root).
void UnbindRegistry();

LONG RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD reserved, LPWSTR class_name, DWORD options, REGSAM sam,
                     void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD options, REGSAM sam, HKEY* result);
LONG RegCloseKey(HKEY key);
LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// With data null, only *size (and *type) are filled. A buffer that is too
// small gives ERROR_MORE_DATA with the needed size in *size.
LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteValueW(HKEY key, LPCWSTR value_name);
LONG RegDeleteKeyW(HKEY key, LPCWSTR subkey);
// Deletes the subkey with all its values and subkeys, whatever the kind.
LONG RegDeleteTreeW(HKEY key, LPCWSTR subkey);
// Subkeys in name order (case-insensitive). *name_len is in characters: the
// buffer's size on entry, the name's length without the NUL on return.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* name_len, DWORD* reserved, LPWSTR class_name,
                   DWORD* class_len, FILETIME* last_write);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* name_len, DWORD* reserved, DWORD* type, BYTE* data,
                   DWORD* size);
LONG RegQueryInfoKeyW(HKEY key, DWORD* subkeys, DWORD* values);
