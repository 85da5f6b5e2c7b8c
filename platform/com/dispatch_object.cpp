/*
 * Server side of IDispatch, driven by a table of members. IdsOfNames maps a member name to its id.
 * InvokeMember finds the member, picks one kind of call, checks the named and positional argument
 * counts, and then hands an Invocation to the MemberCall. The Invocation reads arguments by
 * call-order index with type conversion, hands results out through Store, and turns failures into
 * DISP_E_EXCEPTION with EXCEPINFO filled in.
 */
#include "platform/com/dispatch_object.h"

#include "platform/base/wide_text.h"

namespace automation {

// Stores the caller's result, EXCEPINFO and arg_error pointers; each of them may be null.
Invocation::Invocation(WORD kind, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* excep_info, UINT* arg_error)
    : kind_(kind), params_(params), result_(result), excep_info_(excep_info), arg_error_(arg_error) {}

// Arguments arrive last first: call-order index i is rgvarg[cArgs - 1 - i].
HRESULT Invocation::Convert(UINT index, VARTYPE type, VARIANT* out) {
  if (index >= params_.cArgs) return DISP_E_BADPARAMCOUNT;
  // With cArgs 3, index 0 reads slot 2.
  const UINT slot = params_.cArgs - 1 - index;
  VariantInit(out);
  // out receives a converted copy that the caller clears; on failure arg_error gets the rgvarg
  // slot, not the call-order index.
  const HRESULT hr = VariantChangeType(out, &params_.rgvarg[slot], 0, type);
  if (FAILED(hr)) {
    if (arg_error_ != nullptr) *arg_error_ = slot;
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

HRESULT Invocation::Text(UINT index, std::u16string* out) {
  VARIANT v;
  const HRESULT hr = Convert(index, VT_BSTR, &v);
  if (FAILED(hr)) return hr;
  // A null BSTR becomes empty text; taking the length from SysStringLen keeps embedded NULs.
  out->assign(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal));
  VariantClear(&v);
  return S_OK;
}

HRESULT Invocation::Number(UINT index, LONG* out) {
  VARIANT v;
  const HRESULT hr = Convert(index, VT_I4, &v);
  // A VT_I4 value owns no allocated data, so the variant needs no clearing; the same holds for
  // Flag and Date.
  if (SUCCEEDED(hr)) *out = v.lVal;
  return hr;
}

HRESULT Invocation::Flag(UINT index, bool* out) {
  VARIANT v;
  const HRESULT hr = Convert(index, VT_BOOL, &v);
  if (SUCCEEDED(hr)) *out = v.boolVal != VARIANT_FALSE;
  return hr;
}

HRESULT Invocation::Date(UINT index, DATE* out) {
  VARIANT v;
  const HRESULT hr = Convert(index, VT_DATE, &v);
  if (SUCCEEDED(hr)) *out = v.date;
  return hr;
}

HRESULT Invocation::Object(UINT index, IDispatch** out) {
  VARIANT v;
  HRESULT hr = Convert(index, VT_DISPATCH, &v);
  if (FAILED(hr)) return hr;
  // A null object is rejected as a type mismatch, with arg_error set to the same slot Convert
  // would report.
  if (v.pdispVal == nullptr) {
    if (arg_error_ != nullptr) *arg_error_ = params_.cArgs - 1 - index;
    return DISP_E_TYPEMISMATCH;
  }
  // The argument itself keeps the object alive for the call.
  *out = v.pdispVal;
  v.pdispVal->Release();
  return S_OK;
}

// Hands the value to the caller's result, or frees it when the caller
// wants none.
HRESULT Invocation::Store(VARIANT value) {
  // When the caller wants no result, the value is cleared, which frees its BSTR or releases its
  // object.
  if (result_ == nullptr) return VariantClear(&value);
  // Whatever the result held before is freed before it is overwritten.
  VariantClear(result_);
  *result_ = value;
  return S_OK;
}

HRESULT Invocation::ReturnText(std::u16string_view text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // A failed allocation is reported as E_OUTOFMEMORY rather than storing a null BSTR.
  return v.bstrVal == nullptr ? E_OUTOFMEMORY : Store(v);
}

HRESULT Invocation::ReturnNumber(LONG number) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = number;
  return Store(v);
}

HRESULT Invocation::ReturnDate(DATE date) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DATE;
  v.date = date;
  return Store(v);
}

