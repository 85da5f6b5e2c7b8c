/*
 * Wraps late-bound automation calls on the PIM's objects so that each failure is recorded in
 * failure_ and code_ for later display. Get, Put and Call all go through Invoke, differing only in
 * the dispatch kind. The typed getters build on Get and convert the returned variant. NotFound and
 * NonAutomationFailure record failures that never came from automation. The free functions convert
 * between automation dates and FILETIME ticks through SYSTEMTIME.
 */
#include "hostsync/pim_calls.h"

#include "platform/base/codepage.h"
#include "platform/base/filetime.h"
#include "platform/outlook/mapi/mapi_types.h"

namespace hostsync {

HRESULT PimCalls::Invoke(const Variant& object, DISPID id, WORD kind, const std::vector<Variant>& args,
                         Variant* result) {
  automation::AutomationError error;
  // A null object never reaches automation::Invoke; the call fails with E_POINTER, and the error
  // keeps no description.
  const HRESULT hr = object.Object() == nullptr
                         ? E_POINTER
                         : automation::Invoke(object.Object(), id, kind, args, result, &error);
  if (SUCCEEDED(hr)) return S_OK;
  // Every Invoke failure counts as an automation failure, including the E_POINTER case with no
  // object.
  failure_.automation = true;
  failure_.description = WideToAnsi(error.description);
  // The object's raised code wins; Invoke's own HRESULT is kept when there was no object or the
  // error holds S_OK.
  code_ = object.Object() == nullptr || error.code == S_OK ? hr : error.code;
  return code_;
}

HRESULT PimCalls::Get(const Variant& object, DISPID id, Variant* result) {
  return Invoke(object, id, DISPATCH_PROPERTYGET, {}, result);
}

HRESULT PimCalls::Put(const Variant& object, DISPID id, Variant value) {
  return Invoke(object, id, DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr);
}

HRESULT PimCalls::Call(const Variant& object, DISPID id, const std::vector<Variant>& args, Variant* result) {
  return Invoke(object, id, DISPATCH_METHOD, args, result);
}

HRESULT PimCalls::GetText(const Variant& object, DISPID id, std::u16string* text) {
  Variant value;
  if (HRESULT hr = Get(object, id, &value); FAILED(hr)) return hr;
  *text = value.Text();
  return S_OK;
}

HRESULT PimCalls::GetAnsi(const Variant& object, DISPID id, std::string* text) {
  std::u16string wide;
  if (HRESULT hr = GetText(object, id, &wide); FAILED(hr)) return hr;
  *text = WideToAnsi(wide);
  return S_OK;
}

HRESULT PimCalls::GetNumber(const Variant& object, DISPID id, LONG* number) {
  Variant value;
  if (HRESULT hr = Get(object, id, &value); FAILED(hr)) return hr;
  *number = value.Number();
  return S_OK;
}

HRESULT PimCalls::GetTicks(const Variant& object, DISPID id, ULONGLONG* ticks) {
  Variant value;
  if (HRESULT hr = Get(object, id, &value); FAILED(hr)) return hr;
  VARIANT as_date{};
  // A value of another type is coerced; one that cannot become VT_DATE returns DISP_E_TYPEMISMATCH
  // without recording anything in failure_ or code_.
  if (FAILED(VariantChangeType(&as_date, value.get(), 0, VT_DATE))) return DISP_E_TYPEMISMATCH;
  *ticks = TicksFromDate(as_date.date);
  return S_OK;
}

HRESULT PimCalls::NotFound() {
  failure_.automation = true;
  failure_.description.clear();
  code_ = MAPI_E_NOT_FOUND;
  return code_;
}

HRESULT PimCalls::NonAutomationFailure(HRESULT code) {
  failure_.automation = false;
  failure_.description.clear();
  code_ = code;
  // Returns the code unchanged so that callers can return it in one step.
  return code;
}

ULONGLONG TicksFromDate(DATE date) {
  SYSTEMTIME st{};
  FILETIME ft{};
  // A failure at either step yields 0, so 0 ticks also stands for an unconvertible date.
  if (!VariantTimeToSystemTime(date, &st) || !SystemTimeToFileTime(&st, &ft)) return 0;
  return FileTimeToTicks(ft);
}

DATE DateFromTicks(ULONGLONG ticks) {
  const FILETIME ft = TicksToFileTime(ticks);
  SYSTEMTIME st{};
  DATE date = 0;
  if (!FileTimeToSystemTime(&ft, &st) || !SystemTimeToVariantTime(&st, &date)) return 0;
  return date;
}

}  // namespace hostsync
