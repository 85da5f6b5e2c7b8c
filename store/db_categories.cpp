/*
 * Keeps the device's shared categories database through DbBase's record calls. Most methods seek
 * the record by its identifier, read only the one property they need into a RecordBuffer and write
 * a single 16-bit value back through WriteShort. Deleting is two-step: InUse scans the use counts,
 * and DeleteCategory hides the category instead of deleting it when any count is above zero.
 * AddCategory and RenameCategory depend on FindByName, so this handle must be open sorted by name.
 * NextNumber uses a second handle sorted by number, so this handle's sort order is left as it is.
 */
#include "store/db_categories.h"

#include <algorithm>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/base/message_box.h"

using namespace categories;

namespace {
constexpr LPCWSTR kModule = u"store\\db_categories.cpp";
constexpr UINT kOpMissing = 37;
}  // namespace

DbCategories::~DbCategories() = default;

int DbCategories::Open(CEPROPID sort, HWND notify_window) {
  if (!Exists(kDatabaseName)) {
    ReportError(kOpMissing, kModule);
    return 0;
  }
  // Returns OpenSorted's result as it is, so a failed open also returns 0, but without the error
  // report.
  return OpenSorted(kDatabaseName, sort, 0, notify_window);
}

// A null name returns 0 without seeking. Otherwise SeekFirstEqual looks for an exact match on the
// name property.
CEOID DbCategories::FindByName(LPCWSTR name) {
  if (name == nullptr) return 0;
  CEPROPVAL value;
  value.propid = kPropName;
  // The cast is needed only because lpwstr is a non-const pointer field.
  value.val.lpwstr = const_cast<LPWSTR>(name);
  return SeekFirstEqual(&value);
}

int DbCategories::IsHidden(CEOID record) {
  if (SeekOid(record) == 0) return 0;
  RecordBuffer values;
  const CEPROPID id = kPropVisible;
  if (ReadInto(&values, &id, 1) == 0) return 0;
  const CEPROPVAL* visible = values.Find(kPropVisible);
  // Only the visible property was read, so a record that lacks it counts as visible and returns 0.
  return visible != nullptr && visible->val.iVal == 0 ? 1 : 0;
}

int DbCategories::WriteShort(CEOID record, CEPROPID id, SHORT value) {
  CEPROPVAL v;
  v.propid = id;
  v.val.iVal = value;
  // Reduces WriteRecord's identifier result to 1 or 0.
  return WriteRecord(record, 1, &v) != 0 ? 1 : 0;
}

int DbCategories::Hide(CEOID record) { return WriteShort(record, kPropVisible, 0); }

int DbCategories::Show(CEOID record) { return WriteShort(record, kPropVisible, 1); }

// Reads every property and skips the three that describe the category itself. Any remaining signed
// or unsigned 16-bit property above 0 marks a use. For example, this program's count of 2 gives 1,
// and all counts at 0 give 0. Negative values and other types are ignored.
int DbCategories::InUse(CEOID record) {
  if (SeekOid(record) == 0) return 0;
  RecordBuffer values;
  if (ReadInto(&values) == 0) return 0;
  for (WORD i = 0; i < values.size(); ++i) {
    const CEPROPVAL& v = values[i];
    if (v.propid == kPropName || v.propid == kPropNumber || v.propid == kPropVisible) continue;
    const WORD type = TypeFromPropID(v.propid);
    if (type == CEVT_I2 && v.val.iVal > 0) return 1;
    if (type == CEVT_UI2 && v.val.uiVal > 0) return 1;
  }
  return 0;
}

int DbCategories::DeleteCategory(CEOID record) {
  // A failed hide is returned as 0; it never falls back to deleting.
  if (InUse(record)) return Hide(record);
  return DeleteRecord(record);
}

// Probes 0, 1, 2 and so on with SeekFirstEqual and stops at the first number no record holds. With
// records numbered 0, 1 and 3 it returns 2.
int DbCategories::NextNumber() {
  DbCategories by_number;
  // When the second handle cannot open, this returns 0, the same result as when 0 is free.
  if (!by_number.Open(kPropNumber, 0)) return 0;
  int n = 0;
  for (;; ++n) {
    CEPROPVAL value;
    value.propid = kPropNumber;
    value.val.iVal = static_cast<SHORT>(n);
    // The cap ends the loop when every number up to it is taken; n is then 0x7FFF.
    if (by_number.SeekFirstEqual(&value) == 0 || n >= 0x7FFF) break;
  }
  by_number.CloseDb();
  return n;
}

