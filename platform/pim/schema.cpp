/*
 * Describes the three PIM item kinds as static tables and maps them onto the object store. Each
 * kind's KindSchema ties a database name and type number to a field table, whose order follows the
 * index enums in schema.h, and to its sort fields. EnsureDatabase turns a schema into a database
 * with those sort orders. ReadCurrentRecord and WriteRecord convert between one record's
 * properties and ItemValues, matching properties to fields by identifier. CompareValues orders
 * values the way those sort orders do.
 */
#include "platform/pim/schema.h"

#include <algorithm>
#include <array>

#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/objectstore/local_alloc.h"

namespace pim::internal {
namespace {

// Each helper combines a property number with the store's value type, so a field's identifier also
// fixes how its value is stored.
constexpr CEPROPID Text(WORD number) { return PROPID_OF(number, CEVT_LPWSTR); }
constexpr CEPROPID Date(WORD number) { return PROPID_OF(number, CEVT_FILETIME); }
constexpr CEPROPID Flag(WORD number) { return PROPID_OF(number, CEVT_BOOL); }

// Entries are indexed by the contact:: enum, so their order must follow it; the read and write
// code take position f to mean field f.
constexpr std::array<FieldSpec, contact::kFieldCount> kContactFields{{
    {u"FileAs", Text(0x0101), ValueKind::kText, u"File as"},
    {u"FirstName", Text(0x0102), ValueKind::kText, u"First name"},
    {u"LastName", Text(0x0103), ValueKind::kText, u"Last name"},
    {u"CompanyName", Text(0x0104), ValueKind::kText, u"Company"},
    {u"JobTitle", Text(0x0105), ValueKind::kText, u"Job title"},
    {u"Email1Address", Text(0x0106), ValueKind::kText, u"E-mail"},
    {u"BusinessTelephoneNumber", Text(0x0107), ValueKind::kText, u"Work phone"},
    {u"MobileTelephoneNumber", Text(0x0108), ValueKind::kText, u"Mobile phone"},
    {u"HomeTelephoneNumber", Text(0x0109), ValueKind::kText, u"Home phone"},
}};
// Field indexes, not property identifiers; EnsureDatabase looks each one up in kContactFields to
// build the sort specs, in this order.
constexpr std::array<int, 4> kContactSorts{contact::kFileAs, contact::kLastName, contact::kFirstName,
                                           contact::kCompanyName};

constexpr std::array<FieldSpec, appointment::kFieldCount> kAppointmentFields{{
    {u"Subject", Text(0x0201), ValueKind::kText, u"Subject"},
    {u"Start", Date(0x0202), ValueKind::kDate, u"Start"},
    {u"End", Date(0x0203), ValueKind::kDate, u"End"},
    {u"Location", Text(0x0204), ValueKind::kText, u"Location"},
}};
constexpr std::array<int, 4> kAppointmentSorts{appointment::kStart, appointment::kEnd, appointment::kSubject,
                                               appointment::kLocation};

constexpr std::array<FieldSpec, task::kFieldCount> kTaskFields{{
    {u"Subject", Text(0x0301), ValueKind::kText, u"Subject"},
    {u"StartDate", Date(0x0302), ValueKind::kDate, u"Start date"},
    {u"DueDate", Date(0x0303), ValueKind::kDate, u"Due date"},
    {u"Complete", Flag(0x0304), ValueKind::kFlag, u"Complete"},
}};
constexpr std::array<int, 4> kTaskSorts{task::kDueDate, task::kStartDate, task::kSubject, task::kComplete};

// The type number is written into the database when EnsureDatabase creates it; the three kinds use
// distinct numbers.
const KindSchema kContacts{ItemKind::kContact, u"Contacts Database", 0x50494D01, u"Contact", kContactFields,
                           kContactSorts};
const KindSchema kAppointments{ItemKind::kAppointment, u"Appointments Database", 0x50494D02, u"Appointment",
                               kAppointmentFields, kAppointmentSorts};
const KindSchema kTasks{ItemKind::kTask, u"Tasks Database", 0x50494D03, u"Task", kTaskFields, kTaskSorts};

// Text orders ignore case, as CompareValues does; dates and flags get no flags, so they use the
// store's default order.
DWORD SortFlagsOf(const FieldSpec& field) {
  return field.kind == ValueKind::kText ? CEDB_SORT_CASEINSENSITIVE : 0;
}

}  // namespace

// A linear scan that returns the first match: FindField(u"lastname") on contacts yields 2, and an
// unlisted name yields -1.
int KindSchema::FindField(std::u16string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (EqualsNoCase(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

bool KindSchema::IsSortField(int field) const {
  return std::find(sort_fields.begin(), sort_fields.end(), field) != sort_fields.end();
}

// Any value other than appointment or task, including one outside the enum, falls through to the
// contacts schema.
const KindSchema& SchemaOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::kAppointment: return kAppointments;
    case ItemKind::kTask: return kTasks;
    case ItemKind::kContact: break;
  }
  return kContacts;
}

std::optional<ItemKind> KindOfDatabaseName(std::u16string_view name) {
  for (ItemKind kind : {ItemKind::kContact, ItemKind::kAppointment, ItemKind::kTask})
    if (EqualsNoCase(SchemaOf(kind).database, name)) return kind;
  return std::nullopt;
}

// A present date sorts before an absent one: x at 5 ticks with y absent gives -1, and both absent
// give 0. For flags, false against true gives 0 - 1 = -1. Text ignores case, so "smith" against
// "Smith" gives 0.
int CompareValues(ValueKind kind, const FieldValue& x, const FieldValue& y) {
  switch (kind) {
    case ValueKind::kText: return CompareWideNoCase(std::u16string_view(x.text), std::u16string_view(y.text));
    case ValueKind::kDate:
      if (x.ticks.has_value() != y.ticks.has_value()) return x.ticks.has_value() ? -1 : 1;
      if (!x.ticks.has_value() || *x.ticks == *y.ticks) return 0;
      return *x.ticks < *y.ticks ? -1 : 1;
    case ValueKind::kFlag: return static_cast<int>(x.flag) - static_cast<int>(y.flag);
  }
  return 0;
}

// Opens by name first, so an existing database keeps its sort orders. Only ERROR_FILE_NOT_FOUND
// leads on to creation; any other failure returns 0 and leaves the error in GetLastError.
CEOID EnsureDatabase(const KindSchema& schema) {
  CEOID oid = 0;
  const std::u16string name(schema.database);
  HANDLE probe = CeOpenDatabaseEx(&oid, name.c_str(), 0, 0, 0);
  if (probe != 0) {
    CloseHandle(probe);
    return oid;
  }
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return 0;

  CEDBASEINFO info;
  info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
  std::copy(name.begin(), name.end(), info.szDbaseName);
  info.dwDbaseType = schema.type;
  // One sort spec per sort field, in sort_fields order, so the first spec is the default order.
  info.wNumSortOrder = static_cast<WORD>(schema.sort_fields.size());
  for (std::size_t i = 0; i < schema.sort_fields.size(); ++i) {
    const FieldSpec& field = schema.fields[schema.sort_fields[i]];
    info.rgSortSpecs[i] = SORTORDERSPEC{field.propid, SortFlagsOf(field)};
  }
  oid = CeCreateDatabaseEx(&info);
  if (oid != 0) return oid;
  // ERROR_ALREADY_EXISTS means the create lost a race, and reopening by name fetches the database
  // that won.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
  // Another process created it first.
  probe = CeOpenDatabaseEx(&oid, name.c_str(), 0, 0, 0);
  if (probe == 0) return 0;
  CloseHandle(probe);
  return oid;
}

// All fields are requested in one call. CEDB_ALLOWREALLOC lets the store allocate the buffer,
// which is freed on both paths. On return, count holds the number of values in the buffer.
CEOID ReadCurrentRecord(HANDLE db, const KindSchema& schema, ItemValues* values) {
  std::vector<CEPROPID> ids;
  for (const FieldSpec& field : schema.fields) ids.push_back(field.propid);
  WORD count = static_cast<WORD>(ids.size());
  LPBYTE buffer = nullptr;
  DWORD size = 0;
  const CEOID oid = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, ids.data(), &buffer, &size);
  if (oid == 0) {
    LocalFree(buffer);
    return 0;
  }
  *values = ItemValues::Empty(schema);
  const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
  for (WORD i = 0; i < count; ++i) {
    const CEPROPVAL& prop = props[i];
    if ((prop.wFlags & CEDB_PROPNOTFOUND) != 0) continue;
    // Matching by propid rather than by position makes the result independent of the order in
    // which the store returns properties.
    for (std::size_t f = 0; f < schema.fields.size(); ++f) {
      if (schema.fields[f].propid != prop.propid) continue;
      FieldValue& value = values->fields[f];
      switch (schema.fields[f].kind) {
        case ValueKind::kText: value.text = prop.val.lpwstr != nullptr ? prop.val.lpwstr : u""; break;
        case ValueKind::kDate: value.ticks = FileTimeToTicks(prop.val.filetime); break;
        case ValueKind::kFlag: value.flag = prop.val.boolVal != 0; break;
      }
    }
  }
  LocalFree(buffer);
  return oid;
}

// props is value-initialized, so each wFlags starts at 0 and only an absent date is marked
// CEDB_PROPDELETE. The text pointers point into values, which must outlive the call.
CEOID WriteRecord(HANDLE db, const KindSchema& schema, CEOID record, const ItemValues& values) {
  std::vector<CEPROPVAL> props(schema.fields.size());
  for (std::size_t f = 0; f < schema.fields.size(); ++f) {
    const FieldValue& value = values.fields[f];
    CEPROPVAL& prop = props[f];
    prop.propid = schema.fields[f].propid;
    switch (schema.fields[f].kind) {
      case ValueKind::kText:
        // The store only reads the text; its type wants a mutable pointer.
        prop.val.lpwstr = const_cast<LPWSTR>(value.text.c_str());
        break;
      case ValueKind::kDate:
        if (value.ticks.has_value()) prop.val.filetime = TicksToFileTime(*value.ticks);
        else prop.wFlags = CEDB_PROPDELETE;
        break;
      case ValueKind::kFlag: prop.val.boolVal = value.flag ? TRUE : FALSE; break;
    }
  }
  return CeWriteRecordProps(db, record, static_cast<WORD>(props.size()), props.data());
}

}  // namespace pim::internal
