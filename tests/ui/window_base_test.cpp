// The window object: creation with its hook, ownership of the font, brush
// and menu bar, remembered timers, subclassing, texts and coordinates.
#include "ui/window_base.h"

#include <gtest/gtest.h>

#include "platform/gui/shell/resources.h"
#include "platform/gui/shell/shell.h"
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::GuiTest;
using gui_test::kRecorder;

// A window object whose class procedure hands the creation message to the
// object being created, as the application's window classes do.
class HookedWindow : public WindowBase {
 public:
  // Records the call, the handle held in window_ at that moment and the creation text; returning
  // -1 makes Create fail.
  LRESULT OnCreate(CREATESTRUCTW* create) override {
    hook_calls++;
    window_during_hook = window_;
    // A missing name is recorded as an empty string.
    text_during_hook = create != nullptr && create->lpszName != nullptr ? create->lpszName : u"";
    return refuse ? -1 : 0;
  }
  int hook_calls = 0;
  HWND window_during_hook = 0;
  std::u16string text_during_hook;
  // Set before Create to have the hook refuse.
  bool refuse = false;
};

constexpr const char16_t* kHookedClass = u"HookedWindow";

// Only WM_CREATE goes to HandleCreateMessage, which reaches the object being created and calls its
// OnCreate; other messages get default handling.
LRESULT HookedClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CREATE) return WindowBase::HandleCreateMessage(hwnd, lparam);
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class WindowBaseTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The function-local static registers the class once per process, in whichever test runs
    // first; later SetUp calls skip it.
    static bool registered = [] {
      WNDCLASSW wc;
      wc.lpszClassName = kHookedClass;
      wc.lpfnWndProc = HookedClassProc;
      RegisterClassW(&wc);
      return true;
    }();
    (void)registered;
  }
  static RECT Desktop() { return RECT{0, 26, 240, 294}; }
};

TEST_F(WindowBaseTest, CreationHookSeesTheWindowAndCanRefuse) {
  HookedWindow window;
  ASSERT_TRUE(window.Create(kHookedClass, u"Main", WS_POPUP | WS_VISIBLE, Desktop(), 0, 0));
  EXPECT_EQ(window.hook_calls, 1);
  EXPECT_NE(window.window_during_hook, 0u);
  // window_ already holds the new handle while the hook runs, so OnCreate can use it.
  EXPECT_EQ(window.window_during_hook, window.GetHwnd());
  EXPECT_EQ(window.text_during_hook, u"Main");
  EXPECT_TRUE(window.Exists());
  // A second creation on an object that has a window is refused.
  EXPECT_FALSE(window.Create(kHookedClass, u"Again", WS_POPUP, Desktop(), 0, 0));

  HookedWindow refused;
  refused.refuse = true;
  // Returning -1 from the hook makes Create fail after the hook ran once.
  EXPECT_FALSE(refused.Create(kHookedClass, u"No", WS_POPUP, Desktop(), 0, 0));
  EXPECT_EQ(refused.hook_calls, 1);
  EXPECT_FALSE(refused.Exists());
  // The refused window is gone: the object holds no handle and can take
  // another window.
  EXPECT_EQ(refused.GetHwnd(), 0u);
  EXPECT_TRUE(refused.Attach(TopLevel()));
}

TEST_F(WindowBaseTest, ObjectWhoseWindowWasDestroyedElsewhereCreatesAnew) {
  HWND parent = TopLevel();
  WindowBase control;
  ASSERT_TRUE(control.Create(kRecorder, u"", WS_CHILD, RECT{0, 0, 10, 10}, parent, 3));
  // The object still holds the old handle, which no longer names a window.
  DestroyWindow(parent);  // the control goes with its parent; the object is not told
  HWND new_parent = TopLevel(u"Again");
  // Create does not refuse an object whose handle is stale, so the control is made anew under the
  // new parent with the same id 3.
  ASSERT_TRUE(control.Create(kRecorder, u"", WS_CHILD, RECT{0, 0, 10, 10}, new_parent, 3));
  EXPECT_TRUE(control.Exists());
  EXPECT_EQ(control.GetParentWindow(), new_parent);
  EXPECT_EQ(GetDlgItem(new_parent, 3), control.GetHwnd());
}

