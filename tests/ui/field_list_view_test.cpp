// The owner-drawn field list: the rule that shortens values, its fonts and
// colours, its creation, and its rows as they come out in pixels (header
// rows at the bottom in the header colour, labels right-aligned to the
// label column, the line under each value, a value in its own colour, the
// selected row, values cut with "...").
#include "ui/controls/field_list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"
#include "ui/controls/text_edit.h"

namespace {

using gui_test::GuiTest;

// ---- the shortening rule ------------------------------------------------------

struct ShortenCase {
  const char* name;
  std::u16string text;
  int fit;
  std::u16string shown;
};

TEST(ShortenFieldValueTest, Table) {
  const std::u16string cap(ui::kFieldValueMaxChars, u'a');
  const ShortenCase cases[] = {
      {"fits with room to spare", u"Budget", 10, u"Budget"},
      {"fits exactly", u"Budget", 6, u"Budget"},
      {"one character too many", u"Budget", 5, u"Budge..."},
      {"nothing fits", u"Budget", 0, u"..."},
      {"a negative fit counts as none", u"Budget", -3, u"..."},
      {"line break before the fit count", u"Call back\r\nabout the invoice", 40, u"Call back..."},
      {"line break after the fit count", u"Meeting\rnotes", 3, u"Mee..."},
      {"line break at the fit count", u"Call\rback", 4, u"Call..."},
      {"line break as the last character", u"Budget\r", 20, u"Budget..."},
      {"line break first", u"\rBudget", 20, u"..."},
      {"only a carriage return cuts", u"Budget\nplan", 20, u"Budget\nplan"},
      {"empty", u"", 0, u""},
      {"empty with room", u"", 12, u""},
      {"longer than the cap, all of it fitting", cap + u"bbbbbbbbbb", 500, cap},
      {"exactly the cap", cap, ui::kFieldValueMaxChars, cap},
      {"line break beyond the cap", cap + u"\rmore", 500, cap},
      {"cut within the cap", cap + u"bbbb", 100, std::u16string(100, u'a') + u"..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ShortenFieldValue(c.text, c.fit), c.shown) << c.name;
  }
}

// ---- the control ------------------------------------------------------------------

constexpr UINT kListId = 101;
constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 80;
constexpr int kValueWidth = 150;
constexpr COLORREF kLabelColor = RGB(125, 125, 60);
constexpr COLORREF kHeaderColor = RGB(0, 90, 160);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

HFONT MakeFont(int height, int weight) {
  // Without smoothing every inked pixel has exactly the text colour.
  return CreateFontW(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, u"Tahoma");
}

// The pixels of one colour inside an area (inclusive bounds).
struct Ink {
  bool found = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  void Add(int x, int y) {
    if (!found) {
      found = true;
      left = right = x;
      top = bottom = y;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

class FieldListViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel();
    rec().handler = [this](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      if (msg == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = kRowHeight;
        return TRUE;
      }
      if (msg == WM_DRAWITEM) {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        // The stopwatch's way: one row's value in blue, the others black.
        if (blue_row_ >= 0) fields_.SetValueColor(static_cast<int>(draw->itemID) == blue_row_ ? kBlue : kBlack);
        fields_.DrawItem(draw);
        return TRUE;
      }
      return std::nullopt;
    };
  }

  // The list with its fonts and colours and four rows: a header, two short
  // fields and one long one.
  void MakeList() {
    ASSERT_TRUE(fields_.CreateFieldList(RECT{0, 0, 240, 200}, parent_, kListId, kLabelWidth, kValueWidth,
                                        WS_VISIBLE));
    fields_.SetLabelFont(MakeFont(11, FW_THIN));
    fields_.SetValueFont(MakeFont(12, FW_NORMAL));
    fields_.SetHeaderFont(MakeFont(11, FW_BOLD));
    fields_.SetLabelColor(kLabelColor);
    fields_.SetHeaderColor(kHeaderColor);
    fields_.AddHeaderRow(u"Details");
    fields_.AddFieldRow(u"Subject", u"Budget", 11);
    fields_.AddFieldRow(u"Duration", u"2 hours", 12);
    fields_.AddFieldRow(u"Company", u"Discuss the quarterly budget with the whole team before Friday", 13);
    driver().RunUntilIdle();
  }

  // The row's rectangle as drawn: across the whole client width.
  RECT Row(int item) {
    RECT r{};
    EXPECT_TRUE(fields_.GetItemRect(item, &r));
    RECT client;
    fields_.GetClientRect(&client);
    r.right = client.right;
    return r;
  }

  // Where `color` shows on the screen inside an area of the list's client.
  Ink InkIn(const RECT& area, COLORREF color) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        POINT p{x, y};
        ClientToScreen(fields_.GetHwnd(), &p);
        if (driver().Pixel(p.x, p.y) == color) ink.Add(x, y);
      }
    }
    return ink;
  }

