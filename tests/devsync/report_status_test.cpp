// ReportStatus: the end of a synchronization reaches the journal
// application's main window, in this process or another, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devsync/device_provider.h"
#include "devsync/journal_window.h"
#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "tests/devsync/stub_application.h"
#include "tests/support/temp_root.h"

namespace {

LPWSTR Journal() { return const_cast<LPWSTR>(u"Journal"); }

TEST(ReportStatusTest, EndOfSyncReachesTheApplicationInAnotherProcess) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  devsync_test::StubApplication app(root.path().string());
  ASSERT_EQ(app.ReadLine(), std::optional<std::string>("ready"));
  EXPECT_EQ(ReportStatus(Journal(), RSC_BEGIN_SYNC, 5), TRUE);  // accepted, nothing posted
  EXPECT_EQ(ReportStatus(Journal(), RSC_END_SYNC, 77), TRUE);
  EXPECT_EQ(app.ReadLine(), std::optional<std::string>("syncstate 2 77"));
  EXPECT_TRUE(app.Exited()) << "the stub quits after the first sync-state message";
}

// Windows of this process that only look like the application: the class
// without the title, the title without the class, and a bystander that
// would see a broadcast. Each records the sync-state messages it gets.
std::vector<HWND> g_syncstate_to;

LRESULT LookAlikeProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == journal_window::WM_JOURNAL_SYNCSTATE) g_syncstate_to.push_back(hwnd);
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

TEST(ReportStatusTest, WithoutTheApplicationNothingIsPosted) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  WNDCLASSW wc;
  wc.lpfnWndProc = LookAlikeProc;
  wc.lpszClassName = journal_window::kClassName;
  RegisterClassW(&wc);
  wc.lpszClassName = u"ReportStatusBystander";
  RegisterClassW(&wc);
  const HWND windows[] = {
      CreateWindowExW(0, journal_window::kClassName, u"Another title", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr),
      CreateWindowExW(0, u"ReportStatusBystander", journal_window::kTitle, WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr),
      CreateWindowExW(0, u"ReportStatusBystander", u"Bystander", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr),
  };
  for (HWND w : windows) ASSERT_NE(w, 0u);
  g_syncstate_to.clear();

  EXPECT_EQ(ReportStatus(Journal(), RSC_END_SYNC, 1), TRUE);

  // Whatever was posted is in this thread's queue now: for one of the
  // windows above, for the thread itself, or for a broadcast.
  std::vector<UINT> thread_messages;
  MSG msg;
  while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.hwnd == 0) thread_messages.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_TRUE(g_syncstate_to.empty()) << g_syncstate_to.size() << " sync-state messages reached a look-alike";
  EXPECT_EQ(std::count(thread_messages.begin(), thread_messages.end(), journal_window::WM_JOURNAL_SYNCSTATE), 0);
  for (HWND w : windows) DestroyWindow(w);
  UnregisterClassW(journal_window::kClassName, 0);
  UnregisterClassW(u"ReportStatusBystander", 0);
}

}  // namespace
