// Feeds arbitrary bytes to the object store's record decoder, the way a
// record read back from a damaged or foreign store file is decoded. A record
// that decodes must lay out into a read buffer, give a position under every
// kind of sort order, and encode back to exactly the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/objectstore/objectstore.h"
#include "platform/objectstore/record_codec.h"
#include "platform/objectstore/sort_key.h"

using namespace objectstore::internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::vector<PropView> props;
  if (!ParseRecord(data, size, &props)) return 0;

  const ReadLayout layout(props, nullptr, 0);
  if (layout.Size() != 0) {
    std::vector<std::uint64_t> buffer((layout.Size() + 7) / 8);
    layout.Fill(reinterpret_cast<std::uint8_t*>(buffer.data()));
  }
  for (const PropView& p : props) {
    for (DWORD flags : {DWORD{0}, CEDB_SORT_DESCENDING | CEDB_SORT_CASEINSENSITIVE, CEDB_SORT_UNKNOWNFIRST}) {
      const std::string position = PositionOfRecord(SortSpec{p.id, flags}, props, 42);
      if (TieOf(position) != 42) std::abort();
    }
  }
  const std::string again = MergeRecord(props, nullptr, 0);
  if (again.size() != size || (size > 0 && again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0))
    std::abort();
  return 0;
}
