// The dialog object run modally through its route: the InitBlock, the
// full-screen initialisation with the title-bar OK, the routing of commands,
// notifications, timers, sizes and the input panel, and the dialog items.
#include "ui/dialog_base.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gui/shell/resources.h"
#include "platform/objectstore/change_notifier.h"
#include "platform/gui/shell/shell.h"
#include "tests/gui/gui_fixture.h"
#include "ui/dialog_route.h"

namespace {

using gui_test::GuiTest;

// The module handle under which SetUp registers the framework resources and the small template,
// and which TearDown unregisters.
constexpr HINSTANCE kModule = gui::kProgramModule;
constexpr int kGoButton = 100;
// The identifier SetUp registers a 100 by 60 captioned popup under, holding one static item with
// id 5; the modeless item test looks up ids 5 and 6 in it.
constexpr UINT kSmallTemplate = 152;

// Records every call the route passes on, so the tests can check what reached the object and in
// what order.
class SampleDialog : public DialogBase {
 public:
  BOOL OnInitDialog(void* data) override {
    init_data = data;
    // Read inside OnInitDialog, this shows the route has already set the running object before
    // initialisation runs.
    running_at_init = DialogRoute<SampleDialog>::Running();
    go.Create(u"BUTTON", u"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 90, 40}, window_, kGoButton);
    return TRUE;
  }
  BOOL OnCommand(WORD code, WORD id, HWND control) override {
    commands.emplace_back(code, id);
    // Handing the command on to the base is what lets IDOK and IDCANCEL end the run, with 1 and 0
    // as the tests expect.
    return DialogBase::OnCommand(code, id, control);
  }
  BOOL OnSize(int width, int height) override {
    sizes.emplace_back(width, height);
    return TRUE;
  }
  BOOL OnTimer(UINT id) override {
    timers.push_back(id);
    // Ending from inside a timer callback makes Run return 0, the cancel result.
    if (end_on_timer) EndCancel();
    return TRUE;
  }
  BOOL OnNotify(NMHDR* header, LRESULT* result) override {
    notified_code = header->code;
    *result = 77;
    return TRUE;
  }
  void OnDestroy() override { destroyed = true; }

  WindowBase go;
  void* init_data = nullptr;
  SampleDialog* running_at_init = nullptr;
  std::vector<std::pair<WORD, WORD>> commands;
  std::vector<std::pair<int, int>> sizes;
  std::vector<UINT> timers;
  UINT notified_code = 0;
  bool end_on_timer = false;
  bool destroyed = false;
};

// A second dialog class: its own procedure and its own running pointer.
class OtherDialog : public DialogBase {};

class DialogBaseTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Framework resources are registered first, then the small template, and each test gets a
    // fresh set that TearDown removes.
    ui::RegisterFrameworkResources(kModule);
    DialogTemplate small;
    small.style = WS_POPUP | WS_CAPTION;
    small.cx = 100;
    small.cy = 60;
    small.title = u"Small";
    small.items.push_back(DialogItemTemplate{u"STATIC", u"Label", 5, WS_VISIBLE, 0, 10, 10, 40, 10});
    gui::RegisterDialogResource(kModule, kSmallTemplate, small);
  }
  void TearDown() override {
    gui::UnregisterModuleResources(kModule);
    GuiTest::TearDown();
  }

  // Wraps the object and its data in an InitBlock so the route can hand `data` to OnInitDialog;
  // the parent is 0 and the template is always the empty one.
  INT_PTR Run(SampleDialog* dialog, void* data) {
    InitBlock init{dialog, data};
    return DialogRoute<SampleDialog>::Run(kModule, kEmptyDialogTemplate, 0, &init);
  }
};

