// The entry list over the journal database: rows in sort order, a filtered
// list scrolled from top to bottom showing each match once, selection kept
// across a refill, and rows of entries without a subject.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/core/window.h"
#include "store/date_time.h"
#include "tests/app/app_fixture.h"

namespace app_test {
namespace {

class EntryListTest : public AppTest {
 protected:
  EntryList& List() { return app_->MainWindow()->List(); }

  std::u16string ShortDate(const Entry& e) {
    WCHAR text[DateTime::kShortTextChars] = {};
    DateTime(DateOf(e.year, e.month, e.day, e.hour, e.minute)).ShortDateText(text);
    return text;
  }

  // Scrolls the list a page at a time from the top, letting it paint (and
  // so prepare its cache) at each stop, and reads every row as shown.
  std::vector<std::u16string> ScrollThrough() {
    std::vector<std::u16string> seen;
    const int count = List().GetItemCount();
    const int page = std::max(1, List().GetCountPerPage());
    for (int top = 0; top < count; top += page) {
      List().EnsureVisible(std::min(count - 1, top + page - 1));
      driver_.RunUntilIdle();
      for (int i = top; i < std::min(count, top + page); ++i) {
        WString subject;
        List().GetItemText(i, 1, &subject);
        seen.push_back(subject.CStr());
      }
    }
    return seen;
  }
};

TEST_F(EntryListTest, FilteredListScrolledToTheEndShowsEachMatchOnceInOrder) {
  std::mt19937 rng(11);
  std::vector<std::pair<FILETIME, std::u16string>> expected;
  for (int i = 0; i < 3000; ++i) {
    Entry e;
    e.year = 2020 + static_cast<int>(rng() % 4);
    e.month = 1 + static_cast<int>(rng() % 12);
    e.day = 1 + static_cast<int>(rng() % 28);
    e.hour = static_cast<int>(rng() % 24);
    const std::string number = std::to_string(i);
    e.subject = u"entry " + std::u16string(number.begin(), number.end());
    AddEntry(e);
    if (e.month == 3 || e.month == 7) expected.emplace_back(DateOf(e.year, e.month, e.day, e.hour), e.subject);
  }
  // Newest first (the journal's own order), ties by record, newest too.
  const auto ticks = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const auto& a, const auto& b) { return ticks(a.first) < ticks(b.first); });
  std::reverse(expected.begin(), expected.end());
  StartApp();
  EntryFilter& filter = app_->Filter();
  filter.active = TRUE;
  filter.range = FALSE;
  filter.months = (1u << 2) | (1u << 6);
  List().Refill();
  ASSERT_EQ(List().GetItemCount(), static_cast<int>(expected.size()));
  EXPECT_EQ(filter.matched_count, expected.size());

  const std::vector<std::u16string> seen = ScrollThrough();
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    ASSERT_EQ(seen[i], expected[i].second) << "row " << i;
  }
}

TEST_F(EntryListTest, RowsShowTheShortDateAndTheSubjectEvenWhenEmpty) {
  const Entry with{u"Call Ann", 2024, 3, 5, 10, 30};
  const Entry without{u"", 2024, 3, 6};
  AddEntry(with);
  AddEntry(without);
  StartApp();
  const auto rows = ListRows();
  ASSERT_EQ(rows.size(), 2u);
  // Newest first.
  EXPECT_EQ(rows[0], ShortDate(without) + u"|");
  EXPECT_EQ(rows[1], ShortDate(with) + u"|Call Ann");
}

TEST_F(EntryListTest, SelectionSurvivesARefillAndFollowsDeletedEntries) {
  std::vector<CEOID> oids;
  for (int day = 1; day <= 40; ++day) oids.push_back(AddEntry({u"day", 2024, 1, day}));
  StartApp();
  EntrySelection& selection = app_->Selection();
  List().SelectEntry(oids[35]);
  driver_.RunUntilIdle();
  EXPECT_EQ(selection.current, oids[35]);
  ASSERT_EQ(selection.selected, std::vector<CEOID>{oids[35]});

  // Another process adds a newer entry: positions move, the selection
  // stays on the same entry and in view.
  AddEntry({u"later", 2024, 3, 1});
  List().Refill();
  driver_.RunUntilIdle();
  EXPECT_EQ(selection.current, oids[35]);
  const int position = List().GetNextItem(-1, LVNI_FOCUSED);
  EXPECT_EQ(position, 36);
  EXPECT_NE(List().GetItemState(position, LVIS_SELECTED), 0u);
  EXPECT_GE(position, List().GetTopIndex());
  EXPECT_LT(position, List().GetTopIndex() + List().GetCountPerPage());

  // The selected entry deleted elsewhere: nothing is current after a refill.
  DbJournal journal;
  journal.Open(0);
  journal.DeleteRecord(oids[35]);
  journal.CloseDb();
  List().Refill();
  EXPECT_EQ(selection.current, 0u);
}

TEST_F(EntryListTest, FillsTheWidthAndLeavesRoomForTheScrollBar) {
  StartApp();
  RECT client{};
  GetClientRect(List().GetHwnd(), &client);
  EXPECT_EQ(List().GetColumnWidth(0) + List().GetColumnWidth(1), client.right);
  EndApp();
  for (int day = 1; day <= 28; ++day) AddEntry({u"day", 2024, 2, day});
  StartApp();
  GetClientRect(List().GetHwnd(), &client);
  EXPECT_EQ(List().GetColumnWidth(0) + List().GetColumnWidth(1), client.right - GetSystemMetrics(SM_CXVSCROLL));
}

}  // namespace
}  // namespace app_test
