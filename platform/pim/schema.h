// The PIM databases: their names, property identifiers and sort orders
// (FORMAT.md), and the values one item holds. Internal to the PIM.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_object_model.h"

namespace pim::internal {

enum class ValueKind { kText, kDate, kFlag };

struct FieldSpec {
  std::u16string_view name;  // as in the filter texts and get_/put_ calls
  CEPROPID propid = 0;
  ValueKind kind = ValueKind::kText;
  std::u16string_view label;  // as the item's card shows it
};

struct KindSchema {
  ItemKind kind = ItemKind::kContact;
  std::u16string_view database;  // the database's name
  DWORD type = 0;                // the database's type number
  std::u16string_view title;     // "Contact", "Appointment", "Task"
  std::span<const FieldSpec> fields;
  // Field indexes of the database's sort orders, the first being the
  // default order of a folder's items. Text orders ignore letter case.
  std::span<const int> sort_fields;

  // The field's index, the name compared ignoring case; -1 when unknown.
  int FindField(std::u16string_view name) const;
  bool IsSortField(int field) const;
};

const KindSchema& SchemaOf(ItemKind kind);
// The kind whose database has this name; nullopt for others.
std::optional<ItemKind> KindOfDatabaseName(std::u16string_view name);

// Field indexes.
namespace contact {
enum : int {
  kFileAs,
  kFirstName,
  kLastName,
  kCompanyName,
  kJobTitle,
  kEmail1Address,
  kBusinessTelephoneNumber,
  kMobileTelephoneNumber,
  kHomeTelephoneNumber,
  kFieldCount
};
}
namespace appointment {
enum : int { kSubject, kStart, kEnd, kLocation, kFieldCount };
}
namespace task {
enum : int { kSubject, kStartDate, kDueDate, kComplete, kFieldCount };
}

// One field's value: the member its kind uses.
struct FieldValue {
  std::u16string text;
  std::optional<ULONGLONG> ticks;  // a date; nullopt for none
  bool flag = false;
};

// An item's values, one per field of its kind.
struct ItemValues {
  std::vector<FieldValue> fields;
  static ItemValues Empty(const KindSchema& schema) {
    return ItemValues{std::vector<FieldValue>(schema.fields.size())};
  }
};

// Compares two values of a field as the databases order them: texts
// ignoring letter case, dates and flags by value, an absent date after
// every present one. <0, 0, >0.
int CompareValues(ValueKind kind, const FieldValue& a, const FieldValue& b);
inline int CompareField(const KindSchema& schema, int field, const ItemValues& a, const ItemValues& b) {
  return CompareValues(schema.fields[field].kind, a.fields[field], b.fields[field]);
}

// Creates the kind's database when the store does not have it yet (another
// process creating it at the same moment is fine). Returns its identifier,
// or 0 with the store's error in GetLastError.
CEOID EnsureDatabase(const KindSchema& schema);

// Reads the record under the handle's cursor. Returns its identifier, or 0
// with the store's error in GetLastError (ERROR_NO_MORE_ITEMS when the
// cursor is on no record).
CEOID ReadCurrentRecord(HANDLE db, const KindSchema& schema, ItemValues* values);

// Writes every field of the item (texts always, so every record holds every
// text; an absent date removes the property). record 0 makes a new record.
// Returns the record's identifier, or 0 with the store's error.
CEOID WriteRecord(HANDLE db, const KindSchema& schema, CEOID record, const ItemValues& values);

}  // namespace pim::internal
