/*
 * Holds the journal's entry filter and keeps it in the app settings under the names below. An
 * entry is tested either by its categories or by its date, as TestedProperty decides. The date
 * test checks either an inclusive range of whole days or a bitmask of months. Load must run before
 * entries are tested, because it looks up each saved category's record in the categories database;
 * Save and Reset write the state back. Free helpers read and look up categories and make month
 * names for the filter screens.
 */
#include "app/filter/entry_filter.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/resources/resource_ids.h"
#include "platform/objectstore/local_alloc.h"
#include "store/byte_stream.h"
#include "store/db_cats.h"
#include "store/journal_schema.h"

namespace {

// Setting names under "Options".
constexpr const WCHAR* kActive = u"fActive";
// The start and end dates are each stored as two DWORD halves of their tick count (Low and High);
// category names follow as "flt0", "flt1", ... up to fCnt.
constexpr const WCHAR* kMonths = u"fMonths";
constexpr const WCHAR* kRange = u"fRange";
constexpr const WCHAR* kCategoriesOnly = u"fCatsOnly";
constexpr const WCHAR* kStartLow = u"fLStart";
constexpr const WCHAR* kStartHigh = u"fHStart";
constexpr const WCHAR* kEndLow = u"fLEnd";
constexpr const WCHAR* kEndHigh = u"fHEnd";
constexpr const WCHAR* kCount = u"fCnt";

// A damaged "fCnt" must not make loading or resetting walk billions of
// value names; no device holds anywhere near this many categories.
constexpr DWORD kMaxStoredCategories = 1000;

// The value that holds category `index`'s name: "flt0", "flt1", ...
std::u16string CategoryValueName(DWORD index) {
  // std::to_string gives only ASCII digits, so widening each char is exact; for example, 12 gives
  // "flt12".
  const std::string digits = std::to_string(index);
  return u"flt" + std::u16string(digits.begin(), digits.end());
}

// Days since 30 December 1899 (the automation date's whole part): the time
// of day is dropped, so every moment of one day gives the same number.
long long DayNumber(const DateTime& when) { return static_cast<long long>(std::trunc(when.ToAutomationDate())); }

// The categories of an entry's Categories blob: repeated {u32 record, wide
// name}. A blob that ends inside a record is damaged and counts as holding
// no categories; the stream never reads past the blob's end.
std::vector<DbCItem> DecodeCategories(const CEBLOB* blob) {
  std::vector<DbCItem> out;
  if (blob == nullptr || blob->dwCount == 0 || blob->lpb == nullptr) return out;
  ByteStream stream(*blob);
  while (stream.HasMore()) {
    DWORD record = 0;
    WString name;
    // A partial last record throws away even the categories read before it.
    if (!stream.ReadULong(&record) || !stream.ReadWideString(name)) return {};
    DbCItem item(categories::kPropName);
    item.SetStrValue(name.GetBuffer());
    item.SetMatchName(name.GetBuffer());
    // The record id is stored as u32 in the blob and kept as LONG.
    item.SetRecordOid(static_cast<LONG>(record));
    out.push_back(item);
  }
  return out;
}

}  // namespace

// Makes a category item on the heap that matches by name. The filter's list takes it in AddItem,
// and RemoveCategory deletes it.
DbCItem* NewCategoryItem(LPCWSTR name, LONG record_oid) {
  auto* item = new DbCItem(categories::kPropName);
  item->SetStrValue(name);
  item->SetMatchName(name);
  item->SetRecordOid(record_oid);
  return item;
}

WString MonthName(int month, bool abbreviated) {
  SYSTEMTIME first_day{};
  // Any year works; only the month's name is used.
  first_day.wYear = 2000;
  first_day.wMonth = static_cast<WORD>(month);
  first_day.wDay = 1;
  DateTime day;
  WCHAR name[DateTime::kShortTextChars] = {};
  // If the date is refused (for example, for a month outside 1..12), the result is an empty text.
  if (day.SetFromCalendar(first_day)) {
    if (abbreviated) day.ShortMonthText(name);
    else day.MonthText(name);
  }
  return WString(name);
}

