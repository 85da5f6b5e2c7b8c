// The multi-line edit control: how its text breaks into lines, the line
// messages, read-only boxes, Enter, scrolling and the scroll bar, taps and
// the Up / Down keys, and what it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls/clipboard.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/controls/edit_layout.h"
#include "platform/gui/core/scrollbar.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using gui_internal::EditLine;
using gui_internal::LayoutEditLines;
using gui_internal::LineOfChar;

// ---- the layout, without windows ------------------------------------------------------------

// Every character 6 pixels wide.
std::vector<int> Monospace(std::u16string_view text) {
  std::vector<int> ends;
  for (size_t i = 0; i < text.size(); ++i) ends.push_back(static_cast<int>(i + 1) * 6);
  return ends;
}

std::vector<std::u16string> LineTexts(std::u16string_view text, const std::vector<EditLine>& lines) {
  std::vector<std::u16string> out;
  for (const auto& l : lines) out.emplace_back(text.substr(l.start, l.length));
  return out;
}

TEST(EditLayoutTest, BreaksAtBlanksCutsLongWordsAndFollowsLineBreaks) {
  struct Case {
    const char* what;
    std::u16string text;
    int width;
    std::vector<std::u16string> lines;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      {"fits", u"one two", 60, {u"one two"}, {0}},
      {"breaks after the last blank that fits", u"one two three", 60, {u"one two ", u"three"}, {0, 8}},
      {"blanks where the line is full hang on it", u"aaaa  bbbb", 24, {u"aaaa  ", u"bbbb"}, {0, 6}},
      {"a word longer than the line is cut", u"abcdefghij", 24, {u"abcd", u"efgh", u"ij"}, {0, 4, 8}},
      {"a long word after a short one", u"ab verylongword cd", 30, {u"ab ", u"veryl", u"ongwo", u"rd cd"},
       {0, 3, 8, 13}},
      {"CR LF", u"one\r\ntwo", 600, {u"one", u"two"}, {0, 5}},
      {"LF", u"one\ntwo", 600, {u"one", u"two"}, {0, 4}},
      {"lone CR", u"one\rtwo", 600, {u"one", u"two"}, {0, 4}},
      {"empty paragraph", u"a\r\n\r\nb", 600, {u"a", u"", u"b"}, {0, 3, 5}},
      {"trailing break leaves an empty last line", u"one\r\n", 600, {u"one", u""}, {0, 5}},
      {"empty text is one empty line", u"", 600, {u""}, {0}},
      {"narrower than one character: one per line", u"ab c", 3, {u"a", u"b", u" ", u"c"}, {0, 1, 2, 3}},
      {"zero width", u"xy", 0, {u"x", u"y"}, {0, 1}},
      {"wrapping inside a later paragraph", u"hi\nsix six six", 42, {u"hi", u"six six ", u"six"}, {0, 3, 11}},
  };
  for (const auto& c : cases) {
    const auto lines = LayoutEditLines(c.text, c.width, Monospace);
    EXPECT_EQ(LineTexts(c.text, lines), c.lines) << c.what;
    std::vector<size_t> starts;
    for (const auto& l : lines) starts.push_back(l.start);
    EXPECT_EQ(starts, c.starts) << c.what;
  }
}

