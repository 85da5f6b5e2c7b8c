// Input: taps, double taps, tap-and-hold, typing, focus, capture, disabled
// windows, the input panel's setting change and dialog keyboard handling.
#include <gtest/gtest.h>

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/shell.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using InputTest = GuiTest;

// The tap lands at screen (25, 61). The top window's client area starts at screen y 26 and the
// child sits at (20, 30) inside it, so the child sees (25 - 20, 61 - 26 - 30) = (5, 5).
TEST_F(InputTest, ATapIsButtonDownAndUpInClientCoordinatesOfTheWindowUnderIt) {
  HWND top = TopLevel();
  HWND child = Child(top, 1, RECT{20, 30, 120, 80});
  // Clears the log so that messages sent while the windows were created are not counted below.
  rec().log.clear();
  driver().Tap(POINT{25, 26 + 35});
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Messages(child, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // The press goes only to the deepest window under the point; the parent sees none of it.
  EXPECT_EQ(rec().Count(top, WM_LBUTTONDOWN), 0);
  const Logged* down = rec().Last(child, WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(down->lparam), 5);
  EXPECT_EQ(GET_Y_LPARAM(down->lparam), 5);
  EXPECT_EQ(down->wparam, MK_LBUTTON);
}

// Each case taps (50, 60), waits the case's delay, then taps its second point. A double tap needs
// all three: a class that asks for it, a short enough gap and a close enough point.
TEST_F(InputTest, DoubleTapsOnlyForClassesThatAskAndOnlyWhenQuickAndClose) {
  struct Case {
    const char16_t* cls;
    POINT second;
    std::uint32_t delay_ms;
    bool double_tap;
  };
  const Case cases[] = {
      {kRecorderDbl, {50, 60}, 100, true},
      {kRecorderDbl, {50, 60}, 600, false},  // too slow
      {kRecorderDbl, {70, 60}, 100, false},  // too far
      {kRecorder, {50, 60}, 100, false},     // class without CS_DBLCLKS
  };
  for (const auto& c : cases) {
    // A fresh top-level window of the case's class is made for each case and destroyed at the end,
    // so no case inherits another's window.
    HWND w = TopLevel(u"Dbl", WS_VISIBLE, c.cls);
    rec().log.clear();
    driver().Tap(POINT{50, 60});
    driver().RunUntilIdle();
    driver().AdvanceClock(c.delay_ms);
    driver().Tap(c.second);
    driver().RunUntilIdle();
    // The delay and x are streamed so that a failure names its case.
    EXPECT_EQ(rec().Count(w, WM_LBUTTONDBLCLK), c.double_tap ? 1 : 0) << c.delay_ms << " " << c.second.x;
    // A recognised double tap turns the second press into WM_LBUTTONDBLCLK in place of a second
    // WM_LBUTTONDOWN, so there is one down instead of two.
    EXPECT_EQ(rec().Count(w, WM_LBUTTONDOWN), c.double_tap ? 1 : 2);
    DestroyWindow(w);
    // Moves the clock well past the double-tap time so the next case's first tap cannot pair with
    // this case's last one.
    driver().AdvanceClock(1000);
  }
}

TEST_F(InputTest, AHeldPressNotifiesTheParentWithTheScreenPoint) {
  HWND top = TopLevel();
  HWND child = Child(top, 33, RECT{0, 0, 100, 100});
  NMRGINFO seen{};
  HWND seen_on = 0;
  // Copies the NMRGINFO inside the handler so the test can read it after the notification has
  // returned.
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == GN_CONTEXTMENU) {
      seen = *reinterpret_cast<NMRGINFO*>(lparam);
      seen_on = hwnd;
    }
    return std::nullopt;
  };
  driver().TapAndHold(POINT{40, 70});
  driver().RunUntilIdle();
  // The notification goes to the parent, while hwndFrom and idFrom name the child (id 33) that was
  // held.
  EXPECT_EQ(seen_on, top);
  EXPECT_EQ(seen.hdr.hwndFrom, child);
  EXPECT_EQ(seen.hdr.idFrom, 33u);
  // ptAction stays in screen coordinates: (40, 70) as pressed, not translated into the child's
  // client area.
  EXPECT_EQ(seen.ptAction, (POINT{40, 70}));
  // The hold still ends with one button-up to the child.
  EXPECT_EQ(rec().Count(child, WM_LBUTTONUP), 1);
}