  COLORREF PixelAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(fields_.GetHwnd(), &p);
    return driver().Pixel(p.x, p.y);
  }

  HWND parent_ = 0;
  FieldListView fields_;
  int blue_row_ = -1;
};

TEST_F(FieldListViewTest, StartsWithoutFontsInBlack) {
  FieldListView fields;
  EXPECT_EQ(fields.GetLabelFont(), 0u);
  EXPECT_EQ(fields.GetValueFont(), 0u);
  EXPECT_EQ(fields.GetHeaderFont(), 0u);
  EXPECT_EQ(fields.GetLabelColor(), kBlack);
  EXPECT_EQ(fields.GetValueColor(), kBlack);
  EXPECT_EQ(fields.GetHeaderColor(), kBlack);
}

TEST_F(FieldListViewTest, GettersReturnWhatTheSettersStored) {
  FieldListView fields;
  HFONT label = MakeFont(11, FW_THIN);
  HFONT value = MakeFont(12, FW_NORMAL);
  HFONT header = MakeFont(11, FW_BOLD);
  fields.SetLabelFont(label);
  fields.SetValueFont(value);
  fields.SetHeaderFont(header);
  fields.SetLabelColor(RGB(1, 2, 3));
  fields.SetValueColor(RGB(4, 5, 6));
  fields.SetHeaderColor(RGB(7, 8, 9));
  EXPECT_EQ(fields.GetLabelFont(), label);
  EXPECT_EQ(fields.GetValueFont(), value);
  EXPECT_EQ(fields.GetHeaderFont(), header);
  EXPECT_EQ(fields.GetLabelColor(), RGB(1, 2, 3));
  EXPECT_EQ(fields.GetValueColor(), RGB(4, 5, 6));
  EXPECT_EQ(fields.GetHeaderColor(), RGB(7, 8, 9));
  // Each role is its own: changing one leaves the others.
  fields.SetValueColor(kBlue);
  EXPECT_EQ(fields.GetLabelColor(), RGB(1, 2, 3));
  EXPECT_EQ(fields.GetHeaderColor(), RGB(7, 8, 9));
  fields.SetValueFont(0);
  EXPECT_EQ(fields.GetValueFont(), 0u);
  EXPECT_EQ(fields.GetLabelFont(), label);
}

TEST_F(FieldListViewTest, OwnsTheFontsItIsGiven) {
  HFONT shared = MakeFont(11, FW_THIN);
  HFONT value = MakeFont(12, FW_NORMAL);
  HFONT replacement = MakeFont(13, FW_NORMAL);
  {
    FieldListView fields;
    fields.SetLabelFont(shared);
    fields.SetHeaderFont(shared);
    fields.SetValueFont(value);
    // A replaced font goes at once, unless another role still draws with it.
    fields.SetValueFont(replacement);
    EXPECT_EQ(GetObjectType(value), 0u);
    fields.SetHeaderFont(0);
    EXPECT_EQ(GetObjectType(shared), OBJ_FONT);
    fields.SetHeaderFont(shared);
    // Setting the same font again keeps it.
    fields.SetLabelFont(shared);
    EXPECT_EQ(GetObjectType(shared), OBJ_FONT);
  }
  EXPECT_EQ(GetObjectType(shared), 0u);
  EXPECT_EQ(GetObjectType(replacement), 0u);
}

