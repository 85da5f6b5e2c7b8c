// Menus: editing items, tracking a popup at a point with its alignment,
// owner-drawn items measured and drawn by the owner, sub-menus, and the
// menu bar with its drop-downs, icon buttons and the New menu.
#include <gtest/gtest.h>

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/shell/shell.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using MenuTest = GuiTest;

// Finds a window of the popup-menu class; it gives 0 when no menu is open, which the tests use to
// check that tracking has ended.
HWND MenuWindow() { return FindWindowW(WC_MENU_POPUP, nullptr); }

// The rectangle starts zeroed, so with no menu window open the caller gets an all-zero rectangle.
RECT MenuRect() {
  RECT r{};
  GetWindowRect(MenuWindow(), &r);
  return r;
}

// Positions after building: 0 Ten (10), 1 Twenty (20), 2 separator, 3 Thirty (30), 4 More
// (sub-menu), five items in all.
TEST_F(MenuTest, ItemsAreEditedByPositionOrCommandAndReportTheirPreviousState) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 10, u"Ten");
  AppendMenuW(menu, MF_STRING, 30, u"Thirty");
  // MF_BYPOSITION inserts before position 1, so Twenty lands between Ten and Thirty.
  InsertMenuW(menu, 1, MF_BYPOSITION | MF_STRING, 20, u"Twenty");
  // MF_BYCOMMAND inserts before the item whose command is 30, so the separator takes position 2
  // and Thirty moves to 3.
  InsertMenuW(menu, 30, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_POPUP, sub, u"More");
  AppendMenuW(sub, MF_STRING, 40, u"Forty");
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuItemID(menu, 0), 10u);
  EXPECT_EQ(GetMenuItemID(menu, 1), 20u);
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // A sub-menu item has no command ID, so its ID reads as -1 and its handle comes from GetSubMenu
  // instead.
  EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(menu, 4), sub);

  // CheckMenuItem and EnableMenuItem return the state the item had before the call, so each pair
  // of calls proves that the first one took effect.
  EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 40, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);  // found in the sub-menu
  // A command found neither in the menu nor in its sub-menus gives -1 rather than a state.
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(menu, 30, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu, 30, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  // Checks position 1 (Twenty) as a radio item within positions 0 to 1 and clears the rest of that
  // range; the next check reads it back by command 20.
  EXPECT_TRUE(CheckMenuRadioItem(menu, 0, 1, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
  WCHAR text[16];
  // The count excludes the terminator: six characters for Thirty.
  EXPECT_EQ(GetMenuStringW(menu, 30, text, 16, MF_BYCOMMAND), 6);
  EXPECT_EQ(std::u16string(text), u"Thirty");

  // Removing a sub-menu hands it back; deleting destroys it.
  EXPECT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  // The sub-menu is attached again so that DeleteMenu has something to destroy.
  AppendMenuW(menu, MF_POPUP, sub, u"More");
  EXPECT_TRUE(DeleteMenu(menu, 4, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_TRUE(DestroyMenu(menu));
  // The handle is already dead, so a second destroy fails and the item count reads -1.
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

// Each driver step is queued before TrackPopupMenuEx because the call does not return until the
// menu ends; the step runs while the menu is open.
TEST_F(MenuTest, TrackingReturnsTheTappedCommandOrPostsIt) {
  HWND owner = TopLevel();
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 105, u"Copy");
  AppendMenuW(menu, MF_STRING, 106, u"Delete");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 107, u"Export");
  // Tap the second item (20 pixels per item, below the 1-pixel frame).
  driver().Then([&] { driver().Tap(POINT{MenuRect().left + 20, MenuRect().top + 1 + 20 + 10}); });
  // The tap lands at top + 1 (frame) + 20 (first item) + 10, the middle of Delete, so the call
  // returns 106.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 50, 80, owner, nullptr), 106);
  // The owner got one WM_INITMENUPOPUP before the menu showed, and no menu window is left once
  // tracking returns.
  EXPECT_EQ(rec().Count(owner, WM_INITMENUPOPUP), 1);
  EXPECT_EQ(MenuWindow(), 0u);
  driver().RunUntilIdle();
  // With TPM_RETURNCMD the pick is only returned, so even after the queue drains no WM_COMMAND
  // reaches the owner.
  EXPECT_EQ(rec().Count(owner, WM_COMMAND), 0);

  // Without TPM_RETURNCMD the command arrives as a posted WM_COMMAND.
  driver().Then([&] { driver().Tap(POINT{MenuRect().left + 20, MenuRect().top + 1 + 10}); });
  // Here the return value only signals success; the tap at top + 1 + 10 is the middle of Copy, so
  // the posted command is 105.
  EXPECT_TRUE(TrackPopupMenuEx(menu, 0, 50, 80, owner, nullptr));
  driver().RunUntilIdle();
  ASSERT_EQ(rec().Count(owner, WM_COMMAND), 1);
  EXPECT_EQ(LOWORD(rec().Last(owner, WM_COMMAND)->wparam), 105);

  // A grayed item picks nothing; a tap outside ends the menu with nothing.
  driver().Then([&] { driver().Tap(POINT{MenuRect().left + 20, MenuRect().top + 1 + 40 + 10}); });
  // The tap on the grayed Export item must leave the menu open; the tap at (230, 300), away from
  // the menu, then ends it.
  driver().Then([&] {
    EXPECT_NE(MenuWindow(), 0u);
    driver().Tap(POINT{230, 300});
  });
  // Neither tap picked an item, so the result is 0.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 50, 80, owner, nullptr), 0);
  // Keys pick too: down twice lands on Delete (Copy first).
  driver().Then([&] {
    driver().PressKey(VK_DOWN);
    driver().PressKey(VK_DOWN);
    driver().PressKey(VK_RETURN);
  });
  // The return key picks the highlighted item, giving the same 106 as tapping Delete.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 50, 80, owner, nullptr), 106);
  DestroyMenu(menu);
}

TEST_F(MenuTest, AlignmentFlagsPlaceTheMenuAroundThePointAndKeepItOnScreen) {
  HWND owner = TopLevel();
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, u"Copy");
  AppendMenuW(menu, MF_STRING, 2, u"Export Selected");
  struct Case {
    UINT flags;
    POINT at;
    const char* corner;  // which corner of the menu sits at the point
  };
  // Each point is placed so that the menu fits on screen in the given alignment and is not moved.
  const Case cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {60, 100}, "top-left"},
      {TPM_LEFTALIGN | TPM_BOTTOMALIGN, {60, 250}, "bottom-left"},
      {TPM_RIGHTALIGN | TPM_TOPALIGN, {200, 100}, "top-right"},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {200, 250}, "bottom-right"},
  };
  for (const auto& c : cases) {
    RECT seen{};
    // The rectangle is captured while the menu is open, because its window is gone once tracking
    // returns; the tap at (5, 5) then dismisses it.
    driver().Then([&] {
      seen = MenuRect();
      driver().Tap(POINT{5, 5});
    });
    TrackPopupMenuEx(menu, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, owner, nullptr);
    // The corner name selects the edges that must equal the point; for "bottom-right" at (200,
    // 250), seen.bottom must be 250 and seen.right 200.
    const std::string corner = c.corner;
    const bool top = corner.find("top") != std::string::npos;
    const bool left = corner.find("left") != std::string::npos;
    EXPECT_EQ(top ? seen.top : seen.bottom, c.at.y) << corner;
    EXPECT_EQ(left ? seen.left : seen.right, c.at.x) << corner;
  }
  // Too close to the right edge for a left-aligned menu: it flips left.
  RECT seen{};
  driver().Then([&] {
    seen = MenuRect();
    driver().Tap(POINT{5, 5});
  });
  // Flags of 0 mean left and top alignment, which would start the menu at x 235; the checks only
  // require it to fit between 0 and 240.
  TrackPopupMenuEx(menu, TPM_RETURNCMD, 235, 100, owner, nullptr);
  EXPECT_LE(seen.right, 240);
  EXPECT_GE(seen.left, 0);
  DestroyMenu(menu);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  HWND owner = TopLevel();
  static const char16_t kCopy[] = u"Copy";
  static const char16_t kExport[] = u"Export Selected";
  std::vector<std::pair<UINT, ULONG_PTR>> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  // Only the owner's WM_MEASUREITEM and WM_DRAWITEM are answered; nullopt leaves every other
  // message unanswered here.
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (hwnd != owner) return std::nullopt;
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      EXPECT_EQ(mis->CtlType, ODT_MENU);
      // itemData is the pointer passed as the item's content to AppendMenuW, so text items measure
      // 100x17 and the separator, with null data, 50x10.
      measured.emplace_back(mis->itemID, mis->itemData);
      const auto* text = reinterpret_cast<const char16_t*>(mis->itemData);
      mis->itemWidth = text != nullptr ? 100 : 50;
      mis->itemHeight = text != nullptr ? 17 : 10;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      drawn.push_back(*dis);
      // The owner paints its item; the colour shows where the item is.
      HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) != 0 ? RGB(0, 200, 0) : RGB(200, 0, 200));
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      return TRUE;
    }
    return std::nullopt;
  };
  HMENU menu = CreatePopupMenu();
  // The measured heights stack the items at y 0–17, 17–27 and 27–44 inside the frame.
  AppendMenuW(menu, MF_OWNERDRAW, 105, kCopy);
  AppendMenuW(menu, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_OWNERDRAW | MF_CHECKED, 107, kExport);
  RECT window{};
  COLORREF first_item = 0, after_press = 0;
  driver().Then([&] {
    window = MenuRect();
    // Top + 1 + 8 is inside the first item (y 0–17), just below the 1-pixel frame.
    first_item = driver().Pixel(window.left + 50, window.top + 1 + 8);
    // Top + 1 + 27 + 8 falls inside the third item, which spans 27 to 44.
    driver().Press(POINT{window.left + 50, window.top + 1 + 27 + 8});  // presses the third item
  });
  driver().Then([&] {
    // Sampled in a later step while the button is still down, so the item has already been redrawn
    // as selected.
    after_press = driver().Pixel(window.left + 50, window.top + 1 + 27 + 8);
    driver().Release(POINT{window.left + 50, window.top + 1 + 27 + 8});
  });
  // Releasing over the pressed third item picks its command, 107.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 40, 60, owner, nullptr), 107);
  ASSERT_EQ(measured.size(), 3u);
  EXPECT_EQ(measured[0], (std::pair<UINT, ULONG_PTR>{105, reinterpret_cast<ULONG_PTR>(kCopy)}));
  EXPECT_EQ(measured[2].second, reinterpret_cast<ULONG_PTR>(kExport));
  // The menu is as wide as its widest item and as high as its items, plus
  // its frame.
  EXPECT_EQ(window.right - window.left, 102);
  EXPECT_EQ(window.bottom - window.top, 17 + 10 + 17 + 2);
  ASSERT_GE(drawn.size(), 3u);
  // For menu items, hwndItem carries the menu handle rather than a window.
  EXPECT_EQ(drawn[0].hwndItem, static_cast<HWND>(menu));
  EXPECT_EQ(drawn[0].rcItem, (RECT{0, 0, 100, 17}));
  // The third item starts at 17 + 10 = 27, in the menu's own coordinates without the frame.
  EXPECT_EQ(drawn[2].rcItem, (RECT{0, 27, 100, 44}));
  EXPECT_NE(drawn[2].itemState & ODS_CHECKED, 0u);
  EXPECT_EQ(drawn[0].itemState & ODS_CHECKED, 0u);
  // Unselected items are filled purple and selected ones green, so the colours show the item's
  // state.
  EXPECT_EQ(first_item, RGB(200, 0, 200));
  EXPECT_EQ(after_press, RGB(0, 200, 0));  // redrawn as selected while pressed
  rec().handler = nullptr;
  DestroyMenu(menu);
}