TEST_F(WindowBaseTest, ChildCreatedInsideTheHookIsNotTakenForTheParentObject) {
  struct Parent : HookedWindow {
    // The child is created while the parent is still inside its own creation hook; the child's
    // WM_CREATE must reach the child object, not the parent.
    LRESULT OnCreate(CREATESTRUCTW* create) override {
      HookedWindow::OnCreate(create);
      child.Create(kHookedClass, u"child", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, window_, 7);
      return 0;
    }
    HookedWindow child;
  } parent;
  ASSERT_TRUE(parent.Create(kHookedClass, u"parent", WS_POPUP, Desktop(), 0, 0));
  EXPECT_EQ(parent.child.hook_calls, 1);
  EXPECT_NE(parent.child.GetHwnd(), parent.GetHwnd());
  EXPECT_EQ(parent.child.GetParentWindow(), parent.GetHwnd());
  EXPECT_EQ(parent.child.GetControlId(), 7);
  // GetTopLevel climbs from the child to the popup parent.
  EXPECT_EQ(parent.child.GetTopLevel(), parent.GetHwnd());
  EXPECT_TRUE(parent.IsParentOf(parent.child.GetHwnd()));
}

TEST_F(WindowBaseTest, AttachDetachAndDestroy) {
  HWND top = TopLevel();
  WindowBase window;
  // 0xDEAD is not a window, so Attach refuses it.
  EXPECT_FALSE(window.Attach(0xDEAD));
  ASSERT_TRUE(window.Attach(top));
  EXPECT_FALSE(window.Attach(TopLevel(u"Other")));  // only one window at a time
  EXPECT_EQ(window.Detach(), top);
  EXPECT_EQ(window.GetHwnd(), 0u);
  EXPECT_TRUE(IsWindow(top));  // detaching never destroys

  ASSERT_TRUE(window.Attach(top));
  // The font, brush and menu bar handed to the object below become its to release.
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  window.SetFont(font);
  window.SetBackgroundBrush(brush);
  ASSERT_TRUE(window.MenuBar(1, 0, 0, 0, 0, SHCMBF_EMPTYBAR));
  HWND bar = window.GetMenuBar();
  ASSERT_NE(bar, 0u);

  // Destroy destroys the window and its menu bar, deletes the font and brush, and clears every
  // handle it held.
  window.Destroy();
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(window.GetHwnd(), 0u);
  EXPECT_EQ(window.GetMenuBar(), 0u);
  EXPECT_EQ(window.GetBackgroundBrush(), 0u);
  EXPECT_EQ(window.GetFont(), 0u);
  // The objects were deleted: deleting them again fails.
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(brush));
}

TEST_F(WindowBaseTest, ReplacedBrushAndFontAreDeletedAndTheObjectDestroysItsWindow) {
  HBRUSH first = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH second = CreateSolidBrush(RGB(0, 255, 0));
  HFONT font_a = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  HFONT font_b = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  HWND top = TopLevel();
  {
    WindowBase window;
    window.Attach(top);
    window.SetBackgroundBrush(first);
    // Setting a second brush deletes the first; the same holds for the fonts below.
    window.SetBackgroundBrush(second);
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_EQ(window.GetBackgroundBrush(), second);
    window.SetFont(font_a);
    window.SetFont(font_b);
    EXPECT_FALSE(DeleteObject(font_a));
    EXPECT_EQ(window.GetFont(), font_b);
  }
  // Leaving the scope destroys the attached window and deletes the brush and font still held,
  // unlike Detach, which leaves the window alive.
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(DeleteObject(second));
  EXPECT_FALSE(DeleteObject(font_b));
}

TEST_F(WindowBaseTest, PaintBackgroundFillsTheClientArea) {
  WindowBase window;
  // The recorder's handler paints only this window, calling PaintBackground between BeginPaint and
  // EndPaint.
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT || hwnd != window.GetHwnd()) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    window.PaintBackground(dc);
    EndPaint(hwnd, &ps);
    return 0;
  };
  window.Attach(TopLevel());
  window.SetBackgroundBrush(CreateSolidBrush(RGB(10, 200, 30)));
  window.Invalidate();
  driver().RunUntilIdle();
  // Two points near opposite corners both show the brush colour, so the whole client area was
  // filled.
  EXPECT_EQ(driver().Pixel(5, 30), RGB(10, 200, 30));
  EXPECT_EQ(driver().Pixel(235, 290), RGB(10, 200, 30));
}

