/*
 * Builds the item collections a folder hands out and the narrower ones Restrict makes. FolderItems
 * reads a kind's database through a handle sorted on one schema field: the count is the database's
 * record count, Item seeks to a position, and Sort reopens the handle on another sort field.
 * RestrictedItems holds a list of record identifiers fixed when a filter was applied and reloads
 * records on access. Both share CollectionBase, where Find parses a filter, gathers matches
 * through the subclass's CollectMatches and saves their identifiers for FindNext to walk.
 */
#include "platform/pim/collections.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/pim/com_object.h"
#include "platform/pim/filter.h"
#include "platform/pim/items.h"

namespace pim::internal {
namespace {

// A null BSTR reads as empty text, so a missing filter or property behaves like an empty one.
std::u16string TextOf(BSTR value) { return value == nullptr ? std::u16string() : std::u16string(value); }

// "[Name]" or "Name", blanks around either ignored.
int SortFieldOf(const KindSchema& schema, BSTR property) {
  std::u16string name = TextOf(property);
  auto trim = [](std::u16string& s) {
    while (!s.empty() && s.front() == u' ') s.erase(s.begin());
    while (!s.empty() && s.back() == u' ') s.pop_back();
  };
  trim(name);
  // Example: " [ Subject ] " trims to "[ Subject ]", loses its brackets to " Subject " and trims
  // again to "Subject".
  if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') {
    name = name.substr(1, name.size() - 2);
    trim(name);
  }
  // Callers treat a negative result as an unknown property and answer E_INVALIDARG.
  return schema.FindField(name);
}

struct Entry {
  CEOID oid = 0;
  ItemValues values;
};

// Puts entries in a collection's order: by the field, ties by identifier,
// the whole order reversed when descending (as walking the database's
// index from its end gives it).
void OrderEntries(const KindSchema& schema, int field, bool descending, std::vector<Entry>* entries) {
  std::sort(entries->begin(), entries->end(), [&](const Entry& a, const Entry& b) {
    const int order = CompareField(schema, field, a.values, b.values);
    // Breaking ties by oid makes the order total: two entries with equal values and oids 7 and 4
    // sort as 4, 7.
    return order != 0 ? order < 0 : a.oid < b.oid;
  });
  // Reversing the sorted list also reverses the tie order, so the example above gives 7, 4 when
  // descending.
  if (descending) std::reverse(entries->begin(), entries->end());
}

// What both kinds of collection share: Find / FindNext over the matches a
// filter selects, Restrict, Add.
class CollectionBase : public ComObject<IPOutlookItemCollection> {
 public:
  CollectionBase(std::shared_ptr<Session> session, ItemKind kind)
      : session_(std::move(session)), schema_(SchemaOf(kind)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPOutlookItemCollection) return Answer(object);
    return Refuse(object);
  }

  HRESULT Restrict(BSTR filter, IPOutlookItemCollection** result) override;

  HRESULT Find(BSTR filter, IUnknown** item) override {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    std::vector<CEOID> matches;
    if (const HRESULT hr = Matches(filter, &matches); FAILED(hr)) return hr;
    // Find replaces any earlier search; the match list is taken once, so records added afterwards
    // are not seen by FindNext.
    find_matches_ = std::move(matches);
    find_next_ = 0;
    find_started_ = true;
    return FindNext(item);
  }

  HRESULT FindNext(IUnknown** item) override {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    // FindNext before any Find has no list to walk.
    if (!find_started_) return E_UNEXPECTED;
    if (!session_->is_open()) return E_FAIL;
    // An item deleted since Find is passed over.
    while (find_next_ < find_matches_.size()) {
      // The position advances before loading, so a record that fails to load is passed over for
      // good.
      const CEOID oid = find_matches_[find_next_++];
      ItemValues values;
      if (SUCCEEDED(session_->LoadOfKind(oid, schema_.kind, &values)))
        return MakeItem(session_, schema_.kind, oid, std::move(values), item);
    }
    // S_FALSE with a null item marks the end of the matches, apart from a failure.
    return S_FALSE;
  }

