// The simple control objects over their real windows: static text, the
// capitalising edit, buttons, the tab strip, the toolbar and the progress
// bar. Values go in through the object and come back out of the window;
// notifications are read where they arrive, at the parent window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/control_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static_text.h"
#include "ui/controls/tab_strip.h"
#include "ui/controls/text_edit.h"
#include "ui/controls/toolbar.h"

namespace {

// The id that CommandCodes filters on by default.
constexpr UINT kControlId = 42;

using ui_test::TextOf;

// The control under test has kControlId unless a test says otherwise.
class ControlObjectTest : public ui_test::ControlObjectTest {
 protected:
  std::vector<UINT> CommandCodes(UINT id = kControlId) const { return ui_test::ControlObjectTest::CommandCodes(id); }
};

// ---- StaticText ------------------------------------------------------------------

TEST_F(ControlObjectTest, StaticTextKeepsTextFontAndVisibility) {
  StaticText label;
  ASSERT_TRUE(label.Create(parent_, kControlId, RECT{10, 10, 200, 30}, WS_VISIBLE, u"Categories"));
  EXPECT_EQ(TextOf(label), u"Categories");
  EXPECT_EQ(label.GetControlId(), static_cast<int>(kControlId));
  EXPECT_EQ(label.GetParentWindow(), parent_);

  EXPECT_TRUE(label.SetText(u"Contacts"));
  EXPECT_EQ(TextOf(label), u"Contacts");

  // A bold 13-pixel Tahoma font; the check below compares the handle that WM_GETFONT returns with
  // the one set.
  HFONT font = CreateFontW(-13, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  label.SetFont(font);
  EXPECT_EQ(static_cast<HFONT>(label.Send(WM_GETFONT)), font);

  EXPECT_TRUE(label.IsVisible());
  label.Hide();
  EXPECT_FALSE(label.IsVisible());
  label.Show();
  EXPECT_TRUE(label.IsVisible());
}

TEST_F(ControlObjectTest, StaticTextReportsTapsOnlyWithNotifyStyle) {
  struct Case {
    DWORD style;
    bool reports;
  };
  for (const Case& c : {Case{SS_NOTIFY, true}, Case{0, false}}) {
    SCOPED_TRACE(c.reports ? "SS_NOTIFY" : "plain");
    // The log is cleared on each pass, so the plain label's codes are not mixed with those the
    // SS_NOTIFY label left.
    rec().log.clear();
    StaticText label;
    ASSERT_TRUE(label.Create(parent_, kControlId, RECT{10, 40, 200, 60}, WS_VISIBLE | c.style, u"<None>"));
    EXPECT_EQ(label.ReportsTaps(), c.reports ? TRUE : FALSE);
    driver().RunUntilIdle();
    ASSERT_TRUE(driver().TapControl(label.GetHwnd()));
    driver().RunUntilIdle();
    const std::vector<UINT> codes = CommandCodes();
    if (c.reports) {
      EXPECT_EQ(codes, std::vector<UINT>{STN_CLICKED});
      // A WM_COMMAND notification carries the sending control's window in lparam.
      const auto* command = rec().Last(parent_, WM_COMMAND);
      ASSERT_NE(command, nullptr);
      EXPECT_EQ(static_cast<HWND>(command->lparam), label.GetHwnd());
    } else {
      EXPECT_TRUE(codes.empty());
    }
  }
}

// ---- TextEdit --------------------------------------------------------------------

TEST_F(ControlObjectTest, TextEditIsACapitalisingEdit) {
  struct Case {
    const char16_t* typed;
    const char16_t* expected;
  };
  // Only the first character of the text is capitalised. After "q" and a backspace the text is
  // empty again, so "c" is capitalised. A leading digit stays as it is and the word after it stays
  // lower case.
  const Case cases[] = {
      {u"meeting with tessaly", u"Meeting with tessaly"},
      {u"q\bcall back", u"Call back"},
      {u"42 days", u"42 days"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    TextEdit edit;
    ASSERT_TRUE(edit.Create(parent_, kControlId, RECT{0, 0, 200, 20}, WS_VISIBLE | WS_BORDER));
    // Gives the edit focus so that the typed keys go to it.
    edit.SetFocus();
    driver().Type(c.typed);
    driver().RunUntilIdle();
    EXPECT_EQ(TextOf(edit), c.expected);
    EXPECT_TRUE(edit.IsModified());
  }
}

TEST_F(ControlObjectTest, TextEditSelectionReplaceAndUndo) {
  TextEdit edit;
  // The starting text is 13 characters long and does not count as a change: it is not modified and
  // cannot be undone.
  ASSERT_TRUE(edit.Create(parent_, kControlId, RECT{0, 0, 200, 20}, WS_VISIBLE | WS_BORDER, u"Orvan trading"));
  EXPECT_FALSE(edit.IsModified());
  EXPECT_FALSE(edit.CanUndo());

  // Selects from character 6 to the end, 13, which is the second word.
  edit.SetSelection(6, -1);
  int start = -1;
  int end = -1;
  edit.GetSelection(&start, &end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 13);

  // Six kept characters plus the seven of "Journal" make 13, and the selection collapses to a
  // caret after the inserted text.
  edit.ReplaceSelection(u"Journal");
  EXPECT_EQ(TextOf(edit), u"Orvan Journal");
  edit.GetSelection(&start, &end);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 13);
  EXPECT_TRUE(edit.IsModified());
  EXPECT_TRUE(edit.CanUndo());

  EXPECT_TRUE(edit.Undo());
  EXPECT_EQ(TextOf(edit), u"Orvan trading");

  // The modified flag can be set either way without touching the text.
  edit.SetModified(FALSE);
  EXPECT_FALSE(edit.IsModified());
  edit.SetModified(TRUE);
  EXPECT_TRUE(edit.IsModified());

  // A replacement that may not be undone clears what could be undone.
  edit.SelectAll();
  // FALSE asks for a replacement that cannot be undone.
  edit.ReplaceSelection(u"Fixed", FALSE);
  EXPECT_EQ(TextOf(edit), u"Fixed");
  EXPECT_FALSE(edit.CanUndo());
  EXPECT_FALSE(edit.Undo());
  EXPECT_EQ(TextOf(edit), u"Fixed");
}

TEST_F(ControlObjectTest, TextEditLimitCutsTyping) {
  TextEdit edit;
  ASSERT_TRUE(edit.Create(parent_, kControlId, RECT{0, 0, 200, 20}, WS_VISIBLE | WS_BORDER));
  // The limit is checked before typing and applies to typed input.
  edit.SetTextLimit(5);
  EXPECT_EQ(edit.GetTextLimit(), 5);
  edit.SetFocus();
  driver().Type(u"abcdefgh");
  driver().RunUntilIdle();
  // Of the eight characters typed only five are kept, with the first capitalised.
  EXPECT_EQ(TextOf(edit), u"Abcde");
  const std::vector<UINT> codes = CommandCodes();
  ASSERT_FALSE(codes.empty());
  // The refused keystrokes come last, so EN_MAXTEXT is the final code the parent received.
  EXPECT_EQ(codes.back(), static_cast<UINT>(EN_MAXTEXT));
}

// ---- Button ----------------------------------------------------------------------

TEST_F(ControlObjectTest, ButtonCheckStateRoundTrips) {
  Button box;
  ASSERT_TRUE(box.Create(parent_, kControlId, RECT{0, 0, 120, 20}, WS_VISIBLE | BS_AUTOCHECKBOX, u"Private"));
  EXPECT_EQ(box.GetCheck(), static_cast<int>(BST_UNCHECKED));
  // Checked is set first, so the loop leaves the box unchecked.
  for (int state : {static_cast<int>(BST_CHECKED), static_cast<int>(BST_UNCHECKED)}) {
    box.SetCheck(state);
    EXPECT_EQ(box.GetCheck(), state);
  }
  // SetCheck changes the state without sending BN_CLICKED.
  EXPECT_TRUE(CommandCodes().empty()) << "setting the state tells nobody";

  EXPECT_TRUE(box.SetText(u"Confidential"));
  EXPECT_EQ(TextOf(box), u"Confidential");
}

TEST_F(ControlObjectTest, ButtonTapChecksAndTellsTheParentUnlessDisabled) {
  Button box;
  ASSERT_TRUE(box.Create(parent_, kControlId, RECT{0, 0, 120, 20}, WS_VISIBLE | BS_AUTOCHECKBOX, u"Private"));
  driver().RunUntilIdle();
  ASSERT_TRUE(driver().TapControl(box.GetHwnd()));
  driver().RunUntilIdle();
  EXPECT_EQ(box.GetCheck(), static_cast<int>(BST_CHECKED));
  EXPECT_EQ(CommandCodes(), std::vector<UINT>{BN_CLICKED});

  // The log is cleared so the disabled tap is judged only by codes that arrive after it.
  rec().log.clear();
  box.Enable(FALSE);
  EXPECT_FALSE(box.IsEnabled());
  driver().TapControl(box.GetHwnd());
  driver().RunUntilIdle();
  // While disabled, the tap neither toggles the box nor notifies the parent.
  EXPECT_EQ(box.GetCheck(), static_cast<int>(BST_CHECKED));
  EXPECT_TRUE(CommandCodes().empty());

  box.Enable(TRUE);
  EXPECT_TRUE(box.IsEnabled());
  ASSERT_TRUE(driver().TapControl(box.GetHwnd()));
  driver().RunUntilIdle();
  // After re-enabling, a tap toggles the box back to unchecked and notifies again.
  EXPECT_EQ(box.GetCheck(), static_cast<int>(BST_UNCHECKED));
  EXPECT_EQ(CommandCodes(), std::vector<UINT>{BN_CLICKED});
}

// ---- TabStrip --------------------------------------------------------------------

class TabStripTest : public ControlObjectTest {
 protected:
  void SetUp() override {
    ControlObjectTest::SetUp();
    // Only messages to the parent are acted on. WM_DRAWITEM goes to the strip's DrawTab and counts
    // as handled. The two tab selection codes are logged together with the current tab at that
    // moment. Every other message gets no result from the handler.
    rec().handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      if (hwnd != parent_) return std::nullopt;
      if (msg == WM_DRAWITEM) {
        tabs_.DrawTab(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      }
      if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE) {
          codes_.push_back(header->code);
          current_seen_.push_back(tabs_.GetCurrent());
        }
      }
      return std::nullopt;
    };
  }
  void TearDown() override {
    // The handler captures this, so it is removed before the fixture is torn down.
    rec().handler = nullptr;
    ControlObjectTest::TearDown();
  }

