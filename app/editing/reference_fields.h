// The Categories and Contacts fields of an entry as the pickers leave them:
// the references in list order encoded into the field's blob (the layouts
// of the entry schema, ByteStream encoding) and the display text.
//   Categories: {u32 record, wide name} each; text: the names joined by ", ".
//   Contacts: {u32 contact id, wide file-as, wide company} each; text: the
//   file-as names joined by "; ".
// An empty list leaves an empty text and a blob of size 0 without bytes.
#pragma once

#include "store/db_aitem.h"
#include "store/db_citem.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"

void WriteCategoriesField(DbJItem& field, const TSList<DbCItem>& references);
void WriteContactsField(DbJItem& field, const TSList<DbAItem>& references);

// The name a category reference carries: its text, else its second name.
LPCWSTR CategoryReferenceName(const DbCItem& reference);