  HRESULT Add(IUnknown** item) override {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    if (!session_->is_open()) return E_FAIL;
    // An oid of 0 with the schema's empty values gives an item not yet in the store; this
    // collection's lists are left as they are.
    return MakeItem(session_, schema_.kind, 0, ItemValues::Empty(schema_), item);
  }

 protected:
  // The matching items with their values, in the collection's order.
  virtual HRESULT CollectMatches(const Filter& filter, std::vector<Entry>* out) = 0;

  HRESULT Matches(BSTR text, std::vector<CEOID>* oids) {
    Filter filter;
    // The filter is parsed before the session is checked, so a malformed filter reports its parse
    // error even after Logoff.
    if (const HRESULT hr = Filter::Parse(schema_, TextOf(text), &filter); FAILED(hr)) return hr;
    if (!session_->is_open()) return E_FAIL;
    std::vector<Entry> entries;
    if (const HRESULT hr = CollectMatches(filter, &entries); FAILED(hr)) return hr;
    oids->clear();
    for (const Entry& e : entries) oids->push_back(e.oid);
    return S_OK;
  }

  std::shared_ptr<Session> session_;
  const KindSchema& schema_;

 private:
  std::vector<CEOID> find_matches_;
  std::size_t find_next_ = 0;
  bool find_started_ = false;
};

// The items that matched a filter when it was applied.
class RestrictedItems final : public CollectionBase {
 public:
  RestrictedItems(std::shared_ptr<Session> session, ItemKind kind, std::vector<CEOID> oids)
      : CollectionBase(std::move(session), kind), oids_(std::move(oids)) {}

  HRESULT get_Count(int* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = 0;
    if (!session_->is_open()) return E_FAIL;
    *count = static_cast<int>(oids_.size());
    return S_OK;
  }

  HRESULT Item(int index, IUnknown** item) override {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    if (!session_->is_open()) return E_FAIL;
    // Indexes are one-based: index 1 reads oids_[0], and 0 or anything past the end gives
    // E_INVALIDARG.
    if (index < 1 || static_cast<std::size_t>(index) > oids_.size()) return E_INVALIDARG;
    const CEOID oid = oids_[index - 1];
    ItemValues values;
    if (const HRESULT hr = session_->LoadOfKind(oid, schema_.kind, &values); FAILED(hr)) return hr;
    return MakeItem(session_, schema_.kind, oid, std::move(values), item);
  }

  // Any field the schema knows is allowed here, unlike FolderItems, because the order is made in
  // memory rather than by the database.
  HRESULT Sort(BSTR property, BOOL descending) override {
    const int field = SortFieldOf(schema_, property);
    if (field < 0) return E_INVALIDARG;
    if (!session_->is_open()) return E_FAIL;
    std::vector<Entry> entries;
    if (const HRESULT hr = LoadAll(&entries); FAILED(hr)) return hr;
    // Records gone from the store are dropped by LoadAll, so Count can shrink after a Sort.
    OrderEntries(schema_, field, descending != FALSE, &entries);
    oids_.clear();
    for (const Entry& e : entries) oids_.push_back(e.oid);
    return S_OK;
  }

 protected:
  // Filtering keeps this collection's current order, since LoadAll returns entries in oids_ order.
  HRESULT CollectMatches(const Filter& filter, std::vector<Entry>* out) override {
    std::vector<Entry> entries;
    if (const HRESULT hr = LoadAll(&entries); FAILED(hr)) return hr;
    for (Entry& e : entries)
      if (filter.Matches(e.values)) out->push_back(std::move(e));
    return S_OK;
  }

 private:
  // The entries still in the store, in the collection's order.
  HRESULT LoadAll(std::vector<Entry>* entries) {
    for (CEOID oid : oids_) {
      Entry e{oid, {}};
      if (SUCCEEDED(session_->LoadOfKind(oid, schema_.kind, &e.values))) entries->push_back(std::move(e));
    }
    return S_OK;
  }

  std::vector<CEOID> oids_;
};

