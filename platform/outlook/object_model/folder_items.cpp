// Folders and their item collections: counting, positions, Find and Sort.
#include <algorithm>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/com/filter_text.h"
#include "platform/outlook/object_model/item_properties.h"
#include "platform/outlook/object_model/objects_internal.h"

namespace outlook::internal {
namespace {

// "[FileAs]" or "FileAs": the name inside the brackets.
std::u16string_view Unbracketed(std::u16string_view name) {
  // Strips the brackets only when both are present. For example, "[FileAs" comes back unchanged
  // and "[]" gives an empty name.
  if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') return name.substr(1, name.size() - 2);
  return name;
}

// The items of one folder, in the folder's order or the one Sort chose.
// The listing is read again whenever the store changed (any process), so
// the collection stays live and costs nothing while nothing changes.
class Items final : public Object {
 public:
  // Keeps only the folder's entry id. The listing is read lazily by Refresh on the first member
  // call that needs it.
  Items(SessionPtr session, std::u16string folder_entry_id)
      : session_(std::move(session)), folder_entry_id_(std::move(folder_entry_id)) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {
        {dispid::kCount, u"Count", DISPATCH_PROPERTYGET, 0, 0},
        {dispid::kItem, u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, 1, 1},
        {dispid::kFind, u"Find", DISPATCH_METHOD, 1, 1},
        {dispid::kSort, u"Sort", DISPATCH_METHOD, 1, 2},
    };
    return kMembers;
  }

