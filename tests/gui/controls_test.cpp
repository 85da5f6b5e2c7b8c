// The basic controls, driven by taps and typing: what they hold, what they
// tell their parent, and in which order.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/controls/clipboard.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/scrollbar.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

// Each test gets its own top-level parent, and every control is made as its child, so
// notifications to parent_ are exactly what Codes() reads back from the recorder's log.
class ControlsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // parent_ is the window each Control() hangs from and the one whose WM_COMMAND entries Codes()
    // filters on.
    parent_ = TopLevel(u"Parent");
  }
  // Turns the RECT into the position and size CreateWindowExW takes: RECT{10, 10, 80, 34} gives
  // (10, 10) and 70 by 24. WS_CHILD | WS_VISIBLE are always added, and the id goes in the menu
  // argument, which is the control's id in its WM_COMMAND messages. The default 100 matches the
  // default of Codes().
  HWND Control(const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id = 100) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent_, static_cast<HMENU>(id), 0, nullptr);
  }
  // The notification codes the parent received from control `id`, in order.
  std::vector<UINT> Codes(int id = 100) const {
    // Walks the whole log in arrival order and keeps WM_COMMAND to parent_ whose low word is the
    // id; the high word is the notification code. Entries from before a log.clear() are gone, so
    // tests clear the log to leave out what creation and focus produced.
    std::vector<UINT> out;
    for (const auto& l : TheRecorder().log)
      if (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wparam) == id) out.push_back(HIWORD(l.wparam));
    return out;
  }
  std::u16string Text(HWND hwnd) { return driver().Text(hwnd); }
  // The screen point of a client point of hwnd.
  POINT At(HWND hwnd, int x, int y) {
    // The driver's taps and Pixel take screen points, so each test turns a point in hwnd's client
    // area into one here.
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }

  HWND parent_ = 0;
};

// ---- static --------------------------------------------------------------------------

TEST_F(ControlsTest, StaticWithNotifyReportsTapsAndPlainStaticLetsThemThrough) {
  // Ids 1 and 2 keep the two statics' notifications apart in Codes().
  HWND notify = Control(WC_STATIC, u"Tap", SS_NOTIFY, RECT{0, 0, 100, 20}, 1);
  HWND plain = Control(WC_STATIC, u"Label", SS_LEFT, RECT{0, 40, 100, 60}, 2);
  // Creation may leave messages queued; running them out and then clearing the log leaves only
  // what the taps cause.
  driver().RunUntilIdle();
  rec().log.clear();
  driver().TapControl(notify);
  driver().RunUntilIdle();
  EXPECT_EQ(Codes(1), (std::vector<UINT>{STN_CLICKED}));
  driver().TapControl(notify);  // a quick second tap on the same place
  driver().RunUntilIdle();
  // The second tap comes without AdvanceClock, so it counts as a double tap and adds STN_DBLCLK
  // rather than a second STN_CLICKED.
  EXPECT_EQ(Codes(1), (std::vector<UINT>{STN_CLICKED, STN_DBLCLK}));
  driver().TapControl(plain);
  driver().RunUntilIdle();
  // Without SS_NOTIFY the static sends no WM_COMMAND at all.
  EXPECT_TRUE(Codes(2).empty());
  EXPECT_EQ(rec().Count(parent_, WM_LBUTTONDOWN), 1);  // fell through to the parent
  SetWindowTextW(plain, u"Changed");
  EXPECT_EQ(Text(plain), u"Changed");
}