TEST(EditLayoutTest, WrappedFlagAndTheLineOfACaretPosition) {
  const std::u16string text = u"one two three\r\nfour";
  const auto lines = LayoutEditLines(text, 60, Monospace);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].wrapped);
  EXPECT_FALSE(lines[1].wrapped);  // ended by its line break
  EXPECT_FALSE(lines[2].wrapped);
  struct Case {
    size_t index;
    size_t line;
  };
  const Case cases[] = {
      {0, 0}, {7, 0},
      {8, 1},  // where a line wraps the caret belongs to the line it starts
      {13, 1}, {14, 1},  // before and inside the CR LF
      {15, 2}, {19, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(LineOfChar(lines, c.index), c.line) << c.index;
}

TEST(EditLayoutTest, MeasuresEachParagraphOnceAndNeverEmptyOnes) {
  std::vector<std::u16string> measured;
  const auto counting = [&](std::u16string_view text) {
    measured.emplace_back(text);
    return Monospace(text);
  };
  LayoutEditLines(u"first words here\r\n\r\nsecond", 30, counting);
  EXPECT_EQ(measured, (std::vector<std::u16string>{u"first words here", u"second"}));
}

// ---- the control ----------------------------------------------------------------------------------

class MultilineEditTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel(u"Parent");
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  }
  void TearDown() override {
    gui::testing::ResetScreen();
    DeleteObject(font_);
    GuiTest::TearDown();
  }
  HWND Edit(const char16_t* text, DWORD style, RECT r, int id = 100) {
    HWND edit = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent_, static_cast<HMENU>(id), 0, nullptr);
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(font_), TRUE);
    SetWindowTextW(edit, text);
    return edit;
  }
  std::u16string Text(HWND hwnd) { return driver().Text(hwnd); }
  POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  int TextWidth(std::u16string_view text) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
  }
  int LineHeight() {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
  }
  static int Lines(HWND e) { return static_cast<int>(SendMessageW(e, EM_GETLINECOUNT, 0, 0)); }
  static int LineIndex(HWND e, int line) {
    return static_cast<int>(SendMessageW(e, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  }
  static int FirstVisible(HWND e) { return static_cast<int>(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0)); }
  static int CaretLine(HWND e) {
    return static_cast<int>(SendMessageW(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
  }
  static DWORD Caret(HWND e) {
    DWORD start = 0, end = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
  }
  std::u16string LineText(HWND e, int line) {
    WCHAR buffer[128] = {};
    buffer[0] = 127;
    const auto n = SendMessageW(e, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
    return std::u16string(buffer, static_cast<size_t>(n));
  }
  // Numbered lines "line 1" ... "line n", CR LF between them.
  static std::u16string Numbered(int n) {
    std::u16string out;
    for (int i = 1; i <= n; ++i) {
      if (i > 1) out += u"\r\n";
      for (char c : "line " + std::to_string(i)) out += static_cast<char16_t>(c);
    }
    return out;
  }

  HWND parent_ = 0;
  HFONT font_ = 0;
};

TEST_F(MultilineEditTest, LineMessagesDescribeTheWrappedText) {
  const std::u16string notice = u"This program is licensed to you, not sold.\r\nKeep this notice with every copy.";
  HWND edit = Edit(notice.c_str(), WS_BORDER, RECT{0, 0, 120, 120});
  RECT client;
  GetClientRect(edit, &client);
  const int count = Lines(edit);
  ASSERT_GT(count, 2);  // two paragraphs, both wider than the box
  // The lines, put back together with the line break where one was, give
  // the text; each fits the box, not counting the blanks it ends with.
  std::u16string joined;
  int paragraphs = 1;
  for (int k = 0; k < count; ++k) {
    const int start = LineIndex(edit, k);
    ASSERT_GE(start, 0) << k;
    const std::u16string line = LineText(edit, k);
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0), static_cast<LRESULT>(line.size())) << k;
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(start), 0), k);
    EXPECT_EQ(notice.substr(static_cast<size_t>(start), line.size()), line) << k;
    EXPECT_LE(TextWidth(line.substr(0, line.find_last_not_of(u' ') + 1)), client.right - 4) << k;
    if (k > 0 && static_cast<size_t>(start) != joined.size()) {
      EXPECT_EQ(notice.substr(joined.size(), 2), u"\r\n") << k;
      joined += u"\r\n";
      ++paragraphs;
    }
    joined += line;
  }
  EXPECT_EQ(joined, notice);
  EXPECT_EQ(paragraphs, 2);
  EXPECT_EQ(LineIndex(edit, count), -1);
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, notice.size() + 5, 0), count - 1);  // past the end: the last line
  const int second_paragraph = static_cast<int>(notice.find(u"Keep"));
  // -1 asks about the caret's line / the selection's lines.
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(second_paragraph + 2), static_cast<LPARAM>(second_paragraph + 4));
  const int line = CaretLine(edit);
  EXPECT_EQ(LineIndex(edit, -1), LineIndex(edit, line));
  EXPECT_EQ(LineIndex(edit, line), second_paragraph);
  EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0),
            SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(second_paragraph), 0) - 2);
  // Narrower, the same text takes more lines.
  MoveWindow(edit, 0, 0, 80, 120, TRUE);
  EXPECT_GT(Lines(edit), count);
  // A single-line edit keeps answering as one line.
  HWND single = CreateWindowExW(0, WC_EDIT, notice.c_str(), WS_CHILD | WS_VISIBLE, 0, 130, 120, 20, parent_,
                                static_cast<HMENU>(101), 0, nullptr);
  EXPECT_EQ(Lines(single), 1);
  EXPECT_EQ(SendMessageW(single, EM_LINEFROMCHAR, 50, 0), 0);
  EXPECT_EQ(SendMessageW(single, EM_LINELENGTH, 0, 0), static_cast<LRESULT>(notice.size()));
  EXPECT_FALSE(SendMessageW(single, EM_LINESCROLL, 0, 2));
}

