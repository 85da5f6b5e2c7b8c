// A fresh device root with the PIM's application object logged on, and
// helpers that add and read items through the object model.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_object_model.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_root.h"
#include "platform/com/com_ptr.h"

namespace pim_testing {

// A BSTR for the length of one call.
class Text {
 public:
  explicit Text(const std::u16string& text) : value_(SysAllocString(text.c_str())) {}
  ~Text() { SysFreeString(value_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  operator BSTR() const { return value_; }

 private:
  BSTR value_;
};

// Calls a BSTR getter; the text, or "<failed>".
template <class Object, class Getter>
std::u16string Get(Object* object, Getter getter) {
  BSTR value = nullptr;
  if (FAILED((object->*getter)(&value))) return u"<failed>";
  std::u16string text = value == nullptr ? u"" : std::u16string(value);
  SysFreeString(value);
  return text;
}

DATE MakeDate(int year, int month, int day, int hour = 0, int minute = 0);

class PimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ComPtr<IPOutlookItemCollection> Items(int folder);
  // Adds and saves a contact; returns its identifier.
  CEOID AddContact(const std::u16string& file_as, const std::u16string& company = u"",
                   const std::u16string& job_title = u"");
  CEOID AddAppointment(const std::u16string& subject, DATE start, DATE end);
  CEOID AddTask(const std::u16string& subject, DATE start, DATE due, bool complete);
  // FileAs of every contact of a collection, in its order.
  std::vector<std::u16string> FileAsOf(IPOutlookItemCollection* items);
  // Subjects of every appointment or task of a collection, in its order.
  std::vector<std::u16string> SubjectsOf(IPOutlookItemCollection* items);

  testing_support::TempRoot root_;
  ComPtr<IPOutlookApp> app_;
};

}  // namespace pim_testing
