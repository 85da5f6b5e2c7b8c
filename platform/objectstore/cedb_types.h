// The value types of the device's property databases: object identifiers,
// property identifiers and the property value record exchanged with the store.
#pragma once

#include "platform/base/filetime.h"
#include "platform/base/win_types.h"

using CEOID = DWORD;     // 0 is "no object"
using CEPROPID = DWORD;  // property number in the high 16 bits, value type in the low 16

// Value types (the low 16 bits of a property identifier).
inline constexpr WORD CEVT_I2 = 2;
inline constexpr WORD CEVT_UI2 = 18;
inline constexpr WORD CEVT_I4 = 3;
inline constexpr WORD CEVT_UI4 = 19;
inline constexpr WORD CEVT_BOOL = 11;
inline constexpr WORD CEVT_R8 = 5;
inline constexpr WORD CEVT_LPWSTR = 31;
inline constexpr WORD CEVT_FILETIME = 64;
inline constexpr WORD CEVT_BLOB = 65;

inline constexpr CEPROPID PROPID_OF(WORD number, WORD type) { return (CEPROPID(number) << 16) | type; }
inline constexpr WORD TypeFromPropID(CEPROPID id) { return static_cast<WORD>(id & 0xFFFF); }
inline constexpr WORD NumberFromPropID(CEPROPID id) { return static_cast<WORD>(id >> 16); }

// Flag on a value read back for a property the record does not hold.
inline constexpr WORD CEDB_PROPNOTFOUND = 0x0100;

struct CEBLOB {
  DWORD dwCount = 0;
  LPBYTE lpb = nullptr;
};

// The value area. The first member zero-fills the whole union on construction.
union CEVALUNION {
  BYTE bytes[sizeof(CEBLOB) > sizeof(double) ? sizeof(CEBLOB) : sizeof(double)] = {};
  SHORT iVal;
  USHORT uiVal;
  LONG lVal;
  ULONG ulVal;
  FILETIME filetime;
  LPWSTR lpwstr;
  CEBLOB blob;
  BOOL boolVal;
  double dblVal;
};

struct CEPROPVAL {
  CEPROPID propid = 0;
  WORD wLenData = 0;
  WORD wFlags = 0;
  CEVALUNION val{};
};
