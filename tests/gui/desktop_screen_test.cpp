// The desktop screen: a process that chooses it before its first window
// gets an 800x600 screen, framed windows with a caption, dialogs laid out
// in dialog units of their font and centred over their owner, context help
// from the caption's "?" and desktop message boxes.
#include <algorithm>
#include <vector>

#include "platform/gui/controls/controls.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/shell.h"
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::GuiTest;

class DesktopTest : public GuiTest {
 protected:
  void SetUp() override {
    // Every case of this program runs on the desktop screen.
    ASSERT_TRUE(gui::UseScreen(gui::ScreenKind::kDesktop));
    GuiTest::SetUp();
    gui::StartShell();
  }

  // A framed top-level window, as a desktop program's main window.
  HWND Owner(RECT r) {
    return CreateWindowExW(0, gui_test::kRecorder, u"Manager", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
                           r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, 0, nullptr);
  }
};

// What a dialog procedure of these tests saw.
struct Seen {
  std::vector<HELPINFO> help;
  std::vector<int> clicked;
};
Seen* g_seen = nullptr;

INT_PTR RecordingProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_HELP:
      if (g_seen != nullptr) g_seen->help.push_back(*reinterpret_cast<const HELPINFO*>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (g_seen != nullptr && HIWORD(wparam) == BN_CLICKED) g_seen->clicked.push_back(LOWORD(wparam));
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dlg, LOWORD(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

// A small options dialog in the desktop dialog font.
DialogTemplate OptionsDialog(DWORD style = DS_MODALFRAME | DS_CENTER, DWORD ex_style = WS_EX_CONTEXTHELP) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | style;
  t.ex_style = ex_style;
  t.cx = 233;
  t.cy = 120;
  t.title = u"Options";
  t.font_face = u"MS Sans Serif";
  t.font_points = 8;
  t.items = {
      {WC_STATIC, u"Title", 1001, SS_LEFT | WS_VISIBLE, 0, 36, 7, 148, 8},
      {WC_BUTTON, u"Synchronize a&ll journal entries", 1002, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0,
       7, 62, 109, 10},
      {WC_COMBOBOX, u"", 1004, CBS_DROPDOWNLIST | WS_TABSTOP | WS_DISABLED | WS_VISIBLE, 0, 101, 75, 51, 30},
      {WC_BUTTON, u"&Ok", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 32, 100, 50, 14},
      {WC_BUTTON, u"&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 92, 100, 50, 14},
  };
  return t;
}

RECT ScreenRectOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The caption's "?" button: left of the close button at the caption's
// right end, as the desktop frame's measures place it.
POINT HelpButtonOf(HWND hwnd) {
  const RECT r = ScreenRectOf(hwnd);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const int button = GetSystemMetrics(SM_CXSIZE);
  return POINT{r.right - frame - 2 - button - 2 - button / 2, r.top + frame + GetSystemMetrics(SM_CYCAPTION) / 2};
}
POINT CloseButtonOf(HWND hwnd) {
  const RECT r = ScreenRectOf(hwnd);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  return POINT{r.right - frame - 2 - GetSystemMetrics(SM_CXSIZE) / 2,
               r.top + frame + GetSystemMetrics(SM_CYCAPTION) / 2};
}

LRESULT HitTest(HWND hwnd, POINT screen) { return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)); }

// ---- the screen --------------------------------------------------------------------------

TEST_F(DesktopTest, TheScreenIsDesktopSizedAndStaysChosenOnceWindowsExist) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  EXPECT_NE(driver().Pixel(799, 599), CLR_INVALID);
  EXPECT_EQ(driver().Pixel(800, 300), CLR_INVALID);
  HWND owner = Owner(RECT{10, 10, 200, 200});
  ASSERT_NE(owner, 0u);
  EXPECT_FALSE(gui::UseScreen(gui::ScreenKind::kDevice));
  EXPECT_TRUE(gui::IsDesktopScreen());
  // No navigation bar: the work area is the whole screen.
  EXPECT_EQ(gui::NavBarWindow(), 0u);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, (RECT{0, 0, 800, 600}));
}