  // Creates two tabs: Entry with data 100 and Note with data 200.
  void MakeTabs(DWORD style = TCS_BOTTOM) {
    ASSERT_TRUE(tabs_.Create(parent_, kControlId, RECT{0, 200, 240, 230}, WS_VISIBLE | style));
    ASSERT_EQ(tabs_.InsertTab(0, u"Entry", 100), 0);
    ASSERT_EQ(tabs_.InsertTab(1, u"Note", 200), 1);
  }

  TabStrip tabs_;
  std::vector<UINT> codes_;
  std::vector<int> current_seen_;
};

TEST_F(TabStripTest, TabsKeepTheirTextsAndData) {
  MakeTabs();
  const std::u16string long_text(150, u'x');
  // Index 99 is past the end, so the tab is appended at 2 with its 150-character text.
  EXPECT_EQ(tabs_.InsertTab(99, long_text.c_str(), 300), 2) << "past the end appends";
  // Inserting at 1 moves Note to 2 and the long tab to 3.
  EXPECT_EQ(tabs_.InsertTab(1, u"Middle"), 1);
  EXPECT_EQ(tabs_.GetCount(), 4);

  const std::vector<std::u16string> expected = {u"Entry", u"Middle", u"Note", long_text};
  for (int i = 0; i < tabs_.GetCount(); ++i) {
    WString text;
    // The return value is the text length, for example 150 for the long tab.
    EXPECT_EQ(tabs_.GetTabText(i, &text), static_cast<int>(expected[static_cast<size_t>(i)].size()));
    EXPECT_EQ(std::u16string(text.CStr()), expected[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(tabs_.GetTabData(0), 100);
  // Data follows its tab: Note, now at index 2, still carries 200.
  EXPECT_EQ(tabs_.GetTabData(2), 200);
  EXPECT_EQ(tabs_.GetTabData(3), 300);

  WString none(u"stale");
  // Index 4 is one past the last tab; the call returns -1 and clears the stale text.
  EXPECT_EQ(tabs_.GetTabText(4, &none), -1);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(TabStripTest, GeometryOfTheTabs) {
  MakeTabs();
  RECT first{};
  RECT second{};
  ASSERT_TRUE(tabs_.GetItemRect(0, &first));
  ASSERT_TRUE(tabs_.GetItemRect(1, &second));
  // Adjacent tabs share an edge, and with TCS_BOTTOM they sit on the client area's bottom edge.
  EXPECT_EQ(second.left, first.right);
  EXPECT_GT(first.bottom - first.top, 0);
  RECT client{};
  tabs_.GetClientRect(&client);
  EXPECT_EQ(first.bottom, client.bottom) << "bottom tabs";
  EXPECT_EQ(tabs_.GetRowCount(), 1);
  RECT missing{};
  // With two tabs index 2 does not exist; a null rectangle is also refused.
  EXPECT_FALSE(tabs_.GetItemRect(2, &missing));
  EXPECT_FALSE(tabs_.GetItemRect(0, nullptr));
}

TEST_F(TabStripTest, SetCurrentSelectsSilently) {
  MakeTabs();
  EXPECT_EQ(tabs_.GetCurrent(), 0);
  // SetCurrent returns the tab that was current before the call.
  EXPECT_EQ(tabs_.SetCurrent(1), 0);
  EXPECT_EQ(tabs_.GetCurrent(), 1);
  // An out-of-range index returns -1 and leaves tab 1 current.
  EXPECT_EQ(tabs_.SetCurrent(5), -1);
  EXPECT_EQ(tabs_.GetCurrent(), 1);
  // No notification reached the parent, which is what makes SetCurrent silent.
  EXPECT_TRUE(codes_.empty());
}

TEST_F(TabStripTest, SelectAsTappedTellsTheParentLikeATap) {
  MakeTabs();
  tabs_.SelectAsTapped(1);
  EXPECT_EQ(tabs_.GetCurrent(), 1);
  EXPECT_EQ(codes_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  // current_seen_ was captured inside the handler, so 0 during the changing code and 1 during the
  // changed code show the order.
  EXPECT_EQ(current_seen_, (std::vector<int>{0, 1})) << "asked before, told after the change";

  codes_.clear();
  // Selecting the tab that is already current, or one that does not exist, sends nothing.
  tabs_.SelectAsTapped(1);
  tabs_.SelectAsTapped(7);
  EXPECT_TRUE(codes_.empty()) << "the current tab and a missing one change nothing";

  // A real tap on the first tab reports the same way.
  driver().RunUntilIdle();
  RECT first{};
  ASSERT_TRUE(tabs_.GetItemRect(0, &first));
  // Taps the middle of tab 0 while tab 1 is current, so a real change happens.
  ASSERT_TRUE(driver().TapClient(tabs_.GetHwnd(), POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2}));
  driver().RunUntilIdle();
  EXPECT_EQ(tabs_.GetCurrent(), 0);
  EXPECT_EQ(codes_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(TabStripTest, DrawTabFillsOnlyTheCurrentTab) {
  MakeTabs(TCS_BOTTOM | TCS_OWNERDRAWFIXED);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  auto corner_of = [&](int index) {
    RECT r{};
    EXPECT_TRUE(tabs_.GetItemRect(index, &r));
    tabs_.ClientToScreen(&r);
    // Converted to screen coordinates because Pixel is read from the screen.
    return POINT{r.left + 3, r.bottom - 3};  // inside the face, clear of the centred label
  };
  POINT current = corner_of(0);
  POINT other = corner_of(1);
  EXPECT_EQ(driver().Pixel(current.x, current.y), highlight);
  EXPECT_NE(driver().Pixel(other.x, other.y), highlight);

  // After the current tab moves to 1, the highlight must follow it.
  tabs_.SetCurrent(1);
  current = corner_of(1);
  other = corner_of(0);
  EXPECT_EQ(driver().Pixel(current.x, current.y), highlight);
  EXPECT_NE(driver().Pixel(other.x, other.y), highlight);
}

TEST_F(TabStripTest, DrawTabIgnoresRecordsOfOtherControls) {
  MakeTabs();
  driver().RunUntilIdle();  // painted now, so only the records below could draw
  HDC dc = tabs_.GetDC();
  DRAWITEMSTRUCT draw;
  // Each DrawTab call below breaks one condition: the wrong control type, then the wrong window,
  // then no record at all.
  draw.CtlType = ODT_BUTTON;  // not a tab
  draw.hwndItem = tabs_.GetHwnd();
  draw.hDC = dc;
  draw.itemState = ODS_SELECTED;
  // The rectangle starts at the client origin, which is where the pixel check below looks.
  draw.rcItem = RECT{0, 0, 200, 30};
  tabs_.DrawTab(&draw);
  draw.CtlType = ODT_TAB;
  draw.hwndItem = parent_;  // another window
  tabs_.DrawTab(&draw);
  tabs_.DrawTab(nullptr);
  tabs_.ReleaseDC(dc);
  // Neither record may have painted: the corner of the rectangle they name,
  // well away from any label, keeps the strip's background.
  RECT r{0, 0, 1, 1};
  // The point checked is 2 pixels in from the strip's top-left client corner, in screen
  // coordinates.
  tabs_.ClientToScreen(&r);
  EXPECT_NE(driver().Pixel(r.left + 2, r.top + 2), GetSysColor(COLOR_HIGHLIGHT));
}

// ---- Toolbar ---------------------------------------------------------------------

class ToolbarObjectTest : public ControlObjectTest {
 protected:
  // These are command ids, not indexes; the text and state calls address buttons by them.
  static constexpr int kShow = 112;
  static constexpr int kSort = 111;

  void MakeBar() {
    // The bar uses id 110, not kControlId, and none of its tests read its notifications.
    ASSERT_TRUE(bar_.Create(parent_, 110, RECT{0, 0, 240, 26}, WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER));
    bar_.SetButtonSize(100, 22);
    TBBUTTON buttons[2];
    buttons[0].idCommand = kShow;
    // Only the first button has BTNS_AUTOSIZE, so its width follows its text.
    buttons[0].fsStyle = BTNS_DROPDOWN | BTNS_AUTOSIZE;
    buttons[0].iString = reinterpret_cast<INT_PTR>(u"All Entries");
    buttons[1].idCommand = kSort;
    buttons[1].fsStyle = BTNS_DROPDOWN;
    buttons[1].iString = reinterpret_cast<INT_PTR>(u"Date");
    ASSERT_TRUE(bar_.AddButtons(2, buttons));
  }
  std::u16string ButtonText(int command) const {
    WString text;
    bar_.GetButtonText(command, &text);
    return text.CStr();
  }

  Toolbar bar_;
};

TEST_F(ToolbarObjectTest, ButtonTextsCanBeReadAndReplaced) {
  MakeBar();
  EXPECT_EQ(bar_.GetButtonCount(), 2);
  EXPECT_EQ(ButtonText(kShow), u"All Entries");
  EXPECT_EQ(ButtonText(kSort), u"Date");

  RECT before{};
  ASSERT_TRUE(bar_.GetButtonRect(kShow, &before));
  EXPECT_TRUE(bar_.SetButtonText(kShow, u"Show"));
  EXPECT_EQ(ButtonText(kShow), u"Show");
  RECT after{};
  ASSERT_TRUE(bar_.GetButtonRect(kShow, &after));
  // "Show" is shorter than "All Entries", so the autosized button narrows.
  EXPECT_LT(after.right - after.left, before.right - before.left) << "an autosized button follows its text";

  EXPECT_TRUE(bar_.SetButtonText(kSort, u"Subject"));
  EXPECT_EQ(ButtonText(kSort), u"Subject");
  // A null text is accepted and leaves the button text empty.
  EXPECT_TRUE(bar_.SetButtonText(kSort, nullptr));
  EXPECT_EQ(ButtonText(kSort), u"");

  WString missing(u"stale");
  // 999 is not a command on the bar; the call returns -1 and clears the stale text.
  EXPECT_EQ(bar_.GetButtonText(999, &missing), -1);
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_FALSE(bar_.SetButtonText(999, u"x"));
  RECT none{};
  EXPECT_FALSE(bar_.GetButtonRect(999, &none));
}

TEST_F(ToolbarObjectTest, ButtonStatesRoundTrip) {
  MakeBar();
  EXPECT_EQ(bar_.GetButtonState(kShow), static_cast<int>(TBSTATE_ENABLED));
  EXPECT_TRUE(bar_.IsButtonEnabled(kShow));
  EXPECT_FALSE(bar_.IsButtonChecked(kShow));

  EXPECT_TRUE(bar_.CheckButton(kShow, TRUE));
  EXPECT_TRUE(bar_.IsButtonChecked(kShow));
  // Checking adds TBSTATE_CHECKED to the enabled state.
  EXPECT_EQ(bar_.GetButtonState(kShow), static_cast<int>(TBSTATE_ENABLED | TBSTATE_CHECKED));
  EXPECT_TRUE(bar_.EnableButton(kShow, FALSE));
  EXPECT_FALSE(bar_.IsButtonEnabled(kShow));
  // Disabling removes TBSTATE_ENABLED and keeps the check.
  EXPECT_EQ(bar_.GetButtonState(kShow), static_cast<int>(TBSTATE_CHECKED));

  // SetButtonState replaces the whole state rather than adding bits to it.
  EXPECT_TRUE(bar_.SetButtonState(kSort, TBSTATE_ENABLED | TBSTATE_PRESSED));
  EXPECT_EQ(bar_.GetButtonState(kSort), static_cast<int>(TBSTATE_ENABLED | TBSTATE_PRESSED));
  EXPECT_EQ(bar_.GetButtonState(kShow), static_cast<int>(TBSTATE_CHECKED)) << "each button keeps its own";

  // For an unknown command the state reads -1 and every setter returns false.
  EXPECT_EQ(bar_.GetButtonState(999), -1);
  EXPECT_FALSE(bar_.SetButtonState(999, TBSTATE_ENABLED));
  EXPECT_FALSE(bar_.EnableButton(999, TRUE));
  EXPECT_FALSE(bar_.CheckButton(999, TRUE));
}

// ---- ProgressBar -----------------------------------------------------------------

TEST_F(ControlObjectTest, ProgressBarRangeAndPosition) {
  ProgressBar bar;
  ASSERT_TRUE(bar.Create(parent_, kControlId, RECT{10, 100, 230, 116}, WS_VISIBLE));
  int low = -1;
  int high = -1;
  bar.GetRange(&low, &high);
  // A new bar's range is 0 to 100.
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);

  bar.SetRange(0, 70000);  // more than 16 bits: the export of a large journal
  bar.GetRange(&low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 70000);

  struct Case {
    int set;
    int expected;
  };
  // Each SetPosition returns the previous position, so the cases chain. 80000 is clamped to the
  // upper end of 70000, and -3 to the lower end of 0; the third call returns 69999.
  const Case cases[] = {{5, 5}, {69999, 69999}, {80000, 70000}, {-3, 0}};
  int previous = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(bar.SetPosition(c.set), previous);
    EXPECT_EQ(bar.GetPosition(), c.expected);
    previous = c.expected;
  }
}

}  // namespace
