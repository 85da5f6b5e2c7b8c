// Calling automation objects from C++: arguments in their natural order,
// results and raised errors as C++ values.
#pragma once

#include <string>
#include <vector>

#include "platform/com/dispatch.h"

namespace automation {

// What a failed call reported: the HRESULT the object raised (or the
// failure of Invoke itself) and the object's description, when it gave one.
struct AutomationError {
  HRESULT code = S_OK;
  std::u16string description;
};

// Invokes member `id` with `kind` (DISPATCH_METHOD, _PROPERTYGET or
// _PROPERTYPUT; a put passes its value as the one argument). Returns the
// HRESULT of Invoke; for DISP_E_EXCEPTION, error->code is the raised code.
// result may be null.
HRESULT Invoke(IDispatch* object, DISPID id, WORD kind, const std::vector<Variant>& args, Variant* result,
               AutomationError* error = nullptr);

inline HRESULT Get(IDispatch* object, DISPID id, Variant* result, AutomationError* error = nullptr) {
  return Invoke(object, id, DISPATCH_PROPERTYGET, {}, result, error);
}
inline HRESULT Put(IDispatch* object, DISPID id, Variant value, AutomationError* error = nullptr) {
  return Invoke(object, id, DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr, error);
}
inline HRESULT Call(IDispatch* object, DISPID id, const std::vector<Variant>& args, Variant* result,
                    AutomationError* error = nullptr) {
  return Invoke(object, id, DISPATCH_METHOD, args, result, error);
}

// Attaches to the automation server registered under `prog_id` the way its
// clients do: its running object when there is one (GetActiveObject), else
// a new one, started (CoCreateInstance, then OleRun). A variant without an
// object when the ProgID is unknown or the server cannot be made or started.
Variant AttachToServer(LPCWSTR prog_id);

// The dispatch id of a member name; DISP_E_UNKNOWNNAME when there is none.
HRESULT DispIdOf(IDispatch* object, std::u16string_view name, DISPID* id);

}  // namespace automation
