// Result codes that the sync engine and the desktop sync manager share with
// the providers they load. Providers pass them through unchanged.
#pragma once

#include "platform/base/hresult.h"

// The piece handed out is the last of its object.
inline constexpr HRESULT RWRN_LAST_PACKET = 0x00140001;
// A received object does not fit the packet format; nothing was stored.
inline constexpr HRESULT RERR_BAD_OBJECT = static_cast<HRESULT>(0x80140100u);
// The user cancelled the options dialog.
inline constexpr HRESULT RERR_CANCEL = static_cast<HRESULT>(0x80140003u);
// Both sides changed an object, but in nothing the user would notice.
inline constexpr HRESULT RERR_IGNORE = static_cast<HRESULT>(0x80140005u);
// The item a handle names no longer exists in the store.
inline constexpr HRESULT RERR_OBJECT_DELETED = static_cast<HRESULT>(0x80140007u);
// An item handle was checked without the folder it belongs to.
inline constexpr HRESULT RERR_NO_FOLDER = static_cast<HRESULT>(0x80140008u);
// A handle of the wrong kind was passed.
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