// The entry editor's in-place edit: placed over a row's value area, drawn
// with the list's value font, destroyed when the value is committed.
TEST_F(FieldListViewTest, InPlaceEditCoversTheValueAreaAndBorrowsTheValueFont) {
  ASSERT_TRUE(fields_.CreateFieldList(RECT{0, 30, 240, 230}, parent_, kListId, 80, 160, WS_VISIBLE | WS_VSCROLL));
  HFONT value_font = MakeFont(12, FW_NORMAL);
  fields_.SetValueFont(value_font);
  fields_.AddHeaderRow(u"Entry");
  for (int i = 0; i < 12; ++i) fields_.AddFieldRow(u"Subject", u"Budget");
  driver().RunUntilIdle();
  RECT client{};
  fields_.GetClientRect(&client);
  ASSERT_LT(client.right, 240);  // the scroll bar shows

  // The value area as the row is drawn: after the label column, ending
  // 8 pixels before the client's edge, the row's full height.
  RECT row{};
  ASSERT_TRUE(fields_.GetItemRect(2, &row));
  RECT area{};
  ASSERT_TRUE(fields_.GetValueRect(2, &area));
  EXPECT_EQ(area.left, 80 + 4);
  EXPECT_EQ(area.right, client.right - 8);
  EXPECT_EQ(area.top, row.top);
  EXPECT_EQ(area.bottom, row.bottom);
  EXPECT_FALSE(fields_.GetValueRect(0, &area));   // a header row has no value
  EXPECT_FALSE(fields_.GetValueRect(99, &area));  // nor a row that is not there
  EXPECT_FALSE(fields_.GetValueRect(2, nullptr));

  ASSERT_TRUE(fields_.GetValueRect(2, &area));
  ASSERT_TRUE(fields_.MapRectTo(parent_, &area));
  HFONT owned_before = MakeFont(10, FW_NORMAL);
  {
    TextEdit edit;
    ASSERT_TRUE(edit.Create(parent_, 300, area, WS_VISIBLE, u"Budget"));
    edit.SetFont(owned_before);
    edit.BorrowFont(fields_.GetValueFont());
    EXPECT_EQ(static_cast<HFONT>(edit.Send(WM_GETFONT)), value_font);
    EXPECT_EQ(edit.GetFont(), 0u);                 // not the edit's to delete
    EXPECT_EQ(GetObjectType(owned_before), 0u);   // the font it owned is done with
    RECT placed{};
    edit.GetWindowRect(&placed);
    POINT origin{0, 0};
    ClientToScreen(parent_, &origin);
    EXPECT_EQ(placed.left - origin.x, area.left);
    EXPECT_EQ(placed.top - origin.y, area.top);
    EXPECT_EQ(placed.right - origin.x, area.right);
    edit.Destroy();
  }
  // The list still draws with its value font.
  EXPECT_EQ(GetObjectType(value_font), OBJ_FONT);
  EXPECT_EQ(fields_.GetValueFont(), value_font);
}

