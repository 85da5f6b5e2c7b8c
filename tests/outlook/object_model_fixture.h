// A fresh desktop root with the desktop PIM's server registered, and calls
// through IDispatch by dispatch id, the way the synchronization provider
// makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/dispatch_driver.h"
#include "platform/outlook/object_model/object_model.h"
#include "tests/outlook/attach.h"
#include "tests/support/temp_root.h"

namespace outlook_testing {

using automation::AutomationError;
using automation::Variant;

class ObjectModelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Each expects success and returns the result.
  static Variant CallOk(const Variant& object, DISPID id, const std::vector<Variant>& args = {});
  static Variant GetOk(const Variant& object, DISPID id);
  static void PutOk(const Variant& object, DISPID id, Variant value);
  // The HRESULT a failing call raised (error.code), for checks on errors.
  static AutomationError CallFails(const Variant& object, DISPID id, WORD kind, const std::vector<Variant>& args);

  Variant Namespace();
  Variant DefaultFolder(LONG number);
  Variant NewContact(const std::u16string& file_as, const std::u16string& company, const std::u16string& full_name);
  Variant NewJournalItem(const std::u16string& subject);
  // Items(1..Count) of a collection, by a text property.
  static std::vector<std::u16string> TextsOf(const Variant& items, DISPID property);

  testing_support::TempRoot root_;
  Variant app_;
};

}  // namespace outlook_testing