TEST_F(ControlsTest, ControlsTakeTheirColoursFromTheParent) {
  // The brush is the answer to the colour requests; it is deleted only after both controls are
  // destroyed.
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  std::vector<UINT> asked;
  // Answers only parent_'s two colour requests: records which one came, sets blue text on the DC
  // passed in wParam and returns the yellow brush; every other message gets std::nullopt.
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == parent_ && (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLOREDIT)) {
      asked.push_back(msg);
      SetTextColor(static_cast<HDC>(wparam), RGB(0, 0, 255));
      return static_cast<LRESULT>(yellow);
    }
    return std::nullopt;
  };
  HWND label = Control(WC_STATIC, u"", SS_LEFT, RECT{0, 0, 100, 20}, 1);
  HWND edit = Control(WC_EDIT, u"", 0, RECT{0, 30, 100, 50}, 2);
  // Both controls have empty text, so the pixel at (90, 10) can only show the background the
  // returned brush fills.
  POINT in_label = At(label, 90, 10);
  POINT in_edit = At(edit, 90, 10);
  EXPECT_EQ(driver().Pixel(in_label.x, in_label.y), RGB(255, 255, 0));
  EXPECT_EQ(driver().Pixel(in_edit.x, in_edit.y), RGB(255, 255, 0));
  // Only that each kind was asked at least once is checked, not the order.
  EXPECT_NE(std::find(asked.begin(), asked.end(), WM_CTLCOLORSTATIC), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), WM_CTLCOLOREDIT), asked.end());
  // A read-only edit asks as a static does.
  asked.clear();
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  // The repaint after going read-only happens when the queue is run, so asked is checked only
  // after RunUntilIdle.
  driver().RunUntilIdle();
  EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLORSTATIC}));
  // The handler captures locals by reference, so it is cleared before they go out of scope.
  rec().handler = nullptr;
  DestroyWindow(label);
  DestroyWindow(edit);
  DeleteObject(yellow);
}

// ---- button ------------------------------------------------------------------------------

TEST_F(ControlsTest, PushButtonClicksOnlyWhenReleasedInside) {
  // Uses the default id 100, so Codes() with no argument reads this button.
  HWND b = Control(WC_BUTTON, u"OK", BS_PUSHBUTTON, RECT{10, 10, 80, 34});
  driver().TapControl(b);
  driver().RunUntilIdle();
  EXPECT_EQ(Codes(), (std::vector<UINT>{BN_CLICKED}));
  // The tap also gives the button focus.
  EXPECT_EQ(GetFocus(), b);
  // Pressed, dragged off and released outside: no click.
  driver().AdvanceClock(1000);
  // One second after the earlier tap, so this press is not paired with it as a double tap.
  driver().Press(At(b, 5, 5));
  driver().Drag(At(b, 200, 100));
  driver().Release(At(b, 200, 100));
  driver().RunUntilIdle();
  // Still one BN_CLICKED: the release at (200, 100) lies outside the 70 by 24 button, and the
  // pushed bit is cleared afterwards.
  EXPECT_EQ(Codes().size(), 1u);
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EnableWindow(b, FALSE);
  driver().AdvanceClock(1000);
  driver().TapControl(b);
  driver().RunUntilIdle();
  // A disabled button ignores the tap, so the count stays at 1.
  EXPECT_EQ(Codes().size(), 1u);
  // BM_CLICK clicks as a tap would; Space on the focused button too.
  EnableWindow(b, TRUE);
  // BM_CLICK adds one click and Space on the focused button another: 1 + 1 + 1 = 3. SetFocus is
  // needed for Space to reach the button.
  SendMessageW(b, BM_CLICK, 0, 0);
  SetFocus(b);
  driver().Type(u" ");
  driver().RunUntilIdle();
  EXPECT_EQ(Codes().size(), 3u);
}

TEST_F(ControlsTest, CheckBoxesToggleOnlyWhenAutomatic) {
  // Each case lists the BM_GETCHECK value after each of three taps: BS_AUTO3STATE cycles checked,
  // indeterminate, unchecked, while BS_CHECKBOX never changes its own state.
  struct Case {
    DWORD style;
    std::vector<WPARAM> states;  // after each of three taps
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
  };
  // Ids 10, 11 and 12, one per case, so Codes(id) counts only that box's clicks although the log
  // is never cleared between cases.
  int id = 10;
  for (const auto& c : cases) {
    HWND box = Control(WC_BUTTON, u"Check", c.style, RECT{0, 0, 120, 16}, id);
    for (WPARAM expected : c.states) {
      // A second between taps keeps them from pairing into double taps.
      driver().AdvanceClock(1000);
      driver().TapControl(box);
      driver().RunUntilIdle();
      EXPECT_EQ(static_cast<WPARAM>(SendMessageW(box, BM_GETCHECK, 0, 0)), expected) << c.style;
    }
    EXPECT_EQ(Codes(id).size(), 3u);  // BN_CLICKED each time, automatic or not
    // Setting the check on the control and reading or changing it through parent and id must
    // agree, so the id given to Control is the one the parent knows.
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(IsDlgButtonChecked(parent_, id), BST_CHECKED);
    CheckDlgButton(parent_, id, BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent_, id), BST_UNCHECKED);
    DestroyWindow(box);
    ++id;
  }
}