TEST_F(FieldListViewTest, CreatesAReportListOfLabelsAndValues) {
  MakeList();
  const DWORD style = fields_.GetStyle();
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_NE(style & LVS_OWNERDRAWFIXED, 0u);
  EXPECT_NE(style & LVS_NOCOLUMNHEADER, 0u);
  EXPECT_NE(style & LVS_SINGLESEL, 0u);
  EXPECT_NE(fields_.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
  EXPECT_EQ(fields_.GetColumnWidth(0), kLabelWidth);
  EXPECT_EQ(fields_.GetColumnWidth(1), kValueWidth);
  // No column header: the first row starts at the top, rows as the parent measured them.
  RECT first = Row(0);
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.bottom, kRowHeight);
  EXPECT_EQ(fields_.GetItemCount(), 4);
  EXPECT_EQ(fields_.GetItemData(0), 0);  // header row
  EXPECT_EQ(fields_.GetItemData(1), 11);
  // A field row is never stored with data 0.
  const int row = fields_.AddFieldRow(u"Type", u"Note", 0);
  EXPECT_EQ(fields_.GetItemData(row), 1);
  WString text;
  fields_.GetItemText(row, 1, &text);
  EXPECT_EQ(std::u16string(text.CStr()), u"Note");
}

TEST_F(FieldListViewTest, HeaderRowSitsAtTheBottomInTheHeaderColour) {
  MakeList();
  const RECT r = Row(0);
  const Ink ink = InkIn(r, kHeaderColor);
  ASSERT_TRUE(ink.found);
  // Four pixels in from the left (a glyph may start a pixel or two later).
  EXPECT_GE(ink.left, r.left + 4);
  EXPECT_LE(ink.left, r.left + 6);
  // The text's cell ends at the row's bottom: "Details" stands on the
  // baseline, the font's descent above the bottom.
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, fields_.GetHeaderFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  DeleteDC(dc);
  EXPECT_GE(ink.bottom, r.bottom - tm.tmDescent - 2);
  EXPECT_LE(ink.bottom, r.bottom - 1);
  EXPECT_GE(ink.top, r.bottom - tm.tmHeight);
  // A header row has no label, no value and no line.
  EXPECT_FALSE(InkIn(r, kLabelColor).found);
  EXPECT_FALSE(InkIn(r, kBlack).found);
}

TEST_F(FieldListViewTest, LabelIsRightAlignedToTheLabelColumn) {
  MakeList();
  const RECT r = Row(1);
  const Ink label = InkIn(RECT{r.left, r.top, kLabelWidth + 3, r.bottom}, kLabelColor);
  ASSERT_TRUE(label.found);
  EXPECT_LE(label.right, kLabelWidth - 1);
  EXPECT_GE(label.right, kLabelWidth - 3);
  EXPECT_GT(label.left, r.left + 20);  // a short label keeps away from the left
  // Centred in the row.
  const int middle = (r.top + r.bottom) / 2;
  EXPECT_NEAR((label.top + label.bottom) / 2, middle, 3);
}

TEST_F(FieldListViewTest, LineUnderTheValueInTheLabelColour) {
  MakeList();
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const RECT r = Row(row);
    const int y = r.bottom - 2;
    const Ink line = InkIn(RECT{0, y, r.right, y + 1}, kLabelColor);
    ASSERT_TRUE(line.found);
    EXPECT_EQ(line.left, kLabelWidth + 4);
    EXPECT_EQ(line.right, r.right - 9);
    for (int x = kLabelWidth + 4; x < r.right - 8; x += 7) EXPECT_EQ(PixelAt(x, y), kLabelColor) << x;
    // Only that one pixel row.
    EXPECT_FALSE(InkIn(RECT{kLabelWidth, r.bottom - 1, r.right, r.bottom}, kLabelColor).found);
    EXPECT_FALSE(InkIn(RECT{kLabelWidth, r.bottom - 4, r.right, r.bottom - 2}, kLabelColor).found);
  }
}