TEST_F(InputTest, RecognizeGestureTellsAHoldFromATap) {
  HWND top = TopLevel();
  // Starts from a value the recognizer never gives, so the later check for 0 proves that the tap
  // really replaced it.
  DWORD gesture = 12345;
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (msg == WM_LBUTTONDOWN) {
      SHRGINFO info;
      info.hwndClient = hwnd;
      info.ptDown = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      // SHRG_RETURNCMD asks for the gesture as a return value. Returning 0 below marks the
      // button-down as handled.
      info.dwFlags = SHRG_RETURNCMD;
      gesture = SHRecognizeGesture(&info);
      return 0;
    }
    return std::nullopt;
  };
  driver().TapAndHold(POINT{30, 60});
  driver().RunUntilIdle();
  EXPECT_EQ(gesture, GN_CONTEXTMENU);
  // The hold was taken by the gesture: no notification besides.
  EXPECT_EQ(rec().Count(top, WM_NOTIFY), 0);
  // Waits long enough that the next tap is not taken as part of the hold.
  driver().AdvanceClock(1000);
  driver().Tap(POINT{30, 60});
  driver().RunUntilIdle();
  // A plain tap is no gesture, so the recognizer returns 0.
  EXPECT_EQ(gesture, 0u);
  // The log is not cleared, so the count is two: one button-up from the hold and one from the tap.
  EXPECT_EQ(rec().Count(top, WM_LBUTTONUP), 2);
}

