/*
 * Client side of automation. Invoke turns arguments given in call order into DISPPARAMS, calls
 * IDispatch::Invoke and copies what EXCEPINFO reports into an AutomationError. DispIdOf finds a
 * member's id by name, and AttachToServer finds or starts a server object.
 */
#include "platform/com/dispatch_driver.h"

#include "platform/com/activation.h"
#include "platform/com/running_objects.h"

namespace automation {

HRESULT Invoke(IDispatch* object, DISPID id, WORD kind, const std::vector<Variant>& args, Variant* result,
               AutomationError* error) {
  if (object == nullptr) return E_POINTER;
  // DISPPARAMS lists the arguments last first.
  std::vector<VARIANT> reversed(args.size());
  // Arguments {a, b, c} become rgvarg {c, b, a}; the copies are plain struct copies, so no
  // reference is added.
  for (size_t i = 0; i < args.size(); ++i) reversed[args.size() - 1 - i] = *args[i].get();
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  if (kind == DISPATCH_PROPERTYPUT) {
    // A property put names its one argument DISPID_PROPERTYPUT, which InvokeMember requires.
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  EXCEPINFO excep;
  UINT arg_error = 0;
  const HRESULT hr =
      object->Invoke(id, IID_NULL, 0, kind, &params, result != nullptr ? result->Out() : nullptr, &excep, &arg_error);
  if (error != nullptr) {
    // For DISP_E_EXCEPTION the object's own nonzero scode is reported instead of the generic code.
    error->code = hr == DISP_E_EXCEPTION && excep.scode != 0 ? excep.scode : hr;
    error->description = excep.bstrDescription == nullptr
                             ? std::u16string()
                             : std::u16string(excep.bstrDescription, SysStringLen(excep.bstrDescription));
  }
  // The EXCEPINFO strings are freed whether or not the caller asked for the error.
  ClearExcepInfo(&excep);
  return hr;
}

HRESULT DispIdOf(IDispatch* object, std::u16string_view name, DISPID* id) {
  if (object == nullptr || id == nullptr) return E_POINTER;
  std::u16string text(name);
  LPOLESTR names[] = {text.data()};
  return object->GetIDsOfNames(IID_NULL, names, 1, 0, id);
}

Variant AttachToServer(LPCWSTR prog_id) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(prog_id, &clsid))) return {};
  IUnknown* running = nullptr;
  IDispatch* server = nullptr;
  // A running object is preferred; its IUnknown is released after asking it for IDispatch.
  if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running))) {
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&server));
    running->Release();
  } else if (SUCCEEDED(
                 CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&server)))) {
    // A newly created server is kept only when OleRun succeeds.
    if (FAILED(OleRun(server))) {
      server->Release();
      server = nullptr;
    }
  }
  Variant result = Variant::Dispatch(server);
  if (server != nullptr) server->Release();
  return result;
}

}  // namespace automation