TEST_F(MultilineEditTest, ReadOnlyRefusesTypingButSelectsAndCopies) {
  HWND edit = Edit(u"Legal notice\r\nAll rights reserved.", WS_BORDER | ES_READONLY, RECT{0, 0, 200, 80});
  driver().TapControl(edit);
  driver().RunUntilIdle();
  ASSERT_EQ(GetFocus(), edit);
  driver().Type(u"x\r\b");
  driver().PressKey(VK_DELETE);
  SendMessageW(edit, WM_CUT, 0, 0);
  gui::SetClipboardText(u"pasted");
  SendMessageW(edit, WM_PASTE, 0, 0);
  driver().RunUntilIdle();
  EXPECT_EQ(Text(edit), u"Legal notice\r\nAll rights reserved.");
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  // Selecting across the line break and copying both work.
  SendMessageW(edit, EM_SETSEL, 6, 17);
  SendMessageW(edit, WM_COPY, 0, 0);
  EXPECT_EQ(gui::GetClipboardText(), u"notice\r\nAll");
  // So do a double tap on a word and ^C typed on the keyboard.
  gui::SetClipboardText(u"");
  const int height = LineHeight();
  driver().AdvanceClock(1000);
  driver().Tap(At(edit, 4 + TextWidth(u"All ri"), 2 + height + height / 2));
  driver().Tap(At(edit, 4 + TextWidth(u"All ri"), 2 + height + height / 2));
  driver().RunUntilIdle();
  driver().Type(u"\x03");
  driver().RunUntilIdle();
  EXPECT_EQ(gui::GetClipboardText(), u"rights");
}

TEST_F(MultilineEditTest, EnterStartsANewLineAndCrLfMovesAsOneCharacter) {
  HWND edit = Edit(u"", WS_BORDER, RECT{0, 0, 200, 80});
  SetFocus(edit);
  driver().Type(u"ab\rcd");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(edit), u"ab\r\ncd");
  EXPECT_EQ(Lines(edit), 2);
  EXPECT_EQ(LineIndex(edit, 1), 4);
  EXPECT_EQ(CaretLine(edit), 1);
  // Left steps over the line break in one go; Backspace removes both halves.
  for (int i = 0; i < 3; ++i) driver().PressKey(VK_LEFT);
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(edit), 2u);
  driver().PressKey(VK_RIGHT);
  driver().Type(u"\b");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(edit), u"abcd");
  EXPECT_EQ(Lines(edit), 1);
  // A single-line edit ignores Enter.
  HWND single = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE, 0, 100, 200, 20, parent_,
                                static_cast<HMENU>(101), 0, nullptr);
  SetFocus(single);
  driver().Type(u"ab\rcd");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(single), u"abcd");
}

HWND g_notice_dialog = 0;
std::u16string g_notice_text;

INT_PTR NoticeProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    g_notice_dialog = dlg;
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    WCHAR buffer[64] = {};
    GetDlgItemTextW(dlg, 10, buffer, 64);
    g_notice_text = buffer;
    EndDialog(dlg, LOWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

TEST_F(MultilineEditTest, InADialogEnterIsTheDefaultButtonsUnlessTheEditWantsIt) {
  struct Case {
    DWORD style;
    INT_PTR ended_by;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, IDOK, u"ab"},                          // Enter pressed OK
      {ES_WANTRETURN, IDCANCEL, u"ab\r\n"},      // Enter made a line; Escape closed
      {ES_WANTRETURN | ES_READONLY, IDOK, u""},  // nothing to type into: OK
  };
  for (const auto& c : cases) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_ABSALIGN;
    t.y = 30;
    t.cx = 150;
    t.cy = 120;
    t.title = u"Notice";
    t.items = {
        {WC_EDIT, u"", 10, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | c.style, 0, 4, 4, 140, 60},
        {WC_BUTTON, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 4, 90, 50, 14},
    };
    g_notice_dialog = 0;
    g_notice_text.clear();
    driver().Then([&] {
      SetFocus(GetDlgItem(g_notice_dialog, 10));
      SendDlgItemMessageW(g_notice_dialog, 10, EM_SETSEL, 0, 0);
      driver().Type(u"ab\r");
    });
    driver().Then([&] {
      if (IsWindow(g_notice_dialog)) driver().PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(0, &t, parent_, NoticeProc, 0), c.ended_by) << c.style;
    EXPECT_EQ(g_notice_text, c.text) << c.style;
    driver().RunUntilIdle();
  }
}

