// IDispatch: late-bound calls by dispatch identifier, the way automation
// clients reach an object's properties and methods.
//
// Arguments travel in DISPPARAMS in reverse order (rgvarg[0] is the last
// argument). A property put passes its value as the one argument, named
// DISPID_PROPERTYPUT. A failure inside the object comes back as
// DISP_E_EXCEPTION with the object's HRESULT in EXCEPINFO::scode and its
// description in EXCEPINFO::bstrDescription; the caller frees the BSTRs of
// EXCEPINFO (ClearExcepInfo).
#pragma once

#include "platform/com/variant.h"

using DISPID = LONG;
using LCID = DWORD;
using LPOLESTR = OLECHAR*;

inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_NULL{};

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

struct DISPPARAMS {
  VARIANTARG* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};

struct EXCEPINFO {
  WORD wCode = 0;
  WORD wReserved = 0;
  BSTR bstrSource = nullptr;
  BSTR bstrDescription = nullptr;
  BSTR bstrHelpFile = nullptr;
  DWORD dwHelpContext = 0;
  void* pvReserved = nullptr;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*) = nullptr;
  SCODE scode = 0;
};

// Frees the texts of an EXCEPINFO and zeroes it.
void ClearExcepInfo(EXCEPINFO* info);

// Type information is not offered by the objects of this system.
class ITypeInfo;

class IDispatch : public IUnknown {
 public:
  // Always 0 here: no type information.
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  // Maps member names (compared ignoring letter case) to dispatch ids; only
  // names[0] is a member, further names would be parameter names, which are
  // not supported. DISP_E_UNKNOWNNAME with ids[i] = DISPID_UNKNOWN for every
  // name not known.
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  // result may be null when the caller wants no value; excep_info and
  // arg_error may be null. On DISP_E_TYPEMISMATCH and DISP_E_PARAMNOTFOUND
  // *arg_error is the index (in rgvarg) of the offending argument.
  virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep_info, UINT* arg_error) = 0;

 protected:
  ~IDispatch() = default;
};
