// The journal program on a fresh device root per test, driven headless the
// way a person would; entries written straight into the journal database.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/start/journal_app.h"
#include "platform/gui/testing/driver.h"
#include "store/db_journal.h"
#include "tests/support/temp_root.h"

namespace app_test {

// One entry as a test writes it.
struct Entry {
  std::u16string subject;
  int year = 2024, month = 1, day = 1, hour = 9, minute = 0;
  std::vector<std::u16string> categories;  // names; written with record oid 0
};

// The local FILETIME ticks of a calendar date and time.
FILETIME DateOf(int year, int month, int day, int hour = 0, int minute = 0);
// The Categories blob of the names: (oid 0, byte length, UTF-16 name) each.
std::vector<BYTE> CategoriesBlob(const std::vector<std::u16string>& names);

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the journal; the test fails when Start refuses.
  JournalApp& StartApp();
  // Makes the application object without starting it.
  JournalApp& MakeApp();
  // Ends the running journal as closing its window does and forgets it.
  void EndApp();

  CEOID AddEntry(const Entry& entry);
  // Runs another program to its end (at most about five seconds); its exit
  // code, -1 when it did not end by itself.
  static int RunProgram(std::vector<std::string> argv);
  // The list's rows as the control shows them: "date|subject" per row.
  std::vector<std::u16string> ListRows();
  HWND MainWindow() const;

  testing_support::TempRoot root_;
  gui::testing::Driver driver_;
  std::unique_ptr<JournalApp> app_;
};

}  // namespace app_test