// Appends to *out without clearing it. False only when the categories database cannot be opened.
bool ReadCategories(CEPROPID property, std::vector<CategoryRecord>* out) {
  DbCats database;
  if (!database.Open(0)) return false;
  const CEPROPID wanted[] = {categories::kPropName, property};
  for (CEOID record = database.SeekFirst(); record != 0; record = database.SeekNext()) {
    WORD count = 2;
    LPBYTE buffer = nullptr;
    if (database.ReadRecord(&count, wanted, &buffer) == 0) continue;
    const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
    // Records without a name are skipped. `value` is 0 both when the property is absent and when
    // it really is 0; has_value tells the two apart.
    if ((values[0].wFlags & CEDB_PROPNOTFOUND) == 0 && values[0].val.lpwstr != nullptr) {
      CategoryRecord category;
      category.name = values[0].val.lpwstr;
      category.record = static_cast<LONG>(record);
      category.has_value = (values[1].wFlags & CEDB_PROPNOTFOUND) == 0;
      category.value = category.has_value ? values[1].val.iVal : 0;
      out->push_back(std::move(category));
    }
    // Each record's buffer is released before the next read.
    LocalFree(buffer);
  }
  database.CloseDb();
  return true;
}

LONG FindCategoryRecord(LPCWSTR name) {
  DbCats database;
  // 0 when the categories database cannot be opened.
  if (!database.Open(0)) return 0;
  const CEOID record = database.FindByName(name);
  database.CloseDb();
  return static_cast<LONG>(record);
}

EntryFilter::EntryFilter(AppSettings& settings) : settings_(settings) {}

EntryFilter::~EntryFilter() { categories.RemoveAll(); }

void EntryFilter::Load() {
  // Each date is rebuilt from the low and high halves of its ticks; missing settings give 0.
  start.SetTicks(settings_.Number(kStartLow, 0), settings_.Number(kStartHigh, 0));
  end.SetTicks(settings_.Number(kEndLow, 0), settings_.Number(kEndHigh, 0));
  active = settings_.Number(kActive, 0);
  months = settings_.Number(kMonths, 0);
  range = settings_.Number(kRange, 0);
  categories_only = settings_.Number(kCategoriesOnly, 0);
  // The matched count is cleared here and left for the list's refill to set again.
  matched_count = 0;
  // The list is rebuilt from the settings, so calling Load twice does not duplicate categories.
  categories.RemoveAll();

  DWORD count = settings_.Number(kCount, 0);
  if (count == 0) return;
  if (count > kMaxStoredCategories) count = kMaxStoredCategories;
  // One open for every name; a database that cannot be opened leaves every
  // category without its record (it then matches no entry).
  DbCats database;
  const bool open = database.Open(0) != 0;
  for (DWORD i = 0; i < count; ++i) {
    const WString name = settings_.Text(CategoryValueName(i).c_str(), u"");
    // A category's record is found by name now, since the stored names carry no record id.
    const LONG record = open ? static_cast<LONG>(database.FindByName(name.CStr())) : 0;
    categories.AddItem(NewCategoryItem(name.CStr(), record));
  }
  if (open) database.CloseDb();
}

// Mirrors Load. Names stored under indexes at or above the new count are left in place, but Load
// reads only up to fCnt, so they are ignored. A null name is stored as empty.
void EntryFilter::Save() {
  DWORD low = 0;
  DWORD high = 0;
  start.GetTicks(&low, &high);
  settings_.PutNumber(kStartLow, low);
  settings_.PutNumber(kStartHigh, high);
  end.GetTicks(&low, &high);
  settings_.PutNumber(kEndLow, low);
  settings_.PutNumber(kEndHigh, high);
  settings_.PutNumber(kActive, static_cast<DWORD>(active));
  settings_.PutNumber(kMonths, months);
  settings_.PutNumber(kRange, static_cast<DWORD>(range));
  settings_.PutNumber(kCategoriesOnly, static_cast<DWORD>(categories_only));
  settings_.PutNumber(kCount, static_cast<DWORD>(categories.count));
  DWORD index = 0;
  for (TSNode<DbCItem>* node = categories.first; node != nullptr; node = node->next, ++index) {
    const LPCWSTR name = node->element != nullptr ? node->element->GetStrValue() : nullptr;
    settings_.PutText(CategoryValueName(index).c_str(), name != nullptr ? name : u"");
  }
}

// Defaults are range on, no months and no categories. The stored category names are deleted before
// the list is cleared, and Save then writes the defaults back.
void EntryFilter::Reset() {
  active = FALSE;
  start.Clear();
  end.Clear();
  range = TRUE;
  months = 0;
  categories_only = FALSE;
  DWORD stored = settings_.Number(kCount, 0);
  if (stored > kMaxStoredCategories) stored = kMaxStoredCategories;
  // Up to the clamp, the old count decides which names are deleted.
  for (DWORD i = 0; i < stored; ++i) settings_.Delete(CategoryValueName(i).c_str());
  categories.RemoveAll();
  settings_.PutNumber(kCount, 0);
  Save();
}