TEST_F(FieldListViewTest, ValueStartsAfterTheLabelColumnInTheValueColour) {
  blue_row_ = 2;
  MakeList();
  const RECT subject = Row(1);
  const RECT duration = Row(2);
  const RECT value_of_subject{kLabelWidth, subject.top, subject.right, subject.bottom - 2};
  const RECT value_of_duration{kLabelWidth, duration.top, duration.right, duration.bottom - 2};

  const Ink black = InkIn(value_of_subject, kBlack);
  ASSERT_TRUE(black.found);
  EXPECT_GE(black.left, kLabelWidth + 4);
  EXPECT_LE(black.left, kLabelWidth + 6);
  EXPECT_NEAR((black.top + black.bottom) / 2, (subject.top + subject.bottom) / 2, 3);
  EXPECT_FALSE(InkIn(value_of_subject, kBlue).found);

  const Ink blue = InkIn(value_of_duration, kBlue);
  ASSERT_TRUE(blue.found);
  EXPECT_GE(blue.left, kLabelWidth + 4);
  EXPECT_FALSE(InkIn(value_of_duration, kBlack).found);
  // The label of the blue row keeps its own colour.
  EXPECT_TRUE(InkIn(RECT{0, duration.top, kLabelWidth, duration.bottom}, kLabelColor).found);

  // Back to black once the row is drawn again with the value colour black.
  blue_row_ = -1;
  fields_.SetValueColor(kBlack);
  fields_.UpdateItem(2);
  EXPECT_FALSE(InkIn(value_of_duration, kBlue).found);
  EXPECT_TRUE(InkIn(value_of_duration, kBlack).found);
}

TEST_F(FieldListViewTest, SelectedRowIsHighlighted) {
  MakeList();
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF highlight_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const RECT r = Row(1);
  const COLORREF background = PixelAt(2, r.top + 2);
  ASSERT_NE(background, highlight);
  fields_.SelectItem(1);
  EXPECT_EQ(PixelAt(2, r.top + 2), highlight);
  EXPECT_EQ(PixelAt(r.right - 2, r.top + 2), highlight);
  EXPECT_TRUE(InkIn(RECT{0, r.top, kLabelWidth, r.bottom}, highlight_text).found);
  EXPECT_FALSE(InkIn(r, kLabelColor).found);
  // Another row selected: this one is drawn plain again.
  fields_.SelectItem(2);
  EXPECT_EQ(PixelAt(2, r.top + 2), background);
  EXPECT_TRUE(InkIn(RECT{0, r.top, kLabelWidth, r.bottom}, kLabelColor).found);
}

// ---- drawing into a DC of the test's own ----------------------------------------

// A white 240 x kRowHeight bitmap to draw one row into.
class RowCanvas {
 public:
  RowCanvas() {
    dc_ = CreateCompatibleDC(0);
    bitmap_ = CreateCompatibleBitmap(dc_, 240, kRowHeight);
    old_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, 240, kRowHeight};
    FillRect(dc_, &all, GetSysColorBrush(COLOR_WINDOW));
  }
  ~RowCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  RowCanvas(const RowCanvas&) = delete;
  RowCanvas& operator=(const RowCanvas&) = delete;
  HDC dc() const { return dc_; }
  // Pixels of rows top..bottom-1, left..right-1, in reading order.
  std::vector<COLORREF> Pixels(const RECT& area) const {
    std::vector<COLORREF> out;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) out.push_back(GetPixel(dc_, x, y));
    return out;
  }

 private:
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

class FieldRowDrawingTest : public FieldListViewTest {
 protected:
  DRAWITEMSTRUCT Record(int item, HDC dc) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = kListId;
    draw.itemID = static_cast<UINT>(item);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = fields_.GetHwnd();
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 240, kRowHeight};
    draw.itemData = static_cast<ULONG_PTR>(fields_.GetItemData(item));
    return draw;
  }

  // The value area without the line under it.
  static RECT ValueText() { return RECT{kLabelWidth + 4, 0, 240 - 8, kRowHeight - 2}; }

  // How `text` looks when drawn as a value is drawn (in a value area that
  // ends at `right`).
  std::vector<COLORREF> Expected(const std::u16string& text, int right = 240 - 8) {
    RowCanvas canvas;
    SelectObject(canvas.dc(), fields_.GetValueFont());
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), kBlack);
    RECT area = ValueText();
    area.right = right;
    area.bottom = kRowHeight;
    DrawTextW(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return canvas.Pixels(ValueText());
  }

  // Characters of `text` whose run fits `room` pixels.
  int FitCount(const std::u16string& text, int room) {
    RowCanvas canvas;
    SelectObject(canvas.dc(), fields_.GetValueFont());
    int fit = 0;
    for (int n = 1; n <= static_cast<int>(text.size()); ++n) {
      SIZE size{};
      GetTextExtentPoint32W(canvas.dc(), text.c_str(), n, &size);
      if (size.cx > room) break;
      fit = n;
    }
    return fit;
  }
};