TEST_F(MenuTest, SubMenusOpenFromTheirItemAndTheirCommandsReturn) {
  HWND owner = TopLevel();
  HMENU menu = CreatePopupMenu();
  HMENU sort = CreatePopupMenu();
  AppendMenuW(sort, MF_STRING, 120, u"Date");
  AppendMenuW(sort, MF_STRING, 121, u"Subject");
  AppendMenuW(menu, MF_STRING, 1, u"Copy");
  AppendMenuW(menu, MF_POPUP, sort, u"Sort by");
  int windows = 0;
  driver().Then([&] {
    RECT r = MenuRect();
    // Top + 1 + 20 + 10 is the middle of the second item, Sort by, which opens the sub-menu.
    driver().Tap(POINT{r.left + 20, r.top + 1 + 20 + 10});
  });
  driver().Then([&] {
    // The sub-menu opens beside its item; it is the topmost menu window.
    RECT sub = MenuRect();
    // If MenuRect still found the parent menu at x 20, windows would stay 1; a left edge past 40
    // means the topmost menu window is the sub-menu.
    windows = sub.left > 40 ? 2 : 1;
    // The second sub-menu item is Subject, so tracking returns 121.
    driver().Tap(POINT{sub.left + 20, sub.top + 1 + 20 + 10});
  });
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 60, owner, nullptr), 121);
  EXPECT_EQ(windows, 2);
  // One WM_INITMENUPOPUP for each menu shown: the menu itself and Sort by.
  EXPECT_EQ(rec().Count(owner, WM_INITMENUPOPUP), 2);
  DestroyMenu(menu);
}