TEST_F(WindowBaseTest, TimersAreRememberedAndStopped) {
  HWND top = TopLevel();
  auto window = std::make_unique<WindowBase>();
  window->Attach(top);
  EXPECT_FALSE(window->IsTimerRunning(3));
  ASSERT_TRUE(window->StartTimer(3, 100));
  ASSERT_TRUE(window->StartTimer(4, 100));
  // Restarting timer 3 with 50 ms replaces its period instead of adding a second entry.
  ASSERT_TRUE(window->StartTimer(3, 50));  // restarting keeps one entry
  EXPECT_TRUE(window->IsTimerRunning(3));
  EXPECT_TRUE(window->IsTimerRunning(4));

  driver().AdvanceClock(60);
  driver().RunUntilIdle();
  // After 60 ms only timer 3 has fired, once at 50 ms; timer 4 is due at 100.
  EXPECT_EQ(rec().Count(top, WM_TIMER), 1);  // timer 3 at its new period

  EXPECT_TRUE(window->StopTimer(3));
  EXPECT_FALSE(window->IsTimerRunning(3));
  EXPECT_TRUE(window->IsTimerRunning(4));
  rec().log.clear();
  // From 60 to 160 ms timer 4 fires once, at 100, while timer 3 is stopped.
  driver().AdvanceClock(100);
  driver().RunUntilIdle();
  ASSERT_EQ(rec().Count(top, WM_TIMER), 1);
  EXPECT_EQ(rec().Last(top, WM_TIMER)->wparam, 4u);

  // Detached, the window lives on; the object still stops what it started
  // while it can reach the window.
  window->StopTimer(4);
  rec().log.clear();
  driver().AdvanceClock(500);
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(top, WM_TIMER), 0);

  WindowBase unattached;
  // Without a window no timer can start, and none is reported running.
  EXPECT_FALSE(unattached.StartTimer(1, 10));
  EXPECT_FALSE(unattached.IsTimerRunning(1));
}

TEST_F(WindowBaseTest, TextsStylesAndValues) {
  WindowBase window;
  window.Attach(TopLevel(u"Journal"));
  EXPECT_EQ(window.GetTextLength(), 7);
  // HasText returns the handle only on an exact match; a shorter or longer text gives 0.
  EXPECT_EQ(window.HasText(u"Journal"), window.GetHwnd());
  EXPECT_EQ(window.HasText(u"Journa"), 0u);
  EXPECT_EQ(window.HasText(u"Journal!"), 0u);

  ASSERT_TRUE(window.SetText(u"Entries"));
  WString text;
  // GetText into a WString returns the length without the terminator.
  EXPECT_EQ(window.GetText(&text), 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(text.CStr()), reinterpret_cast<const char*>(u"Entries"));
  WCHAR small[4];
  // A 4-character buffer takes 3 characters and the terminator, so "Entries" is cut to "Ent".
  EXPECT_EQ(window.GetText(small, 4), 3);
  EXPECT_EQ(std::u16string(small), u"Ent");
  window.SetText(u"");
  EXPECT_EQ(window.GetText(&text), 0);
  EXPECT_TRUE(text.IsEmpty());

  const DWORD old_style = window.GetStyle();
  // SetStyle returns the style before the change.
  EXPECT_EQ(window.SetStyle(old_style | WS_BORDER), old_style);
  EXPECT_NE(window.GetStyle() & WS_BORDER, 0u);
  window.SetExStyle(WS_EX_TOPMOST);
  EXPECT_NE(window.GetExStyle() & WS_EX_TOPMOST, 0u);
  window.SetValue(GWLP_USERDATA, 1234);
  EXPECT_EQ(window.GetValue(GWLP_USERDATA), 1234);

  window.Hide();
  EXPECT_FALSE(window.IsVisible());
  // Show returns the earlier visibility, FALSE here, as ShowWindow does.
  EXPECT_FALSE(window.Show());  // was hidden
  EXPECT_TRUE(window.IsVisible());
  window.Enable(FALSE);
  EXPECT_FALSE(window.IsEnabled());
  window.Enable(TRUE);
  EXPECT_TRUE(window.IsEnabled());
}

