// PopupMenu: building items, check, radio and enable states, sub-menus,
// owner-drawn items with their texts, the choice returned from a shown
// menu, and the release of the menu and its font.
#include "ui/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls/controls.h"
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::GuiTest;

// Returns the shown popup menu's window, or 0 when none is shown, which the tests use to see
// whether Show is still waiting.
HWND MenuWindow() { return FindWindowW(WC_MENU_POPUP, nullptr); }

// When no menu is shown the call fails and the rectangle stays all zero.
RECT MenuRect() {
  RECT r{};
  GetWindowRect(MenuWindow(), &r);
  return r;
}

// The centre of text item n of a shown menu of plain items (20 pixels
// each, below a 1-pixel frame).
POINT TextItem(int n) { return POINT{MenuRect().left + 20, MenuRect().top + 1 + 20 * n + 10}; }

// A radio-checked item reports both bits, so masking with these tells a radio mark from no mark.
constexpr UINT kChecks = MF_CHECKED | MFT_RADIOCHECK;

// owner_ is the top-level window each menu is shown for; rec() records the messages it receives.
class PopupMenuTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    owner_ = TopLevel();
  }
  HWND owner_ = 0;
};

TEST_F(PopupMenuTest, ShowReturnsTheTappedCommandAndPostsNothing) {
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  ASSERT_TRUE(menu.AppendString(105, u"Copy"));
  ASSERT_TRUE(menu.AppendString(106, u"Delete"));
  ASSERT_TRUE(menu.AppendString(107, u"Export Selected"));
  ASSERT_EQ(menu.GetItemCount(), 3);

  struct Case {
    int tap_item;  // -1: tap outside the menu
    UINT expected;
  };
  // Item n is tapped at its centre, top + 1 + 20 * n + 10, so item 1 is 31 pixels below the menu
  // top; a tap at (230, 300) lies outside the menu and closes it with 0.
  const Case cases[] = {{1, 106}, {0, 105}, {2, 107}, {-1, 0}};
  for (const Case& c : cases) {
    // Show does not return until the menu closes, so the tap is queued beforehand and runs while
    // Show waits.
    driver().Then([&] {
      ASSERT_NE(MenuWindow(), 0u) << "the menu shows while waiting";
      driver().Tap(c.tap_item >= 0 ? TextItem(c.tap_item) : POINT{230, 300});
    });
    EXPECT_EQ(menu.Show(50, 80, owner_), c.expected) << "item " << c.tap_item;
    // Once Show returns the menu window is gone.
    EXPECT_EQ(MenuWindow(), 0u);
  }
  driver().RunUntilIdle();
  EXPECT_EQ(rec().Count(owner_, WM_COMMAND), 0) << "the caller acts on the result itself";
  // One WM_INITMENUPOPUP per Show, and the loop showed the menu four times.
  EXPECT_EQ(rec().Count(owner_, WM_INITMENUPOPUP), 4);
}

TEST_F(PopupMenuTest, GrayedItemsCannotBeChosen) {
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  menu.AppendString(1, u"One");
  menu.AppendString(2, u"Two", MF_GRAYED);
  EXPECT_EQ(menu.GetState(2) & MF_GRAYED, MF_GRAYED);
  // Position 1 is the grayed "Two"; tapping it leaves the menu open, so the second queued tap is
  // needed to close it, and Show returns 0.
  driver().Then([&] { driver().Tap(TextItem(1)); });
  driver().Then([&] { driver().Tap(POINT{230, 300}); });  // the grayed tap left the menu open
  EXPECT_EQ(menu.Show(50, 80, owner_), 0u);

  // Enable returns the previous state, here MF_GRAYED; after it the same tap chooses command 2.
  EXPECT_EQ(menu.Enable(2, TRUE), static_cast<BOOL>(MF_GRAYED));
  driver().Then([&] { driver().Tap(TextItem(1)); });
  EXPECT_EQ(menu.Show(50, 80, owner_), 2u);
}

TEST_F(PopupMenuTest, CornerAlignmentPlacesTheMenuAroundThePoint) {
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  menu.AppendString(105, u"Copy");
  menu.AppendString(107, u"Export Selected");
  RECT seen{};
  driver().Then([&] {
    seen = MenuRect();
    // The tap at (5, 5) closes the menu after its rectangle has been taken.
    driver().Tap(POINT{5, 5});
  });
  // A tap in the lower right quarter opens the menu to the left and above.
  EXPECT_EQ(menu.Show(200, 250, owner_, TPM_RIGHTALIGN | TPM_BOTTOMALIGN), 0u);
  // With these flags (200, 250) becomes the menu's lower right corner.
  EXPECT_EQ(seen.right, 200);
  EXPECT_EQ(seen.bottom, 250);
}

