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

// The class of the application object, and its ProgID.
inline constexpr CLSID CLSID_DesktopPimApplication{
    0x6A1D3C5E, 0x92F4, 0x4B0D, {0x8E, 0x61, 0x3F, 0x27, 0xC4, 0x0B, 0x9A, 0x15}};
inline constexpr char16_t kDesktopPimProgId[] = u"outlook.application";

namespace outlook {

inline constexpr HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010Fu);

// Values of GetDefaultFolder and CreateItem.
inline constexpr LONG kFolderDeletedItems = 3;
inline constexpr LONG kFolderContacts = 10;
inline constexpr LONG kFolderJournal = 11;
inline constexpr LONG kContactItem = 2;
inline constexpr LONG kJournalItem = 4;

namespace dispid {
inline constexpr DISPID kGetNamespace = 0x110;
inline constexpr DISPID kCreateItem = 0x10A;
inline constexpr DISPID kGetDefaultFolder = 0x210B;
inline constexpr DISPID kGetFolderFromID = 0x2108;
inline constexpr DISPID kGetItemFromID = 0x2109;
inline constexpr DISPID kItems = 0x3100;
inline constexpr DISPID kEntryID = 0xF01E;
inline constexpr DISPID kStoreID = 0x3108;
inline constexpr DISPID kName = 0x3001;  // folder's and recipient's Name, contact's FullName
inline constexpr DISPID kCount = 0x50;
inline constexpr DISPID kItem = 0x51;
inline constexpr DISPID kFind = 0xCB;
inline constexpr DISPID kSort = 0xCD;
inline constexpr DISPID kSubject = 0x37;
inline constexpr DISPID kBody = 0x9100;
inline constexpr DISPID kCategories = 0x9001;
inline constexpr DISPID kCompanies = 0x853B;
inline constexpr DISPID kType = 0x8700;
inline constexpr DISPID kImportance = 0x17;
inline constexpr DISPID kSensitivity = 0x36;
inline constexpr DISPID kStart = 0x8706;
inline constexpr DISPID kEnd = 0x8708;
inline constexpr DISPID kDuration = 0x8707;
inline constexpr DISPID kLastModificationTime = 0x3008;
inline constexpr DISPID kOutlookVersion = 0x8554;
inline constexpr DISPID kRecipients = 0xF814;
inline constexpr DISPID kLinks = 0xF405;
inline constexpr DISPID kParent = 0xF001;
inline constexpr DISPID kSave = 0xF048;
inline constexpr DISPID kClose = 0xF023;
inline constexpr DISPID kDelete = 0xF04A;
inline constexpr DISPID kRecipientsAdd = 0x6F;
inline constexpr DISPID kRemove = 0x54;
inline constexpr DISPID kLinksAdd = 0x5F;
inline constexpr DISPID kLinkItem = 0x2102;
inline constexpr DISPID kFileAs = 0x8005;
inline constexpr DISPID kCompanyName = 0x3A16;
inline constexpr DISPID kFullName = kName;
}  // namespace dispid

// A new application object on the process's desktop root, not yet running
// (OleRun starts it: it then registers itself as the class's running object
// of this process, until it is destroyed). E_FAIL when the root's store
// cannot be opened; E_NOINTERFACE for an interface other than IUnknown,
// IDispatch and IRunnableObject.
HRESULT CreateApplication(REFIID iid, void** object);

// Objects of the library still alive (for DllCanUnloadNow).
long LiveObjectCount();

}  // namespace outlook
