// A fresh device store per test, and every message box the classes show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/roots.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/objectstore.h"
#include "tests/support/temp_root.h"

namespace store_db_test {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    ASSERT_TRUE(objectstore::BindStoreFile(roots::DeviceStoreFile(root_.path())));
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return answer_;
    });
  }
  void TearDown() override {
    Testing::SetMessageBoxResponder({});
    objectstore::UnbindStore();
  }

  testing_support::TempRoot root_;
  std::vector<MessageBoxRequest> boxes_;
  int answer_ = IDOK;
};

// The database error box for an operation, as DbBase::ReportError words it.
inline std::u16string DatabaseErrorText(DWORD error, int operation, const std::u16string& module) {
  const std::string head = "Error: " + std::to_string(error) + "(" + std::to_string(operation) + ")\n";
  return std::u16string(head.begin(), head.end()) + module;
}

}  // namespace store_db_test