TEST_F(ControlsTest, AutomaticRadioButtonsKeepOneCheckedPerGroup) {
  Control(WC_BUTTON, u"Priority", BS_GROUPBOX, RECT{0, 0, 230, 70}, 1);
  // WS_GROUP on low and on other starts two groups: low, normal and high form one, other stands
  // alone.
  HWND low = Control(WC_BUTTON, u"Low", BS_AUTORADIOBUTTON | WS_GROUP, RECT{8, 16, 70, 32}, 2);
  HWND normal = Control(WC_BUTTON, u"Normal", BS_AUTORADIOBUTTON, RECT{76, 16, 150, 32}, 3);
  HWND high = Control(WC_BUTTON, u"High", BS_AUTORADIOBUTTON, RECT{156, 16, 220, 32}, 4);
  HWND other = Control(WC_BUTTON, u"Other group", BS_AUTORADIOBUTTON | WS_GROUP, RECT{8, 40, 120, 56}, 5);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(low, BM_SETCHECK, BST_CHECKED, 0);
  // Tapping high unchecks low and normal in its own group and leaves other, in the next group,
  // checked.
  driver().TapControl(high);
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(high, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(low, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(normal, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Codes(4), (std::vector<UINT>{BN_CLICKED}));
  // The group box lets taps through to the buttons it surrounds.
  EXPECT_TRUE(Codes(1).empty());
  // Checks id 3 and unchecks the rest of ids 2 to 4, here high (id 4).
  CheckRadioButton(parent_, 2, 4, 3);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 3), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 4), BST_UNCHECKED);
}

// ---- edit ----------------------------------------------------------------------------------

TEST_F(ControlsTest, TypingEditsSendsUpdateThenChangeAndSetsModified) {
  HWND edit = Control(WC_EDIT, u"", WS_BORDER | ES_AUTOHSCROLL, RECT{0, 0, 150, 20});
  SetFocus(edit);
  // Cleared after SetFocus so focus notifications do not mix into the expected codes.
  rec().log.clear();
  driver().Type(u"ab");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(edit), u"ab");
  // Each typed character gives EN_UPDATE then EN_CHANGE, so two characters give four codes.
  EXPECT_EQ(Codes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  rec().log.clear();
  // Text set by code still notifies, but it clears the modified flag and leaves nothing to undo.
  SetWindowTextW(edit, u"Set by code");
  EXPECT_EQ(Codes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(ControlsTest, CapEditCapitalisesTheFirstLetterOnly) {
  struct Case {
    const char16_t* cls;
    const char16_t* typed;
    const char16_t* expected;
  };
  // The backspace case checks that the capital goes to whichever letter becomes first after 'x' is
  // deleted; '1st' keeps its 's' lower case since it does not start the text; plain WC_EDIT
  // changes nothing.
  const Case cases[] = {
      {WC_CAPEDIT, u"tessaly trading", u"Tessaly trading"},
      {WC_CAPEDIT, u"x\bmeeting", u"Meeting"},  // the new first letter after a deletion
      {WC_CAPEDIT, u"1st", u"1st"},
      {WC_EDIT, u"tessaly", u"tessaly"},
  };
  for (const auto& c : cases) {
    // Each case makes and destroys its own edit, so typing always starts from empty.
    HWND edit = Control(c.cls, u"", WS_BORDER, RECT{0, 0, 150, 20});
    SetFocus(edit);
    driver().Type(c.typed);
    driver().RunUntilIdle();
    EXPECT_EQ(Text(edit), c.expected);
    DestroyWindow(edit);
  }
}

TEST_F(ControlsTest, SelectionReplaceAndKeys) {
  HWND edit = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 0, 150, 20});
  SetWindowTextW(edit, u"Journal entry");
  // End -1 means to the end: 'Journal entry' has 13 characters, so the selection is 8 to 13, and
  // EM_GETSEL also returns both packed as MAKELONG(start, end).
  SendMessageW(edit, EM_SETSEL, 8, -1);
  DWORD start = 0, end = 0;
  const LRESULT packed = SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 8u);
  EXPECT_EQ(end, 13u);
  EXPECT_EQ(packed, static_cast<LRESULT>(MAKELONG(8, 13)));
  // TRUE in wParam makes the replacement undoable; replacing 'entry' gives 'Journal note' and sets
  // the modified flag.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"note"));
  EXPECT_EQ(Text(edit), u"Journal note");
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SetFocus(edit);
  // Home then Delete removes 'J' ('ournal note'); End then Left puts the caret before the last
  // 'e', and backspace deletes the 't' before it, giving 'ournal noe'.
  driver().PressKey(VK_HOME);
  driver().PressKey(VK_DELETE);
  driver().PressKey(VK_END);
  driver().PressKey(VK_LEFT);
  driver().Type(u"\b");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(edit), u"ournal noe");
  // Tapping past the end puts the caret at the end.
  driver().Tap(At(edit, 140, 8));
  driver().RunUntilIdle();
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 10u);
  EXPECT_EQ(end, 10u);
}