HRESULT Invocation::ReturnFlag(bool flag) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return Store(v);
}

HRESULT Invocation::ReturnObject(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  // No AddRef is made here: the caller's reference is handed over, and Store either places it in
  // the result or releases it.
  v.pdispVal = object;
  return Store(v);
}

HRESULT Invocation::Raise(HRESULT code, std::u16string_view description) {
  if (excep_info_ != nullptr) {
    // Texts left from earlier use are freed first. DISP_E_EXCEPTION is returned even when there is
    // no EXCEPINFO to fill in.
    ClearExcepInfo(excep_info_);
    excep_info_->scode = code;
    excep_info_->bstrDescription = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
  }
  return DISP_E_EXCEPTION;
}

HRESULT IdsOfNames(MemberTable members, LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    // Only names[0] is looked up. Later names stay DISPID_UNKNOWN, so a count above 1 gives
    // DISP_E_UNKNOWNNAME even when the member is found.
    if (i == 0 && names[0] != nullptr) {
      for (const Member& member : members) {
        if (EqualsNoCase(names[0], member.name)) {
          ids[0] = member.id;
          break;
        }
      }
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT InvokeMember(MemberTable members, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* excep_info, UINT* arg_error, MemberCall& call) {
  // Null params are treated as a call with no arguments.
  static const DISPPARAMS kNoArguments{};
  const DISPPARAMS& args = params != nullptr ? *params : kNoArguments;
  if (args.cArgs > 0 && args.rgvarg == nullptr) return E_INVALIDARG;
  const Member* member = nullptr;
  // The loop has no break, so when ids repeat the last matching entry wins.
  for (const Member& m : members)
    if (m.id == id) member = &m;
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;

  WORD kind = 0;
  // When flags allow more than one kind, method is chosen first, then get, then put:
  // METHOD|PROPERTYGET on a get-only member runs as a get.
  if ((flags & DISPATCH_METHOD) != 0 && (member->kinds & DISPATCH_METHOD) != 0) kind = DISPATCH_METHOD;
  else if ((flags & DISPATCH_PROPERTYGET) != 0 && (member->kinds & DISPATCH_PROPERTYGET) != 0) kind = DISPATCH_PROPERTYGET;
  else if ((flags & DISPATCH_PROPERTYPUT) != 0 && (member->kinds & DISPATCH_PROPERTYPUT) != 0) kind = DISPATCH_PROPERTYPUT;
  else return DISP_E_MEMBERNOTFOUND;

  if (kind == DISPATCH_PROPERTYPUT) {
    // A put must name exactly one argument, DISPID_PROPERTYPUT; with no named argument the error
    // is DISP_E_PARAMNOTFOUND, otherwise DISP_E_NONAMEDARGS.
    if (args.cNamedArgs != 1 || args.rgdispidNamedArgs == nullptr || args.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return args.cNamedArgs == 0 ? DISP_E_PARAMNOTFOUND : DISP_E_NONAMEDARGS;
    if (args.cArgs != 1) return DISP_E_BADPARAMCOUNT;
  } else {
    if (args.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    // min_args and max_args are both inclusive bounds.
    if (args.cArgs < member->min_args || args.cArgs > member->max_args) return DISP_E_BADPARAMCOUNT;
  }
  // The result and EXCEPINFO are reset before the call, so the member starts writing into empty
  // ones.
  if (result != nullptr) VariantInit(result);
  if (excep_info != nullptr) *excep_info = EXCEPINFO{};
  Invocation invocation(kind, args, result, excep_info, arg_error);
  return call.Run(*member, invocation);
}

}  // namespace automation
