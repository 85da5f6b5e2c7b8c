// Building automation objects: a table of members (dispatch id, name, the
// kinds of access it answers, how many arguments a call takes) and one
// function that runs a checked call.
//
// DispatchObject answers GetIDsOfNames from the table and checks every
// Invoke before the object's code sees it:
//   - an id not in the table, or an access kind the member does not answer:
//     DISP_E_MEMBERNOTFOUND;
//   - named arguments other than the value of a property put:
//     DISP_E_NONAMEDARGS; a put without its value: DISP_E_PARAMNOTFOUND;
//   - an argument count outside the member's range: DISP_E_BADPARAMCOUNT.
// The object's code then reads its arguments through Invocation, which
// converts them (DISP_E_TYPEMISMATCH, with the argument's position in
// *arg_error, when one does not convert), and sets the result or raises an
// error that reaches the caller as DISP_E_EXCEPTION with EXCEPINFO filled.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/com/com_object.h"
#include "platform/com/dispatch.h"

namespace automation {

struct Member {
  DISPID id = DISPID_UNKNOWN;
  const char16_t* name = u"";
  WORD kinds = 0;  // DISPATCH_METHOD / DISPATCH_PROPERTYGET / DISPATCH_PROPERTYPUT
  // Arguments a method call or property get takes (a put takes its value only).
  UINT min_args = 0;
  UINT max_args = 0;
};
using MemberTable = std::span<const Member>;

// One checked call as the member's code sees it.
class Invocation {
 public:
  Invocation(WORD kind, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* excep_info, UINT* arg_error);
  Invocation(const Invocation&) = delete;
  Invocation& operator=(const Invocation&) = delete;

  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT.
  WORD kind() const { return kind_; }
  bool IsPut() const { return kind_ == DISPATCH_PROPERTYPUT; }
  UINT count() const { return params_.cArgs; }
  bool Has(UINT index) const { return index < params_.cArgs; }

  // Argument `index` in call order (0 = the first; for a put, the value).
  HRESULT Text(UINT index, std::u16string* out);
  HRESULT Number(UINT index, LONG* out);
  HRESULT Flag(UINT index, bool* out);
  HRESULT Date(UINT index, DATE* out);
  // An object argument, borrowed for the call; DISP_E_TYPEMISMATCH for a
  // null object or a value that is not one.
  HRESULT Object(UINT index, IDispatch** out);

  // Results; each returns S_OK (or E_OUTOFMEMORY). ReturnObject takes over
  // the caller's reference (null gives a VT_DISPATCH null: "none").
  HRESULT ReturnText(std::u16string_view text);
  HRESULT ReturnNumber(LONG number);
  HRESULT ReturnDate(DATE date);
  HRESULT ReturnFlag(bool flag);
  HRESULT ReturnObject(IDispatch* object);

  // Ends the call with an error raised by the object: returns
  // DISP_E_EXCEPTION, with code and description in the caller's EXCEPINFO.
  HRESULT Raise(HRESULT code, std::u16string_view description);

 private:
  HRESULT Convert(UINT index, VARTYPE type, VARIANT* out);
  HRESULT Store(VARIANT value);

  WORD kind_;
  const DISPPARAMS& params_;
  VARIANT* result_;
  EXCEPINFO* excep_info_;
  UINT* arg_error_;
};

// The table's answer to GetIDsOfNames.
HRESULT IdsOfNames(MemberTable members, LPOLESTR* names, UINT count, DISPID* ids);

// Checks the call against the table; runs `call` with the member and the
// kind chosen (a method when both a method and a get are asked and allowed).
class MemberCall {
 public:
  virtual HRESULT Run(const Member& member, Invocation& call) = 0;

 protected:
  ~MemberCall() = default;
};
HRESULT InvokeMember(MemberTable members, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* excep_info, UINT* arg_error, MemberCall& call);

// An automation object counted by its library (see com_object.h). It
// answers IUnknown and IDispatch, and whatever QueryMore adds.
template <void (*CountObject)(long)>
class DispatchObject : public com::ComObject<IDispatch, CountObject>, private MemberCall {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) return this->Answer(object);
    return QueryMore(iid, object);
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return IdsOfNames(Members(), names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                 UINT* arg_error) override {
    return InvokeMember(Members(), id, flags, params, result, excep_info, arg_error, *this);
  }

 protected:
  virtual MemberTable Members() const = 0;
  // Runs a call that passed the table's checks.
  virtual HRESULT Call(DISPID id, Invocation& call) = 0;
  virtual HRESULT QueryMore(REFIID, void** object) { return this->Refuse(object); }

 private:
  HRESULT Run(const Member& member, Invocation& call) override { return Call(member.id, call); }
};

}  // namespace automation