TEST_F(InputTest, FocusMovesWithKillThenSetAndTypingReachesTheFocus) {
  HWND top = TopLevel();
  HWND a = Child(top, 1, RECT{0, 0, 10, 10});
  HWND b = Child(top, 2, RECT{0, 20, 10, 30});
  SetFocus(a);
  rec().log.clear();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(b), a);
  // Exactly two messages: the old focus hears WM_KILLFOCUS naming the new one, then the new one
  // hears WM_SETFOCUS naming the old one.
  ASSERT_EQ(rec().log.size(), 2u);
  EXPECT_EQ(rec().log[0].hwnd, a);
  EXPECT_EQ(rec().log[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(rec().log[0].wparam, b);
  EXPECT_EQ(rec().log[1].hwnd, b);
  EXPECT_EQ(rec().log[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(rec().log[1].wparam, a);
  EXPECT_EQ(GetFocus(), b);

  // Types two letters and a backspace. All three reach b as WM_CHAR, the backspace as VK_BACK.
  driver().Type(u"hi\b");
  driver().RunUntilIdle();
  std::vector<WPARAM> chars;
  for (const auto& l : rec().log)
    if (l.hwnd == b && l.msg == WM_CHAR) chars.push_back(l.wparam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{u'h', u'i', VK_BACK}));
  // Of the three typed units, only one also arrives as a key-down.
  EXPECT_EQ(rec().Count(b, WM_KEYDOWN), 1);

  DestroyWindow(b);
  // Destroying the focused window leaves no window with the focus.
  EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
  HWND top = TopLevel();
  HWND child = Child(top, 1, RECT{0, 0, 100, 100});
  SetFocus(child);
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), 0u);  // a disabled window loses the focus
  // SetFocus on a disabled window does nothing and returns 0.
  EXPECT_EQ(SetFocus(child), 0u);
  EXPECT_EQ(GetFocus(), 0u);
  rec().log.clear();
  // A tap on a disabled child goes to its parent.
  driver().Tap(POINT{10, 40});
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(child, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(rec().Count(top, WM_LBUTTONDOWN), 1);
  // A disabled top-level window takes nothing at all.
  EnableWindow(child, TRUE);
  SetFocus(child);
  EnableWindow(top, FALSE);
  rec().log.clear();
  // (10, 40) on the screen is (10, 14) in the top's client area, inside the child.
  driver().Tap(POINT{10, 40});
  driver().Type(u"x");
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(child, WM_LBUTTONDOWN) + rec().Count(top, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(rec().Count(child, WM_CHAR), 0);
  EXPECT_EQ(rec().Count(top, WM_ENABLE), 0);  // only the window itself was told
  EnableWindow(top, TRUE);
}

TEST_F(InputTest, CaptureTakesEveryTapUntilReleased) {
  HWND top = TopLevel();
  HWND a = Child(top, 1, RECT{0, 0, 50, 50});
  HWND b = Child(top, 2, RECT{100, 100, 150, 150});
  // There was no capture before, so SetCapture returns 0.
  EXPECT_EQ(SetCapture(a), 0u);
  EXPECT_EQ(GetCapture(), a);
  rec().log.clear();
  // Screen (120, 146) is (120, 120) in the top's client area, which is inside b.
  driver().Tap(POINT{120, 26 + 120});  // over b
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(b, WM_LBUTTONDOWN), 0);
  ASSERT_EQ(rec().Count(a, WM_LBUTTONDOWN), 1);
  // a's client origin equals the top's client origin, so x stays 120 even though that lies outside
  // a's own 50-pixel width.
  EXPECT_EQ(GET_X_LPARAM(rec().Last(a, WM_LBUTTONDOWN)->lparam), 120);  // a's client coordinates
  ReleaseCapture();
  EXPECT_EQ(rec().Count(a, WM_CAPTURECHANGED), 1);
  driver().Tap(POINT{120, 26 + 120});
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(b, WM_LBUTTONDOWN), 1);
  // Capture moving to another window tells the old one.
  SetCapture(a);
  SetCapture(b);
  // The count includes the WM_CAPTURECHANGED from ReleaseCapture above, because the log was not
  // cleared.
  EXPECT_EQ(rec().Count(a, WM_CAPTURECHANGED), 2);
  DestroyWindow(b);
  // Destroying the window that holds the capture leaves no capture.
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(InputTest, TappingAnInactiveWindowActivatesIt) {
  HWND first = TopLevel(u"First");
  // Created after first, so this popup at y 200 starts as the foreground window, and (10, 40)
  // still lies over first.
  HWND second = CreateWindowExW(0, kRecorder, u"Second", WS_POPUP | WS_VISIBLE, 0, 200, 240, 50, 0, 0, 0, nullptr);
  EXPECT_EQ(GetForegroundWindow(), second);
  rec().log.clear();
  driver().Tap(POINT{10, 40});
  driver().RunUntilIdle();
  EXPECT_EQ(GetForegroundWindow(), first);
  const Logged* activate = rec().Last(first, WM_ACTIVATE);
  ASSERT_NE(activate, nullptr);
  // WA_CLICKACTIVE in the low word says the activation came from the tap.
  EXPECT_EQ(LOWORD(activate->wparam), WA_CLICKACTIVE);
  // The window that loses the activation hears exactly one WM_ACTIVATE.
  EXPECT_EQ(rec().Messages(second, {WM_ACTIVATE}).size(), 1u);
  // first has no children, so the focus goes to first itself.
  EXPECT_EQ(GetFocus(), first);
}

TEST_F(InputTest, InputPanelChangesReachEveryTopLevelWindow) {
  HWND a = TopLevel(u"A");
  // b is created without WS_VISIBLE and still gets the broadcast below.
  HWND b = TopLevel(u"B", 0);
  SIPINFO info;
  SipGetInfo(&info);
  EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
  // With the panel down, the visible desktop runs from y 26 to the screen's bottom at 320.
  EXPECT_EQ(info.rcVisibleDesktop, (RECT{0, 26, 240, 320}));
  rec().log.clear();
  SHSipPreference(a, SIP_UP);
  EXPECT_EQ(rec().Count(a, WM_SETTINGCHANGE), 1);
  EXPECT_EQ(rec().Count(b, WM_SETTINGCHANGE), 1);
  EXPECT_EQ(rec().Last(a, WM_SETTINGCHANGE)->wparam, SPI_SETSIPINFO);
  SipGetInfo(&info);
  EXPECT_EQ(info.fdwFlags & SIPF_ON, SIPF_ON);
  // With the panel up, the visible desktop ends at 214, where the 80-pixel-high panel rectangle
  // (214 to 294) begins.
  EXPECT_EQ(info.rcVisibleDesktop, (RECT{0, 26, 240, 214}));
  EXPECT_EQ(info.rcSipRect, (RECT{0, 214, 240, 294}));
  SHSipPreference(a, SIP_UP);  // no change, no message
  EXPECT_EQ(rec().Count(a, WM_SETTINGCHANGE), 1);
  // Lowering the panel is a real change, so a second message arrives.
  SHSipPreference(a, SIP_DOWN);
  EXPECT_EQ(rec().Count(a, WM_SETTINGCHANGE), 2);
}

TEST_F(InputTest, TheInputPanelTypesIntoTheFocusWithoutTakingIt) {
  HWND top = TopLevel();
  HWND field = Child(top, 1, RECT{0, 0, 100, 20});
  SetFocus(field);
  SipShowIM(SIPF_ON);
  driver().RunUntilIdle();
  rec().log.clear();
  // The 'q' key: second row, after the 24-pixel Tab key.
  driver().Tap(POINT{24 + 8, 214 + 16 + 8});
  driver().RunUntilIdle();
  ASSERT_EQ(rec().Count(field, WM_CHAR), 1);
  EXPECT_EQ(rec().Last(field, WM_CHAR)->wparam, static_cast<WPARAM>(u'q'));
  // The panel's key goes to the focused field as a character, and the field keeps the focus.
  EXPECT_EQ(GetFocus(), field);
}

// Dialog keyboard handling over plain windows with WS_TABSTOP.
INT_PTR KeysProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM) {
  // Stores the command id in DWLP_USER so the test can read which command arrived. Returning TRUE
  // marks the command as handled; FALSE leaves every other message to the default dialog handling.
  if (msg == WM_COMMAND) {
    SetWindowLongPtrW(dlg, DWLP_USER, static_cast<LONG_PTR>(LOWORD(wparam)));
    return TRUE;
  }
  return FALSE;
}

