/*
 * Test fixture helpers for the journal program. SetUp clears the store and registry bindings,
 * points the device root at the per-test temporary folder and starts the shell. TearDown ends the
 * app, resets the screen, drains leftover messages and unbinds again. Between those two calls, a
 * test makes or starts the JournalApp held in app_, drives it through driver_, writes records
 * straight into the journal database with AddEntry and reads back the main list's rows. RunProgram
 * runs a helper program to its end and reaps it.
 */
#include "tests/app/app_fixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/shell/shell.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/journal_schema.h"
#include "tests/support/system_time.h"

extern char** environ;

namespace app_test {

// Builds the SYSTEMTIME through the test helper and returns what SystemTimeToFileTime writes into
// the zero-initialised ft.
FILETIME DateOf(int year, int month, int day, int hour, int minute) {
  const SYSTEMTIME t = testing_support::MakeSystemTime(year, month, day, hour, minute);
  FILETIME ft{};
  SystemTimeToFileTime(&t, &ft);
  return ft;
}

// Each name gets four zero bytes, then its length in bytes, then its UTF-16 units low byte first,
// with every 32-bit value little-endian. u"Business" (8 units) gives 4 + 4 + 16 = 24 bytes, and an
// empty list gives an empty blob.
std::vector<BYTE> CategoriesBlob(const std::vector<std::u16string>& names) {
  std::vector<BYTE> blob;
  auto put32 = [&blob](DWORD v) {
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  for (const std::u16string& name : names) {
    put32(0);
    put32(static_cast<DWORD>(name.size() * 2));
    for (char16_t c : name) {
      blob.push_back(static_cast<BYTE>(c));
      blob.push_back(static_cast<BYTE>(c >> 8));
    }
  }
  return blob;
}

void AppTest::SetUp() {
  // Unbinding before the root is set keeps a binding from an earlier test from reaching this one's
  // folder.
  objectstore::UnbindStore();
  UnbindRegistry();
  roots::SetDeviceRoot(root_.path());
  gui::StartShell();
}

void AppTest::TearDown() {
  EndApp();
  gui::testing::ResetScreen();
  // A window that went posted its quit message; the next test starts clean.
  MSG msg;
  while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
  }
  objectstore::UnbindStore();
  UnbindRegistry();
}

JournalApp& AppTest::MakeApp() {
  app_ = std::make_unique<JournalApp>(GetModuleHandleW(nullptr));
  return *app_;
}

JournalApp& AppTest::StartApp() {
  MakeApp();
  EXPECT_TRUE(app_->Start(SW_SHOW));
  driver_.RunUntilIdle();
  return *app_;
}

void AppTest::EndApp() {
  if (app_ == nullptr) return;
  // WM_CLOSE is sent only while the main window still exists, since it may already have gone. The
  // app object is destroyed either way.
  if (HWND main = MainWindow(); main != 0 && IsWindow(main)) SendMessageW(main, WM_CLOSE, 0, 0);
  app_.reset();
}

HWND AppTest::MainWindow() const {
  return app_ != nullptr && app_->MainWindow() != nullptr ? app_->MainWindow()->GetHwnd() : 0;
}

CEOID AppTest::AddEntry(const Entry& entry) {
  DbJournal journal;
  // Returns 0 when the journal database cannot be opened, and nothing is written.
  if (journal.Open(0) == 0) return 0;
  const FILETIME date = DateOf(entry.year, entry.month, entry.day, entry.hour, entry.minute);
  // The blob and entry.subject must stay alive until WriteRecord, because the property values hold
  // pointers into them.
  std::vector<BYTE> blob = CategoriesBlob(entry.categories);
  std::vector<CEPROPVAL> values;
  CEPROPVAL v{};
  v.propid = journal::kPropDate;
  v.val.filetime = date;
  values.push_back(v);
  v = CEPROPVAL{};
  v.propid = journal::kPropSubject;
  v.val.lpwstr = const_cast<LPWSTR>(entry.subject.c_str());
  values.push_back(v);
  // The Categories property is written only when there is at least one name.
  if (!entry.categories.empty()) {
    v = CEPROPVAL{};
    v.propid = journal::kPropCategories;
    v.val.blob = CEBLOB{static_cast<DWORD>(blob.size()), blob.data()};
    values.push_back(v);
  }
  const CEOID oid = journal.WriteRecord(0, static_cast<WORD>(values.size()), values.data());
  journal.CloseDb();
  return oid;
}

int AppTest::RunProgram(std::vector<std::string> argv) {
  std::vector<char*> args;
  // The pointers point into the strings of this by-value copy of argv, which outlives the spawn.
  // posix_spawn needs the trailing null, and it takes args[0] as a path.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  // Polls 200 times at 25 ms, about five seconds. A child ended by a signal also gives -1.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // A child still running is killed and then waited for, so it is reaped.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::vector<std::u16string> AppTest::ListRows() {
  std::vector<std::u16string> rows;
  // Needs a started app with a main window. Column 0 holds the date and column 1 the subject.
  EntryList& list = app_->MainWindow()->List();
  for (int i = 0; i < list.GetItemCount(); ++i) {
    WString date;
    WString subject;
    list.GetItemText(i, 0, &date);
    list.GetItemText(i, 1, &subject);
    rows.push_back(std::u16string(date.CStr()) + u"|" + subject.CStr());
  }
  return rows;
}

}  // namespace app_test