TEST_F(FieldRowDrawingTest, LongValueIsCutWhereTheColumnEnds) {
  MakeList();
  const std::u16string value = u"Discuss the quarterly budget with the whole team before Friday";
  // The value area (L + 4 to 8 before the right) is narrower than the
  // column here; a scroll bar's width is left for the "...".
  const int area = 240 - 8 - (kLabelWidth + 4);
  ASSERT_LT(area, kValueWidth);
  const int fit = FitCount(value, area - GetSystemMetrics(SM_CXVSCROLL));
  ASSERT_LT(fit, static_cast<int>(value.size()));
  RowCanvas canvas;
  const DRAWITEMSTRUCT draw = Record(3, canvas.dc());
  fields_.DrawItem(&draw);
  const std::vector<COLORREF> drawn = canvas.Pixels(ValueText());
  EXPECT_EQ(drawn, Expected(value.substr(0, static_cast<size_t>(fit)) + u"..."));
  EXPECT_NE(drawn, Expected(value));
  EXPECT_NE(drawn, Expected(value.substr(0, static_cast<size_t>(fit - 1)) + u"..."));
}

TEST_F(FieldRowDrawingTest, ColumnsWiderThanTheClientAreCutAtItsEdge) {
  // The columns fill the width without the scroll bar, as screens lay them
  // out from their own width; the list's client is a scroll bar narrower.
  ASSERT_TRUE(fields_.CreateFieldList(RECT{0, 0, 240, 200}, parent_, kListId, 80, 160, WS_VISIBLE | WS_VSCROLL));
  fields_.SetValueFont(MakeFont(12, FW_NORMAL));
  fields_.SetLabelColor(kLabelColor);
  const std::u16string value = u"Tessaly Trading and Shipping Company of the Northern Coast";
  fields_.AddFieldRow(u"Company", value.c_str());
  // More rows than the page holds: the scroll bar shows.
  for (int i = 0; i < 10; ++i) fields_.AddFieldRow(u"Type", u"Note");
  RECT client;
  fields_.GetClientRect(&client);
  const int scroll_bar = GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_EQ(client.right, 240 - scroll_bar);

  RowCanvas canvas;
  const DRAWITEMSTRUCT draw = Record(0, canvas.dc());  // a row 240 wide
  fields_.DrawItem(&draw);
  const int right = client.right - 8;
  // The line ends 8 pixels before the client's edge.
  EXPECT_EQ(GetPixel(canvas.dc(), right - 1, kRowHeight - 2), kLabelColor);
  EXPECT_NE(GetPixel(canvas.dc(), right, kRowHeight - 2), kLabelColor);
  // The value is cut for the visible area, and its "..." shows whole.
  const int fit = FitCount(value, right - (80 + 4) - scroll_bar);
  const std::u16string shown = value.substr(0, static_cast<size_t>(fit)) + u"...";
  SelectObject(canvas.dc(), fields_.GetValueFont());
  SIZE size{};
  GetTextExtentPoint32W(canvas.dc(), shown.c_str(), static_cast<int>(shown.size()), &size);
  EXPECT_LE(80 + 4 + size.cx, right);
  RECT text_area{80 + 4, 0, 240, kRowHeight - 2};
  RowCanvas expected;
  SelectObject(expected.dc(), fields_.GetValueFont());
  SetBkMode(expected.dc(), TRANSPARENT);
  RECT area{80 + 4, 0, right, kRowHeight};
  DrawTextW(expected.dc(), shown.c_str(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(canvas.Pixels(text_area), expected.Pixels(text_area));
}

TEST_F(FieldRowDrawingTest, ValueWithALineBreakShowsItsFirstLine) {
  MakeList();
  fields_.SetItemText(2, 1, u"Call back\r\nabout the invoice");
  RowCanvas canvas;
  const DRAWITEMSTRUCT draw = Record(2, canvas.dc());
  fields_.DrawItem(&draw);
  const std::vector<COLORREF> drawn = canvas.Pixels(ValueText());
  EXPECT_EQ(drawn, Expected(u"Call back..."));
  EXPECT_NE(drawn, Expected(u"Call back"));
}

TEST_F(FieldRowDrawingTest, ShortValueIsDrawnWhole) {
  MakeList();
  RowCanvas canvas;
  const DRAWITEMSTRUCT draw = Record(1, canvas.dc());
  fields_.DrawItem(&draw);
  EXPECT_EQ(canvas.Pixels(ValueText()), Expected(u"Budget"));
}

TEST_F(FieldRowDrawingTest, LeavesTheDcAsItWas) {
  MakeList();
  RowCanvas canvas;
  SetTextColor(canvas.dc(), RGB(9, 9, 9));
  const HGDIOBJ font = GetCurrentObject(canvas.dc(), OBJ_FONT);
  const int mode = GetBkMode(canvas.dc());
  const DRAWITEMSTRUCT draw = Record(1, canvas.dc());
  fields_.DrawItem(&draw);
  EXPECT_EQ(GetTextColor(canvas.dc()), RGB(9, 9, 9));
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font);
  EXPECT_EQ(GetBkMode(canvas.dc()), mode);
}

TEST_F(FieldRowDrawingTest, IgnoresRecordsOfOtherControls) {
  MakeList();
  RowCanvas canvas;
  const std::vector<COLORREF> blank = canvas.Pixels(RECT{0, 0, 240, kRowHeight});
  DRAWITEMSTRUCT draw = Record(1, canvas.dc());
  draw.hwndItem = parent_;
  fields_.DrawItem(&draw);
  fields_.DrawItem(nullptr);
  EXPECT_EQ(canvas.Pixels(RECT{0, 0, 240, kRowHeight}), blank);
  // The same record for this list draws.
  draw.hwndItem = fields_.GetHwnd();
  fields_.DrawItem(&draw);
  EXPECT_NE(canvas.Pixels(RECT{0, 0, 240, kRowHeight}), blank);
}

TEST_F(FieldRowDrawingTest, WithoutFontsDrawsWithTheSystemFont) {
  ASSERT_TRUE(fields_.CreateFieldList(RECT{0, 0, 240, 200}, parent_, kListId, kLabelWidth, kValueWidth, WS_VISIBLE));
  fields_.AddFieldRow(u"Subject", u"Budget");
  RowCanvas canvas;
  const DRAWITEMSTRUCT draw = Record(0, canvas.dc());
  fields_.DrawItem(&draw);
  RowCanvas expected;
  SelectObject(expected.dc(), GetStockObject(SYSTEM_FONT));
  SetBkMode(expected.dc(), TRANSPARENT);
  RECT area{kLabelWidth + 4, 0, 240 - 8, kRowHeight};
  DrawTextW(expected.dc(), u"Budget", -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(canvas.Pixels(ValueText()), expected.Pixels(ValueText()));
  // The line is black too.
  EXPECT_EQ(GetPixel(canvas.dc(), kLabelWidth + 10, kRowHeight - 2), kBlack);
}

}  // namespace
