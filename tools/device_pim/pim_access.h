// The device's PIM as this program uses it: the application object,
// created through CoCreateInstance and logged on for the program's run.
#pragma once

#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/pim/pim_object_model.h"
#include "platform/com/com_ptr.h"

class PimAccess {
 public:
  // Creates the application object and logs on; false with *error on failure.
  bool Open(std::string* error);
  ~PimAccess();

  IPOutlookApp* app() const { return app_.get(); }
  // The folder's items; an empty pointer on failure.
  ComPtr<IPOutlookItemCollection> Items(pim::ItemKind kind) const;
  // The item of this kind with this identifier; empty when there is none.
  ComPtr<IPimItem> Find(CEOID oid, pim::ItemKind kind) const;
  // The identifiers of the items of this kind whose name (a contact's
  // FileAs, an appointment's or task's Subject) equals `name`, ignoring
  // letter case, in the folder's order.
  std::vector<CEOID> Named(const std::string& name, pim::ItemKind kind) const;

 private:
  ComPtr<IPOutlookApp> app_;
  bool logged_on_ = false;
};

// Helpers for reading and writing item properties in the program's
// (UTF-8) terms.
std::string ToUtf8(BSTR text);  // frees nothing
// Calls a BSTR getter and returns its UTF-8 text ("" on failure).
template <class Object, class Getter>
std::string GetText(Object* object, Getter getter) {
  BSTR value = nullptr;
  std::string text;
  if (SUCCEEDED((object->*getter)(&value))) text = ToUtf8(value);
  SysFreeString(value);
  return text;
}
// Calls a BSTR setter with UTF-8 text.
template <class Object, class Setter>
HRESULT PutText(Object* object, Setter setter, const std::string& text) {
  BSTR value = SysAllocString(Utf8ToWide(text).c_str());
  const HRESULT hr = (object->*setter)(value);
  SysFreeString(value);
  return hr;
}