TEST_F(ControlsTest, UndoTakesBackARunOfTypingAndRedoesOnASecondUndo) {
  HWND edit = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 0, 150, 20});
  SetFocus(edit);
  // The three typed characters form one undo step: the first EM_UNDO empties the edit and a second
  // undoes that undo.
  driver().Type(u"abc");
  driver().RunUntilIdle();
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(edit), u"");
  SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), u"abc");
  // Replacing 'a' with 'X' and undoing restores 'abc'; after EM_EMPTYUNDOBUFFER, EM_UNDO returns
  // FALSE.
  SendMessageW(edit, EM_SETSEL, 0, 1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"X"));
  SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), u"abc");
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_UNDO, 0, 0));
}

TEST_F(ControlsTest, LimitNumberOnlyAndReadOnly) {
  HWND edit = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 0, 150, 20});
  // With a limit of 4, 'abcdef' is cut to 'abcd', and the last code the parent got is EN_MAXTEXT
  // for the refused characters.
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 4);
  SetFocus(edit);
  driver().Type(u"abcdef");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(edit), u"abcd");
  EXPECT_EQ(Codes().back(), EN_MAXTEXT);

  // Id 101 keeps this edit's codes apart from the first one's 100.
  HWND number = Control(WC_EDIT, u"", ES_NUMBER, RECT{0, 30, 150, 50}, 101);
  SetFocus(number);
  // ES_NUMBER drops the letter and keeps the digits.
  driver().Type(u"1a2");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(number), u"12");

  SendMessageW(number, EM_SETREADONLY, TRUE, 0);
  // Focus is still on number; read-only refuses both the digit and the backspace, so the text
  // stays '12'.
  driver().Type(u"3\b");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(number), u"12");
}

TEST_F(ControlsTest, CutCopyAndPasteGoThroughTheClipboard) {
  HWND a = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 0, 150, 20}, 1);
  HWND b = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 30, 150, 50}, 2);
  SetWindowTextW(a, u"copy me");
  SendMessageW(a, EM_SETSEL, 0, 4);
  // Cut moves the selected 0 to 4, 'copy', to the clipboard and leaves ' me'.
  SendMessageW(a, WM_CUT, 0, 0);
  EXPECT_EQ(Text(a), u" me");
  EXPECT_EQ(gui::GetClipboardText(), u"copy");
  // Pasting leaves the clipboard as it is, so two pastes give 'copycopy'.
  SendMessageW(b, WM_PASTE, 0, 0);
  SendMessageW(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), u"copycopy");
  // The clipboard text holds a CR LF; the single-line edit keeps only what comes before it.
  gui::SetClipboardText(u"one\r\ntwo");
  SetWindowTextW(b, u"");
  SendMessageW(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), u"one");  // a single line takes the first line
}

TEST_F(ControlsTest, EditFocusNotifications) {
  HWND a = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 0, 150, 20}, 1);
  HWND b = Control(WC_EDIT, u"", WS_BORDER, RECT{0, 30, 150, 50}, 2);
  // Tapping a then b moves focus: a reports EN_SETFOCUS then EN_KILLFOCUS, b only EN_SETFOCUS
  // since it still holds focus.
  driver().TapControl(a);
  driver().RunUntilIdle();
  driver().TapControl(b);
  driver().RunUntilIdle();
  EXPECT_EQ(Codes(1), (std::vector<UINT>{EN_SETFOCUS, EN_KILLFOCUS}));
  EXPECT_EQ(Codes(2), (std::vector<UINT>{EN_SETFOCUS}));
}