bool EntryFilter::Passes(const FILETIME* date, const CEBLOB* blob) const {
  // An inactive filter passes every entry.
  if (!active) return true;
  if (TestedProperty() == journal::kPropCategories) {
    // A chosen category without a record (its name is gone from the
    // categories database) matches no entry, not even one that names it
    // without a record too.
    for (const DbCItem& own : DecodeCategories(blob)) {
      const DbCItem* chosen = FindCategory(own);
      if (chosen != nullptr && chosen->GetRecordOid() != 0) return true;
    }
    return false;
  }
  // An entry without a date is tested as tick 0.
  const DateTime when(date != nullptr ? *date : FILETIME{0, 0});
  if (range) {
    // Both ends are inclusive and whole days are compared. Example: a range from 3 May 10:00 to 5
    // May 08:00 passes an entry at 5 May 23:59.
    const long long day = DayNumber(when);
    return DayNumber(start) <= day && day <= DayNumber(end);
  }
  const int month = when.GetMonth();
  // Month m is bit m-1: March is bit 2 (value 4), so months = 5 passes January and March. A month
  // outside 1..12 passes nothing.
  return month >= 1 && month <= 12 && (months & (1u << (month - 1))) != 0;
}

CEPROPID EntryFilter::TestedProperty() const {
  // Any chosen category switches the test to categories, even when categories_only is false.
  return categories_only || categories.count > 0 ? journal::kPropCategories : journal::kPropDate;
}

bool EntryFilter::Passes(TSList<DbJItem>* fields) const {
  const FILETIME* date = nullptr;
  const CEBLOB* blob = nullptr;
  FILETIME date_value{};
  if (fields != nullptr) {
    // Only the first Date field and the first Categories field count. A null list tests a missing
    // date and no categories.
    for (TSNode<DbJItem>* node = fields->first; node != nullptr; node = node->next) {
      DbJItem* field = node->element;
      if (field == nullptr) continue;
      // Date and Time share the date property; the first of them is enough.
      if (field->GetPropID() == journal::kPropDate && date == nullptr) {
        date_value = field->GetFileTime();
        date = &date_value;
      } else if (field->GetPropID() == journal::kPropCategories && blob == nullptr) {
        blob = field->GetBlob();
      }
    }
  }
  return Passes(date, blob);
}

WString EntryFilter::Label(HINSTANCE module) const {
  WString label;
  // The resource string or "All" is kept whenever none of the cases below applies.
  if (label.LoadResource(module, res::kStrFilterAll) <= 0) label.Assign(u"All");
  if (!active) return label;
  // categories_only with no categories and range off falls through every case and keeps "All".
  if (categories_only && categories.count == 1) {
    const DbCItem* only = categories.first->element;
    label.Assign(only != nullptr ? only->GetStrValue() : nullptr);
  } else if (categories_only && categories.count > 1) {
    label.Assign(u"Multiple...");
  } else if (range) {
    label.Assign(u"Range...");
  } else if (!categories_only) {
    int chosen = 0;
    for (int month = 1; month <= 12; ++month) {
      if ((months & (1u << (month - 1))) == 0) continue;
      // The first chosen month sets its full name; a second one replaces it with "Months..." and
      // stops.
      if (++chosen == 2) {
        label.Assign(u"Months...");
        break;
      }
      label = MonthName(month, false);
    }
  }
  return label;
}

DbCItem* EntryFilter::FindCategory(const DbCItem& item) const {
  for (TSNode<DbCItem>* node = categories.first; node != nullptr; node = node->next) {
    // Uses DbCItem's == and returns the list's first equal item, which the filter owns.
    if (node->element != nullptr && *node->element == item) return node->element;
  }
  return nullptr;
}

void EntryFilter::AddCategory(LPCWSTR name, LONG record_oid) {
  // Appends without looking for an equal item, so FindCategory finds only the first of any
  // duplicates.
  categories.AddItem(NewCategoryItem(name, record_oid));
}

bool EntryFilter::RemoveCategory(const DbCItem& item) {
  DbCItem* own = FindCategory(item);
  if (own == nullptr) return false;
  // The list's own item is removed and deleted, not the caller's `item`.
  categories.RemoveItem(own);
  delete own;
  return true;
}