int DbCategories::AddCategory(LPCWSTR name) {
  if (name == nullptr || name[0] == 0) return 0;
  const CEOID existing = FindByName(name);
  if (existing != 0) {
    if (IsHidden(existing)) return Show(existing);
    return 0;
  }
  // Seven properties: name, number, visible flag, the three other programs' counts and this
  // program's count. Record 0 makes WriteRecord add a new record.
  CEPROPVAL values[7];
  values[0].propid = kPropName;
  values[0].val.lpwstr = const_cast<LPWSTR>(name);
  values[1].propid = kPropNumber;
  // NextNumber opens its own handle, so this handle stays sorted by name.
  values[1].val.iVal = static_cast<SHORT>(NextNumber());
  values[2].propid = kPropVisible;
  values[2].val.iVal = 1;
  for (int i = 0; i < 3; ++i) {
    values[3 + i].propid = kPropOtherUses[i];
    values[3 + i].val.iVal = 0;
  }
  values[6].propid = kPropJournalUses;
  values[6].val.iVal = 0;
  return WriteRecord(0, 7, values) != 0 ? 1 : 0;
}

int DbCategories::RenameCategory(CEOID record, LPCWSTR name) {
  if (name == nullptr) return 0;
  const CEOID namesake = FindByName(name);
  // Only a hidden namesake stops the rename. This check runs before the record is sought, so the
  // question box can appear for any record identifier.
  if (namesake != 0 && IsHidden(namesake)) {
    const int answer = MessageBoxW(0,
                                   u"A category with the name that you have selected already exists but is hidden."
                                   u"\r\n\r\nWould you like to un-hide it?",
                                   u"Category?", MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) Show(namesake);
    return 1;
  }
  if (SeekOid(record) == 0) return 0;
  CEPROPVAL value;
  value.propid = kPropName;
  value.val.lpwstr = const_cast<LPWSTR>(name);
  return WriteRecord(record, 1, &value) != 0 ? 1 : 0;
}

int DbCategories::IncrementUse(CEOID record) {
  if (SeekOid(record) == 0) return 0;
  RecordBuffer values;
  const CEPROPID id = kPropJournalUses;
  if (ReadInto(&values, &id, 1) == 0) return 0;
  const CEPROPVAL* count = values.Find(kPropJournalUses);
  // Computed in int and clamped, so 0x7FFF stays 0x7FFF instead of wrapping negative. For example,
  // 4 becomes 5.
  const SHORT next = count == nullptr ? 1 : static_cast<SHORT>(std::min<int>(count->val.iVal + 1, 0x7FFF));
  return WriteShort(record, kPropJournalUses, next);
}

int DbCategories::DecrementUse(CEOID record) {
  if (SeekOid(record) == 0) return 0;
  RecordBuffer values;
  const CEPROPID id = kPropJournalUses;
  if (ReadInto(&values, &id, 1) == 0) return 0;
  const CEPROPVAL* count = values.Find(kPropJournalUses);
  // A missing or negative count becomes 0. For example, 3 becomes 2 and -2 becomes 0.
  const SHORT next = count == nullptr || count->val.iVal <= 0 ? 0 : static_cast<SHORT>(count->val.iVal - 1);
  return WriteShort(record, kPropJournalUses, next);
}

int DbCategories::ResetUses() {
  // Collect first: the writes do not move records in any order this walks,
  // but a list of identifiers keeps the walk independent of them.
  std::vector<CEOID> holders;
  const CEPROPID id = kPropJournalUses;
  // Walks from SeekFirst until SeekNext returns 0. A record is kept only when its count property
  // reads back.
  for (CEOID rec = SeekFirst(); rec != 0; rec = SeekNext()) {
    RecordBuffer values;
    if (ReadInto(&values, &id, 1) != 0 && values.Find(kPropJournalUses) != nullptr) holders.push_back(rec);
  }
  int changed = 0;
  // Each WriteShort adds 1 or 0, so records whose write fails are left out of the total.
  for (CEOID rec : holders) changed += WriteShort(rec, kPropJournalUses, 0);
  return changed;
}

int DbCategories::GetName(CEOID record, LPWSTR out, int capacity) {
  if (out == nullptr || capacity <= 0 || SeekOid(record) == 0) return 0;
  RecordBuffer values;
  const CEPROPID id = kPropName;
  if (ReadInto(&values, &id, 1) == 0) return 0;
  const CEPROPVAL* name = values.Find(kPropName);
  // A record without a name, or with a null string, gives an empty result and still returns 1.
  const LPCWSTR text = name != nullptr && name->val.lpwstr != nullptr ? name->val.lpwstr : u"";
  // Copies at most capacity - 1 characters so that the terminator fits. For example, "Business"
  // with capacity 5 gives "Busi".
  const int length = std::min(lstrlenW(text), capacity - 1);
  std::copy_n(text, length, out);
  out[length] = 0;
  return 1;
}