// ---- list box --------------------------------------------------------------------------------

std::vector<std::u16string> Items(HWND list) {
  // Reads each item with LB_GETTEXT into a 64-character buffer, so every item must be shorter than
  // that including its terminator.
  std::vector<std::u16string> out;
  const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    WCHAR buffer[64];
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    out.emplace_back(buffer);
  }
  return out;
}

void Add(HWND list, std::initializer_list<const char16_t*> items) {
  // Adds in the given order; a sorted list places each item by its own rule, so its order can
  // differ from the argument order.
  for (auto* s : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}

TEST_F(ControlsTest, ListBoxSortsWithoutCaseAndFindsByPrefix) {
  HWND sorted = Control(WC_LISTBOX, u"", LBS_SORT | WS_BORDER, RECT{0, 0, 100, 100}, 1);
  HWND plain = Control(WC_LISTBOX, u"", WS_BORDER, RECT{110, 0, 210, 100}, 2);
  // Case aside, 'meeting' sorts before 'Memo' ('e' before 'm' at the third letter), giving fax,
  // Letter, meeting, Memo; the unsorted list keeps insertion order.
  for (HWND l : {sorted, plain}) Add(l, {u"meeting", u"Letter", u"Memo", u"fax"});
  EXPECT_EQ(Items(sorted), (std::vector<std::u16string>{u"fax", u"Letter", u"meeting", u"Memo"}));
  EXPECT_EQ(Items(plain), (std::vector<std::u16string>{u"meeting", u"Letter", u"Memo", u"fax"}));
  struct Find {
    UINT msg;
    int start;
    const char16_t* text;
    LRESULT expected;
  };
  // In the sorted list 'meeting' is at 2 and 'Memo' at 3. The start index itself is skipped: from
  // 2 the next prefix match is 3, from 3 the search wraps past the end back to 2.
  // LB_FINDSTRINGEXACT needs the whole string, case aside.
  const Find finds[] = {
      {LB_FINDSTRING, -1, u"ME", 2},      // first match
      {LB_FINDSTRING, 2, u"me", 3},       // searching after index 2
      {LB_FINDSTRING, 3, u"me", 2},       // wraps around
      {LB_FINDSTRING, -1, u"x", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, u"memo", 3},
      {LB_FINDSTRINGEXACT, -1, u"Mem", LB_ERR},
  };
  // The start index is streamed so a failing row can be told apart.
  for (const auto& f : finds)
    EXPECT_EQ(SendMessageW(sorted, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)), f.expected)
        << static_cast<int>(f.start);
  // 'let' is a prefix of 'Letter' at 1, which becomes selected; 'Letter' is 6 characters long, and
  // index 9 is past the 4 items, so LB_ERR.
  EXPECT_EQ(SendMessageW(sorted, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"let")), 1);
  EXPECT_EQ(SendMessageW(sorted, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(sorted, LB_GETTEXTLEN, 1, 0), 6);
  EXPECT_EQ(SendMessageW(sorted, LB_GETTEXTLEN, 9, 0), LB_ERR);
}

TEST_F(ControlsTest, ListBoxItemDataSelectionAndDeletion) {
  HWND list = Control(WC_LISTBOX, u"", WS_BORDER | LBS_NOTIFY, RECT{0, 0, 100, 100});
  Add(list, {u"a", u"b", u"c"});
  // Items a, b and c get data 100, 101 and 102.
  for (int i = 0; i < 3; ++i) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 100 + i);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(Codes().empty());  // changes by code are not reported
  // Deleting index 0 returns the count left, 2; the selected 'c' moves from 2 to 1 and keeps its
  // data 102.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // the selection moved with its item
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 102);
  // An index past the end returns LB_ERR and changes nothing; -1 also returns LB_ERR, but
  // LB_GETCURSEL afterwards shows the selection cleared.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlsTest, TappingARowSelectsItAndDoubleTapReports) {
  HWND list = Control(WC_LISTBOX, u"", WS_BORDER | LBS_NOTIFY, RECT{0, 0, 100, 100});
  Add(list, {u"first", u"second", u"third"});
  RECT row;
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  // The middle of item 1's rectangle, turned into a screen point. The first tap also focuses the
  // list, so LBN_SETFOCUS comes before LBN_SELCHANGE.
  driver().Tap(At(list, 10, (row.top + row.bottom) / 2));
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Codes(), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  driver().Tap(At(list, 10, (row.top + row.bottom) / 2));  // second tap: a double tap, no new selection
  driver().RunUntilIdle();
  EXPECT_EQ(Codes(), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
  // The key goes to the list because the tap focused it; moving to 2 reports LBN_SELCHANGE and
  // moves the caret index too.
  driver().PressKey(VK_DOWN);
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Codes().back(), LBN_SELCHANGE);
  EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), 2);
}

