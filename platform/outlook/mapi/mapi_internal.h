// Inside the mail API: property values as its objects keep them, their
// copies into caller buffers, restrictions, the shared store connection
// and the reference-counting base of its objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/outlook/mapi/mapi.h"
#include "platform/outlook/store/pim_store.h"

namespace mapi_internal {

// One property: its tag (with the natural type) and value.
using Value = std::variant<bool, std::int32_t, std::u16string, std::vector<BYTE>, FILETIME>;
struct Prop {
  ULONG tag = 0;
  Value value;
};
using PropRow = std::vector<Prop>;

// The property of `row` with the id of `tag`, when its type answers the
// tag's type (PT_UNSPECIFIED answers any, text answers both widths).
const Prop* FindProp(const PropRow& row, ULONG tag);

// Writes `prop` into *out as the tag asks, texts and bytes allocated with
// MAPIAllocateMore on `link`; a missing or unconvertible property becomes
// PT_ERROR / MAPI_E_NOT_FOUND. Returns false only when memory runs out.
bool CopyOut(const Prop* prop, ULONG requested_tag, void* link, SPropValue* out);

// GetProps over a row of values: one allocation for the caller.
HRESULT GetPropsOf(const PropRow& row, LPSPropTagArray tags, ULONG* count, LPSPropValue* props);

// A caller's value taken in; nullopt for types the objects do not keep.
std::optional<Prop> TakeIn(const SPropValue& value);

// A restriction copied out of the caller's structure, so that it lives as
// long as the table that applies it.
struct Rule {
  ULONG type = RES_AND;
  ULONG relop = RELOP_EQ;
  ULONG tag = 0;
  Prop value;
  std::vector<Rule> children;
};
// Copies `restriction`; MAPI_E_TOO_COMPLEX for kinds this API does not
// evaluate, MAPI_E_INVALID_PARAMETER for missing parts.
HRESULT CopyRule(const SRestriction& restriction, Rule* rule, int depth = 0);
bool Satisfies(const PropRow& row, const Rule& rule);

// The PIM store a session works on, shared by every object it opened.
struct Connection {
  std::shared_ptr<outlook::PimStore> store;
  bool writable = false;  // the store was opened with MDB_WRITE
};
using ConnectionPtr = std::shared_ptr<Connection>;

// Entry ids are the bytes of the PIM store's hexadecimal EntryIDs (whose
// first eight digits are zero, the id's four flag bytes).
std::vector<BYTE> EntryIdBytes(const std::u16string& hex_entry_id);
// The hexadecimal EntryID of `cb` bytes; empty for a null or empty id.
std::u16string EntryIdText(ULONG cb, const ENTRYID* entry_id);
// The root folder that holds the store's folders: not a folder of the
// store file, so it has an id of its own.
std::u16string SubtreeEntryId(const std::u16string& store_id);

// Reference counting for the API's objects: Derived answers the ids its
// Answers() accepts, and is deleted at the last Release.
template <class Derived, class Interface>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || static_cast<Derived*>(this)->Answers(iid)) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  ComObject() = default;
  ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// Objects the store hands out (tables.cpp, objects.cpp).
using RowSource = std::function<std::vector<PropRow>()>;
IMAPITable* NewTable(ConnectionPtr connection, RowSource rows, std::vector<ULONG> columns);
HRESULT OpenStoreEntry(const ConnectionPtr& connection, ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags,
                       ULONG* object_type, LPUNKNOWN* object);
IMsgStore* NewMsgStore(ConnectionPtr connection);
PropRow StoreRow(outlook::PimStore& store);

}  // namespace mapi_internal

namespace mapi_internal {

// A stream over bytes in memory: the base of property streams and of the
// compressed-RTF wrapper, which decide what Commit does.
class MemoryStream : public ComObject<MemoryStream, IStream> {
 public:
  bool Answers(REFIID iid) const { return iid == IID_IStream; }

  HRESULT Read(void* buffer, ULONG cb, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG cb, ULONG* written) override;
  HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* new_position) override;
  HRESULT SetSize(ULONGLONG size) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;

  virtual ~MemoryStream() = default;

 protected:
  MemoryStream(std::string bytes, bool writable) : bytes_(std::move(bytes)), writable_(writable) {}

  std::string bytes_;
  std::size_t position_ = 0;
  bool writable_ = false;
};

}  // namespace mapi_internal