TEST_F(WindowBaseTest, PlacementAndCoordinates) {
  HWND top = TopLevel();
  WindowBase child;
  // The rectangle is in the parent's client coordinates: 100 by 50 at (10, 20).
  ASSERT_TRUE(child.Create(kRecorder, u"", WS_CHILD | WS_VISIBLE, RECT{10, 20, 110, 70}, top, 5));
  RECT r{};
  child.GetWindowRect(&r);
  EXPECT_EQ(r.left, 10);
  // Screen top 46 = 20 + 26, so the parent's client area starts at y 26 on screen.
  EXPECT_EQ(r.top, 46);  // the parent starts below the navigation bar
  child.GetClientRect(&r);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);

  RECT local{1, 2, 3, 4};
  // Adding the child's screen origin (10, 46) turns (1, 2) into (11, 48); ScreenToClient undoes
  // it.
  ASSERT_TRUE(child.ClientToScreen(&local));
  EXPECT_EQ(local.left, 11);
  EXPECT_EQ(local.top, 48);
  ASSERT_TRUE(child.ScreenToClient(&local));
  EXPECT_EQ(local.left, 1);
  EXPECT_EQ(local.bottom, 4);
  RECT in_parent{0, 0, 5, 5};
  // Mapping to the parent adds the child's offset (10, 20) in the parent's client area.
  child.MapRectTo(top, &in_parent);
  EXPECT_EQ(in_parent.left, 10);
  EXPECT_EQ(in_parent.top, 20);

  child.Move(0, 0, 30, 30);
  child.GetClientRect(&r);
  EXPECT_EQ(r.right, 30);
  child.Hide();
  // SWP_SHOWWINDOW shows the hidden child while it is moved and sized to 40 by 40.
  child.SetPos(0, 5, 5, 40, 40, SWP_SHOWWINDOW | SWP_NOZORDER);
  EXPECT_TRUE(child.IsVisible());
  child.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 40);
}

TEST_F(WindowBaseTest, MessagesAndParentNotification) {
  HWND top = TopLevel();
  WindowBase child;
  ASSERT_TRUE(child.Create(kRecorder, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, top, 42));
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == child.GetHwnd() && msg == WM_USER + 7) return 99;
    return std::nullopt;
  };
  // Send returns the handler's result at once.
  EXPECT_EQ(child.Send(WM_USER + 7, 1, 2), 99);
  EXPECT_TRUE(child.Post(WM_USER + 8, 3, 4));
  EXPECT_EQ(rec().Count(child.GetHwnd(), WM_USER + 8), 0);  // queued, not sent
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(child.GetHwnd(), WM_USER + 8), 1);

  // NotifyParent sends WM_COMMAND with the control id 42 in the low word, the given code in the
  // high word, and the child's handle in lparam.
  child.NotifyParent(0x0300);
  const gui_test::Logged* command = rec().Last(top, WM_COMMAND);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(command->wparam)), 42);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(command->wparam)), 0x0300);
  EXPECT_EQ(static_cast<HWND>(command->lparam), child.GetHwnd());

  child.SetFocus();
  EXPECT_EQ(GetFocus(), child.GetHwnd());

  WindowBase none;
  // Without a window Send returns 0 and Post fails.
  EXPECT_EQ(none.Send(WM_USER), 0);
  EXPECT_FALSE(none.Post(WM_USER));
}

// The replacing procedure of a subclassed window reaches its object through
// one pointer, as the application's subclassed panels do.
WindowBase* subclassed = nullptr;
int subclass_calls = 0;
// Counts WM_USER + 1 and passes every message on through the object in subclassed, which must be
// set before Subclass is called.
LRESULT CountingProc(HWND, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_USER + 1) subclass_calls++;
  return subclassed->CallPreviousProcedure(msg, wparam, lparam);
}