TEST_F(DialogBaseTest, EmptyTemplateRunsFullScreenAndTheTitleOkEndsWithOne) {
  SampleDialog dialog;
  int selection = 5;
  RECT window{};
  std::u16string title;
  bool title_ok_shown = false;
  // The step queued with Then runs while the modal dialog is up, which is why it can read the
  // dialog's window and press the title OK.
  driver().Then([&] {
    RECT ok{};
    title_ok_shown = gui::NavBarOkButtonRect(&ok);
    dialog.GetWindowRect(&window);
    title = driver().Text(dialog.GetHwnd());
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(Run(&dialog, &selection), 1);

  EXPECT_EQ(dialog.init_data, &selection);
  EXPECT_EQ(dialog.running_at_init, &dialog);
  EXPECT_TRUE(title_ok_shown);
  EXPECT_EQ(title, u"<Standard>");
  // The screen between the navigation bar and the menu bar.
  EXPECT_EQ(window, (RECT{0, 26, 240, 294}));
  ASSERT_FALSE(dialog.commands.empty());
  // The title-bar OK arrives as a command with code 0 and id IDOK, the same as a menu or key OK.
  EXPECT_EQ(dialog.commands.back(), (std::pair<WORD, WORD>{0, IDOK}));
  // After the run: no running object, no window, the end was seen.
  EXPECT_EQ(DialogRoute<SampleDialog>::Running(), nullptr);
  EXPECT_EQ(dialog.GetHwnd(), 0u);
  EXPECT_TRUE(dialog.destroyed);
}

TEST_F(DialogBaseTest, CommandsAreSplitIntoCodeAndIdentifier) {
  SampleDialog dialog;
  driver().Then([&] { driver().TapControl(dialog.go.GetHwnd()); });
  driver().Then([&] {
    // MAKEWPARAM puts 55 in the low word and 0x0300 in the high word, so the object sees code
    // 0x0300 and id 55.
    dialog.Send(WM_COMMAND, MAKEWPARAM(55, 0x0300), 0);
    dialog.Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  });
  EXPECT_EQ(Run(&dialog, nullptr), 0);
  const std::vector<std::pair<WORD, WORD>> expected{{BN_CLICKED, kGoButton}, {0x0300, 55}, {0, IDCANCEL}};
  EXPECT_EQ(dialog.commands, expected);
}

TEST_F(DialogBaseTest, NotificationResultGoesBackToTheSender) {
  SampleDialog dialog;
  LRESULT answered = 0;
  driver().Then([&] {
    NMHDR header;
    header.hwndFrom = dialog.go.GetHwnd();
    header.idFrom = kGoButton;
    // A negative notification code, cast as notification codes are, to check the full 32-bit value
    // reaches OnNotify unchanged.
    header.code = static_cast<UINT>(-12);
    answered = dialog.Send(WM_NOTIFY, kGoButton, reinterpret_cast<LPARAM>(&header));
    dialog.EndOk();
  });
  EXPECT_EQ(Run(&dialog, nullptr), 1);
  EXPECT_EQ(answered, 77);
  EXPECT_EQ(dialog.notified_code, static_cast<UINT>(-12));
}

TEST_F(DialogBaseTest, TimersReachTheDialogAndEndWithIt) {
  SampleDialog dialog;
  dialog.end_on_timer = true;
  driver().Then([&] {
    ASSERT_TRUE(dialog.StartTimer(9, 250));
    EXPECT_TRUE(dialog.IsTimerRunning(9));
    // Advancing the clock by exactly the 250 ms interval fires timer 9 once, and the handler ends
    // the dialog at that tick.
    driver().AdvanceClock(250);
  });
  EXPECT_EQ(Run(&dialog, nullptr), 0);
  EXPECT_EQ(dialog.timers, std::vector<UINT>{9});
  // The window went with its timers; the object no longer counts them.
  EXPECT_FALSE(dialog.IsTimerRunning(9));
}

TEST_F(DialogBaseTest, InputPanelResizesTheDialogAndItsLayoutFollows) {
  SampleDialog dialog;
  RECT raised{};
  RECT lowered{};
  driver().Then([&] {
    // Sizes recorded during creation are dropped, so the first entry comes from raising the panel.
    dialog.sizes.clear();
    SipShowIM(SIPF_ON);
    dialog.GetWindowRect(&raised);
    SipShowIM(SIPF_OFF);
    dialog.GetWindowRect(&lowered);
    dialog.EndOk();
  });
  Run(&dialog, nullptr);
  EXPECT_EQ(raised.bottom, 214);  // above the raised panel
  EXPECT_EQ(lowered.bottom, 294);
  ASSERT_GE(dialog.sizes.size(), 2u);
  // OnSize gets the window height without the 26-pixel top: 214 - 26 = 188 with the panel raised,
  // and 294 - 26 = 268 once it is lowered.
  EXPECT_EQ(dialog.sizes[0].second, 214 - 26);
  EXPECT_EQ(dialog.sizes.back().second, 294 - 26);
}

TEST_F(DialogBaseTest, EachDialogClassHasItsOwnRunningObject) {
  SampleDialog outer;
  OtherDialog inner;
  OtherDialog* inner_running = nullptr;
  SampleDialog* outer_running_inside = nullptr;
  driver().Then([&] {
    // Queued from inside the outer step, this runs while the inner dialog is modal, so both
    // running pointers are live at once.
    driver().Then([&] {
      inner_running = DialogRoute<OtherDialog>::Running();
      outer_running_inside = DialogRoute<SampleDialog>::Running();
      inner.EndOk();
    });
    InitBlock init{&inner, nullptr};
    // The inner dialog is owned by the outer window, and its run returns before the outer step
    // continues.
    EXPECT_EQ(DialogRoute<OtherDialog>::Run(kModule, kEmptyDialogTemplate, outer.GetHwnd(), &init), 1);
    EXPECT_EQ(DialogRoute<SampleDialog>::Running(), &outer);
    EXPECT_EQ(DialogRoute<OtherDialog>::Running(), nullptr);
    outer.EndCancel();
  });
  EXPECT_EQ(Run(&outer, nullptr), 0);
  EXPECT_EQ(inner_running, &inner);
  EXPECT_EQ(outer_running_inside, &outer);
}

// A dialog that follows a database: the store's change notifications are
// messages of their own, which the route hands to the object as they come.
class WatchingDialog : public DialogBase {
 public:
  BOOL OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Returning FALSE for any other message leaves it to the route's usual handling instead of the
    // object.
    if (message != DB_CEOID_CHANGED && message != DB_CEOID_RECORD_DELETED) return FALSE;
    seen.push_back({message, wparam, lparam});
    // The posted messages arrive in order, so ending on the deletion records both of them before
    // Run returns 1.
    if (message == DB_CEOID_RECORD_DELETED) EndOk();
    return TRUE;
  }
  struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    // The defaulted equality lets whole vectors of Seen be compared in one expectation.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
};

TEST_F(DialogBaseTest, OtherMessagesReachTheDialogObject) {
  WatchingDialog dialog;
  driver().Then([&] {
    PostMessageW(dialog.GetHwnd(), DB_CEOID_CHANGED, 0x1234, 0x99);
    PostMessageW(dialog.GetHwnd(), DB_CEOID_RECORD_DELETED, 0x1234, 0x99);
  });
  InitBlock init{&dialog, nullptr};
  EXPECT_EQ(DialogRoute<WatchingDialog>::Run(kModule, kEmptyDialogTemplate, 0, &init), 1);
  const std::vector<WatchingDialog::Seen> expected{{DB_CEOID_CHANGED, 0x1234, 0x99},
                                                   {DB_CEOID_RECORD_DELETED, 0x1234, 0x99}};
  EXPECT_EQ(dialog.seen, expected);
}

// A modeless dialog run through its route ends when its object destroys
// it or goes: the route sees the end and forgets the object.
TEST_F(DialogBaseTest, DestroyingAModelessDialogEndsItsRun) {
  HWND window = 0;
  {
    SampleDialog dialog;
    InitBlock init{&dialog, nullptr};
    // A modeless dialog goes through the route by being given the route's procedure and the
    // InitBlock as its creation parameter.
    ASSERT_TRUE(dialog.CreateModeless(kModule, kEmptyDialogTemplate, 0, &DialogRoute<SampleDialog>::Procedure,
                                      reinterpret_cast<LPARAM>(&init)));
    EXPECT_EQ(DialogRoute<SampleDialog>::Running(), &dialog);
    // Destroying the window must run OnDestroy, clear the running pointer and zero the handle, all
    // before Destroy returns.
    dialog.Destroy();
    EXPECT_TRUE(dialog.destroyed);  // the object saw its window go
    EXPECT_EQ(DialogRoute<SampleDialog>::Running(), nullptr);
    EXPECT_EQ(dialog.GetHwnd(), 0u);

    // Created again, then the object goes while its window is still there.
    ASSERT_TRUE(dialog.CreateModeless(kModule, kEmptyDialogTemplate, 0, &DialogRoute<SampleDialog>::Procedure,
                                      reinterpret_cast<LPARAM>(&init)));
    window = dialog.GetHwnd();
    EXPECT_EQ(DialogRoute<SampleDialog>::Running(), &dialog);
  }
  EXPECT_FALSE(IsWindow(window));
  // No pointer to the object that is gone.
  EXPECT_EQ(DialogRoute<SampleDialog>::Running(), nullptr);
}

TEST_F(DialogBaseTest, MissingTemplateFailsAndLeavesNothingRunning) {
  SampleDialog dialog;
  InitBlock init{&dialog, nullptr};
  // 4711 is not registered, so creation fails with -1 without ever setting a running object or a
  // window.
  EXPECT_EQ(DialogRoute<SampleDialog>::Run(kModule, 4711, 0, &init), -1);
  EXPECT_EQ(DialogRoute<SampleDialog>::Running(), nullptr);
  EXPECT_EQ(dialog.GetHwnd(), 0u);
}

TEST_F(DialogBaseTest, ModelessDialogItemsAndCentredPlacement) {
  DialogBase dialog;
  // Without a procedure, the plain DialogBase is created with no route, so only the item helpers
  // and placement are exercised.
  ASSERT_TRUE(dialog.CreateModeless(kModule, kSmallTemplate, 0, nullptr, 0));
  dialog.Show();
  ASSERT_NE(dialog.GetItem(5), 0u);
  // Id 6 is not in the template, so every item helper below returns FALSE or 0 for it.
  EXPECT_EQ(dialog.GetItem(6), 0u);

  EXPECT_TRUE(dialog.IsItemVisible(5));
  EXPECT_TRUE(dialog.HideItem(5));
  EXPECT_FALSE(dialog.IsItemVisible(5));
  EXPECT_FALSE(dialog.HideItem(6));
  EXPECT_TRUE(dialog.EnableItem(5, FALSE));
  EXPECT_FALSE(IsWindowEnabled(dialog.GetItem(5)));
  EXPECT_FALSE(dialog.EnableItem(6, TRUE));
  EXPECT_TRUE(dialog.SetItemText(5, u"Changed"));
  EXPECT_EQ(driver().Text(dialog.GetItem(5)), u"Changed");

  // The item's client origin, in the dialog, is where the item sits.
  RECT item_place{};
  GetWindowRect(dialog.GetItem(5), &item_place);
  dialog.ScreenToClient(&item_place);
  RECT r{0, 0, 4, 4};
  ASSERT_TRUE(dialog.ItemRectToDialog(5, &r));
  EXPECT_EQ(r.left, item_place.left);
  EXPECT_EQ(r.top, item_place.top);
  // Mapping back from the dialog to the item must undo the first mapping exactly, giving the
  // original 4 by 4 rectangle.
  ASSERT_TRUE(dialog.DialogRectToItem(5, &r));
  EXPECT_EQ(r, (RECT{0, 0, 4, 4}));
  EXPECT_FALSE(dialog.ItemRectToDialog(6, &r));

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(dialog.PlaceCentred());
  RECT placed{};
  dialog.GetWindowRect(&placed);
  const int width = placed.right - placed.left;
  const int height = placed.bottom - placed.top;
  EXPECT_EQ(placed.left, work.left + (work.right - work.left - width) / 2);
  // The window is centred across and placed at one third of the spare height: with a work area 268
  // high and a window 100 high, top = work.top + 168 / 3 = work.top + 56.
  EXPECT_EQ(placed.top, work.top + (work.bottom - work.top - height) / 3);

  // Taller than the work area: the top stays at the work area's top.
  dialog.Move(0, 0, 200, 400);
  dialog.PlaceCentred();
  dialog.GetWindowRect(&placed);
  EXPECT_EQ(placed.top, work.top);
  dialog.Destroy();
}

}  // namespace
