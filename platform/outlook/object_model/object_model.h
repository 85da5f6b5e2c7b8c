// The desktop PIM's automation object model: the objects other programs
// reach late-bound through IDispatch, by dispatch id or by member name.
//
//   Application  GetNamespace("MAPI") -> NameSpace;  CreateItem(4) -> new journal item
//                (CreateItem(2): a new contact)
//   NameSpace    GetDefaultFolder(3 | 10 | 11) -> folder (Deleted Items, Contacts, Journal)
//                GetFolderFromID(EntryID[, StoreID]), GetItemFromID(EntryID[, StoreID])
//   folder       Items, EntryID, StoreID, Name
//   items        Count, Item(position from 1), Find(filter) -> first match or
//                a null object, Sort(property[, descending])
//   journal item Subject, Body, Categories, Companies, Type, Importance,
//                Sensitivity, Start, End, Duration (minutes), OutlookVersion,
//                LastModificationTime, EntryID, Parent, Recipients, Links
//                (only for version "9.0"), Save, Close(0 save | 1 discard), Delete
//   contact      FileAs, CompanyName, FullName, EntryID, LastModificationTime,
//                Parent, Save, Close, Delete
//   Recipients   Count, Item(i) -> Recipient (Name), Add(name), Remove(i)
//   Links        Count, Item(i) -> Link (Item: the contact), Add(contact), Remove(i)
//
// Filters for Find: `[Property] = "value"` clauses joined by AND, `<>` for
// "not equal"; a doubled quote inside a value stands for one quote. Texts
// compare ignoring letter case. A filter that does not parse or names a
// property the items do not have raises an error.
//
// Errors inside the objects reach the caller as DISP_E_EXCEPTION with the
// HRESULT and a description in EXCEPINFO: MAPI_E_NOT_FOUND for an EntryID
// or StoreID that names nothing, DISP_E_BADINDEX for a position outside the
// collection, E_INVALIDARG for a bad value, E_FAIL when the store file
// cannot be used. Calls that do not fit a member (wrong kind of access,
// argument count, argument type) fail with the DISP_E_ codes of dispatch.h.
//
// The objects work on the desktop root of the process (roots::DesktopRoot())
// and read and write its pim.db directly: what one process saves, every
// other process on that root reads. Setting a property changes only the
// object until Save (or Close(0)). Objects are used from one thread.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/outlook/object_model/members.h"

// The class of the application object, and its ProgID.
inline constexpr CLSID CLSID_DesktopPimApplication{
    0x6A1D3C5E, 0x92F4, 0x4B0D, {0x8E, 0x61, 0x3F, 0x27, 0xC4, 0x0B, 0x9A, 0x15}};
inline constexpr char16_t kDesktopPimProgId[] = u"outlook.application";

namespace outlook {

inline constexpr HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010Fu);

// A new application object on the process's desktop root, not yet running
// (OleRun starts it: it then registers itself as the class's running object
// of this process, until it is destroyed). E_FAIL when the root's store
// cannot be opened; E_NOINTERFACE for an interface other than IUnknown,
// IDispatch and IRunnableObject.
HRESULT CreateApplication(REFIID iid, void** object);

// Objects of the library still alive (for DllCanUnloadNow).
long LiveObjectCount();

}  // namespace outlook