TEST_F(ControlsTest, MultipleSelectionTogglesAndReportsTheSelectedItems) {
  HWND list = Control(WC_LISTBOX, u"", WS_BORDER | LBS_MULTIPLESEL | LBS_NOTIFY, RECT{0, 0, 100, 100});
  Add(list, {u"a", u"b", u"c", u"d"});
  RECT row;
  // Taps on 0, 2, 0 toggle: 0 on, 2 on, 0 off, leaving only item 2 selected; a second between taps
  // keeps them from being double taps.
  for (int i : {0, 2, 0}) {
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
    driver().AdvanceClock(1000);
    driver().Tap(At(list, 10, row.top + 2));
    driver().RunUntilIdle();
  }
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 1);
  int selected[4] = {};
  // Fills at most 4 indices and returns how many it wrote.
  EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 1);
  EXPECT_EQ(selected[0], 2);
  // Selects items 0 and 1, which with item 2 makes 3.
  SendMessageW(list, LB_SELITEMRANGEEX, 0, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_GT(SendMessageW(list, LB_GETSEL, 1, 0), 0);
  // FALSE with index -1 deselects every item.
  SendMessageW(list, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), LB_ERR);  // single-selection call
}

TEST_F(ControlsTest, ListBoxScrollsWhenItemsOverflowAndHidesItsBarOtherwise) {
  // Two items fit in 80 pixels, so the list removes WS_VSCROLL although it was given.
  HWND list = Control(WC_LISTBOX, u"", WS_BORDER | WS_VSCROLL, RECT{0, 0, 100, 80});
  Add(list, {u"1", u"2"});
  EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
  RECT client;
  GetClientRect(list, &client);
  // 100 wide less the border leaves 98.
  EXPECT_EQ(client.right, 98);
  // Ten items overflow, so the bar comes back and takes SM_CXVSCROLL off the client width.
  Add(list, {u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
  EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 98 - GetSystemMetrics(SM_CXVSCROLL));
  // The scroll bar's down arrow moves the list one row.
  RECT window;
  GetWindowRect(list, &window);
  // The point 5 pixels in from the window's lower-right corner falls on the bar's down arrow; one
  // step makes item 1 the top row.
  driver().Tap(POINT{window.right - 5, window.bottom - 5});
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  // Item 9 is the last, so bringing it into view makes it the bottom row: the top becomes 10 minus
  // the whole rows the client height holds, e.g. 6 if 4 rows fit.
  SendMessageW(list, LB_SETCURSEL, 9, 0);  // brought into view
  const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  const int rows = (client.bottom) / static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(top, 10 - rows);
}

TEST_F(ControlsTest, MultiColumnListsFlowDownThenAcross) {
  HWND list = Control(WC_LISTBOX, u"", LBS_MULTICOLUMN | LBS_NOTIFY, RECT{0, 0, 200, 60});
  // Columns 50 wide within the 200-wide list.
  SendMessageW(list, LB_SETCOLUMNWIDTH, 50, 0);
  Add(list, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
  const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  // rows is how many whole items fit one column, so item index rows is the first of the second
  // column, at x 50 and y 0.
  const int rows = client.bottom / height;
  RECT r;
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 50);  // the item after a full column starts the next one
  EXPECT_EQ(r.top, 0);
  // (60, height + 2) lies in the second column's second row, index rows + 1.
  driver().Tap(At(list, 60, height + 2));
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), rows + 1);
}

