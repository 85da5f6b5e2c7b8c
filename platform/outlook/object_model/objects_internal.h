// What the objects of the object model share: the session over the store,
// the base class that counts them, the functions that make each kind of
// object, and the errors they raise. Internal to the library.
#pragma once

#include <memory>
#include <string>

#include "platform/com/dispatch_object.h"
#include "platform/outlook/object_model/object_model.h"
#include "platform/outlook/store/pim_store.h"

namespace outlook::internal {

void CountObject(long delta);

using Object = automation::DispatchObject<&CountObject>;
using automation::Invocation;
using automation::Member;
using automation::MemberTable;

// The store every object of one application works on.
struct Session {
  std::unique_ptr<PimStore> store;
};
using SessionPtr = std::shared_ptr<Session>;

// Makers: each returns a new object with one reference for the caller.
IDispatch* MakeNamespace(SessionPtr session);
IDispatch* MakeFolder(SessionPtr session, FolderInfo folder);
IDispatch* MakeJournalItem(SessionPtr session, JournalItem item);
IDispatch* MakeContact(SessionPtr session, Contact contact);

// The folder or item an EntryID names, as an object; raises MAPI_E_NOT_FOUND
// (or the store's failure) through `call` when there is none.
HRESULT ReturnFolder(const SessionPtr& session, const std::u16string& entry_id, Invocation& call);
HRESULT ReturnItem(const SessionPtr& session, const std::u16string& entry_id, Invocation& call);

// Raises the error matching a store result other than kOk.
HRESULT RaiseStoreError(Invocation& call, StoreResult result, const PimStore& store);
HRESULT RaiseNotFound(Invocation& call);
HRESULT RaiseBadIndex(Invocation& call);
HRESULT RaiseInvalid(Invocation& call, std::u16string_view what);

// Whether a StoreID argument names this store (empty or missing: yes).
bool IsOwnStore(const PimStore& store, const std::u16string& store_id);

// Reads the EntryID of an item object through its dispatch interface.
HRESULT EntryIdOf(IDispatch* item, std::u16string* entry_id);

// For property access members: returns the text property (get) or sets
// *field from the call's value (put).
HRESULT TextProperty(Invocation& call, std::u16string* field);
HRESULT NumberProperty(Invocation& call, std::int32_t* field);
HRESULT DateProperty(Invocation& call, double* field);

}  // namespace outlook::internal