TEST_F(MultilineEditTest, ScrollingMovesTheFirstVisibleLineWithinTheText) {
  HWND edit = Edit(Numbered(12).c_str(), WS_BORDER | WS_VSCROLL, RECT{0, 0, 150, 70});
  RECT client;
  GetClientRect(edit, &client);
  const int page = (client.bottom - 2) / LineHeight();
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 12);
  EXPECT_NE(GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL, 0);  // the bar shows: the text is taller than the box
  EXPECT_EQ(FirstVisible(edit), 0);
  EXPECT_TRUE(SendMessageW(edit, EM_LINESCROLL, 0, 3));
  EXPECT_EQ(FirstVisible(edit), 3);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 3);
  const LRESULT down = SendMessageW(edit, EM_SCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(HIWORD(down), TRUE);
  EXPECT_EQ(static_cast<short>(LOWORD(down)), std::min(page, 12 - page - 3));
  SendMessageW(edit, EM_LINESCROLL, 0, 100);  // no further than a full last page
  EXPECT_EQ(FirstVisible(edit), 12 - page);
  const LRESULT up = SendMessageW(edit, EM_SCROLL, SB_LINEUP, 0);
  EXPECT_EQ(static_cast<short>(LOWORD(up)), -1);
  SendMessageW(edit, EM_LINESCROLL, 0, -100);
  EXPECT_EQ(FirstVisible(edit), 0);
  EXPECT_EQ(SendMessageW(edit, EM_SCROLL, 99, 0), FALSE);
  // The bar is drawn beside the text; its down arrow scrolls one line;
  // dragging its thumb scrolls with the finger.
  RECT window;
  GetWindowRect(edit, &window);
  const POINT paper = At(edit, client.right - 10, 4);
  EXPECT_NE(driver().Pixel(window.right - 6, window.top + 1 + 13 + 4), driver().Pixel(paper.x, paper.y));
  driver().Tap(POINT{window.right - 5, window.bottom - 5});
  driver().RunUntilIdle();
  EXPECT_EQ(FirstVisible(edit), 1);
  SendMessageW(edit, EM_LINESCROLL, 0, -1);
  const POINT thumb{window.right - 5, window.top + 1 + 13 + 3};
  driver().Press(thumb);
  driver().Drag(POINT{thumb.x, thumb.y + 20});
  driver().RunUntilIdle();
  const int dragged = FirstVisible(edit);
  EXPECT_GT(dragged, 0);
  driver().Drag(POINT{thumb.x, window.bottom});
  driver().Release(POINT{thumb.x, window.bottom});
  driver().RunUntilIdle();
  EXPECT_EQ(FirstVisible(edit), 12 - page);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 12 - page);
  // Text that fits needs no bar, and shows from its first line.
  SetWindowTextW(edit, u"short");
  EXPECT_EQ(GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(FirstVisible(edit), 0);
}

TEST_F(MultilineEditTest, TheCaretIsKeptInView) {
  HWND edit = Edit(Numbered(12).c_str(), WS_BORDER | WS_VSCROLL, RECT{0, 0, 150, 70});
  RECT client;
  GetClientRect(edit, &client);
  const int page = (client.bottom - 2) / LineHeight();
  auto caret_shows = [&] {
    const int line = CaretLine(edit);
    return line >= FirstVisible(edit) && line < FirstVisible(edit) + page;
  };
  const int last_line_start = LineIndex(edit, 11);
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(last_line_start), static_cast<LPARAM>(last_line_start));
  EXPECT_EQ(CaretLine(edit), 11);
  EXPECT_EQ(FirstVisible(edit), 12 - page);
  // Scrolled away by code, EM_SCROLLCARET brings it back.
  SendMessageW(edit, EM_LINESCROLL, 0, -100);
  EXPECT_FALSE(caret_shows());
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_TRUE(caret_shows());
  // Up and Down move the view along with the caret.
  SetFocus(edit);
  for (int i = 0; i < 11; ++i) driver().PressKey(VK_UP);
  driver().RunUntilIdle();
  EXPECT_EQ(CaretLine(edit), 0);
  EXPECT_EQ(FirstVisible(edit), 0);
  for (int i = 0; i < page + 1; ++i) driver().PressKey(VK_DOWN);
  driver().RunUntilIdle();
  EXPECT_EQ(CaretLine(edit), page + 1);
  EXPECT_TRUE(caret_shows());
  EXPECT_EQ(FirstVisible(edit), 2);
  // Typing new lines at the end scrolls too.
  SendMessageW(edit, EM_SETSEL, 1000, 1000);
  driver().Type(u"\r\rlast");
  driver().RunUntilIdle();
  EXPECT_EQ(CaretLine(edit), 13);
  EXPECT_TRUE(caret_shows());
}