TEST_F(ControlsTest, OwnerDrawnListBoxAsksItsParent) {
  // drawn gathers each item's data in the order WM_DRAWITEM arrives; measured_for keeps the
  // control id from WM_MEASUREITEM.
  std::vector<ULONG_PTR> drawn;
  UINT measured_for = 0;
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (hwnd != parent_) return std::nullopt;
    // Sets every row to 25 pixels. The request comes during creation, which is why the handler is
    // set before Control() and measured_for is already 7 when it returns.
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      measured_for = mis->CtlID;
      mis->itemHeight = 25;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      EXPECT_EQ(dis->CtlType, ODT_LISTBOX);
      EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 25);
      drawn.push_back(dis->itemData);
      return TRUE;
    }
    return std::nullopt;
  };
  HWND list = Control(WC_LISTBOX, u"", LBS_OWNERDRAWFIXED, RECT{0, 0, 100, 60}, 7);
  EXPECT_EQ(measured_for, 7u);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 25);
  // Data 1000 to 1003 is set right after each add and before the queue is run, so the first two
  // draws carry 1000 and 1001.
  for (int i = 0; i < 4; ++i) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 1000 + i);
  }
  driver().RunUntilIdle();
  // 60 pixels hold two rows and part of a third.
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], 1000u);
  EXPECT_EQ(drawn[1], 1001u);
  rec().handler = nullptr;
}

// ---- combo box -------------------------------------------------------------------------------------

HWND DropDownList() { return FindWindowW(u"ComboDropDown", nullptr); }

TEST_F(ControlsTest, DropDownListPicksByTapAndNotifiesInOrder) {
  // The 80 from the RECT goes to the dropped rectangle while the window itself is only the field,
  // and WS_VSCROLL is taken off the combo.
  HWND combo = Control(WC_COMBOBOX, u"", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 150, 90});
  for (const char16_t* s : {u"Low", u"Normal", u"High"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(combo), u"Normal");
  RECT field;
  GetWindowRect(combo, &field);
  EXPECT_LT(field.bottom - field.top, 30);  // the field only; the rest is the drop-down's
  RECT dropped;
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 80);
  EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & WS_VSCROLL, 0);
  // Run and clear first so only the tap's notifications are compared.
  driver().RunUntilIdle();
  rec().log.clear();

  driver().TapControl(combo);
  driver().RunUntilIdle();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // The drop-down is a separate window found by class, with the list as its first child.
  HWND popup = DropDownList();
  ASSERT_TRUE(IsWindowVisible(popup));
  HWND list = GetWindow(popup, GW_CHILD);
  RECT row;
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  // Keeps the tap on the list from pairing with the tap that opened it.
  driver().AdvanceClock(1000);
  driver().Tap(At(list, 10, (row.top + row.bottom) / 2));
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(combo), u"High");
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Focus, opening, selection change, confirmation and closing, in that order.
  EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ControlsTest, AComboBoxSizedTallerKeepsItsFieldAndDropsFurther) {
  HWND combo = Control(WC_COMBOBOX, u"", CBS_DROPDOWNLIST, RECT{10, 10, 150, 40});
  for (int i = 0; i < 7; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Period"));
  RECT field;
  GetWindowRect(combo, &field);
  const int field_height = field.bottom - field.top;
  // SWP_NOMOVE leaves the position as it is; only the 140 by 120 size applies.
  ASSERT_TRUE(SetWindowPos(combo, 0, 0, 0, 140, 120, SWP_NOMOVE | SWP_NOZORDER));
  RECT now;
  GetWindowRect(combo, &now);
  // The field keeps its height and top; the new 120 goes to the dropped rectangle and the popup
  // gets 120 minus the field height.
  EXPECT_EQ(now.bottom - now.top, field_height);
  EXPECT_EQ(now.top, field.top);
  RECT dropped;
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 120);
  // The list drops as far as the new height allows.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  driver().RunUntilIdle();
  RECT popup;
  GetWindowRect(DropDownList(), &popup);
  EXPECT_EQ(popup.bottom - popup.top, 120 - field_height);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ControlsTest, ATapOutsideAnOpenDropDownClosesItAndGoesNoFurther) {
  HWND combo = Control(WC_COMBOBOX, u"", CBS_DROPDOWNLIST, RECT{10, 10, 150, 90});
  HWND button = Control(WC_BUTTON, u"Elsewhere", BS_PUSHBUTTON, RECT{10, 200, 100, 230}, 5);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"One"));
  // Opened by code, without a tap.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  rec().log.clear();
  // While the drop-down is open, this tap only closes it as a cancel, reported under id 100, and
  // the button (id 5) gets no BN_CLICKED.
  driver().TapControl(button);
  driver().RunUntilIdle();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_TRUE(Codes(5).empty());
  driver().TapControl(button);  // once closed, taps go where they land
  driver().RunUntilIdle();
  EXPECT_EQ(Codes(5), (std::vector<UINT>{BN_CLICKED}));
}

