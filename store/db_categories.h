// DbCategories: the device's shared categories database, which the system
// and its PIM programs keep; this program never creates it. Each category
// is one record with its name, number, visible flag and a use count per
// program; this program keeps its own count, hides a category another
// program still counts instead of deleting it, and adds categories that an
// entry names but the device lacks.
#pragma once

#include "store/db_base.h"

namespace categories {
inline constexpr const WCHAR* kDatabaseName = u"\\Categories Database";
inline constexpr CEPROPID kPropName = 0x4001001F;
inline constexpr CEPROPID kPropNumber = 0x40020002;
inline constexpr CEPROPID kPropVisible = 0x40030002;
inline constexpr CEPROPID kPropOtherUses[] = {0x40040002, 0x40050002, 0x40060002};
inline constexpr CEPROPID kPropJournalUses = 0x43EF0002;
}  // namespace categories

class DbCategories : public DbBase {
 public:
  DbCategories() = default;
  DbCategories(const DbCategories&) = default;
  DbCategories& operator=(const DbCategories&) = default;
  ~DbCategories() override;

  // Opens the categories database sorted by `sort` (name or number). When
  // the device has no categories database, reports error 37 and returns 0.
  int Open(CEPROPID sort, HWND notify_window);
  // The category of that name (REQUIRES: opened sorted by name), or 0.
  CEOID FindByName(LPCWSTR name);
  // 1 when the record's visible flag is 0; 0 otherwise, also for a record
  // that is not there.
  int IsHidden(CEOID record);
  // Write the visible flag 0 or 1; 1 when written.
  int Hide(CEOID record);
  int Show(CEOID record);
  // 1 when any property but name, number and visible flag holds a 16-bit
  // count above 0.
  int InUse(CEOID record);
  // Hides a category in use; deletes it otherwise. 1 on success.
  int DeleteCategory(CEOID record);
  // The smallest category number from 0 upwards that no record holds.
  int NextNumber();
  // A hidden category of that name is shown (1); a visible one is left as
  // it is (0). Otherwise writes a new category (name, next number, visible,
  // the other programs' counts 0, this program's count 0); 1 when written.
  int AddCategory(LPCWSTR name);
  // When a hidden category has the new name, offers to show it instead (a
  // Yes/No box "Category?"); either answer returns 1 and leaves the record's
  // name alone. Otherwise writes the new name (also over a visible
  // namesake); 1, or 0 when the record is not there or the write fails.
  int RenameCategory(CEOID record, LPCWSTR name);
  // This program's use count: a record without it gets 1 (increment) or 0
  // (decrement); a count above 0 goes down by 1, 0 stays 0. 1 when written.
  int IncrementUse(CEOID record);
  int DecrementUse(CEOID record);
  // Sets this program's count to 0 in every record that holds it; returns
  // how many records were written.
  int ResetUses();
  // Copies the record's name into out (capacity units, cut to fit and
  // terminated). 1 when the record is there, else 0 (out untouched).
  int GetName(CEOID record, LPWSTR out, int capacity);

 protected:
  // Writes one 16-bit property; 1 when written.
  int WriteShort(CEOID record, CEPROPID id, SHORT value);
};