TEST_F(MultilineEditTest, UpAndDownKeepTheColumnAndStopAtTheEnds) {
  HWND edit = Edit(u"abcdef\r\nabcdef\r\nab", WS_BORDER, RECT{0, 0, 150, 80});
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 4, 4);
  driver().PressKey(VK_DOWN);
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(edit), 12u);  // 'e' of the second line
  driver().PressKey(VK_DOWN);   // the third line is shorter: its end
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(edit), 18u);
  driver().PressKey(VK_DOWN);  // no line below: stays
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(edit), 18u);
  SendMessageW(edit, EM_SETSEL, 2, 2);
  driver().PressKey(VK_UP);  // no line above: stays
  driver().PressKey(VK_END);
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(edit), 6u);  // the end of the caret's line, not of the text
  driver().PressKey(VK_DOWN);
  driver().PressKey(VK_HOME);
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(edit), 8u);
}

TEST_F(MultilineEditTest, ATapPlacesTheCaretOnTheLineTapped) {
  HWND edit = Edit(u"first line\r\nsecond line\r\nthird", WS_BORDER, RECT{0, 0, 150, 80});
  const int height = LineHeight();
  struct Case {
    int x;
    int row;
    DWORD caret;
  };
  const Case cases[] = {
      {3, 1, 12},                               // start of the second line
      {2 + TextWidth(u"sec"), 1, 15},           // between "sec" and "ond"
      {140, 1, 23},                             // right of the text: its end
      {140, 0, 10},
      {2 + TextWidth(u"th"), 4, 27},            // below the text: the last line
  };
  for (const auto& c : cases) {
    driver().AdvanceClock(1000);
    driver().Tap(At(edit, c.x, 2 + c.row * height + height / 2));
    driver().RunUntilIdle();
    EXPECT_EQ(Caret(edit), c.caret) << c.x << "," << c.row;
  }
  // On a wrapped line the tap lands on the wrapped part.
  HWND wrapped = Edit(u"alpha beta gamma delta", WS_BORDER, RECT{0, 90, 80, 170}, 101);
  ASSERT_GT(Lines(wrapped), 1);
  driver().AdvanceClock(1000);
  driver().Tap(At(wrapped, 3, 2 + height + height / 2));
  driver().RunUntilIdle();
  EXPECT_EQ(Caret(wrapped), static_cast<DWORD>(LineIndex(wrapped, 1)));
}

TEST_F(MultilineEditTest, TheSecondWrappedLineIsDrawnBelowTheFirst) {
  // "i WWWW" does not fit on one line of this box: "WWWW" goes to the
  // second line, at the left edge, under the blank right of the "i".
  const int word = TextWidth(u"WWWW");
  const int height = LineHeight();
  HWND edit = Edit(u"i WWWW", ES_READONLY, RECT{10, 10, 10 + word + 6, 80});
  ASSERT_EQ(Lines(edit), 2);
  const POINT blank = At(edit, word / 2, 3 * height + 8);
  const COLORREF paper = driver().Pixel(blank.x, blank.y);
  // Whether anything is drawn between client rows top..bottom where the
  // second word shows but the first line has nothing.
  const int left = 2 + TextWidth(u"i ") + 1;
  auto ink = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < 2 + word; ++x) {
        const POINT p = At(edit, x, y);
        if (driver().Pixel(p.x, p.y) != paper) return true;
      }
    return false;
  };
  EXPECT_FALSE(ink(2, 2 + height));               // first line: only the "i", further left
  EXPECT_TRUE(ink(2 + height, 2 + 2 * height));   // second line, below it
  EXPECT_FALSE(ink(2 + 2 * height, 2 + 3 * height));
  // One line tall and scrolled down one line, the box shows the second
  // line where the first was.
  MoveWindow(edit, 10, 10, word + 6, height + 4, TRUE);
  EXPECT_FALSE(ink(2, 2 + height));
  SendMessageW(edit, EM_LINESCROLL, 0, 1);
  EXPECT_EQ(FirstVisible(edit), 1);
  EXPECT_TRUE(ink(2, 2 + height));
}

}  // namespace
}  // namespace gui_test
