// Messages: send against post, the quit message, threads, timers and
// nested modal loops.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/shell/dialog.h"
#include "platform/base/message_box.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using MessageTest = GuiTest;

// The handler doubles wparam for WM_USER, so the send returns 21 * 2 = 42 and the message is
// already logged when the call returns.
TEST_F(MessageTest, SendRunsAtOncePostWaitsForTheLoopInOrder) {
  HWND w = TopLevel();
  rec().handler = [](HWND, UINT msg, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_USER) return static_cast<LRESULT>(wparam * 2);
    return std::nullopt;
  };
  rec().log.clear();
  EXPECT_EQ(SendMessageW(w, WM_USER, 21, 0), 42);
  EXPECT_EQ(rec().Count(w, WM_USER), 1);

  ASSERT_TRUE(PostMessageW(w, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessageW(w, WM_USER + 2, 2, 0));
  ASSERT_TRUE(PostMessageW(w, WM_USER + 1, 3, 0));
  // Posted messages wait in the queue until a loop runs; RunUntilIdle then delivers them in
  // posting order.
  EXPECT_EQ(rec().Count(w, WM_USER + 1), 0);  // nothing yet
  driver().RunUntilIdle();
  std::vector<WPARAM> order;
  for (const auto& l : rec().log)
    if (l.msg == WM_USER + 1 || l.msg == WM_USER + 2) order.push_back(l.wparam);
  EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

TEST_F(MessageTest, DeadWindowsTakeNothing) {
  HWND w = TopLevel();
  PostMessageW(w, WM_USER, 0, 0);
  DestroyWindow(w);
  rec().log.clear();
  driver().RunUntilIdle();  // the message posted before the death goes nowhere
  EXPECT_TRUE(rec().log.empty());
  // The error is cleared first so that the code checked below can only come from the failed post.
  SetLastError(0);
  EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A send to a destroyed window returns 0.
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
}

TEST_F(MessageTest, QuitComesAfterEarlierPostsWithItsCode) {
  HWND w = TopLevel();
  PostMessageW(w, WM_USER, 0, 0);
  // The quit is queued after the WM_USER post, so GetMessageW yields WM_USER first and returns
  // FALSE only on the following call.
  PostQuitMessage(7);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // The quit code from PostQuitMessage comes back in wParam.
  EXPECT_FALSE(GetMessageW(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  // A quit posted to a window, as another process does, ends a loop too.
  PostMessageW(w, WM_QUIT, 3, 0);
  EXPECT_FALSE(GetMessageW(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageTest, SendToAnotherThreadRunsOnThatThreadAndCanCallBack) {
  HWND mine = TopLevel(u"Mine");
  // The handler is in place before the worker starts: the worker's windows
  // call it from their first message on, so replacing it later would race
  // with them. It learns the worker's window through an atomic for the same
  // reason.
  std::atomic<HWND> theirs_seen{0};
  // stop is set by the handler when the worker dispatches WM_USER + 12, which ends the worker's
  // loop.
  std::atomic<bool> stop{false};
  std::thread::id ran_on;
  LRESULT callback_result = 0;
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    const HWND theirs = theirs_seen.load();
    if (theirs != 0 && hwnd == theirs && msg == WM_USER + 10) {
      ran_on = std::this_thread::get_id();
      // Calls back into the sender's thread while the sender waits.
      callback_result = SendMessageW(mine, WM_USER + 11, 0, 0);
      return 5;
    }
    if (hwnd == mine && msg == WM_USER + 11) return 8;
    if (theirs != 0 && hwnd == theirs && msg == WM_USER + 12) {
      stop = true;
      return 0;
    }
    return std::nullopt;
  };
  // The promise hands the worker's window to the main thread; theirs_seen is stored first, so the
  // handler already knows the window when the send arrives.
  std::promise<HWND> made;
  std::thread::id worker_id;
  std::thread worker([&] {
    worker_id = std::this_thread::get_id();
    HWND theirs = CreateWindowExW(0, kRecorder, u"Theirs", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    theirs_seen = theirs;
    made.set_value(theirs);
    MSG msg;
    // The worker blocks in WaitMessage between messages; the main thread's send is handled on the
    // worker while it waits there.
    while (!stop) {
      if (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
      } else {
        WaitMessage();
      }
    }
    DestroyWindow(theirs);
  });
  HWND theirs = made.get_future().get();
  // The main thread blocks until the worker's handler returns 5; meanwhile the handler's send back
  // to mine is answered on the main thread, giving 8.
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 10, 0, 0), 5);
  EXPECT_EQ(ran_on, worker_id);
  EXPECT_EQ(callback_result, 8);
  // A timer cannot be set on another thread's window.
  EXPECT_EQ(SetTimer(theirs, 1, 100, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
  // Ends the worker through its own queue: the handler sets stop, the loop exits and the worker
  // destroys its window before join returns.
  PostMessageW(theirs, WM_USER + 12, 0, 0);
  worker.join();
  rec().handler = nullptr;
}

TEST_F(MessageTest, TimersFireWhenDueOnceAndStopWhenKilled) {
  HWND w = TopLevel();
  // With a window, SetTimer returns the caller's ID itself (119).
  ASSERT_EQ(SetTimer(w, 119, 60000, nullptr), 119u);
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(w, WM_TIMER), 0);
  // At 59999 ms the timer is not due; it fires when the clock reaches exactly 60000.
  driver().AdvanceClock(59999);
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(w, WM_TIMER), 0);
  driver().AdvanceClock(1);
  driver().RunUntilIdle();
  ASSERT_EQ(rec().Count(w, WM_TIMER), 1);
  EXPECT_EQ(rec().Last(w, WM_TIMER)->wparam, 119u);
  // Missed periods do not pile up.
  driver().AdvanceClock(5 * 60000);
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(w, WM_TIMER), 2);
  EXPECT_TRUE(KillTimer(w, 119));
  // The first kill removes the timer; a second kill finds nothing and fails.
  EXPECT_FALSE(KillTimer(w, 119));
  driver().AdvanceClock(120000);
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(w, WM_TIMER), 2);
}

// Global because the timer callback receives no context pointer; each test clears it before use.
std::vector<UINT_PTR> g_callback_ids;
void TimerCallback(HWND, UINT, UINT_PTR id, DWORD) { g_callback_ids.push_back(id); }

TEST_F(MessageTest, TimerCallbacksRunInsteadOfTheProcedureAndTimersDieWithTheWindow) {
  HWND w = TopLevel();
  g_callback_ids.clear();
  // Timer 3 runs TimerCallback in place of the window procedure, so only timer 4 shows up as
  // WM_TIMER.
  SetTimer(w, 3, 50, TimerCallback);
  SetTimer(w, 4, 50, nullptr);
  driver().AdvanceClock(50);
  driver().RunUntilIdle();
  EXPECT_EQ(g_callback_ids, (std::vector<UINT_PTR>{3}));
  EXPECT_EQ(rec().Count(w, WM_TIMER), 1);
  // Restarting a timer moves its next tick.
  SetTimer(w, 4, 1000, nullptr);
  driver().AdvanceClock(999);
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(w, WM_TIMER), 1);
  const size_t callbacks = g_callback_ids.size();
  EXPECT_EQ(callbacks, 2u);  // the 50 ms timer ticked once more meanwhile
  // Destroying the window removes its timers, so KillTimer finds none and the callback never runs
  // again.
  DestroyWindow(w);
  EXPECT_FALSE(KillTimer(w, 4));
  driver().AdvanceClock(5000);
  driver().RunUntilIdle();
  EXPECT_EQ(g_callback_ids.size(), callbacks);
}

