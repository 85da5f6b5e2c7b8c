// What "show item" does: the PIM's card for one item.
//
// A headless device has no card to open, so Display writes the card's text
// to standard error; tests install an observer instead.
#pragma once

#include <functional>
#include <string>

#include "platform/objectstore/cedb_types.h"
#include "platform/pim/pim_object_model.h"

namespace pim {

struct DisplayedItem {
  ItemKind kind = ItemKind::kContact;
  CEOID oid = 0;       // 0 for an item never saved
  std::u16string text;  // the card: a title line, then "Label: value" lines
};

}  // namespace pim

namespace pim::Testing {

// Receives every displayed item instead of standard error; an empty
// function restores the default. Process-wide.
void SetDisplayObserver(std::function<void(const DisplayedItem&)> observer);

}  // namespace pim::Testing
