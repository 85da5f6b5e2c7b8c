// GUIDs: the 16-byte identifiers of classes and interfaces.
#pragma once

#include <optional>
#include <string>

#include "platform/base/win_types.h"

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
  friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

// "{F62154D2-7BF8-11D2-A2ED-204C4F4F5020}" (upper-case hex, with braces).
std::string GuidToString(const GUID& guid);
// Accepts the braced form in either case; nullopt for anything else.
std::optional<GUID> GuidFromString(std::string_view text);
// A fresh random (version 4) GUID.
GUID NewGuid();