TEST_F(InputTest, DialogKeysMoveTheFocusAndSendTheDefaultCommands) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_ABSALIGN;
  t.x = 0;
  t.y = 20;
  t.cx = 160;
  t.cy = 100;
  // Item 2 has no WS_TABSTOP, so Tab skips it.
  t.items = {
      {std::u16string(kRecorder), u"", 1, WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 40, 10},
      {std::u16string(kRecorder), u"", 2, WS_VISIBLE, 0, 4, 20, 40, 10},  // no tab stop
      {std::u16string(kRecorder), u"", 3, WS_VISIBLE | WS_TABSTOP, 0, 4, 36, 40, 10},
  };
  HWND dlg = CreateDialogIndirectParamW(0, &t, 0, KeysProc, 0);
  ASSERT_NE(dlg, 0u);
  driver().RunUntilIdle();
  // The dialog puts the first focus on its first tab stop.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1));
  MSG msg;
  // Each message goes through IsDialogMessageW first; only what it leaves is translated and
  // dispatched. That step is what turns Tab, Enter and Escape into focus moves and commands
  // instead of key input for the control.
  auto pump = [&] {
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  };
  driver().PressKey(VK_TAB);
  pump();
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 3));
  driver().PressKey(VK_TAB);
  pump();
  // From item 3, the last tab stop, Tab wraps to item 1 and skips item 2.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1));  // wraps around
  driver().PressKey(VK_RETURN);
  pump();
  // Enter becomes WM_COMMAND with IDOK even though the template has no button.
  EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), IDOK);
  driver().PressKey(VK_ESCAPE);
  pump();
  EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), IDCANCEL);
  // Keys handled by the dialog never reach the control as characters.
  EXPECT_EQ(rec().Count(GetDlgItem(dlg, 1), WM_CHAR), 0);
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace gui_test
