// VARIANT: the tagged value that automation calls pass and return.
//
// A VARIANT owns what it holds: a BSTR (freed by VariantClear) or an
// interface pointer (one reference, released by VariantClear). By-reference
// values and arrays are not supported; calls given them fail with
// DISP_E_BADVARTYPE.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

class IDispatch;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using SCODE = LONG;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  VT_BYREF = 0x4000,
};

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  WORD wReserved1 = 0;
  WORD wReserved2 = 0;
  WORD wReserved3 = 0;
  union {
    LONGLONG llVal = 0;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    double dblVal;
    DATE date;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
  };
};
using VARIANTARG = VARIANT;

inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);

// Sets the variant to VT_EMPTY without freeing anything.
void VariantInit(VARIANT* value);
// Frees what the variant holds and sets it to VT_EMPTY. DISP_E_BADVARTYPE
// (variant untouched) for a type this implementation does not know.
HRESULT VariantClear(VARIANT* value);
// Clears *target, then makes it a copy of *source (a new BSTR, another
// reference to an interface).
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Converts *source to the type `type` into *target (which may be source).
// Numbers convert among themselves with a range check (DISP_E_OVERFLOW),
// texts to numbers when the whole text is a number (else
// DISP_E_TYPEMISMATCH), numbers and booleans to texts, VT_EMPTY to 0 or the
// empty text, VT_DISPATCH and VT_UNKNOWN into each other through
// QueryInterface. Any other pairing gives DISP_E_TYPEMISMATCH, and on any
// failure *target is left as it was. flags is accepted and ignored.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE type);

namespace automation {

// A VARIANT that frees what it holds when it goes away; the C++ side's way
// to build arguments and receive results.
class Variant {
 public:
  Variant() = default;
  explicit Variant(std::u16string_view text);
  explicit Variant(LONG number);
  static Variant Bool(bool value);
  static Variant Date(DATE value);
  static Variant Byte(BYTE value);
  // Takes a reference of its own to the object (null gives VT_DISPATCH null).
  static Variant Dispatch(IDispatch* object);
  ~Variant();
  Variant(const Variant& other);
  Variant& operator=(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant&& other) noexcept;

  VARIANT* get() { return &value_; }
  const VARIANT* get() const { return &value_; }
  VARTYPE type() const { return value_.vt; }
  // The value converted for reading; the empty text / 0 when it does not convert.
  std::u16string Text() const;
  LONG Number() const;
  // The held object without a new reference (null when none).
  IDispatch* Object() const;
  // Clears and hands out the raw VARIANT to receive a result.
  VARIANT* Out();

 private:
  VARIANT value_{};
};

}  // namespace automation