// A folder's items, read through a handle on one of the database's sort
// orders: the count comes from the database's record count and an item at
// an index from a seek to that position, so a page of items costs the
// store's index walk, never a pass over the database.
class FolderItems final : public CollectionBase {
 public:
  FolderItems(std::shared_ptr<Session> session, ItemKind kind) : CollectionBase(std::move(session), kind) {}
  ~FolderItems() override {
    if (handle_ != 0) CloseHandle(handle_);
  }

  // The first sort field is the initial order; MakeFolderItems calls Open before handing the
  // collection out.
  HRESULT Open() { return Reopen(schema_.sort_fields.front()); }

  HRESULT get_Count(int* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = 0;
    if (!session_->is_open()) return E_FAIL;
    CEOIDINFO info;
    if (!CeOidGetInfo(session_->DatabaseOid(schema_.kind), &info) || info.wObjType != OBJTYPE_DATABASE) return E_FAIL;
    *count = static_cast<int>(std::min<DWORD>(info.infDatabase.dwNumRecords, 0x7FFFFFFF));
    return S_OK;
  }

  HRESULT Item(int index, IUnknown** item) override {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    if (!session_->is_open()) return E_FAIL;
    if (index < 1) return E_INVALIDARG;
    // Descending order seeks backward from the end: with 5 records, index 1 reads the last and
    // index 5 the first; an index past the end fails with ERROR_NO_MORE_ITEMS and becomes
    // E_INVALIDARG.
    const DWORD seek = descending_ ? CEDB_SEEK_END : CEDB_SEEK_BEGINNING;
    if (CeSeekDatabase(handle_, seek, static_cast<DWORD>(index - 1), nullptr) == 0)
      return GetLastError() == ERROR_NO_MORE_ITEMS ? E_INVALIDARG : E_FAIL;
    ItemValues values;
    const CEOID oid = ReadCurrentRecord(handle_, schema_, &values);
    // A zero oid from ReadCurrentRecord is treated as a failed read.
    if (oid == 0) return E_FAIL;
    return MakeItem(session_, schema_.kind, oid, std::move(values), item);
  }

  HRESULT Sort(BSTR property, BOOL descending) override {
    const int field = SortFieldOf(schema_, property);
    // Only fields the database keeps a sort order on are accepted, because the order comes from
    // reopening the handle on that field.
    if (field < 0 || !schema_.IsSortField(field)) return E_INVALIDARG;
    if (!session_->is_open()) return E_FAIL;
    // The handle is reopened only for a new field; the direction is just stored, since Item and
    // CollectMatches apply descending_ themselves.
    if (field != sort_field_) {
      if (const HRESULT hr = Reopen(field); FAILED(hr)) return hr;
    }
    descending_ = descending != FALSE;
    return S_OK;
  }

 protected:
  HRESULT CollectMatches(const Filter& filter, std::vector<Entry>* out) override {
    // An equality clause on an indexed field lets CollectEqual seek just the equal records; any
    // other filter walks every record.
    if (const auto equality = filter.IndexedEquality()) return CollectEqual(filter, *equality, out);
    // Walk the whole order.
    std::vector<Entry> entries;
    CEOID oid = CeSeekDatabase(handle_, CEDB_SEEK_BEGINNING, 0, nullptr);
    while (oid != 0) {
      Entry e;
      e.oid = ReadCurrentRecord(handle_, schema_, &e.values);
      if (e.oid == 0) return E_FAIL;
      if (filter.Matches(e.values)) entries.push_back(std::move(e));
      oid = CeSeekDatabase(handle_, CEDB_SEEK_CURRENT, 1, nullptr);
    }
    // A zero from the seek ends the loop; only ERROR_NO_MORE_ITEMS means the end was reached, any
    // other error fails the whole call.
    if (GetLastError() != ERROR_NO_MORE_ITEMS) return E_FAIL;
    // The walk goes in ascending handle order, so a descending collection gets its matches
    // reversed, as Item would list them.
    if (descending_) std::reverse(entries.begin(), entries.end());
    *out = std::move(entries);
    return S_OK;
  }

