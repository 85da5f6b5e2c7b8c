// Control objects inside a dialog run through its route, as the screens use
// them: taps on a notifying label, a check box and the tab strip reach the
// dialog's handlers, a silent tab change does not, and the owner-drawn tabs
// are drawn by the strip object from the dialog's draw handler.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gui/shell/resources.h"
#include "tests/gui/gui_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/static_text.h"
#include "ui/controls/tab_strip.h"
#include "ui/dialog_base.h"
#include "ui/dialog_route.h"

namespace {

using gui_test::GuiTest;

// Framework resources are registered for this module in SetUp and removed in TearDown, and the
// dialog is run from it.
constexpr HINSTANCE kModule = gui::kProgramModule;
// The three ids differ, so OnCommand, OnNotify and OnDrawItem can tell the label, the check box
// and the tab strip apart.
constexpr UINT kLabelId = 201;
constexpr UINT kCheckId = 202;
constexpr UINT kTabsId = 203;

// The dialog logs what reaches its handlers into public fields, which the test reads after Run
// returns.
class ControlsDialog : public DialogBase {
 public:
  BOOL OnInitDialog(void*) override {
    RECT client{};
    GetClientRect(&client);
    // The && chain stops at the first failure, so created is true only if all three controls exist
    // and the tabs landed at indexes 0 and 1. The strip takes the bottom 30 pixels of the client
    // area.
    created = label.Create(window_, kLabelId, RECT{4, 4, 200, 24}, WS_VISIBLE | SS_NOTIFY, u"<None>") &&
              check.Create(window_, kCheckId, RECT{4, 30, 200, 50}, WS_VISIBLE | BS_AUTOCHECKBOX, u"Private") &&
              tabs.Create(window_, kTabsId, RECT{0, client.bottom - 30, client.right, client.bottom},
                          WS_VISIBLE | TCS_BOTTOM | TCS_FOCUSNEVER | TCS_OWNERDRAWFIXED) &&
              tabs.InsertTab(0, u"Entry") == 0 && tabs.InsertTab(1, u"Note") == 1;
    // Returns TRUE even when creation failed; the test checks created instead.
    return TRUE;
  }
  BOOL OnCommand(WORD code, WORD id, HWND control) override {
    // The OK and Cancel ids are left out so that closing the dialog does not appear in commands;
    // every command still goes on to the base handler.
    if (id != IDOK && id != IDCANCEL) commands.emplace_back(code, id);
    return DialogBase::OnCommand(code, id, control);
  }
  BOOL OnNotify(NMHDR* header, LRESULT* result) override {
    // Only tab selection notifications from the strip are logged; other notifications pass through
    // without being logged.
    if (header->idFrom == kTabsId && (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE))
      tab_codes.push_back(header->code);
    *result = FALSE;  // never refuse a tab change
    return TRUE;
  }
  // Records other than the strip's return FALSE, so only tab draws are logged and then drawn by
  // the strip object.
  BOOL OnDrawItem(int id, DRAWITEMSTRUCT* draw) override {
    if (id != static_cast<int>(kTabsId)) return FALSE;
    drawn_tabs.push_back(static_cast<int>(draw->itemID));
    tabs.DrawTab(draw);
    return TRUE;
  }

  StaticText label;
  Button check;
  TabStrip tabs;
  bool created = false;
  std::vector<std::pair<WORD, WORD>> commands;
  std::vector<UINT> tab_codes;
  std::vector<int> drawn_tabs;
};

class ControlDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    // The base setup comes first and the resources are registered after it; TearDown undoes this
    // in reverse order.
    GuiTest::SetUp();
    ui::RegisterFrameworkResources(kModule);
  }
  void TearDown() override {
    gui::UnregisterModuleResources(kModule);
    GuiTest::TearDown();
  }
  INT_PTR Run(ControlsDialog* dialog) {
    InitBlock init{dialog, nullptr};
    // Runs the dialog modally from the empty template and returns its result, which is 1 (IDOK)
    // when the OK press closes it.
    return DialogRoute<ControlsDialog>::Run(kModule, kEmptyDialogTemplate, 0, &init);
  }
};

