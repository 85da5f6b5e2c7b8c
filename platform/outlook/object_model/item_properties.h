// Item properties by name, as Find and Sort see them. Internal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/outlook/store/pim_store.h"

namespace outlook::internal {

// A stored item read for comparison: its class's record.
struct StoredItem {
  ItemClass item_class = ItemClass::kJournal;
  JournalItem journal;
  Contact contact;
};

// Reads the item an ItemRef names.
StoreResult ReadStoredItem(PimStore& store, const ItemRef& ref, StoredItem* item);

// The property's value as text (numbers in decimal), or nullopt when the
// item's class has no property of that name (letter case ignored).
std::optional<std::u16string> PropertyText(const StoredItem& item, std::u16string_view name);

// Whether any class of item has the property.
bool IsKnownProperty(std::u16string_view name);

}  // namespace outlook::internal