 private:
  HRESULT Reopen(int field) {
    CEOID database = session_->DatabaseOid(schema_.kind);
    // The new handle is opened before the old one closes, so a failure keeps the previous handle
    // and order.
    const HANDLE handle = CeOpenDatabaseEx(&database, nullptr, schema_.fields[field].propid, 0, 0);
    if (handle == 0) return E_FAIL;
    if (handle_ != 0) CloseHandle(handle_);
    handle_ = handle;
    sort_field_ = field;
    return S_OK;
  }

  // Only the records whose indexed field equals the clause's value are read.
  HRESULT CollectEqual(const Filter& filter, const FilterClause& equality, std::vector<Entry>* out) {
    HANDLE search = handle_;
    // Value seeks follow the handle's sort property, so a clause on another field needs a second
    // handle sorted on it, closed again below.
    if (equality.field != sort_field_) {
      CEOID database = session_->DatabaseOid(schema_.kind);
      search = CeOpenDatabaseEx(&database, nullptr, schema_.fields[equality.field].propid, 0, 0);
      if (search == 0) return E_FAIL;
    }
    CEPROPVAL wanted;
    wanted.propid = schema_.fields[equality.field].propid;
    switch (schema_.fields[equality.field].kind) {
      // The text pointer borrows the clause's string, which lives until the search is done.
      case ValueKind::kText: wanted.val.lpwstr = const_cast<LPWSTR>(equality.value.text.c_str()); break;
      case ValueKind::kDate: wanted.val.filetime = TicksToFileTime(equality.value.ticks.value_or(0)); break;
      case ValueKind::kFlag: wanted.val.boolVal = equality.value.flag ? TRUE : FALSE; break;
    }
    std::vector<Entry> entries;
    HRESULT hr = S_OK;
    // For value seeks the CEPROPVAL's address is passed as the seek value.
    const auto seek_value = reinterpret_cast<std::uintptr_t>(&wanted);
    CEOID oid = CeSeekDatabase(search, CEDB_SEEK_VALUEFIRSTEQUAL, seek_value, nullptr);
    while (oid != 0) {
      Entry e;
      e.oid = ReadCurrentRecord(search, schema_, &e.values);
      if (e.oid == 0) {
        hr = E_FAIL;
        break;
      }
      // The filter's other clauses are still checked on each record equal to the value.
      if (filter.Matches(e.values)) entries.push_back(std::move(e));
      oid = CeSeekDatabase(search, CEDB_SEEK_VALUENEXTEQUAL, seek_value, nullptr);
    }
    if (SUCCEEDED(hr) && GetLastError() != ERROR_NO_MORE_ITEMS) hr = E_FAIL;
    if (search != handle_) CloseHandle(search);
    if (FAILED(hr)) return hr;
    // Records come back in the search handle's order, which may be another field, so they are
    // sorted again by the collection's field and direction.
    OrderEntries(schema_, sort_field_, descending_, &entries);
    *out = std::move(entries);
    return S_OK;
  }

  HANDLE handle_ = 0;
  int sort_field_ = 0;
  bool descending_ = false;
};

// Restrict on either kind of collection yields a RestrictedItems holding the matches in the
// source's current order, with its own Find state.
HRESULT CollectionBase::Restrict(BSTR filter, IPOutlookItemCollection** result) {
  if (result == nullptr) return E_INVALIDARG;
  *result = nullptr;
  std::vector<CEOID> oids;
  if (const HRESULT hr = Matches(filter, &oids); FAILED(hr)) return hr;
  auto* restricted = new (std::nothrow) RestrictedItems(session_, schema_.kind, std::move(oids));
  if (restricted == nullptr) return E_OUTOFMEMORY;
  *result = restricted;
  return S_OK;
}

}  // namespace

HRESULT MakeFolderItems(std::shared_ptr<Session> session, ItemKind kind, IPOutlookItemCollection** out) {
  *out = nullptr;
  auto* items = new (std::nothrow) FolderItems(std::move(session), kind);
  if (items == nullptr) return E_OUTOFMEMORY;
  if (const HRESULT hr = items->Open(); FAILED(hr)) {
    // On a failed Open the new object is released and the caller gets a null collection.
    items->Release();
    return hr;
  }
  *out = items;
  return S_OK;
}

}  // namespace pim::internal
