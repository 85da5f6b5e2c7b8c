// EntryFields: the entry the editor works on: the eleven schema fields in
// row order, and the categories and contacts its blobs refer to (which the
// pickers edit). Owns every item; they are freed with the object.
#pragma once

#include "platform/objectstore/cedb_types.h"
#include "store/db_aitem.h"
#include "store/db_citem.h"
#include "store/db_jitem.h"
#include "store/db_journal.h"
#include "store/ts_list.h"

class EntryFields {
 public:
  EntryFields() = default;
  ~EntryFields();
  EntryFields(const EntryFields&) = delete;
  EntryFields& operator=(const EntryFields&) = delete;

  // Reads record `oid` (0: a new entry, the fields at their initial
  // values) and decodes the Categories and Contacts blobs into the
  // reference lists. Returns the number of fields (0 when the record could
  // not be read).
  int Read(DbJournal& journal, CEOID oid);

  TSList<DbJItem>& Fields() { return fields_; }
  TSList<DbCItem>& Categories() { return categories_; }
  TSList<DbAItem>& Contacts() { return contacts_; }
  int Count() const { return static_cast<int>(fields_.count); }
  // The field of row `row` (walking the list to it); null past the end.
  DbJItem* At(int row) const;
  // The first field carrying the property, and of the control kind when
  // one is given (Date and Time share a property); null when none.
  DbJItem* Find(CEPROPID property, int control_kind = -1) const;

  // What a row shows for the field: its text, or its default text while the
  // text is empty.
  static LPCWSTR ShownText(const DbJItem& field);

 private:
  TSList<DbJItem> fields_;
  TSList<DbCItem> categories_;
  TSList<DbAItem> contacts_;
};
