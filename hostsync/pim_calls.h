// Late-bound calls into the desktop PIM's objects that remember how the last
// one failed, so the provider can show the PIM's own description of it.
#pragma once

#include <string>
#include <vector>

#include "hostsync/journal_access.h"
#include "platform/com/dispatch_driver.h"

namespace hostsync {

using automation::Variant;

class PimCalls {
 public:
  // Each returns S_OK, or the code the object raised (for an exception) or
  // Invoke's own failure; the failure is recorded as an automation failure
  // with the object's description. A call on no object fails with E_POINTER.
  HRESULT Get(const Variant& object, DISPID id, Variant* result);
  HRESULT Put(const Variant& object, DISPID id, Variant value);
  HRESULT Call(const Variant& object, DISPID id, const std::vector<Variant>& args, Variant* result = nullptr);

  // Typed reads of a property; the value is left alone on failure.
  HRESULT GetText(const Variant& object, DISPID id, std::u16string* text);
  HRESULT GetAnsi(const Variant& object, DISPID id, std::string* text);
  HRESULT GetNumber(const Variant& object, DISPID id, LONG* number);
  // A date property as FILETIME ticks (no time-zone change).
  HRESULT GetTicks(const Variant& object, DISPID id, ULONGLONG* ticks);

  // Records an object that is not where it was looked for as the PIM's
  // not-found, as if its automation had raised it (it is never shown).
  HRESULT NotFound();
  // Records a failure that did not come from automation (the mail API).
  HRESULT NonAutomationFailure(HRESULT code);
  void ClearFailure() {
    failure_ = {};
    code_ = S_OK;
  }
  const AccessFailure& failure() const { return failure_; }
  // The code of the last failure recorded.
  HRESULT code() const { return code_; }

 private:
  HRESULT Invoke(const Variant& object, DISPID id, WORD kind, const std::vector<Variant>& args, Variant* result);

  AccessFailure failure_;
  HRESULT code_ = S_OK;
};

// An automation date and FILETIME ticks, through SYSTEMTIME with no
// time-zone change. A value that cannot be converted gives 0.
ULONGLONG TicksFromDate(DATE date);
DATE DateFromTicks(ULONGLONG ticks);

}  // namespace hostsync