TEST_F(WindowBaseTest, SubclassPassesMessagesOnAndRestores) {
  HWND top = TopLevel();
  WindowBase window;
  window.Attach(top);
  subclassed = &window;
  subclass_calls = 0;
  // Nothing is replaced yet, so there is nothing to restore.
  EXPECT_FALSE(window.RestoreProcedure());  // nothing replaced yet
  // Subclass returns the procedure it replaced, which is not null.
  ASSERT_NE(window.Subclass(CountingProc), nullptr);
  window.Send(WM_USER + 1);
  EXPECT_EQ(subclass_calls, 1);
  // The recorder's count of 1 shows the message reached the previous procedure through
  // CallPreviousProcedure.
  EXPECT_EQ(rec().Count(top, WM_USER + 1), 1);  // the previous procedure saw it too

  ASSERT_TRUE(window.RestoreProcedure());
  window.Send(WM_USER + 1);
  // After restoring, CountingProc is out of the path: its count stays 1 while the recorder's rises
  // to 2.
  EXPECT_EQ(subclass_calls, 1);
  EXPECT_EQ(rec().Count(top, WM_USER + 1), 2);
  // Cleared so CountingProc cannot reach this object after the test ends.
  subclassed = nullptr;
}

TEST_F(WindowBaseTest, DestroyingASubclassedWindowLetsItsOwnProcedureSeeTheEnd) {
  HWND top = TopLevel();
  WindowBase window;
  window.Attach(top);
  subclassed = &window;
  ASSERT_NE(window.Subclass(CountingProc), nullptr);
  rec().log.clear();
  window.Destroy();
  EXPECT_FALSE(IsWindow(top));
  // The window's own procedure frees what it keeps for the window at these
  // messages; the replacing procedure must not swallow them.
  EXPECT_EQ(rec().Count(top, WM_DESTROY), 1);
  EXPECT_EQ(rec().Count(top, WM_NCDESTROY), 1);
  // After Destroy nothing is left to restore.
  EXPECT_FALSE(window.RestoreProcedure());
  subclassed = nullptr;
}

TEST_F(WindowBaseTest, MenuBarIsReplacedAndDestroyed) {
  WindowBase window;
  window.Attach(TopLevel());
  ASSERT_TRUE(window.MenuBar(1, 0, 0, 0, 0, SHCMBF_EMPTYBAR));
  HWND first = window.GetMenuBar();
  // SHFindMenuBar finds the bar through the window.
  EXPECT_EQ(SHFindMenuBar(window.GetHwnd()), first);
  ASSERT_TRUE(window.MenuBar(1, 0, 0, 0, 0, SHCMBF_EMPTYBAR));
  // A second MenuBar call destroys the first bar.
  EXPECT_FALSE(IsWindow(first));
  EXPECT_NE(window.GetMenuBar(), 0u);
  // Passing 0 removes the bar without making a new one, and succeeds.
  EXPECT_TRUE(window.MenuBar(0));
  EXPECT_EQ(window.GetMenuBar(), 0u);
  EXPECT_EQ(SHFindMenuBar(window.GetHwnd()), 0u);
  // A definition that is not there creates nothing.
  EXPECT_FALSE(window.MenuBar(1, gui::kProgramModule, 4711, 0, 0, 0));
  EXPECT_EQ(window.GetMenuBar(), 0u);
}

TEST_F(WindowBaseTest, InputPanelPreferenceAndState) {
  WindowBase window;
  window.Attach(TopLevel());
  window.SetInputPanelPreference(0);
  // Preference 0 leaves the input panel shown and 1 hides it.
  EXPECT_TRUE(window.IsInputPanelShown());
  window.SetInputPanelPreference(1);
  EXPECT_FALSE(window.IsInputPanelShown());
}

TEST_F(WindowBaseTest, MessageBoxIsOwnedByTheWindow) {
  WindowBase window;
  window.Attach(TopLevel());
  // The queued answer is given to the next message box, which the driver records.
  driver().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(window.ShowMessage(u"Delete the entry?", u"Journal", MB_YESNO), IDNO);
  ASSERT_EQ(driver().message_boxes().size(), 1u);
  EXPECT_EQ(driver().message_boxes()[0].text, u"Delete the entry?");
  EXPECT_EQ(driver().message_boxes()[0].caption, u"Journal");
  // The window is passed as the box's owner.
  EXPECT_EQ(driver().message_boxes()[0].owner, window.GetHwnd());
}

}  // namespace
