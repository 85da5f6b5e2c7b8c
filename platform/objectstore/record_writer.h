// The store's writes, each to be run inside one write transaction that the
// caller commits: databases, records, their index columns, rank blocks,
// record counts and the change log stay consistent with one another.
// Internal to the object store.
#pragma once

#include <string>

#include "platform/objectstore/change_log.h"
#include "platform/objectstore/store.h"

namespace objectstore::internal {

// Creates a database. ERROR_ALREADY_EXISTS when the name is taken.
DWORD CreateDatabase(Store& store, std::u16string_view name, DWORD type, int sort_count, const SortSpec* sorts,
                     CEOID* oid);

// Writes values into a record of the database (a new one when record is 0).
// A record that is not in this database fails with ERROR_INVALID_PARAMETER.
// *kind tells whether the record was created or changed.
DWORD WriteRecord(Store& store, const DatabaseRow& db, CEOID record, const CEPROPVAL* values, std::size_t count,
                  CEOID* written, ChangeKind* kind);

// Deletes a record of the database (ERROR_INVALID_PARAMETER when it is not
// one of its records).
DWORD DeleteRecord(Store& store, const DatabaseRow& db, CEOID record);

// Deletes a database and its records, logging each record as deleted.
DWORD DeleteDatabase(Store& store, const DatabaseRow& db);

// Replaces the sort orders and keys every record anew.
DWORD ReplaceSortOrders(Store& store, const DatabaseRow& db, int sort_count, const SortSpec* sorts);

// Empties every index slot that none of the sort orders uses.
DWORD ForgetUnusedSlots(Store& store, const DatabaseRow& db);

}  // namespace objectstore::internal