TEST_F(ControlsTest, DropDownComboEditsTextAndReportsOnlyTheUsersChanges) {
  HWND combo = Control(WC_COMBOBOX, u"", CBS_DROPDOWN, RECT{10, 10, 150, 90});
  for (const char16_t* s : {u"5 minutes", u"1 hour"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Text set by code that equals an item selects that item, index 1, and sends nothing; the exact
  // search matches '5 MINUTES' to item 0 regardless of case.
  SetWindowTextW(combo, u"1 hour");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);  // matches an item
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"5 MINUTES")), 0);
  EXPECT_TRUE(Codes().empty());
  SetFocus(combo);
  // MAKELPARAM(0, -1) selects to the end; start is preset to 9 to show the call overwrites it, and
  // '1 hour' has 6 characters, so end is 6.
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  DWORD start = 9, end = 0;
  SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
  rec().log.clear();
  // Typing over the whole selection replaces it, giving '2', and reports CBN_EDITUPDATE then
  // CBN_EDITCHANGE.
  driver().Type(u"2");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(combo), u"2");
  EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // Picking from the list puts the item's text in the edit.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = GetWindow(DropDownList(), GW_CHILD);
  RECT row;
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // Three pixels below item 0's top lies inside its row.
  driver().Tap(At(list, 10, row.top + 3));
  driver().RunUntilIdle();
  EXPECT_EQ(Text(combo), u"5 minutes");
}

TEST_F(ControlsTest, AComboBoxMayBeDestroyedByItsParentWhenItCloses) {
  HWND combo = Control(WC_COMBOBOX, u"", CBS_DROPDOWNLIST, RECT{10, 10, 150, 90});
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Only"));
  // Destroys the combo from inside its own CBN_CLOSEUP notification; the handler holds combo by
  // reference.
  rec().handler = [&](HWND hwnd, UINT msg, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == parent_ && msg == WM_COMMAND && HIWORD(wparam) == CBN_CLOSEUP) DestroyWindow(combo);
    return std::nullopt;
  };
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = GetWindow(DropDownList(), GW_CHILD);
  // Tapping item 0 picks it, which closes the drop-down and so sends CBN_CLOSEUP.
  driver().TapClient(list, POINT{5, 3});
  driver().RunUntilIdle();
  EXPECT_FALSE(IsWindow(combo));
  EXPECT_EQ(DropDownList(), 0u);  // its drop-down went with it
  rec().handler = nullptr;
}

// ---- progress bar -----------------------------------------------------------------------------------

TEST_F(ControlsTest, ProgressBarRangePositionAndSteps) {
  HWND bar = Control(PROGRESS_CLASSW, u"", PBS_SMOOTH, RECT{0, 0, 104, 14});
  // Returns the old range packed low and high, the default 0 to 100; the new range is 0 to 200.
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200)), static_cast<LRESULT>(MAKELONG(0, 100)));
  // PBM_SETPOS returns the previous position: 0, then 50, while 500 is clamped to the top, 200.
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 50, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 500, 0), 50);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 200);  // kept within the range
  // Step 30 from 180 gives 210, past 200: PBM_STEPIT returns the old 180 and the position wraps to
  // 10, which is 210 - 200.
  SendMessageW(bar, PBM_SETSTEP, 30, 0);
  SendMessageW(bar, PBM_SETPOS, 180, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 180);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10);  // past the end starts over
  // 10 + 90 = 100, half of the 200 range.
  SendMessageW(bar, PBM_DELTAPOS, 90, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
  PBRANGE range;
  // TRUE asks for the low limit, 0, as the return value; the PBRANGE gets both limits.
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iHigh, 200);
  // Half way: the left half of the inside is filled, the right half is not.
  POINT left = At(bar, 20, 7);
  POINT right = At(bar, 80, 7);
  EXPECT_EQ(driver().Pixel(left.x, left.y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(driver().Pixel(right.x, right.y), GetSysColor(COLOR_WINDOW));
}

}  // namespace
}  // namespace gui_test