// ---- menu bar -------------------------------------------------------------------------------

constexpr HINSTANCE kModule = 0x00770000;

// Registers menu resource 102 (a Tools drop-down), a bar template under the same ID that refers to
// it, and bitmap 145 holding the icon images that SetUp passes to SHCreateMenuBar.
void RegisterBar() {
  gui::MenuTemplate menus;
  // About (40014) and Options (40015) sit at positions 0 and 1 of the Tools drop-down.
  menus.items = {{u"Tools", 0, 0, {{u"About", 40014, 0, {}}, {u"Options", 40015, 0, {}}}}};
  gui::RegisterMenuResource(kModule, 102, menus);
  gui::MenuBarTemplate bar;
  bar.menu_id = 102;
  // The Tools button's 500 is the ID later used to fetch its drop-down with SHCMBM_GETSUBMENU;
  // 40003 and 40006 are the commands the icon buttons send, and only the last button, marked true,
  // stays checked after a tap.
  bar.buttons = {
      {gui::MenuBarButton::Kind::kNew, u"New", -1, 0, -1, false},
      {gui::MenuBarButton::Kind::kText, u"Tools", -1, 500, 0, false},
      {gui::MenuBarButton::Kind::kSeparator, u"", -1, 0, -1, false},
      {gui::MenuBarButton::Kind::kIcon, u"", 0, 40003, -1, false},
      {gui::MenuBarButton::Kind::kIcon, u"", 1, 40006, -1, true},
  };
  gui::RegisterMenuBarResource(kModule, 102, bar);
  gui::ImageResource strip;
  strip.width = 32;
  strip.height = 16;
  // A 32x16 strip holds two 16-pixel-wide images, matching cBmpImages = 2; the fill is the colour
  // the icon search looks for.
  strip.argb.assign(32 * 16, 0xFF0000FF);
  gui::RegisterBitmapResource(kModule, 145, strip);
}

class MenuBarTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterBar();
    // The owner covers y 26 to 294; the bar is expected directly below it, from 294 to 320.
    owner_ = CreateWindowExW(0, kRecorder, u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, nullptr);
    SHMENUBARINFO mb;
    mb.hwndParent = owner_;
    mb.nToolBarId = 102;
    mb.hInstRes = kModule;
    mb.nBmpId = 145;
    mb.cBmpImages = 2;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    bar_ = mb.hwndMB;
    // Drains the messages from creation and clears the log, so each test counts only what its own
    // taps cause.
    driver().RunUntilIdle();
    rec().log.clear();
  }
  // Collects the command IDs of WM_COMMAND messages to the owner, in the order they arrived.
  std::vector<UINT> Commands() const {
    std::vector<UINT> out;
    for (const auto& l : TheRecorder().log)
      if (l.hwnd == owner_ && l.msg == WM_COMMAND) out.push_back(LOWORD(l.wparam));
    return out;
  }

  HWND owner_ = 0;
  HWND bar_ = 0;
};

TEST_F(MenuBarTest, TheBarSitsAtTheBottomAndFollowsItsWindow) {
  RECT r;
  GetWindowRect(bar_, &r);
  EXPECT_EQ(r, (RECT{0, 294, 240, 320}));
  EXPECT_EQ(SHFindMenuBar(owner_), bar_);
  EXPECT_TRUE(IsWindowVisible(bar_));
  ShowWindow(owner_, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(bar_));
  ShowWindow(owner_, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(bar_));
  // Asks the bar for the drop-down of the button with ID 500 (Tools); its item at position 1 is
  // Options.
  const auto tools = static_cast<HMENU>(SendMessageW(bar_, SHCMBM_GETSUBMENU, 0, 500));
  EXPECT_EQ(GetMenuItemID(tools, 1), 40015u);
  // The bar belongs to its owner and is destroyed along with it.
  DestroyWindow(owner_);
  EXPECT_FALSE(IsWindow(bar_));
}