TEST_F(DesktopTest, AFramedWindowsClientAreaLiesInsideItsFrameAndCaption) {
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  ASSERT_GT(frame, 0);
  ASSERT_GT(caption, 0);
  HWND owner = Owner(RECT{100, 50, 500, 350});
  RECT client;
  GetClientRect(owner, &client);
  EXPECT_EQ(client, (RECT{0, 0, 400 - 2 * frame, 300 - 2 * frame - caption}));
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  EXPECT_EQ(origin, (POINT{100 + frame, 50 + frame + caption}));
  // AdjustWindowRectEx gives back the window rectangle from the client's.
  RECT adjusted{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  ASSERT_TRUE(AdjustWindowRectEx(&adjusted, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, FALSE, 0));
  EXPECT_EQ(adjusted, (RECT{100, 50, 500, 350}));
  // Where taps land: caption, close button, client; a child keeps no frame.
  EXPECT_EQ(HitTest(owner, POINT{200, 50 + frame + 2}), HTCAPTION);
  EXPECT_EQ(HitTest(owner, CloseButtonOf(owner)), HTCLOSE);
  EXPECT_EQ(HitTest(owner, POINT{200, 200}), HTCLIENT);
  EXPECT_EQ(HitTest(owner, POINT{600, 200}), HTNOWHERE);
  HWND child = Child(owner, 5, RECT{0, 0, 50, 40});
  RECT child_client;
  GetClientRect(child, &child_client);
  EXPECT_EQ(child_client, (RECT{0, 0, 50, 40}));
}

TEST_F(DesktopTest, TheCaptionShowsWhetherItsWindowIsActive) {
  HWND first = Owner(RECT{20, 20, 300, 200});
  HWND second = Owner(RECT{400, 20, 700, 200});
  SetActiveWindow(second);
  driver().RunUntilIdle();
  const int y = 20 + GetSystemMetrics(SM_CYDLGFRAME) + 2;
  // The caption starts in the active or the inactive caption colour.
  EXPECT_EQ(driver().Pixel(400 + 4, y), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(driver().Pixel(20 + 4, y), GetSysColor(COLOR_INACTIVECAPTION));
  SetActiveWindow(first);
  driver().RunUntilIdle();
  EXPECT_EQ(driver().Pixel(400 + 4, y), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(driver().Pixel(20 + 4, y), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(DesktopTest, DraggingTheCaptionMovesTheWindow) {
  HWND owner = Owner(RECT{100, 50, 500, 350});
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const POINT grab{150, 50 + frame + 5};  // on the caption, 50 right of the corner, frame + 5 down
  struct Case {
    POINT to;
    RECT moved;
  };
  const Case cases[] = {
      {{200, 100}, {150, 100 - frame - 5, 550, 400 - frame - 5}},
      // The pointer stays on the screen, and the window with it.
      {{-40, -40}, {-50, -frame - 5, 350, 300 - frame - 5}},
      {{900, 700}, {749, 599 - frame - 5, 1149, 899 - frame - 5}},
  };
  for (const auto& c : cases) {
    SetWindowPos(owner, 0, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    driver().Press(grab);
    driver().Drag(POINT{(grab.x + c.to.x) / 2, (grab.y + c.to.y) / 2});
    driver().Drag(c.to);
    driver().Release(c.to);
    driver().RunUntilIdle();
    EXPECT_EQ(ScreenRectOf(owner), c.moved) << c.to.x << "," << c.to.y;
  }
  // The press is over: a press and move in the client area leave the
  // window where it is.
  SetWindowPos(owner, 0, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT after = ScreenRectOf(owner);
  driver().Press(POINT{300, 300});
  driver().Drag(POINT{320, 320});
  driver().Release(POINT{320, 320});
  driver().RunUntilIdle();
  EXPECT_EQ(ScreenRectOf(owner), after);
}

// ---- dialogs -----------------------------------------------------------------------------------

TEST_F(DesktopTest, DialogUnitsTurnIntoPixelsOfTheDialogFont) {
  DialogTemplate t = OptionsDialog(DS_MODALFRAME);
  HWND dlg = CreateDialogIndirectParamW(0, &t, 0, RecordingProc, 0);
  ASSERT_NE(dlg, 0u);
  // The stand-in for an 8-point "MS Sans Serif": 6 pixels per 4 units
  // across (its average character width), 13 per 8 down (its height).
  RECT units{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dlg, &units));
  EXPECT_EQ(units, (RECT{0, 0, 6, 13}));
  struct Case {
    int id;
    RECT pixels;  // in the dialog's client area
  };
  const Case cases[] = {
      {1001, {54, 11, 276, 24}},    // 36,7 148x8
      {1002, {11, 101, 174, 117}},  // 7,62 109x10
      {IDOK, {48, 163, 123, 185}},  // 32,100 50x14
      // A drop-down list is as tall as its field; the template's height is
      // its list's.
      {1004, {152, 122, 228, 142}},  // 101,75 51x30
  };
  for (const auto& c : cases) {
    RECT r = ScreenRectOf(GetDlgItem(dlg, c.id));
    MapWindowPoints(0, dlg, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r, c.pixels) << "control " << c.id;
  }
  // The template's size is the client area's; frame and caption go around.
  RECT client;
  GetClientRect(dlg, &client);
  EXPECT_EQ(client, (RECT{0, 0, 350, 195}));
  const RECT window = ScreenRectOf(dlg);
  EXPECT_EQ(window.right - window.left, 350 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(window.bottom - window.top, 195 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
  DestroyWindow(dlg);
}

TEST_F(DesktopTest, AModalDialogIsCentredOverItsOwnerAndKeptOnTheScreen) {
  struct Case {
    const char* what;
    RECT owner;  // empty: no owner
  };
  const Case cases[] = {
      {"over its owner", {100, 60, 700, 500}},
      {"without an owner: over the screen", {}},
      {"owner near the top left corner", {-300, -200, 100, 100}},
      {"owner near the bottom right corner", {650, 450, 1000, 800}},
  };
  for (const auto& c : cases) {
    HWND owner = IsRectEmpty(&c.owner) ? 0 : Owner(c.owner);
    RECT shown{};
    driver().Then([&] {
      HWND dlg = GetActiveWindow();
      shown = ScreenRectOf(dlg);
      PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    DialogTemplate t = OptionsDialog();
    EXPECT_EQ(DialogBoxIndirectParamW(0, &t, owner, RecordingProc, 0), IDOK) << c.what;
    const int width = shown.right - shown.left;
    const int height = shown.bottom - shown.top;
    const RECT over = owner != 0 ? c.owner : RECT{0, 0, 800, 600};
    const RECT screen{0, 0, 800, 600};
    const int left = std::clamp<int>(CentreOf(over).x - width / 2, 0, 800 - width);
    const int top = std::clamp<int>(CentreOf(over).y - height / 2, 0, 600 - height);
    EXPECT_NEAR(shown.left, left, 1) << c.what;
    EXPECT_NEAR(shown.top, top, 1) << c.what;
    RECT inside;
    IntersectRect(&inside, &shown, &screen);
    EXPECT_EQ(inside, shown) << c.what;
    if (owner != 0) DestroyWindow(owner);
  }
}

TEST_F(DesktopTest, TheCloseButtonCancelsTheDialog) {
  HWND owner = Owner(RECT{100, 60, 700, 500});
  driver().Then([&] { driver().Tap(CloseButtonOf(GetActiveWindow())); });
  DialogTemplate t = OptionsDialog();
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, owner, RecordingProc, 0), IDCANCEL);
}

// ---- context help ----------------------------------------------------------------------------

class ContextHelpTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    g_seen = &seen_;
    owner_ = Owner(RECT{100, 60, 700, 500});
  }
  void TearDown() override {
    g_seen = nullptr;
    DesktopTest::TearDown();
  }
  // Runs the options dialog; `steps` act inside it, then it is ended.
  INT_PTR Run(std::function<void(HWND)> steps, DialogTemplate t = OptionsDialog()) {
    driver().Then([this, steps] {
      HWND dlg = GetActiveWindow();
      steps(dlg);
      driver().Then([dlg] { PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    });
    return DialogBoxIndirectParamW(0, &t, owner_, RecordingProc, 0);
  }
  Seen seen_;
  HWND owner_ = 0;
};

TEST_F(ContextHelpTest, TheHelpButtonThenATapOnAControlSendsHelpForThatControl) {
  struct Case {
    int id;  // the control tapped in help mode
  };
  // A radio button, a disabled combo box, a plain text (which takes no
  // taps of its own) and the default button.
  for (const Case c : {Case{1002}, Case{1004}, Case{1001}, Case{IDOK}}) {
    seen_ = Seen{};
    HWND control = 0;
    POINT tapped{};
    Run([&](HWND dlg) {
      EXPECT_EQ(HitTest(dlg, HelpButtonOf(dlg)), HTHELP);
      driver().Tap(HelpButtonOf(dlg));
      control = GetDlgItem(dlg, c.id);
      tapped = CentreOf(ScreenRectOf(control));
      driver().Tap(tapped);
    });
    ASSERT_EQ(seen_.help.size(), 1u) << "control " << c.id;
    EXPECT_EQ(seen_.help[0].iCtrlId, c.id);
    EXPECT_EQ(seen_.help[0].hItemHandle, static_cast<HANDLE>(control));
    EXPECT_EQ(seen_.help[0].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(seen_.help[0].MousePos, tapped);
    // The help tap does not act on the control.
    EXPECT_TRUE(std::find(seen_.clicked.begin(), seen_.clicked.end(), c.id) == seen_.clicked.end() ||
                c.id == IDOK)  // the dialog is ended with IDOK afterwards
        << "control " << c.id;
  }
}

TEST_F(ContextHelpTest, HelpModeEndsAfterOneTapAndOnEscape) {
  HWND radio = 0;
  Run([&](HWND dlg) {
    radio = GetDlgItem(dlg, 1002);
    driver().Tap(HelpButtonOf(dlg));
    driver().TapControl(radio);  // help
    driver().TapControl(radio);  // an ordinary tap again
  });
  EXPECT_EQ(seen_.help.size(), 1u);
  EXPECT_EQ(std::count(seen_.clicked.begin(), seen_.clicked.end(), 1002), 1);

  seen_ = Seen{};
  Run([&](HWND dlg) {
    driver().Tap(HelpButtonOf(dlg));
    driver().PressKey(VK_ESCAPE);  // leaves help mode, the dialog stays
    driver().TapControl(GetDlgItem(dlg, 1002));
  });
  EXPECT_TRUE(seen_.help.empty());
  EXPECT_EQ(std::count(seen_.clicked.begin(), seen_.clicked.end(), 1002), 1);

  seen_ = Seen{};
  Run([&](HWND dlg) {
    driver().Tap(HelpButtonOf(dlg));
    driver().Tap(POINT{110, 480});  // on the owner, outside the dialog: no help
    driver().TapControl(GetDlgItem(dlg, 1002));
  });
  EXPECT_TRUE(seen_.help.empty());
  EXPECT_EQ(std::count(seen_.clicked.begin(), seen_.clicked.end(), 1002), 1);
}

TEST_F(ContextHelpTest, WithoutTheContextHelpStyleTheCaptionHasNoHelpButton) {
  LRESULT hit = HTNOWHERE;
  Run(
      [&](HWND dlg) {
        const POINT where = HelpButtonOf(dlg);
        hit = HitTest(dlg, where);
        driver().Tap(where);
        driver().TapControl(GetDlgItem(dlg, 1002));
      },
      OptionsDialog(DS_MODALFRAME | DS_CENTER, 0));
  EXPECT_EQ(hit, HTCAPTION);
  EXPECT_TRUE(seen_.help.empty());
  EXPECT_EQ(std::count(seen_.clicked.begin(), seen_.clicked.end(), 1002), 1);
}

TEST_F(ContextHelpTest, HelpADialogLeavesAloneGoesToItsOwner) {
  // A dialog procedure that does not answer WM_HELP.
  const DLGPROC silent = [](HWND dlg, UINT msg, WPARAM wparam, LPARAM) -> INT_PTR {
    if (msg == WM_COMMAND && LOWORD(wparam) == IDOK) EndDialog(dlg, IDOK);
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
  };
  int owner_heard = 0;
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (hwnd == owner_ && msg == WM_HELP) owner_heard = reinterpret_cast<const HELPINFO*>(lparam)->iCtrlId;
    return std::nullopt;
  };
  driver().Then([&] {
    HWND dlg = GetActiveWindow();
    driver().Tap(HelpButtonOf(dlg));
    driver().TapControl(GetDlgItem(dlg, 1002));
    driver().Then([dlg] { PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
  });
  DialogTemplate t = OptionsDialog();
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, owner_, silent, 0), IDOK);
  EXPECT_EQ(rec().Count(owner_, WM_HELP), 1);
  EXPECT_EQ(owner_heard, 1002);
}

// ---- message boxes -------------------------------------------------------------------------------

class DesktopBoxTest : public DesktopTest {
 protected:
  void SetUp() override {
    options_.answer_message_boxes = false;
    DesktopTest::SetUp();
  }
};

TEST_F(DesktopBoxTest, ABoxReturnsTheButtonPressed) {
  HWND owner = Owner(RECT{100, 60, 700, 500});
  struct Case {
    UINT flags;
    std::vector<int> buttons;  // left to right
    int tap;                   // a button id, 0 for Enter, -1 for Escape, -2 for the close button
    int expected;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK, IDOK},
      {MB_OK, {IDOK}, -2, IDOK},  // closing an OK box is its OK
      {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, -2, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, 0, IDCANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, {IDYES, IDNO}, IDYES, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, 0, IDNO},
      {MB_YESNOCANCEL | MB_ICONHAND, {IDYES, IDNO, IDCANCEL}, -1, IDCANCEL},
  };
  for (const auto& c : cases) {
    std::vector<int> order;
    std::vector<RECT> rects;
    RECT box{};
    RECT client{};
    driver().Then([&] {
      HWND b = GetActiveWindow();
      box = ScreenRectOf(b);
      GetClientRect(b, &client);
      std::vector<std::pair<LONG, int>> found;
      for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
        if (HWND button = GetDlgItem(b, id)) {
          rects.push_back(ScreenRectOf(button));
          found.emplace_back(rects.back().left, id);
        }
      }
      std::sort(found.begin(), found.end());
      for (const auto& f : found) order.push_back(f.second);
      if (c.tap > 0)
        driver().TapControl(GetDlgItem(b, c.tap));
      else if (c.tap == -2)
        driver().Tap(CloseButtonOf(b));
      else
        driver().PressKey(c.tap == 0 ? VK_RETURN : VK_ESCAPE);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Apply the changed settings now?", u"Journal Synchronization", c.flags), c.expected)
        << "flags " << c.flags;
    EXPECT_EQ(order, c.buttons) << "flags " << c.flags;
    // Centred over the owner, in a frame with a caption.
    EXPECT_NEAR(CentreOf(box).x, 400, 1);
    EXPECT_NEAR(CentreOf(box).y, 280, 1);
    EXPECT_EQ(client.bottom,
              box.bottom - box.top - 2 * GetSystemMetrics(SM_CYDLGFRAME) - GetSystemMetrics(SM_CYCAPTION));
    // The buttons: one size, one row, centred in the box.
    ASSERT_FALSE(rects.empty());
    for (const RECT& r : rects) {
      EXPECT_EQ(r.right - r.left, 75);
      EXPECT_EQ(r.bottom - r.top, 23);
      EXPECT_EQ(r.top, rects[0].top);
    }
    const LONG row_left = std::min_element(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) {
                            return a.left < b.left;
                          })->left;
    const LONG row_right = std::max_element(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) {
                             return a.right < b.right;
                           })->right;
    EXPECT_NEAR((row_left + row_right) / 2, CentreOf(box).x, 1);
  }
}

TEST_F(DesktopBoxTest, ABoxThatMustBeAnsweredHasNoCloseButtonAndAWideTextWraps) {
  LRESULT hit = HTNOWHERE;
  RECT box{};
  driver().Then([&] {
    HWND b = GetActiveWindow();
    box = ScreenRectOf(b);
    hit = HitTest(b, CloseButtonOf(b));
    driver().Tap(CloseButtonOf(b));  // nothing happens
    driver().TapControl(GetDlgItem(b, IDNO));
  });
  std::u16string words;
  for (int i = 0; i < 40; ++i) words += u"journal ";
  EXPECT_EQ(MessageBoxW(0, words.c_str(), u"Question", MB_YESNO), IDNO);
  EXPECT_EQ(hit, HTCAPTION);
  // Without an owner the box is centred on the screen, and a long text
  // wraps instead of widening it past the screen.
  EXPECT_NEAR(CentreOf(box).x, 400, 1);
  EXPECT_NEAR(CentreOf(box).y, 300, 1);
  EXPECT_LT(box.right - box.left, 500);
  EXPECT_GT(box.bottom - box.top, 100);
}

}  // namespace