  HRESULT Call(DISPID id, Invocation& call) override {
    switch (id) {
      case dispid::kCount: {
        // Refreshes first, so Count reflects the store at the moment of the call rather than when
        // the collection was made.
        const StoreResult result = Refresh();
        if (result != StoreResult::kOk) return RaiseStoreError(call, result, *session_->store);
        return call.ReturnNumber(static_cast<LONG>(order_.size()));
      }
      case dispid::kItem: return ItemAt(call);
      case dispid::kFind: return Find(call);
      case dispid::kSort: return Sort(call);
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Positions are 1-based. With three items, Item(3) is order_[2], while Item(0) and Item(4) raise
  // the bad-index error.
  HRESULT ItemAt(Invocation& call) {
    LONG position = 0;
    if (HRESULT hr = call.Number(0, &position); FAILED(hr)) return hr;
    const StoreResult result = Refresh();
    if (result != StoreResult::kOk) return RaiseStoreError(call, result, *session_->store);
    if (position < 1 || static_cast<size_t>(position) > order_.size()) return RaiseBadIndex(call);
    return ReturnItem(session_, order_[position - 1].entry_id, call);
  }

  // The filter is parsed and checked before the store is read, so a bad filter raises an error
  // even on an empty folder. Items are then read one by one in the current order, sort included.
  // The first match is returned; with no match the result is a null object.
  HRESULT Find(Invocation& call) {
    std::u16string text;
    if (HRESULT hr = call.Text(0, &text); FAILED(hr)) return hr;
    std::vector<automation::FilterTerm> terms;
    if (FAILED(automation::ParseFilterText(text, &terms))) return RaiseInvalid(call, u"The filter cannot be parsed.");
    for (const auto& term : terms) {
      if (!IsKnownProperty(term.property))
        return RaiseInvalid(call, u"The property \"" + term.property + u"\" in the filter is unknown.");
      if (term.op != automation::FilterOp::kEqual && term.op != automation::FilterOp::kNotEqual)
        return RaiseInvalid(call, u"Only = and <> can be used in a filter.");
    }
    StoreResult result = Refresh();
    if (result != StoreResult::kOk) return RaiseStoreError(call, result, *session_->store);
    for (const ItemRef& ref : order_) {
      StoredItem item;
      result = ReadStoredItem(*session_->store, ref, &item);
      if (result == StoreResult::kNotFound) continue;  // removed since the listing
      if (result != StoreResult::kOk) return RaiseStoreError(call, result, *session_->store);
      if (Matches(item, terms)) return ReturnItem(session_, ref.entry_id, call);
    }
    return call.ReturnObject(nullptr);
  }

  // Every term must hold. An empty term list matches the first item read. Comparisons ignore case,
  // and a property that the item's class lacks fails both = and <>.
  static bool Matches(const StoredItem& item, const std::vector<automation::FilterTerm>& terms) {
    for (const auto& term : terms) {
      const auto value = PropertyText(item, term.property);
      if (!value) return false;  // the item's class has no such property
      const bool equal = CompareWideNoCase(*value, term.value) == 0;
      if (equal != (term.op == automation::FilterOp::kEqual)) return false;
    }
    return true;
  }

  // Sort only records the property and the direction; the order is rebuilt by the next Refresh.
  // With no second argument the order is ascending.
  HRESULT Sort(Invocation& call) {
    std::u16string property;
    bool descending = false;
    if (HRESULT hr = call.Text(0, &property); FAILED(hr)) return hr;
    if (call.Has(1)) {
      if (HRESULT hr = call.Flag(1, &descending); FAILED(hr)) return hr;
    }
    const std::u16string_view name = Unbracketed(property);
    if (!IsKnownProperty(name)) return RaiseInvalid(call, u"The property \"" + property + u"\" cannot be sorted on.");
    // The name is stored without brackets, so "[FileAs]" and "FileAs" sort alike.
    sort_property_ = name;
    descending_ = descending;
    loaded_at_ = -1;  // order again on the next read
    return S_OK;
  }

  // Reads the listing again when the store changed since the last read.
  StoreResult Refresh() {
    PimStore& store = *session_->store;
    const std::int64_t count = store.ChangeCount();
    // The listing is reused only when the change count is non-negative and unchanged. A negative
    // count always forces a reread, and so does loaded_at_ = -1 after Sort, because no
    // non-negative count equals it.
    if (count >= 0 && count == loaded_at_) return StoreResult::kOk;
    std::vector<ItemRef> refs;
    StoreResult result = store.ListItems(folder_entry_id_, &refs);
    if (result != StoreResult::kOk) return result;
    if (!sort_property_.empty()) {
      // Items without the property sort after those that have it.
      std::vector<std::pair<std::optional<std::u16string>, ItemRef>> keyed;
      for (ItemRef& ref : refs) {
        StoredItem item;
        result = ReadStoredItem(store, ref, &item);
        // An item that has gone since the listing (kNotFound) gets no key and sorts last. Only
        // kFailed stops the refresh.
        if (result == StoreResult::kFailed) return result;
        keyed.emplace_back(result == StoreResult::kOk ? PropertyText(item, sort_property_) : std::nullopt,
                           std::move(ref));
      }
      // The stable sort keeps the folder order among equal keys. Items without a key go after
      // those with one in both directions, because descending_ only flips the comparison of two
      // keys. For example, keys "b", none, "a" give "a", "b", none ascending and "b", "a", none
      // descending.
      std::stable_sort(keyed.begin(), keyed.end(), [this](const auto& a, const auto& b) {
        if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
        const int order = CompareWideNoCase(*a.first, *b.first);
        return descending_ ? order > 0 : order < 0;
      });
      refs.clear();
      for (auto& [key, ref] : keyed) refs.push_back(std::move(ref));
    }
    order_ = std::move(refs);
    loaded_at_ = count;
    return StoreResult::kOk;
  }

  SessionPtr session_;
  std::u16string folder_entry_id_;
  std::u16string sort_property_;  // empty: the folder's own order
  bool descending_ = false;
  std::vector<ItemRef> order_;
  std::int64_t loaded_at_ = -1;  // the store's change count when order_ was read
};

// Holds the FolderInfo it was made with, so Name and EntryID are fixed when the object is created.
class Folder final : public Object {
 public:
  Folder(SessionPtr session, FolderInfo folder) : session_(std::move(session)), folder_(std::move(folder)) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {
        {dispid::kItems, u"Items", DISPATCH_PROPERTYGET, 0, 0},
        {dispid::kEntryID, u"EntryID", DISPATCH_PROPERTYGET, 0, 0},
        {dispid::kStoreID, u"StoreID", DISPATCH_PROPERTYGET, 0, 0},
        {dispid::kName, u"Name", DISPATCH_PROPERTYGET, 0, 0},
    };
    return kMembers;
  }

  HRESULT Call(DISPID id, Invocation& call) override {
    switch (id) {
      // Each get returns a new Items, so a Sort on one collection does not change the order of
      // another.
      case dispid::kItems: return call.ReturnObject(new Items(session_, folder_.entry_id));
      case dispid::kEntryID: return call.ReturnText(folder_.entry_id);
      case dispid::kStoreID: return call.ReturnText(session_->store->StoreId());
      case dispid::kName: return call.ReturnText(folder_.name);
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  SessionPtr session_;
  FolderInfo folder_;
};

}  // namespace

IDispatch* MakeFolder(SessionPtr session, FolderInfo folder) { return new Folder(std::move(session), std::move(folder)); }

}  // namespace outlook::internal