TEST_F(MenuBarTest, TextButtonsDropTheirMenuAndIconButtonsSendTheirCommand) {
  // "New" (about 54 pixels) comes first, then "Tools".
  driver().Then([&] {
    HWND menu = MenuWindow();
    ASSERT_NE(menu, 0u);
    RECT r;
    GetWindowRect(menu, &r);
    EXPECT_EQ(r.bottom, 294);  // opens upwards from the bar
    driver().Tap(POINT{r.left + 20, r.top + 1 + 20 + 10});  // "Options"
  });
  // x 80 is past the New button, on Tools; y 307 is mid-bar (294–320). The queued step runs while
  // the drop-down is open.
  driver().Tap(POINT{80, 307});
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(owner_, WM_INITMENUPOPUP), 1);
  // Icon buttons sit after the separator, 28 pixels each; the second toggles.
  RECT bar;
  GetWindowRect(bar_, &bar);
  int icon_x = 0;
  // Scans rightward along the middle of the bar for the first icon pixel.
  for (int x = 100; x < 200; ++x) {
    // The first icon's blue pixels mark where the icon buttons start.
    if (driver().Pixel(x, 307) == RGB(0, 0, 255)) {
      icon_x = x;
      break;
    }
  }
  ASSERT_GT(icon_x, 0);
  // icon_x + 4 is inside the first icon; icon_x + 28 + 4 is the same spot on the next button.
  driver().Tap(POINT{icon_x + 4, 307});
  driver().AdvanceClock(1000);
  driver().Tap(POINT{icon_x + 28 + 4, 307});
  driver().RunUntilIdle();
  // Options from the drop-down comes first, then the two icon commands in tap order.
  EXPECT_EQ(Commands(), (std::vector<UINT>{40015, 40003, 40006}));
  EXPECT_TRUE(SendMessageW(bar_, TB_ISBUTTONCHECKED, 40006, 0));
  // The checked state can also be cleared by message, without a tap.
  SendMessageW(bar_, TB_CHECKBUTTON, 40006, FALSE);
  EXPECT_FALSE(SendMessageW(bar_, TB_ISBUTTONCHECKED, 40006, 0));
  // A disabled button sends nothing.
  SendMessageW(bar_, TB_ENABLEBUTTON, 40003, FALSE);
  driver().AdvanceClock(1000);
  driver().Tap(POINT{icon_x + 4, 307});
  driver().RunUntilIdle();
  // Tapping the disabled button added nothing to the three commands already logged.
  EXPECT_EQ(Commands().size(), 3u);
}

TEST_F(MenuBarTest, TheNewButtonSendsItsCommandAndOffersItsMenuToTheWindow) {
  HMENU offered = 0;
  std::vector<UINT> codes;
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (hwnd == owner_ && msg == WM_NOTIFY) {
      auto* nm = reinterpret_cast<NMNEWMENU*>(lparam);
      codes.push_back(nm->hdr.code);
      // The owner adds its own item to the menu the shell offers; the test later picks this item
      // by tapping.
      if (nm->hdr.code == NMN_GETAPPREGKEY) {
        offered = nm->hMenu;
        AppendMenuW(nm->hMenu, MF_STRING, 3001, u"Orvan Journal");
      }
    }
    return std::nullopt;
  };
  // Tapping the body of the New button sends IDM_SHAREDNEW without opening a menu.
  driver().Tap(POINT{15, 307});  // the button itself
  driver().RunUntilIdle();
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_SHAREDNEW}));
  driver().Then([&] {
    RECT r = MenuRect();
    // The tap lands on the top item; the 3001 that follows shows it is the item the handler added.
    driver().Tap(POINT{r.left + 20, r.top + 10});
  });
  driver().AdvanceClock(1000);
  driver().Tap(POINT{47, 307});  // its arrow
  driver().RunUntilIdle();
  EXPECT_NE(offered, 0u);
  // The owner is asked to fill the menu and is told when it is destroyed, in that order.
  EXPECT_EQ(codes, (std::vector<UINT>{NMN_GETAPPREGKEY, NMN_NEWMENUDESTROY}));
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_SHAREDNEW, 3001}));
  EXPECT_FALSE(IsMenu(offered));  // the shell's menu is gone afterwards
  rec().handler = nullptr;
}

TEST_F(MenuBarTest, TheBarOfAWindowDisabledByAModalDialogTakesNoTaps) {
  EnableWindow(owner_, FALSE);
  // x 15 is the New button, which sends IDM_SHAREDNEW when its window is enabled.
  driver().Tap(POINT{15, 307});
  driver().RunUntilIdle();
  EXPECT_TRUE(Commands().empty());
  EnableWindow(owner_, TRUE);
}

}  // namespace
}  // namespace gui_test
