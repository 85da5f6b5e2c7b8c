// One logon of the application object: the PIM databases it opened, and
// the reads and writes of single items by identifier. Folders, collections
// and items share the session; Logoff closes it under them. Internal to
// the PIM.
#pragma once

#include <array>
#include <memory>

#include "platform/base/hresult.h"
#include "platform/pim/schema.h"

namespace pim::internal {

class Session {
 public:
  // Opens (creating when missing) the three databases. E_FAIL when the store
  // cannot be used.
  static HRESULT Open(std::shared_ptr<Session>* out);

  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool is_open() const { return open_; }
  void Close();

  CEOID DatabaseOid(ItemKind kind) const { return databases_[Index(kind)]; }

  // The item whose record has this identifier. E_FAIL when it is not a
  // record of a PIM database (or the session is closed).
  HRESULT Load(CEOID oid, ItemKind* kind, ItemValues* values);
  // Loads an item of a known kind; E_FAIL when the record is gone.
  HRESULT LoadOfKind(CEOID oid, ItemKind kind, ItemValues* values);
  // Writes the item (*oid 0: as a new record, whose identifier is stored in
  // *oid). E_FAIL when the store refuses.
  HRESULT Save(ItemKind kind, CEOID* oid, const ItemValues& values);
  // E_FAIL when the record is not an item of that kind.
  HRESULT Delete(ItemKind kind, CEOID oid);

 private:
  static std::size_t Index(ItemKind kind) { return static_cast<std::size_t>(kind); }

  bool open_ = false;
  std::array<CEOID, 3> databases_{};
  std::array<HANDLE, 3> handles_{};  // for single-item reads and writes
};

}  // namespace pim::internal
