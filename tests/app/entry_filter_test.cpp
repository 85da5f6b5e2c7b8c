// EntryFilter: which entries pass in each mode (as a record and as the
// entry's field items), the Show button's label, and the filter's settings:
// saving, loading with the category records looked up again, and reset.
#include "app/filter/entry_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/db_journal.h"
#include "store/journal_schema.h"
#include "tests/app/filter_fixture.h"

namespace filter_test {
namespace {

// Month bits run from bit 0: month m is bit m-1, so March is bit 2 and December bit 11. The months
// cases expect a March and a December date to pass and an April date to fail.
constexpr DWORD kMarch = 1u << 2;
constexpr DWORD kDecember = 1u << 11;

// Plain copy of the filter's settings, so a case can be declared as a value and then copied with
// one field changed. Its defaults are an active months-mode filter with no month chosen, which
// passes nothing.
struct FilterState {
  BOOL active = TRUE;
  BOOL range = FALSE;
  BOOL categories_only = FALSE;
  DWORD months = 0;
  FILETIME start{};
  FILETIME end{};
  std::vector<Category> categories;
};

// Overwrites every setting of the one shared filter from a case. The categories are removed first
// so that a category from an earlier case in the same loop cannot carry over.
void Apply(const FilterState& state, EntryFilter& filter) {
  filter.active = state.active;
  filter.range = state.range;
  filter.categories_only = state.categories_only;
  filter.months = state.months;
  filter.start = DateTime(state.start);
  filter.end = DateTime(state.end);
  filter.categories.RemoveAll();
  for (const Category& c : state.categories) filter.AddCategory(c.name.c_str(), static_cast<LONG>(c.record));
}

// Each test gets a filter built over the fixture's settings store, so Save and Load read and write
// the same values the test then inspects.
class EntryFilterTest : public FilterDeviceTest {
 protected:
  void SetUp() override {
    FilterDeviceTest::SetUp();
    filter_ = std::make_unique<EntryFilter>(*settings_);
  }
  // The filter is destroyed before the fixture tears down, so it is gone before the settings it
  // was built over.
  void TearDown() override {
    filter_.reset();
    FilterDeviceTest::TearDown();
  }
  std::unique_ptr<EntryFilter> filter_;
};

// ---- Passes ---------------------------------------------------------------

struct PassCase {
  const char* what;
  FilterState filter;
  // When false, the record call gets a null date and the Date field item is left unset.
  bool has_date;
  FILETIME date;
  // Raw Categories blob; empty: the entry has none.
  std::vector<BYTE> blob;
  // The result expected from both Passes overloads.
  bool passes;
};

std::vector<PassCase> PassCases() {
  // Golf and Work have different record numbers, so a case can keep a name and change only its
  // record.
  const Category golf{5, u"Golf"};
  const Category work{3, u"Work"};
  FilterState march3;  // 3 March to 3 March, the bounds at odd times of day
  march3.range = TRUE;
  // The start is 15:30 and the end 8:00 on the same day. The cases expect the whole day from 0:00
  // to 23:59:59 to pass, so only the calendar day of each bound counts, and an end earlier in the
  // day than the start still gives a one-day range.
  march3.start = LocalTime(2026, 3, 3, 15, 30);
  march3.end = LocalTime(2026, 3, 3, 8, 0);
  FilterState by_months;
  by_months.months = kMarch | kDecember;
  FilterState only_none;
  only_none.categories_only = TRUE;
  FilterState only_golf;
  only_golf.categories_only = TRUE;
  only_golf.categories = {golf};
  FilterState range_with_golf = march3;  // a category chosen in date range mode
  range_with_golf.categories = {golf};
  // This is a categories-only filter with nothing chosen, which would reject everything, made
  // inactive. The case expects a pass, so the active flag overrides every other setting.
  FilterState inactive = only_none;
  inactive.active = FALSE;

  // Work comes first, so Golf is the second category in the blob, the one the truncation below
  // cuts into.
  const std::vector<BYTE> golf_blob = CategoriesBlob({work, golf});
  std::vector<BYTE> cut_short = golf_blob;  // the second name's length points past the end
  // Dropping the last two bytes leaves Golf's name shorter than its stated length.
  cut_short.resize(cut_short.size() - 2);
  std::vector<BYTE> stray_bytes = CategoriesBlob({golf});  // a whole category, then half a record number
  stray_bytes.insert(stray_bytes.end(), {1, 0});

  // A malformed blob fails the entry even when it already holds the chosen category whole, as the
  // stray bytes case shows. A match needs both the name, compared without case, and the record
  // number. When categories are chosen in range mode they decide alone: a matching July entry
  // passes, and a 3 March entry without categories fails.
  return {
      {"inactive: everything passes", inactive, false, {}, {}, true},
      {"range: the first moment of the day", march3, true, LocalTime(2026, 3, 3, 0, 0), {}, true},
      {"range: the last second of the day", march3, true, LocalTime(2026, 3, 3, 23, 59, 59), {}, true},
      {"range: before the start's time of day", march3, true, LocalTime(2026, 3, 3, 9, 0), {}, true},
      {"range: the next day", march3, true, LocalTime(2026, 3, 4, 0, 0), {}, false},
      {"range: the day before", march3, true, LocalTime(2026, 3, 2, 23, 59, 59), {}, false},
      {"range: same day a year later", march3, true, LocalTime(2027, 3, 3, 12, 0), {}, false},
      {"range: categories are not looked at", march3, true, LocalTime(2026, 3, 3, 12, 0), golf_blob, true},
      {"months: a chosen month", by_months, true, LocalTime(2024, 3, 31, 23, 0), {}, true},
      {"months: another chosen month", by_months, true, LocalTime(2026, 12, 1), {}, true},
      {"months: a month not chosen", by_months, true, LocalTime(2026, 4, 1), {}, false},
      {"months: none chosen", FilterState{}, true, LocalTime(2026, 3, 3), {}, false},
      {"categories only, none chosen: with categories", only_none, true, LocalTime(2026, 3, 3), golf_blob, false},
      {"categories only, none chosen: without", only_none, true, LocalTime(2026, 3, 3), {}, false},
      {"categories only: one of the entry's", only_golf, true, LocalTime(2026, 3, 3), golf_blob, true},
      {"categories only: names ignore case",
       only_golf,
       true,
       LocalTime(2026, 3, 3),
       CategoriesBlob({{5, u"GOLF"}}),
       true},
      {"categories only: same name, other record",
       only_golf,
       true,
       LocalTime(2026, 3, 3),
       CategoriesBlob({{6, u"Golf"}}),
       false},
      {"categories only: entry without categories", only_golf, true, LocalTime(2026, 3, 3), {}, false},
      {"categories only: a blob cut inside a name", only_golf, true, LocalTime(2026, 3, 3), cut_short, false},
      {"categories only: stray bytes after a category", only_golf, true, LocalTime(2026, 3, 3), stray_bytes, false},
      {"range with a category: date outside, category matches",
       range_with_golf,
       true,
       LocalTime(2026, 7, 1),
       golf_blob,
       true},
      {"range with a category: date inside, no category", range_with_golf, true, LocalTime(2026, 3, 3), {}, false},
  };
}

TEST_F(EntryFilterTest, PassesAsARecordAndAsFieldItemsAlike) {
  for (const PassCase& c : PassCases()) {
    Apply(c.filter, *filter_);
    // The blob is given from a buffer of exactly its size, so a read past
    // its end would leave the buffer.
    std::vector<BYTE> bytes = c.blob;
    CEBLOB blob;
    blob.dwCount = static_cast<DWORD>(bytes.size());
    // An empty case passes no blob at all, the same as an entry with no Categories value.
    blob.lpb = bytes.empty() ? nullptr : bytes.data();
    EXPECT_EQ(filter_->Passes(c.has_date ? &c.date : nullptr, bytes.empty() ? nullptr : &blob), c.passes)
        << c.what;

    // The same entry as the field items export works with.
    DbJournal journal;
    TSList<DbJItem> fields;
    // Initialize fills one item per journal field. 11 matches the export's eleven columns, and the
    // loop below relies on finding the Date and Categories items among them.
    ASSERT_EQ(journal.Initialize(&fields), 11);
    for (TSNode<DbJItem>* node = fields.first; node != nullptr; node = node->next) {
      DbJItem* field = node->element;
      // Fields left unset stand for an entry that lacks them, like the null pointers in the record
      // call.
      if (field->GetPropID() == journal::kPropDate && c.has_date) field->SetFileTime(c.date);
      if (field->GetPropID() == journal::kPropCategories && !bytes.empty()) field->SetBlob(&blob);
    }
    // Both overloads must agree on every case.
    EXPECT_EQ(filter_->Passes(&fields), c.passes) << c.what << " (field items)";
    fields.RemoveAll();
  }
}

// ---- Label ----------------------------------------------------------------

TEST_F(EntryFilterTest, LabelNamesWhatTheFilterShows) {
  const Category golf{5, u"Golf"};
  const Category work{3, u"Work"};
  struct LabelCase {
    const char* what;
    FilterState filter;
    std::u16string label;
  };
  // Range, categories only and a category are all set, yet the case expects "All": while inactive,
  // no other setting shows in the label.
  FilterState inactive;
  inactive.active = FALSE;
  inactive.range = TRUE;
  inactive.categories_only = TRUE;
  inactive.categories = {golf};
  FilterState one;
  one.categories_only = TRUE;
  one.categories = {golf};
  FilterState one_in_range = one;
  one_in_range.range = TRUE;
  FilterState two = one;
  two.categories = {golf, work};
  FilterState range;
  range.range = TRUE;
  range.months = kMarch;
  FilterState only_none;
  only_none.categories_only = TRUE;
  only_none.months = kMarch;
  FilterState only_none_range = only_none;
  only_none_range.range = TRUE;
  FilterState march;
  march.months = kMarch;
  FilterState march_december;
  march_december.months = kMarch | kDecember;
  FilterState march_with_category = march;  // not categories only: the months name it
  march_with_category.categories = {golf};

  // The cases set an order of choice. Inactive gives "All". Categories only gives the one
  // category's name, or "Multiple..." for two, in either mode. Categories only with none chosen
  // falls back to the mode: "Range..." in range mode, "All" in months mode even with March set.
  // Otherwise range gives "Range...", one month its name, several "Months..." and none "All".
  // Chosen categories outside categories-only mode do not change the label.
  const LabelCase cases[] = {
      {"inactive", inactive, u"All"},
      {"categories only, one", one, u"Golf"},
      {"categories only, one, range mode", one_in_range, u"Golf"},
      {"categories only, two", two, u"Multiple..."},
      {"range", range, u"Range..."},
      {"categories only, none, months mode", only_none, u"All"},
      {"categories only, none, range mode", only_none_range, u"Range..."},
      {"one month", march, u"March"},
      {"two months", march_december, u"Months..."},
      {"no month", FilterState{}, u"All"},
      {"one month and a category", march_with_category, u"March"},
  };
  for (const LabelCase& c : cases) {
    Apply(c.filter, *filter_);
    EXPECT_EQ(std::u16string(filter_->Label(module_).CStr()), c.label) << c.what;
  }
}

// ---- settings ---------------------------------------------------------------

TEST_F(EntryFilterTest, FreshSettingsLoadAsAnInactiveFilterThatShowsEverything) {
  // Each value set here differs from what a fresh load gives, so the checks below show Load
  // overwrites state rather than leaving it.
  filter_->active = TRUE;
  filter_->matched_count = 12;
  filter_->AddCategory(u"Stale", 9);
  // The fixture's settings hold no filter values yet, so Load takes every default.
  filter_->Load();
  EXPECT_FALSE(filter_->active);
  EXPECT_FALSE(filter_->range);
  EXPECT_FALSE(filter_->categories_only);
  EXPECT_EQ(filter_->months, 0u);
  EXPECT_EQ(filter_->start.Ticks(), 0u);
  EXPECT_EQ(filter_->end.Ticks(), 0u);
  EXPECT_EQ(filter_->categories.count, 0);
  // The matched count is reset by Load as well, though it is not a setting.
  EXPECT_EQ(filter_->matched_count, 0u);
  EXPECT_EQ(std::u16string(filter_->Label(module_).CStr()), u"All");
  // With neither date nor categories the entry still passes, because the loaded filter is
  // inactive.
  EXPECT_TRUE(filter_->Passes(nullptr, nullptr));
}

TEST_F(EntryFilterTest, SaveThenLoadRestoresTheFilterAndLooksTheCategoriesUpAgain) {
  // The record id of this database category is what Load must find later for the name Business.
  const CEOID business = AddCategory(u"Business", -1);
  ASSERT_NE(business, 0u);
  filter_->active = TRUE;
  filter_->range = TRUE;
  filter_->categories_only = TRUE;
  filter_->months = kMarch | kDecember;
  filter_->start = DateTime(LocalTime(2026, 3, 3, 10, 15));
  filter_->end = DateTime(LocalTime(2027, 1, 31, 23, 0));
  // The record a category had when saved does not matter: it is found by
  // name at load; a name no longer in the database gets no record.
  filter_->AddCategory(u"Business", 4242);
  filter_->AddCategory(u"Gone", 77);
  filter_->Save();

  // What lands in the settings, value by value.
  DWORD low = 0;
  DWORD high = 0;
  // Start and end ticks are stored as two 32-bit halves, under their L and H keys.
  filter_->start.GetTicks(&low, &high);
  EXPECT_EQ(settings_->Number(u"fLStart", 1), low);
  EXPECT_EQ(settings_->Number(u"fHStart", 1), high);
  filter_->end.GetTicks(&low, &high);
  EXPECT_EQ(settings_->Number(u"fLEnd", 1), low);
  EXPECT_EQ(settings_->Number(u"fHEnd", 1), high);
  EXPECT_EQ(settings_->Number(u"fActive", 9), 1u);
  EXPECT_EQ(settings_->Number(u"fRange", 9), 1u);
  EXPECT_EQ(settings_->Number(u"fCatsOnly", 9), 1u);
  EXPECT_EQ(settings_->Number(u"fMonths", 9), kMarch | kDecember);
  // fCnt is the number of stored names, which live under flt0, flt1 and on, in list order.
  EXPECT_EQ(settings_->Number(u"fCnt", 9), 2u);
  EXPECT_EQ(std::u16string(settings_->Text(u"flt0", u"?").CStr()), u"Business");
  EXPECT_EQ(std::u16string(settings_->Text(u"flt1", u"?").CStr()), u"Gone");

  // A second filter over the same settings shows the state comes from the store, not from the
  // object that saved it.
  EntryFilter loaded(*settings_);
  // Load must bring this back to 0.
  loaded.matched_count = 5;
  loaded.Load();
  EXPECT_EQ(loaded.active, TRUE);
  EXPECT_EQ(loaded.range, TRUE);
  EXPECT_EQ(loaded.categories_only, TRUE);
  EXPECT_EQ(loaded.months, kMarch | kDecember);
  EXPECT_EQ(loaded.start, filter_->start);
  EXPECT_EQ(loaded.end, filter_->end);
  EXPECT_EQ(loaded.matched_count, 0u);
  ASSERT_EQ(loaded.categories.count, 2);
  const DbCItem* first = loaded.categories.first->element;
  const DbCItem* second = loaded.categories.first->next->element;
  EXPECT_EQ(std::u16string(first->GetStrValue()), u"Business");
  EXPECT_EQ(first->GetRecordOid(), static_cast<LONG>(business));
  EXPECT_EQ(std::u16string(second->GetStrValue()), u"Gone");
  // Gone is not in the database, so it holds record 0.
  EXPECT_EQ(second->GetRecordOid(), 0);

  // The gone category matches no entry, whatever record the entry names.
  for (DWORD record : {0u, 77u}) {
    std::vector<BYTE> bytes = CategoriesBlob({{record, u"Gone"}});
    CEBLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
    const FILETIME date = LocalTime(2026, 3, 3);
    EXPECT_FALSE(loaded.Passes(&date, &blob)) << "record " << record;
  }
  std::vector<BYTE> bytes = CategoriesBlob({{static_cast<DWORD>(business), u"Business"}});
  CEBLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
  // A null date passes because the filter is categories only, so only the Business match counts.
  EXPECT_TRUE(loaded.Passes(nullptr, &blob));
}

TEST_F(EntryFilterTest, ResetDeletesEveryStoredCategoryNameAndSavesTheResetState) {
  for (LPCWSTR name : {u"Business", u"Family", u"Travel"}) filter_->AddCategory(name, 0);
  filter_->active = TRUE;
  filter_->categories_only = TRUE;
  filter_->months = kMarch;
  filter_->start = DateTime(LocalTime(2026, 3, 3));
  filter_->end = DateTime(LocalTime(2026, 3, 4));
  // The settings now hold three names and a count of 3.
  filter_->Save();
  // Memory now holds fewer categories than the settings: the stored count
  // decides which names go.
  filter_->categories.RemoveAll();
  filter_->AddCategory(u"Business", 0);

  // Reset must delete flt0 to flt2 by the stored count of 3, though memory holds one category. It
  // then clears the filter with range mode on and saves it.
  filter_->Reset();
  EXPECT_FALSE(filter_->active);
  EXPECT_TRUE(filter_->range);
  EXPECT_FALSE(filter_->categories_only);
  EXPECT_EQ(filter_->months, 0u);
  EXPECT_EQ(filter_->start.Ticks(), 0u);
  EXPECT_EQ(filter_->end.Ticks(), 0u);
  EXPECT_EQ(filter_->categories.count, 0);

  for (LPCWSTR name : {u"flt0", u"flt1", u"flt2"})
    EXPECT_EQ(std::u16string(settings_->Text(name, u"<absent>").CStr()), u"<absent>");
  EXPECT_EQ(settings_->Number(u"fCnt", 9), 0u);
  EXPECT_EQ(settings_->Number(u"fActive", 9), 0u);
  EXPECT_EQ(settings_->Number(u"fRange", 9), 1u);
  EXPECT_EQ(settings_->Number(u"fCatsOnly", 9), 0u);
  EXPECT_EQ(settings_->Number(u"fMonths", 9), 0u);
  EXPECT_EQ(settings_->Number(u"fLStart", 9), 0u);
  EXPECT_EQ(settings_->Number(u"fHEnd", 9), 0u);
}

TEST_F(EntryFilterTest, CategoriesAreAddedFoundAndRemovedByRecordAndName) {
  filter_->AddCategory(u"Golf", 5);
  filter_->AddCategory(u"Work", 3);
  // The probe carries a name and a record, the pair FindCategory compares.
  DbCItem probe(categories::kPropName);
  // Lower case against the stored "Golf": the lookup ignores case.
  probe.SetMatchName(u"golf");
  probe.SetRecordOid(5);
  ASSERT_NE(filter_->FindCategory(probe), nullptr);
  // The same name under record 6 finds nothing, and RemoveCategory then returns false and leaves
  // both categories.
  probe.SetRecordOid(6);
  EXPECT_EQ(filter_->FindCategory(probe), nullptr);
  EXPECT_FALSE(filter_->RemoveCategory(probe));
  probe.SetRecordOid(5);
  EXPECT_TRUE(filter_->RemoveCategory(probe));
  ASSERT_EQ(filter_->categories.count, 1);
  // Only Golf was removed, so Work is the single item left.
  EXPECT_EQ(std::u16string(filter_->categories.first->element->GetStrValue()), u"Work");
}

}  // namespace
}  // namespace filter_test