// ---- modal loops --------------------------------------------------------------------

DialogTemplate EmptyDialog(const char16_t* title) {
  // A caption-only dialog of 160x150 at (0, 20) with no controls.
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_ABSALIGN;
  t.x = 0;
  t.y = 20;
  t.cx = 160;
  t.cy = 150;
  t.title = title;
  return t;
}

// Shared with ModalProc through g_modal, since the dialog procedure has no other way to reach the
// test's state.
struct ModalContext {
  std::vector<std::string> events;
  HWND owner = 0;
  gui::testing::Driver* driver = nullptr;
  int depth = 0;
};
ModalContext* g_modal = nullptr;

// Logs each dialog's init parameter (1 outer, 2 inner); OK ends a dialog with 100 plus its
// DWLP_USER value and Cancel ends it with 0.
INT_PTR ModalProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_modal->events.push_back("init " + std::to_string(lparam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        g_modal->events.push_back("end " + std::to_string(LOWORD(wparam)));
        EndDialog(dlg, LOWORD(wparam) == IDOK ? 100 + static_cast<int>(GetWindowLongPtrW(dlg, DWLP_USER)) : 0);
        return TRUE;
      }
      if (LOWORD(wparam) == 500) {
        // Opens a second dialog from inside the first one.
        DialogTemplate inner = EmptyDialog(u"Inner");
        // The inner dialog's end value is stored in the outer dialog's DWLP_USER, so the outer
        // dialog's OK returns 100 + 100 = 200.
        SetWindowLongPtrW(dlg, DWLP_USER, DialogBoxIndirectParamW(0, &inner, dlg, ModalProc, 2));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// The three steps run one per modal wait: with the outer dialog open, with the inner one open, and
// after the inner one has ended.
TEST_F(MessageTest, ModalDialogsNestDisableTheirOwnersAndReturnTheirEndValue) {
  HWND main = TopLevel(u"Main");
  ModalContext ctx;
  ctx.owner = main;
  g_modal = &ctx;
  DialogTemplate outer = EmptyDialog(u"Outer");
  HWND outer_dialog = 0;
  HWND inner_dialog = 0;
  driver().Then([&] {
    outer_dialog = GetActiveWindow();
    ctx.events.push_back(IsWindowEnabled(main) ? "main enabled" : "main disabled");
    // Other windows' posted messages still arrive during the modal run.
    PostMessageW(main, WM_USER + 40, 0, 0);
    // The posted command 500 makes the outer dialog open the inner one from inside its own modal
    // run.
    PostMessageW(outer_dialog, WM_COMMAND, 500, 0);
  });
  driver().Then([&] {
    inner_dialog = GetActiveWindow();
    ctx.events.push_back(IsWindowEnabled(outer_dialog) ? "outer enabled" : "outer disabled");
    driver().PressKey(VK_RETURN);  // the inner dialog's default command
  });
  driver().Then([&] {
    // The inner dialog has ended, so its owner, the outer dialog, is enabled again.
    ctx.events.push_back(IsWindowEnabled(outer_dialog) ? "outer enabled" : "outer disabled");
    driver().PressKey(VK_RETURN);
  });
  const INT_PTR result = DialogBoxIndirectParamW(0, &outer, main, ModalProc, 1);
  EXPECT_EQ(result, 200);  // 100 + the inner dialog's 100
  // "end 1" is IDOK's value, logged once by the inner dialog and once by the outer one.
  EXPECT_EQ(ctx.events, (std::vector<std::string>{"init 1", "main disabled", "init 2", "outer disabled",
                                                   "end 1", "outer enabled", "end 1"}));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_FALSE(IsWindow(outer_dialog));
  EXPECT_FALSE(IsWindow(inner_dialog));
  EXPECT_EQ(rec().Count(main, WM_USER + 40), 1);
  EXPECT_EQ(GetActiveWindow(), main);
  g_modal = nullptr;
}

TEST_F(MessageTest, QuitInsideAModalRunEndsItAndReachesTheOuterLoop) {
  HWND main = TopLevel(u"Main");
  ModalContext ctx;
  g_modal = &ctx;
  DialogTemplate t = EmptyDialog(u"Modal");
  // The quit posted during the modal run ends the dialog with IDCANCEL, and the outer GetMessageW
  // still receives it with code 9.
  driver().Then([] { PostQuitMessage(9); });
  const INT_PTR result = DialogBoxIndirectParamW(0, &t, main, ModalProc, 0);
  EXPECT_EQ(result, IDCANCEL);
  MSG msg;
  EXPECT_FALSE(GetMessageW(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_TRUE(IsWindowEnabled(main));
  g_modal = nullptr;
}

// Returning TRUE marks the message as handled; the value SendMessageW returns comes from
// DWLP_MSGRESULT, so WM_USER + 1 yields 1234.
INT_PTR ResultProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM) {
  if (msg == WM_USER + 1) {
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1234);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    EndDialog(dlg, 5);
    return TRUE;
  }
  return FALSE;
}

TEST_F(MessageTest, DialogProceduresAnswerThroughTheMessageResult) {
  DialogTemplate t = EmptyDialog(u"Answers");
  HWND dlg = CreateDialogIndirectParamW(0, &t, 0, ResultProc, 0);
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(SendMessageW(dlg, WM_USER + 1, 0, 0), 1234);
  // The procedure returns FALSE for WM_USER + 2, so the send yields 0.
  EXPECT_EQ(SendMessageW(dlg, WM_USER + 2, 0, 0), 0);
  // Closing a dialog is a cancel.
  SendMessageW(dlg, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(dlg));  // a modeless dialog only hides
  // EndDialog only hid the modeless dialog, so it must still be destroyed.
  DestroyWindow(dlg);
}

TEST_F(MessageTest, AModalLoopWithNothingToDoIsReportedAsStuck) {
  HWND main = TopLevel(u"Main");
  ModalContext ctx;
  g_modal = &ctx;
  DialogTemplate t = EmptyDialog(u"Forgotten");
  // No driver step is queued, so the modal loop has nothing to do; the driver counts it as stuck
  // and the dialog ends with IDCANCEL.
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, main, ModalProc, 0), IDCANCEL);
  EXPECT_EQ(driver().stuck_count(), 1);
  g_modal = nullptr;
  driver_ = std::make_unique<gui::testing::Driver>();  // the fixture expects no stuck loop
}

}  // namespace
}  // namespace gui_test
