/*
 * Loads an entry's fields from the journal, or the initial fields of a new entry, then decodes its
 * Categories and Contacts blobs into the reference lists. Lookups walk the field list from its
 * head, and the destructor empties all three lists.
 */
#include "app/editing/entry_fields.h"

#include "app/editing/field_text.h"
#include "store/journal_schema.h"

EntryFields::~EntryFields() {
  fields_.RemoveAll();
  categories_.RemoveAll();
  contacts_.RemoveAll();
}

int EntryFields::Read(DbJournal& journal, CEOID oid) {
  if (oid == 0) {
    journal.Initialize(&fields_);
  } else if (journal.Read(oid, &fields_) == 0) {
    fields_.RemoveAll();
    return 0;
  }
  if (DbJItem* field = Find(journal::kPropCategories)) field_text::DecodeCategories(field->GetBlob(), &categories_);
  if (DbJItem* field = Find(journal::kPropContacts)) field_text::DecodeContacts(field->GetBlob(), &contacts_);
  return Count();
}

DbJItem* EntryFields::At(int row) const {
  if (row < 0) return nullptr;
  TSNode<DbJItem>* node = fields_.first;
  // Walks from the head, so row 3 takes three steps; a row past the end leaves node null.
  for (int i = 0; node != nullptr && i < row; ++i) node = node->next;
  return node != nullptr ? node->element : nullptr;
}

DbJItem* EntryFields::Find(CEPROPID property, int control_kind) const {
  for (TSNode<DbJItem>* node = fields_.first; node != nullptr; node = node->next) {
    DbJItem* field = node->element;
    if (field == nullptr || field->GetPropID() != property) continue;
    if (control_kind < 0 || field->GetCtrlType() == control_kind) return field;
  }
  return nullptr;
}

LPCWSTR EntryFields::ShownText(const DbJItem& field) {
  LPCWSTR text = field.GetStrValue();
  return text != nullptr && *text != 0 ? text : field.GetDefault();
}