TEST_F(ControlDialogTest, TapsAndTabChangesReachTheDialog) {
  ControlsDialog dialog;
  int current_after_silent = -1;
  int current_after_tap = -1;
  std::vector<UINT> codes_before_silent;
  // Each step queued with Then runs in turn while the modal dialog started by Run is up.
  driver().Then([&] { EXPECT_TRUE(driver().TapControl(dialog.label.GetHwnd())); });
  driver().Then([&] { EXPECT_TRUE(driver().TapControl(dialog.check.GetHwnd())); });
  driver().Then([&] {
    // SelectAsTapped sends one changing and changed pair. The snapshot is taken before
    // SetCurrent(0), which changes the tab silently.
    dialog.tabs.SelectAsTapped(1);
    codes_before_silent = dialog.tab_codes;
    dialog.tabs.SetCurrent(0);
    current_after_silent = dialog.tabs.GetCurrent();
  });
  driver().Then([&] {
    RECT note{};
    ASSERT_TRUE(dialog.tabs.GetItemRect(1, &note));
    // Taps the middle of the Note tab while Entry is current, which adds a second pair.
    EXPECT_TRUE(driver().TapClient(dialog.tabs.GetHwnd(), POINT{(note.left + note.right) / 2, (note.top + note.bottom) / 2}));
  });
  driver().Then([&] {
    current_after_tap = dialog.tabs.GetCurrent();
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(Run(&dialog), 1);
  ASSERT_TRUE(dialog.created);

  // The SS_NOTIFY label reports STN_CLICKED and the check box BN_CLICKED. The tabs report through
  // WM_NOTIFY, so they add no commands.
  const std::vector<std::pair<WORD, WORD>> expected_commands{{STN_CLICKED, kLabelId}, {BN_CLICKED, kCheckId}};
  EXPECT_EQ(dialog.commands, expected_commands);
  const std::vector<UINT> one_change{TCN_SELCHANGING, TCN_SELCHANGE};
  EXPECT_EQ(codes_before_silent, one_change);
  EXPECT_EQ(current_after_silent, 0);
  // The silent change added nothing; the tap added one more change.
  std::vector<UINT> two_changes = one_change;
  two_changes.insert(two_changes.end(), one_change.begin(), one_change.end());
  EXPECT_EQ(dialog.tab_codes, two_changes);
  EXPECT_EQ(current_after_tap, 1);
  EXPECT_FALSE(dialog.check.Exists()) << "the dialog's controls went with it";
}

TEST_F(ControlDialogTest, OwnerDrawnTabsAreDrawnThroughTheDialog) {
  ControlsDialog dialog;
  COLORREF current_face = 0;
  COLORREF other_face = 0;
  driver().Then([&] {
    // Pixels are read 3 pixels inside the bottom-left corner of each tab, in screen coordinates,
    // once tab 1 has become current.
    dialog.tabs.SetCurrent(1);
    RECT note{};
    RECT entry{};
    ASSERT_TRUE(dialog.tabs.GetItemRect(1, &note));
    ASSERT_TRUE(dialog.tabs.GetItemRect(0, &entry));
    dialog.tabs.ClientToScreen(&note);
    dialog.tabs.ClientToScreen(&entry);
    current_face = driver().Pixel(note.left + 3, note.bottom - 3);
    other_face = driver().Pixel(entry.left + 3, entry.bottom - 3);
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(Run(&dialog), 1);
  ASSERT_TRUE(dialog.created);
  EXPECT_NE(std::find(dialog.drawn_tabs.begin(), dialog.drawn_tabs.end(), 0), dialog.drawn_tabs.end());
  EXPECT_NE(std::find(dialog.drawn_tabs.begin(), dialog.drawn_tabs.end(), 1), dialog.drawn_tabs.end());
  // The current tab's face must be in the highlight colour and the other tab's must not.
  EXPECT_EQ(current_face, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(other_face, GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