TEST_F(PopupMenuTest, CheckAndEnableReportThePreviousStateByCommandOrPosition) {
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  menu.AppendString(10, u"Ten");
  menu.AppendString(20, u"Twenty", MF_CHECKED);
  menu.AppendSeparator();
  menu.AppendString(30, u"Thirty");

  // Positions count the separator, so it sits at position 2 and Thirty at position 3.
  EXPECT_EQ(menu.GetState(2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(menu.Check(20, FALSE), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(menu.GetState(20) & MF_CHECKED, 0u);
  // Check returns the previous state, MF_UNCHECKED, here for Thirty reached by position 3.
  EXPECT_EQ(menu.Check(3, TRUE, MF_BYPOSITION), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(menu.GetState(30) & MF_CHECKED, MF_CHECKED);
  // An unknown command yields -1 from Check, Enable and GetState alike.
  EXPECT_EQ(menu.Check(99, TRUE), static_cast<DWORD>(-1));

  EXPECT_EQ(menu.Enable(0, FALSE, MF_BYPOSITION), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(menu.GetState(10) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(menu.Enable(10, TRUE), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(menu.GetState(10) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_EQ(menu.Enable(99, FALSE), -1);
  EXPECT_EQ(menu.GetState(99), static_cast<UINT>(-1));
}

TEST_F(PopupMenuTest, RadioCheckMarksOneItemOfTheRangeAndLeavesTheRestAlone) {
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  for (UINT id : {100u, 101u, 102u, 103u}) menu.AppendString(id, u"Item");
  menu.AppendSeparator();                      // position 4
  menu.AppendString(105, u"Outside", MF_CHECKED);  // position 5, outside every range below

  // RadioCheck takes positions: the first and last of the range and the one to mark; the second
  // call moves the mark from position 1 to 2.
  ASSERT_TRUE(menu.RadioCheck(0, 3, 1));
  ASSERT_TRUE(menu.RadioCheck(0, 3, 2));  // the mark moves
  const std::vector<UINT> expected = {0, 0, kChecks, 0};
  for (UINT pos = 0; pos < 4; ++pos)
    EXPECT_EQ(menu.GetState(pos, MF_BYPOSITION) & kChecks, expected[pos]) << "position " << pos;
  // Command 105 lies outside the range, so its plain check stays.
  EXPECT_EQ(menu.GetState(105) & MF_CHECKED, MF_CHECKED);

  // Refused calls change nothing: a position outside the range, a
  // separator, a position past the end.
  struct Refused {
    UINT first, last, check;
  };
  // {0, 1, 2} marks outside its range, {2, 4, 4} marks the separator at position 4, and {6, 9, 7}
  // lies past the last position 5; after each the mark stays on position 2.
  for (const Refused& r : {Refused{0, 1, 2}, Refused{2, 4, 4}, Refused{6, 9, 7}}) {
    EXPECT_FALSE(menu.RadioCheck(r.first, r.last, r.check)) << r.first << ".." << r.last << " @" << r.check;
    EXPECT_EQ(menu.GetState(2, MF_BYPOSITION) & kChecks, kChecks);
  }
}

TEST_F(PopupMenuTest, OwnerDrawnItemsCarryTheirTextToTheOwner) {
  std::vector<std::u16string> measured;
  std::vector<std::u16string> drawn;
  // The owner gets each item's text through itemData of WM_MEASUREITEM and WM_DRAWITEM; measuring
  // sets every item to 120 by 18 pixels.
  rec().handler = [&](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      measured.emplace_back(reinterpret_cast<LPCWSTR>(mis->itemData));
      mis->itemWidth = 120;
      mis->itemHeight = 18;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      drawn.emplace_back(reinterpret_cast<LPCWSTR>(reinterpret_cast<DRAWITEMSTRUCT*>(lparam)->itemData));
      return TRUE;
    }
    return std::nullopt;
  };
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  {
    // The menu keeps its own copies: the caller's texts may go.
    std::u16string copy = u"Copy", del = u"Delete", exp = u"Export Selected";
    ASSERT_TRUE(menu.AppendOwnerDrawn(105, copy.c_str()));
    ASSERT_TRUE(menu.AppendOwnerDrawn(106, del.c_str(), MF_CHECKED));
    ASSERT_TRUE(menu.AppendOwnerDrawn(107, exp.c_str()));
    // The strings are changed and then destroyed at the end of the block, so the texts read below
    // must come from the menu's own copies.
    copy.assign(u"XXXX");
    del.assign(u"XXXXXX");
  }
  EXPECT_EQ(menu.GetState(106) & (MF_OWNERDRAW | MF_CHECKED), MF_OWNERDRAW | MF_CHECKED);
  ASSERT_NE(menu.GetOwnerDrawnText(106), nullptr);
  EXPECT_EQ(std::u16string(menu.GetOwnerDrawnText(106)), u"Delete");
  // An unknown command has no owner-drawn text.
  EXPECT_EQ(menu.GetOwnerDrawnText(999), nullptr);

  // Items are 18 pixels high as measured; tap the middle of the second.
  driver().Then([&] { driver().Tap(POINT{MenuRect().left + 20, MenuRect().top + 1 + 18 + 9}); });
  // top + 1 + 18 + 9 is the centre of the second item, Delete, so Show returns 106.
  EXPECT_EQ(menu.Show(40, 60, owner_), 106u);
  const std::vector<std::u16string> all = {u"Copy", u"Delete", u"Export Selected"};
  EXPECT_EQ(measured, all);
  // Drawing may repeat as items are highlighted, so only the first three drawn texts are compared.
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(std::vector<std::u16string>(drawn.begin(), drawn.begin() + 3), all);
}

TEST_F(PopupMenuTest, SubMenuIsOwnedByTheMenuItWasAppendedTo) {
  PopupMenu menu;
  ASSERT_TRUE(menu.Create());
  menu.AppendString(1, u"First");
  PopupMenu sub;
  ASSERT_TRUE(sub.Create());
  sub.AppendOwnerDrawn(700, u"Business");
  sub.AppendString(701, u"Family");
  const HMENU sub_handle = sub.GetHandle();

  // A menu cannot be its own sub-menu.
  EXPECT_FALSE(menu.AppendSubMenu(menu, u"Self"));
  ASSERT_TRUE(menu.AppendSubMenu(sub, u"More"));
  // Appending hands the menu over: the sub object's handle becomes 0 and it can no longer add
  // items.
  EXPECT_EQ(sub.GetHandle(), 0u);
  EXPECT_FALSE(sub.AppendString(2, u"Gone")) << "the object gave its menu away";
  // GetSubMenu takes positions: position 1 is More, position 0 a plain item with no sub-menu.
  EXPECT_EQ(menu.GetSubMenu(1), sub_handle);
  EXPECT_EQ(menu.GetSubMenu(0), 0u);
  // Owner-drawn texts and commands are looked up through sub-menus as well.
  ASSERT_NE(menu.GetOwnerDrawnText(700), nullptr);
  EXPECT_EQ(std::u16string(menu.GetOwnerDrawnText(700)), u"Business");
  // Commands are found in the sub-menu.
  EXPECT_EQ(menu.Check(701, TRUE), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(sub_handle, 701, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

  sub.Destroy();  // owns nothing any more
  EXPECT_TRUE(IsMenu(sub_handle));
  menu.Destroy();
  // Destroying the parent menu destroys the sub-menu it owns.
  EXPECT_FALSE(IsMenu(sub_handle));
}

TEST_F(PopupMenuTest, DestroyReleasesTheMenuAndItsFont) {
  // The count is compared again once the fonts are made and once the menu is gone.
  const int gdi_before = GetGdiObjectCount();
  HMENU first = 0;
  HMENU second = 0;
  {
    PopupMenu menu;
    EXPECT_FALSE(menu.Exists());
    // Without Create nothing can be added and Show returns 0 at once.
    EXPECT_FALSE(menu.AppendString(1, u"No menu yet"));
    EXPECT_EQ(menu.Show(10, 10, owner_), 0u);
    ASSERT_TRUE(menu.Create());
    first = menu.GetHandle();
    ASSERT_TRUE(menu.Create());  // a second Create replaces the menu
    second = menu.GetHandle();
    EXPECT_FALSE(IsMenu(first));

    LOGFONTW bold{};
    bold.lfHeight = 13;
    bold.lfWeight = 700;
    // Six characters are copied; the rest of lfFaceName is zero from the initialiser, so the name
    // ends there.
    std::u16string(u"Tahoma").copy(bold.lfFaceName, 6);
    HFONT font = CreateFontIndirectW(&bold);
    ASSERT_NE(font, 0u);
    menu.SetFont(font);
    EXPECT_EQ(menu.GetFont(), font);
    // The menu owns the font it is given: replacing it deletes the first, so only one new GDI
    // object remains.
    menu.SetFont(CreateFontIndirectW(&bold));  // the first font is deleted
    EXPECT_EQ(GetGdiObjectCount(), gdi_before + 1);
    EXPECT_TRUE(menu.Exists());
  }
  EXPECT_FALSE(IsMenu(second));
  // The destructor destroys the menu and deletes its font, restoring the count.
  EXPECT_EQ(GetGdiObjectCount(), gdi_before);
}

}  // namespace
