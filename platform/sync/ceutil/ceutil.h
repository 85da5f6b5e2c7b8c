// The desktop service registry: settings of the connected device's
// partnership, as the desktop's device services keep them. A thin layer
// over the desktop registry (the process must have bound the desktop
// root's registry.db, platform/registry): an open service key is a
// registry key.
//
// Every call returns S_OK or a failure HRESULT: HRESULT_FROM_WIN32 of the
// registry's error, or of ERROR_NOT_CONNECTED when no device is connected.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/win_types.h"

using HCESVC = DWORD;

// Service root 8: the connected device's partnership
// (HKEY_CURRENT_USER\Software\Orvan Journal\Sync\Partnerships\<id>).
// No other root is offered (E_INVALIDARG).
inline constexpr UINT CESVC_ROOT_CONNECTED_DEVICE = 8;

// Opens `path` (may be empty or null: the root itself) below a service
// root, creating the keys on the way when `create` is TRUE. The root itself
// is never created: a connected device whose partnership key is gone gives
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
HRESULT CeSvcOpen(UINT service_root, LPCWSTR path, BOOL create, HCESVC* key);
// Opens `path` below an open service key, creating it when `create`.
HRESULT CeSvcOpenEx(HCESVC parent, LPCWSTR path, BOOL create, HCESVC* key);
HRESULT CeSvcClose(HCESVC key);

// A null or empty name is the key's default value.
HRESULT CeSvcSetString(HCESVC key, LPCWSTR name, LPCWSTR value);
HRESULT CeSvcSetDword(HCESVC key, LPCWSTR name, DWORD value);
// Copies the text and its terminator into `buffer` (`chars` units);
// HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) when it does not fit.
HRESULT CeSvcGetString(HCESVC key, LPCWSTR name, LPWSTR buffer, DWORD chars);
HRESULT CeSvcGetDword(HCESVC key, LPCWSTR name, DWORD* value);
