// The filter screens driven headless as a person would: the "Journal
// Filter..." dialog (opening state, pickers, "Categories Only", check boxes,
// "Clear", OK) and the Show menu (which categories it offers, check marks,
// the quick choice and what the main window is told).
#include "app/filter/filter_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/filter/filter_template.h"
#include "app/filter/show_menu.h"
#include "app/resources/resource_ids.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/testing/driver.h"
#include "tests/app/filter_fixture.h"
#include "ui/dialog_route.h"
#include "ui/image_list.h"

namespace filter_test {
namespace {

using namespace res;

// ---- a stand-in for the main window -----------------------------------------
// Records the commands it gets and answers them as the main window does
// (115 resets the filter, 136 saves it). It also owns the Show menu and
// measures and draws its items the way the header bar does.
struct MainWindow {
  // One entry per WM_COMMAND that MainProc receives: id is the low word of wparam and code the
  // high word. The defaulted equality lets tests compare whole command vectors with EXPECT_EQ.
  struct Command {
    WORD id;
    WORD code;
    bool operator==(const Command&) const = default;
  };
  // MainProc calls Reset and Save through this pointer, so SetUp must set it before any command
  // 115 or 136 can arrive.
  EntryFilter* filter = nullptr;
  std::vector<Command> commands;
  // The Show menu's items in the order they were measured: id and text
  // (empty for a separator), their heights, and the checked ones drawn.
  std::vector<std::pair<UINT, std::u16string>> measured;
  // Parallel to measured by index. TapItem adds these up in the same order to find where an item
  // sits on screen.
  std::vector<int> heights;
  // Ids of the items DrawMenuItem drew with ODS_CHECKED. Separators return before the check test,
  // so they never appear here.
  std::vector<UINT> drawn_checked;
  // Created in SetUp and deleted in TearDown. Menu measuring and drawing both select it, so the
  // measured widths match the drawn text.
  HFONT font = 0;
  HBRUSH background = 0;
  ImageList check;
};

// Set in SetUp and cleared in TearDown. While it is null, MainProc records nothing and passes
// every message to DefWindowProcW.
MainWindow* g_main = nullptr;

// itemData carries the label pointer. A null or empty label is a separator and gets a fixed 50x10.
// Otherwise the width is the text width plus seven average character widths, and the height is the
// text height plus 2. For example, "Golf" measuring 28x13 gives 28 + 28/4*7 = 77 wide and 15 high.
void MeasureMenuItem(HWND hwnd, MEASUREITEMSTRUCT* m) {
  const auto* text = reinterpret_cast<LPCWSTR>(m->itemData);
  // A null itemData is read as an empty label, so item data with no text is measured as a
  // separator.
  const std::u16string label = text != nullptr ? text : u"";
  if (label.empty()) {
    m->itemWidth = 50;
    m->itemHeight = 10;
  } else {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, g_main->font);
    SIZE size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // The integer division cannot divide by zero here, because empty labels took the branch above.
    m->itemWidth = static_cast<UINT>(size.cx + size.cx / static_cast<int>(label.size()) * 7);
    m->itemHeight = static_cast<UINT>(size.cy + 2);
  }
  // Every item is recorded, separators included, so the indices of measured and heights follow the
  // menu's layout order.
  g_main->measured.emplace_back(m->itemID, label);
  g_main->heights.push_back(static_cast<int>(m->itemHeight));
}

// Fills the item with the pattern brush. A separator becomes a horizontal line through the middle,
// inset 6 px from each side. A checked item is logged and gets the check image at (3,3). The label
// starts 20 px in, leaving room for the check.
void DrawMenuItem(DRAWITEMSTRUCT* d) {
  const auto* text = reinterpret_cast<LPCWSTR>(d->itemData);
  RECT r = d->rcItem;
  FillRect(d->hDC, &r, g_main->background);
  // This is the same separator rule as MeasureMenuItem, so measured and drawn items agree.
  if (text == nullptr || *text == 0) {
    const int y = (r.top + r.bottom) / 2;
    MoveToEx(d->hDC, r.left + 6, y, nullptr);
    LineTo(d->hDC, r.right - 6, y);
    return;
  }
  // The id is logged before drawing, so a step running while the menu shows can read which items
  // appear checked.
  if ((d->itemState & ODS_CHECKED) != 0) {
    g_main->drawn_checked.push_back(d->itemID);
    g_main->check.Draw(0, d->hDC, r.left + 3, r.top + 3);
  }
  SelectObject(d->hDC, g_main->font);
  SetBkMode(d->hDC, TRANSPARENT);
  RECT label{r.left + 20, r.top, r.right, r.bottom};
  DrawTextW(d->hDC, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// Window procedure for the test main window. It records commands and answers 115 and 136 on the
// filter. It also measures and draws owner-drawn menu items, and hands everything else to
// DefWindowProcW.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_main != nullptr) {
    switch (msg) {
      case WM_COMMAND: {
        const WORD id = LOWORD(static_cast<DWORD>(wparam));
        const WORD code = HIWORD(static_cast<DWORD>(wparam));
        g_main->commands.push_back({id, code});
        // Only code 0 acts. Notifications such as {0, JCN_REFRESH} are recorded but change
        // nothing, and so is a plain category id like 701.
        if (code == 0 && id == kCmdFilterReset) g_main->filter->Reset();
        if (code == 0 && id == kCmdFilterSave) g_main->filter->Save();
        return 0;
      }
      case WM_MEASUREITEM:
        MeasureMenuItem(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        // TRUE reports the item as handled, so the menu uses the sizes filled in above.
        return TRUE;
      case WM_DRAWITEM:
        DrawMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// ---- reading the dialog -------------------------------------------------------

HWND Dialog() {
  // Returns 0 when no FilterDialog is running. Item, Enabled and Rows are therefore only useful
  // inside driver steps that run while RunDialog is in its loop.
  FilterDialog* running = DialogRoute<FilterDialog>::Running();
  return running != nullptr ? running->GetHwnd() : 0;
}
HWND Item(int id) { return GetDlgItem(Dialog(), id); }
bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }

struct Row {
  std::u16string text;
  bool checked = false;
  bool operator==(const Row&) const = default;
};

// Reads every row of a list view: its text into a 100-character buffer, and whether its state
// image index equals kStateImageChecked. Rows come back in display order.
std::vector<Row> Rows(int list_id) {
  HWND list = Item(list_id);
  std::vector<Row> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[100] = {};
    LVITEMW item;
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 100;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    // Asking only for LVIS_STATEIMAGEMASK returns just the state image bits, which
    // STATEIMAGEMASKTOINDEX turns into the image index.
    const UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
    rows.push_back(Row{text, STATEIMAGEMASKTOINDEX(state) == kStateImageChecked});
  }
  return rows;
}

// Returns the index of the first row whose text matches exactly, or -1 when none does.
int RowOf(int list_id, const std::u16string& text) {
  const std::vector<Row> rows = Rows(list_id);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].text == text) return static_cast<int>(i);
  return -1;
}

// Walks the filter's category list from first through next. The names therefore come back in list
// order, not name order: Holiday then Family in the check box test.
std::vector<std::u16string> Names(const EntryFilter& filter) {
  std::vector<std::u16string> names;
  for (TSNode<DbCItem>* node = filter.categories.first; node != nullptr; node = node->next)
    names.emplace_back(node->element->GetStrValue());
  return names;
}

class FilterScreenTest : public FilterDeviceTest {
 protected:
  // The base fixture runs first so that settings_ and module_ exist. g_main is set before
  // CreateWindowExW, because creating the window already sends messages to MainProc.
  void SetUp() override {
    FilterDeviceTest::SetUp();
    driver_ = std::make_unique<gui::testing::Driver>();
    gui::testing::ResetScreen();
    filter_ = std::make_unique<EntryFilter>(*settings_);
    main_.filter = filter_.get();
    main_.font = CreateFontW(13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    main_.background = CreatePatternBrush(LoadBitmapW(module_, MAKEINTRESOURCEW(kBitmapPattern)));
    main_.check.Load(module_, kBitmapHeaderCheck, 12, RGB(255, 255, 255));
    g_main = &main_;
    // The function-local static registers the class once per process. Later tests reuse the stored
    // result instead of registering again.
    static const bool registered = [] {
      WNDCLASSW wc;
      wc.lpszClassName = u"FilterTestMain";
      wc.lpfnWndProc = MainProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    // A visible popup at (0,26), 240x268. Its handle is the dialog's parent and the Show menu's
    // owner.
    main_window_ = CreateWindowExW(0, u"FilterTestMain", u"Orvan Journal", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                   0, 0, module_, nullptr);
    ASSERT_NE(main_window_, 0u);
    // Lets the creation messages settle, so the first queued step runs with an idle queue.
    driver().RunUntilIdle();
  }
  // Checks that no modal loop starved for steps, and that exactly expected_boxes_ message boxes
  // appeared. Since that count defaults to 0, any unexpected box fails the test. The driver is
  // dropped before g_main is cleared.
  void TearDown() override {
    gui::testing::ResetScreen();
    EXPECT_EQ(driver_->stuck_count(), 0) << "a loop waited for input with no step left";
    EXPECT_EQ(driver_->message_boxes().size(), expected_boxes_) << "boxes shown";
    driver_.reset();
    g_main = nullptr;
    DeleteObject(main_.font);
    DeleteObject(main_.background);
    filter_.reset();
    FilterDeviceTest::TearDown();
  }

  gui::testing::Driver& driver() { return *driver_; }
  // Blocks in the dialog's loop while steps queued with driver().Then run one by one. It returns
  // the dialog's result, which is 1 after OK in every test here.
  INT_PTR RunDialog() { return FilterDialog::Run(*filter_, module_, main_window_); }

  // Taps a list row on its label, or on its check box.
  void TapRow(int list_id, int row, bool on_check_box) { TapListViewRow(driver(), Item(list_id), row, on_check_box); }

  // Returns a copy, so a step keeps the commands as they were at that moment.
  std::vector<MainWindow::Command> Commands() const { return main_.commands; }

  // Deletes the categories database the device was seeded with. Each later
  // open then reports error 37 in a box.
  void DeleteCategoriesDatabase() {
    // Removes the database seeded by the base fixture, so every later open in the test fails.
    DbCats database;
    ASSERT_EQ(database.Open(0), 1);
    ASSERT_EQ(database.DeleteDb(0), 1);
  }
  // Every box shown reports the missing categories database.
  void ExpectMissingDatabaseBoxes(size_t count) {
    // Set before the checks so that TearDown's box count agrees with this test.
    expected_boxes_ = count;
    ASSERT_EQ(driver().message_boxes().size(), count);
    for (const MessageBoxRequest& box : driver().message_boxes()) {
      EXPECT_EQ(box.caption, u"CE Database Error");
      EXPECT_NE(box.text.find(u"(37)"), std::u16string::npos);
    }
  }

  std::unique_ptr<gui::testing::Driver> driver_;
  std::unique_ptr<EntryFilter> filter_;
  MainWindow main_;
  HWND main_window_ = 0;
  size_t expected_boxes_ = 0;
};

using Command = MainWindow::Command;

// ---- the dialog ---------------------------------------------------------------

TEST_F(FilterScreenTest, FreshSettingsAndOkGiveAnActiveMonthsFilterWithNoMonth) {
  // Loading untouched settings leaves the filter inactive. That is the state the dialog opens
  // from.
  filter_->Load();
  ASSERT_FALSE(filter_->active);
  std::u16string title, state;
  std::vector<Row> months, categories;
  bool by_range = true, by_months = false;
  // The step runs inside the dialog's loop. Values are copied into locals and checked after
  // RunDialog returns; an ASSERT inside the lambda would only leave the lambda.
  driver().Then([&] {
    ASSERT_NE(Dialog(), 0u);
    title = driver().Text(Dialog());
    months = Rows(kFilterMonths);
    categories = Rows(kFilterCategories);
    by_range = driver().IsChecked(Item(kFilterByRange));
    by_months = driver().IsChecked(Item(kFilterByMonths));
    state = driver().Text(Item(kFilterState));
    EXPECT_FALSE(Enabled(kFilterStart));
    EXPECT_FALSE(Enabled(kFilterEnd));
    EXPECT_TRUE(Enabled(kFilterMonths));
    EXPECT_FALSE(driver().IsChecked(Item(kFilterCategoriesOnly)));
    EXPECT_NE(SHFindMenuBar(Dialog()), 0u) << "menu bar 117 with Clear";
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(RunDialog(), 1);

  EXPECT_EQ(title, u"Journal Filter...");
  const char16_t* names[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  ASSERT_EQ(months.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(months[i], (Row{names[i], false})) << i;
  const std::vector<Row> seeded = {{u"Business", false}, {u"Family", false}, {u"Holiday", false},
                                   {u"Personal", false}, {u"Travel", false}};
  EXPECT_EQ(categories, seeded);
  EXPECT_FALSE(by_range);
  EXPECT_TRUE(by_months);
  EXPECT_EQ(state, u"Active");

  // OK sent only 136. MainProc saved on it, which is why fActive reads 1 below.
  EXPECT_EQ(Commands(), (std::vector<Command>{{kCmdFilterSave, 0}}));
  EXPECT_TRUE(filter_->active);
  EXPECT_FALSE(filter_->range);
  // A months filter with mask 0 matches no month, so Passes rejects any date, as the next check
  // shows.
  EXPECT_EQ(filter_->months, 0u);
  EXPECT_NE(filter_->start.Ticks(), 0u) << "an unset start becomes the current date";
  const FILETIME any_day = LocalTime(2026, 6, 15);
  EXPECT_FALSE(filter_->Passes(&any_day, nullptr)) << "no month chosen shows no entry";
  EXPECT_EQ(settings_->Number(u"fActive", 0), 1u) << "the main window saved on 136";
}

TEST_F(FilterScreenTest, StartMovedAfterEndDragsEndAlongAndEndMovedBeforeStartStays) {
  filter_->active = TRUE;
  filter_->range = TRUE;
  filter_->start = DateTime(LocalTime(2026, 3, 3, 10, 0));
  filter_->end = DateTime(LocalTime(2026, 3, 5, 0, 0));
  std::u16string start_shown, end_shown, end_after_drag;
  DateTime end_after_drag_value;
  driver().Then([&] {
    EXPECT_EQ(driver().Text(Item(kFilterStart)), u"3/3/26");
    EXPECT_EQ(driver().Text(Item(kFilterEnd)), u"3/5/26");
    // Moving the start month up turns 3/3/26 into 4/3/26, which is later than the 3/5/26 end. The
    // end then follows to 4/3/26.
    driver().TapClient(Item(kFilterStart), POINT{6, 11});  // the month field
    driver().PressKey(VK_UP);                               // April: after the end
  });
  driver().Then([&] {
    end_after_drag = driver().Text(Item(kFilterEnd));
    end_after_drag_value = filter_->end;
    driver().AdvanceClock(1000);
    driver().TapClient(Item(kFilterEnd), POINT{6, 11});
    driver().PressKey(VK_DOWN);  // March
    // Two steps down take the end from 4/3 to 3/3 and then 2/3, before the start. Neither date is
    // changed back.
    driver().PressKey(VK_DOWN);  // February: before the start
  });
  driver().Then([&] {
    start_shown = driver().Text(Item(kFilterStart));
    end_shown = driver().Text(Item(kFilterEnd));
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(RunDialog(), 1);

  EXPECT_EQ(end_after_drag, u"4/3/26");
  EXPECT_TRUE(end_after_drag_value.SameDay(LocalTime(2026, 4, 3)));
  EXPECT_EQ(start_shown, u"4/3/26");
  EXPECT_EQ(end_shown, u"2/3/26") << "an end before the start is left there";
  EXPECT_TRUE(filter_->start.SameDay(LocalTime(2026, 4, 3)));
  EXPECT_TRUE(filter_->end.SameDay(LocalTime(2026, 2, 3)));
  EXPECT_TRUE(filter_->active);
  EXPECT_TRUE(filter_->range);
}

TEST_F(FilterScreenTest, CategoriesOnlyDisablesTheDatesTheMonthsAndTheRadios) {
  struct Expect {
    const char* after;
    int tap;  // control tapped
    BOOL categories_only;
    BOOL range;
    bool start, end, months, by_range, by_months;  // enabled
  };
  // Each row is checked after its tap has been handled. Checking Categories Only disables both
  // radios and all date controls but leaves range unchanged. Unchecking it restores the controls
  // of whichever mode range names.
  const Expect steps[] = {
      {"checking Categories Only", kFilterCategoriesOnly, TRUE, FALSE, false, false, false, false, false},
      {"unchecking it in months mode", kFilterCategoriesOnly, FALSE, FALSE, false, false, true, true, true},
      {"On Date Range", kFilterByRange, FALSE, TRUE, true, true, false, true, true},
      {"checking it in range mode", kFilterCategoriesOnly, TRUE, TRUE, false, false, false, false, false},
      {"unchecking it in range mode", kFilterCategoriesOnly, FALSE, TRUE, true, true, false, true, true},
  };
  for (const Expect& e : steps) {
    driver().Then([&] {
      // Taps happen in one step and checks in the next, so the dialog has handled the tap before
      // it is inspected.
      driver().TapControl(Item(e.tap));
      driver().AdvanceClock(1000);
    });
    driver().Then([&] {
      EXPECT_EQ(filter_->categories_only, e.categories_only) << e.after;
      EXPECT_EQ(filter_->range, e.range) << e.after;
      EXPECT_EQ(Enabled(kFilterStart), e.start) << e.after;
      EXPECT_EQ(Enabled(kFilterEnd), e.end) << e.after;
      EXPECT_EQ(Enabled(kFilterMonths), e.months) << e.after;
      EXPECT_EQ(Enabled(kFilterByRange), e.by_range) << e.after;
      EXPECT_EQ(Enabled(kFilterByMonths), e.by_months) << e.after;
      EXPECT_EQ(driver().Text(Item(kFilterState)), u"Active") << e.after;
    });
  }
  driver().Then([&] { EXPECT_TRUE(driver().PressTitleOk()); });
  EXPECT_EQ(RunDialog(), 1);
}

TEST_F(FilterScreenTest, CheckBoxesOfBothListsEditTheFilter) {
  const CEOID holiday = AddCategory(u"Holiday", -1);
  const CEOID family = AddCategory(u"Family", -1);
  const CEOID travel = AddCategory(u"Travel", -1);
  // Travel is hidden: no row. Holiday is chosen already: its row is checked
  // and filling the list adds nothing.
  {
    DbCats database;
    ASSERT_EQ(database.Open(0), 1);
    // A hidden category gets no row in the dialog, which is why Travel is missing from
    // expected_open.
    ASSERT_EQ(database.Hide(travel), 1);
    database.CloseDb();
  }
  filter_->start = DateTime(LocalTime(2026, 3, 3));
  filter_->AddCategory(u"Holiday", static_cast<LONG>(holiday));
  // Bit i stands for month i+1. Checking Mar then adds bit 2, giving 2|4 = 6, and unchecking Feb
  // leaves 4. months_seen expects exactly these values.
  filter_->months = 1u << 1;  // February
  std::vector<Row> at_open;
  std::vector<DWORD> months_seen;
  std::vector<std::vector<std::u16string>> names_seen;
  driver().Then([&] {
    at_open = Rows(kFilterCategories);
    EXPECT_EQ(Rows(kFilterMonths)[1], (Row{u"Feb", true}));
    TapRow(kFilterMonths, 2, false);  // Mar, on its label: checked
  });
  driver().Then([&] {
    months_seen.push_back(filter_->months);
    TapRow(kFilterMonths, 1, true);  // Feb, on its box: unchecked
  });
  driver().Then([&] {
    months_seen.push_back(filter_->months);
    // Tapping a label toggles the row like its box does. Family is appended after Holiday, and
    // tapping Holiday's box then removes it from the list.
    TapRow(kFilterCategories, RowOf(kFilterCategories, u"Family"), false);
  });
  driver().Then([&] {
    names_seen.push_back(Names(*filter_));
    TapRow(kFilterCategories, RowOf(kFilterCategories, u"Holiday"), true);
  });
  driver().Then([&] {
    names_seen.push_back(Names(*filter_));
    // Removing Holiday leaves Family's row checked.
    EXPECT_EQ(Rows(kFilterCategories)[static_cast<size_t>(RowOf(kFilterCategories, u"Family"))].checked, true);
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(RunDialog(), 1);

  const std::vector<Row> expected_open = {
      {u"Business", false}, {u"Family", false}, {u"Holiday", true}, {u"Personal", false}};
  EXPECT_EQ(at_open, expected_open);
  EXPECT_EQ(months_seen, (std::vector<DWORD>{(1u << 1) | (1u << 2), 1u << 2}));
  ASSERT_EQ(names_seen.size(), 2u);
  EXPECT_EQ(names_seen[0], (std::vector<std::u16string>{u"Holiday", u"Family"}));
  EXPECT_EQ(names_seen[1], (std::vector<std::u16string>{u"Family"}));
  ASSERT_EQ(filter_->categories.count, 1);
  // The single category left is Family, matched by record oid rather than by name.
  EXPECT_EQ(filter_->categories.first->element->GetRecordOid(), static_cast<LONG>(family));
}

TEST_F(FilterScreenTest, ClearResetsTheFilterAndTheControlsAndStaysOpen) {
  const CEOID family = AddCategory(u"Family", -1);
  filter_->active = TRUE;
  filter_->categories_only = TRUE;
  filter_->months = 1u << 2;
  filter_->start = DateTime(LocalTime(2026, 3, 3));
  filter_->AddCategory(u"Family", static_cast<LONG>(family));
  // Saving first puts the categories and flags into settings_. The checks after Clear can then
  // show that the reset emptied them.
  filter_->Save();
  bool open_after_clear = false;
  std::vector<Command> commands_after_clear;
  driver().Then([&] {
    EXPECT_TRUE(driver().IsChecked(Item(kFilterCategoriesOnly)));
    EXPECT_FALSE(Enabled(kFilterByRange));
    HWND bar = SHFindMenuBar(Dialog());
    ASSERT_NE(bar, 0u);
    // The menu bar from the first test holds only Clear, and this point lands on it.
    driver().TapClient(bar, POINT{18, 13});  // "Clear", the bar's only button
  });
  driver().Then([&] {
    // Clear leaves the dialog open. The controls are re-read in this same step.
    open_after_clear = Dialog() != 0 && IsWindowVisible(Dialog());
    commands_after_clear = Commands();
    for (const Row& row : Rows(kFilterMonths)) EXPECT_FALSE(row.checked) << "month " << std::string(row.text.begin(), row.text.end());
    for (const Row& row : Rows(kFilterCategories)) EXPECT_FALSE(row.checked);
    EXPECT_FALSE(driver().IsChecked(Item(kFilterCategoriesOnly)));
    EXPECT_TRUE(driver().IsChecked(Item(kFilterByRange)));
    EXPECT_FALSE(driver().IsChecked(Item(kFilterByMonths)));
    EXPECT_TRUE(Enabled(kFilterByRange));
    EXPECT_TRUE(Enabled(kFilterStart));
    EXPECT_FALSE(Enabled(kFilterMonths));
    EXPECT_EQ(driver().Text(Item(kFilterState)), u"") << "the reset filter is inactive";
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(RunDialog(), 1);

  EXPECT_TRUE(open_after_clear);
  // Clear sent only 115, and MainProc reset the filter on it. The controls then show range mode,
  // unchecked rows and an empty state label.
  EXPECT_EQ(commands_after_clear, (std::vector<Command>{{kCmdFilterReset, 0}}));
  EXPECT_FALSE(filter_->active);
  EXPECT_TRUE(filter_->range);
  EXPECT_FALSE(filter_->categories_only);
  EXPECT_EQ(filter_->months, 0u);
  EXPECT_EQ(filter_->categories.count, 0);
  // The defaults 9 and "<absent>" differ from a reset value. Reading 0 proves fCnt was written as
  // 0, and reading the default proves flt0 is gone.
  EXPECT_EQ(settings_->Number(u"fCnt", 9), 0u);
  EXPECT_EQ(std::u16string(settings_->Text(u"flt0", u"<absent>").CStr()), u"<absent>");
}

TEST_F(FilterScreenTest, WithoutACategoriesDatabaseTheDialogOffersOnlyTheMonths) {
  DeleteCategoriesDatabase();
  filter_->Load();
  size_t month_rows = 0;
  // The starting values are the opposite of the expected ones, so the checks pass only if the step
  // overwrote them.
  size_t category_rows = 9;
  bool any_radio = true;
  driver().Then([&] {
    month_rows = Rows(kFilterMonths).size();
    category_rows = Rows(kFilterCategories).size();
    any_radio = driver().IsChecked(Item(kFilterByRange)) || driver().IsChecked(Item(kFilterByMonths));
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(RunDialog(), 1);
  // Opening the dialog alone produced the one box. The Load above did not add another.
  ExpectMissingDatabaseBoxes(1);
  EXPECT_EQ(month_rows, 12u);
  EXPECT_EQ(category_rows, 0u);
  // Neither radio is checked, the filter stays inactive and start keeps 0 ticks, unlike the first
  // test. Even so, OK still sends 136.
  EXPECT_FALSE(any_radio) << "the radio settings are skipped";
  EXPECT_FALSE(filter_->active) << "opening did not get as far as activating";
  EXPECT_EQ(filter_->start.Ticks(), 0u);
  EXPECT_EQ(Commands(), (std::vector<Command>{{kCmdFilterSave, 0}})) << "OK still saves";
}

// ---- the Show menu ------------------------------------------------------------

class ShowMenuTest : public FilterScreenTest {
 protected:
  // Opens the menu below the header bar and lets `choose` act while it
  // shows; returns the choice.
  UINT Run(const std::function<void()>& choose) {
    // Each run clears the per-run records, because the menu measures and draws its items again
    // every time it opens.
    main_.measured.clear();
    main_.heights.clear();
    main_.drawn_checked.clear();
    labels_.clear();
    driver().Then(choose);
    // The menu opens at screen point (1,52), with the main window as both owner and command
    // target. The callback records the filter's label after the choice, which is what labels_
    // checks.
    return RunShowMenu(*filter_, module_, main_window_, POINT{1, 52}, main_window_,
                       [this] { labels_.emplace_back(filter_->Label(module_).CStr()); });
  }
  // Taps the item with that id in the open menu.
  void TapItem(UINT id) {
    // Starts 1 px below the popup's top and adds each measured height until the id turns up among
    // non-separator items. It then taps 30 px in at that item's vertical centre. With the top at
    // 52 and heights 15 and 15, the second item is tapped at y = 53 + 15 + 7 = 75.
    RECT menu{};
    ASSERT_TRUE(GetWindowRect(FindWindowW(WC_MENU_POPUP, nullptr), &menu));
    int top = menu.top + 1;
    for (size_t i = 0; i < main_.measured.size(); ++i) {
      if (main_.measured[i].first == id && !main_.measured[i].second.empty()) {
        driver().Tap(POINT{menu.left + 30, top + main_.heights[i] / 2});
        return;
      }
      top += main_.heights[i];
    }
    // FAIL in a void function records the failure and returns.
    FAIL() << "no item " << id;
  }
  std::vector<std::u16string> labels_;
};

TEST_F(ShowMenuTest, OffersTheFirstEightUsedCategoriesInNameOrder) {
  // Ten used categories, one counted 0 and the seeded ones without a count.
  const char16_t* used[] = {u"Kilo", u"Alpha", u"Juliet", u"Bravo", u"India",
                            u"Charlie", u"Hotel", u"Delta", u"Golf", u"Echo"};
  // Each gets count 1. Apple, with count 0, and the seeded categories stay out of the menu.
  for (const char16_t* name : used) AddCategory(name, 1);
  AddCategory(u"Apple", 0);
  std::vector<std::pair<UINT, std::u16string>> shown;
  RECT menu_rect{};
  const UINT chosen = Run([&] {
    shown = main_.measured;
    ASSERT_TRUE(GetWindowRect(FindWindowW(WC_MENU_POPUP, nullptr), &menu_rect));
    driver().Tap(POINT{230, 300});  // outside: nothing chosen
  });
  // The used categories are sorted by name and the first eight kept, so Juliet and Kilo drop out.
  // Ids run from 700 in that order, followed by a separator, All (115), a separator and More....
  const std::vector<std::pair<UINT, std::u16string>> expected = {
      {700, u"Alpha"}, {701, u"Bravo"}, {702, u"Charlie"}, {703, u"Delta"}, {704, u"Echo"},
      {705, u"Golf"},  {706, u"Hotel"}, {707, u"India"},   {0, u""},        {kCmdFilterReset, u"All"},
      {0, u""},        {kCmdFilterDialog, u"More..."}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(menu_rect.left, 1);
  EXPECT_EQ(menu_rect.top, 52);
  EXPECT_EQ(chosen, 0u);
  EXPECT_TRUE(Commands().empty()) << "nothing chosen, nothing sent";
  // Tapping outside chose nothing, yet the label callback still ran once, giving "All".
  EXPECT_EQ(labels_, (std::vector<std::u16string>{u"All"})) << "the button gets its label back";
}

TEST_F(ShowMenuTest, QuickChoiceShowsOneCategoryWithoutSavingIt) {
  const CEOID golf = AddCategory(u"Golf", 2);
  AddCategory(u"Work", 1);
  filter_->months = 1u << 2;
  filter_->Save();

  // Sorted by name, Golf gets 700 and Work 701. The choice was sent as 701 with code 0, and a
  // JCN_REFRESH notification with id 0 followed.
  const UINT chosen = Run([&] { TapItem(701); });  // Work
  EXPECT_EQ(chosen, 701u);
  EXPECT_EQ(Commands(), (std::vector<Command>{{701, 0}, {0, JCN_REFRESH}}));
  EXPECT_EQ(labels_, (std::vector<std::u16string>{u"Work"}));
  EXPECT_TRUE(filter_->active);
  EXPECT_TRUE(filter_->categories_only);
  EXPECT_FALSE(filter_->range);
  // The mask of 4 set before the run is gone. The quick choice reset the filter, then turned on
  // categories only with Work alone.
  EXPECT_EQ(filter_->months, 0u) << "the filter was reset first";
  EXPECT_EQ(Names(*filter_), (std::vector<std::u16string>{u"Work"}));

  // The choice is checked next time; picking the other one replaces it.
  main_.commands.clear();
  std::vector<UINT> checked;
  EXPECT_EQ(Run([&] {
              checked = main_.drawn_checked;
              TapItem(700);
            }),
            700u);
  // The step reads drawn_checked while the menu shows, so it sees Work checked from the previous
  // run.
  EXPECT_EQ(checked, (std::vector<UINT>{701}));
  ASSERT_EQ(filter_->categories.count, 1);
  EXPECT_EQ(filter_->categories.first->element->GetRecordOid(), static_cast<LONG>(golf));

  // The settings kept the reset state: a restart shows everything.
  EntryFilter restarted(*settings_);
  restarted.Load();
  EXPECT_FALSE(restarted.active);
  EXPECT_EQ(restarted.categories.count, 0);
  EXPECT_EQ(restarted.months, 0u);
}

TEST_F(ShowMenuTest, CheckMarksFollowTheChosenCategoriesUnlessDatesDecide) {
  AddCategory(u"Golf", 1);
  const CEOID work = AddCategory(u"Work", 1);
  filter_->active = TRUE;
  filter_->AddCategory(u"Work", static_cast<LONG>(work));
  struct Case {
    BOOL range;
    BOOL categories_only;
    std::vector<UINT> checked;
  };
  // Chosen categories are checked unless range is on without categories only. In that one case
  // nothing is checked, as the third case expects.
  const Case cases[] = {{FALSE, FALSE, {701}}, {TRUE, TRUE, {701}}, {TRUE, FALSE, {}}, {FALSE, TRUE, {701}}};
  for (const Case& c : cases) {
    filter_->range = c.range;
    filter_->categories_only = c.categories_only;
    std::vector<UINT> checked;
    Run([&] {
      checked = main_.drawn_checked;
      // Tapping outside closes the menu with nothing chosen, so the filter is the same for the
      // next case.
      driver().Tap(POINT{230, 300});
    });
    EXPECT_EQ(checked, c.checked) << "range " << c.range << ", categories only " << c.categories_only;
  }
}

TEST_F(ShowMenuTest, AllAndMoreAreSentToTheMainWindowAndRefreshOnlyWithCategoriesListed) {
  // No used category: no refresh afterwards.
  EXPECT_EQ(Run([&] { TapItem(kCmdFilterDialog); }), kCmdFilterDialog);
  // With no used category listed, More... is sent alone, with no refresh after it.
  EXPECT_EQ(Commands(), (std::vector<Command>{{kCmdFilterDialog, 0}}));

  AddCategory(u"Golf", 1);
  filter_->active = TRUE;
  filter_->months = 1u << 2;
  main_.commands.clear();
  EXPECT_EQ(Run([&] { TapItem(kCmdFilterReset); }), kCmdFilterReset);
  // With Golf listed, All is followed by a refresh notification. MainProc has reset the filter on
  // 115 by the time RunShowMenu returns.
  EXPECT_EQ(Commands(), (std::vector<Command>{{kCmdFilterReset, 0}, {0, JCN_REFRESH}}));
  EXPECT_FALSE(filter_->active) << "the main window reset it";
  EXPECT_EQ(labels_, (std::vector<std::u16string>{u"All"}));
}

TEST_F(ShowMenuTest, WithoutACategoriesDatabaseTheMenuListsNoCategories) {
  DeleteCategoriesDatabase();
  std::vector<std::pair<UINT, std::u16string>> shown;
  EXPECT_EQ(Run([&] {
              shown = main_.measured;
              TapItem(kCmdFilterReset);
            }),
            kCmdFilterReset);
  // Opening the menu produced one database error box.
  ExpectMissingDatabaseBoxes(1);
  const std::vector<std::pair<UINT, std::u16string>> expected = {
      {kCmdFilterReset, u"All"}, {0, u""}, {kCmdFilterDialog, u"More..."}};
  // No category rows are listed, so the menu starts with All, which has no separator above it.
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Commands(), (std::vector<Command>{{kCmdFilterReset, 0}})) << "no category listed: no refresh";
}

}  // namespace
}  // namespace filter_test
