// The device's PIM object model: contacts, appointments and tasks, reached
// through an application object created with CoCreateInstance.
//
//   IPOutlookApp* app;  CoCreateInstance(CLSID_Application, nullptr,
//                         CLSCTX_INPROC_SERVER, IID_IPOutlookApp, (void**)&app);
//   app->Logon(window);  app->GetDefaultFolder(olFolderContacts, &folder);
//   folder->get_Items(&items);  items->Item(1, &unknown);
//   unknown->QueryInterface(IID_IContact, (void**)&contact);
//
// Conventions of every interface here:
// - Calls return S_OK on success and a failure HRESULT otherwise; out
//   pointers are set to null (0 for numbers) on failure.
// - Interface pointers handed out carry one reference: the caller Releases
//   them. BSTRs handed out belong to the caller (SysFreeString).
// - BSTR arguments are read up to their first NUL, so a plain NUL-terminated
//   text may be passed; a null BSTR is the empty text.
// - Every call except Logon fails with E_FAIL while the application object
//   is not logged on (before Logon, after Logoff). Items keep the values they
//   were read with and answer their getters even then.
// - Objects are used from one thread at a time; only reference counts
//   change atomically.
//
// The items are records of property databases in the device's object store
// (see FORMAT.md); an item's Oid is its record's object identifier.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/objectstore/cedb_types.h"

// The application object's class, and its interface.
inline constexpr CLSID CLSID_Application{0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
inline constexpr IID IID_IPOutlookApp{0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};

inline constexpr IID IID_IFolder{0x75834559, 0x5876, 0x4514, {0x95, 0xCC, 0x8C, 0x82, 0xBE, 0xD0, 0xCB, 0x88}};
inline constexpr IID IID_IPOutlookItemCollection{
    0xB2E9330D, 0x2A74, 0x47AA, {0x82, 0x7B, 0x4C, 0x6C, 0x1E, 0x83, 0x53, 0x32}};
inline constexpr IID IID_IPimItem{0x71BAE7FF, 0x2DD3, 0x41C1, {0xBC, 0x48, 0x10, 0x3C, 0xE8, 0x61, 0xE6, 0x4F}};
inline constexpr IID IID_IContact{0x299EA624, 0xD046, 0x4F72, {0xA0, 0x59, 0xE4, 0x90, 0xF1, 0x91, 0xF7, 0x26}};
inline constexpr IID IID_IAppointment{0x1CD373F1, 0x78F7, 0x4552, {0x9E, 0x15, 0xAB, 0x7E, 0x9F, 0xDC, 0x67, 0x6E}};
inline constexpr IID IID_ITask{0x855BB859, 0x8AB9, 0x4E7B, {0x9F, 0x61, 0x3E, 0xD9, 0x22, 0xE7, 0x66, 0xFD}};

// Default folders (GetDefaultFolder).
inline constexpr int olFolderCalendar = 9;
inline constexpr int olFolderContacts = 10;
inline constexpr int olFolderTasks = 13;

// The date an appointment or task reports for a date it does not have
// (1 January 4501). Storing it removes the date.
inline constexpr DATE kPimNoDate = 949998.0;

// What every item offers, whatever its kind.
class IPimItem : public IUnknown {
 public:
  // The record's identifier; 0 for an item that was never saved (or whose
  // record was deleted through Delete).
  virtual HRESULT get_Oid(CEOID* oid) = 0;
  // Writes the item's values: a new record the first time, the same record
  // afterwards. E_FAIL when the store refuses the write or the record was
  // deleted meanwhile.
  virtual HRESULT Save() = 0;
  // Deletes the item's record; the item then counts as never saved.
  // E_FAIL for an item that has no record.
  virtual HRESULT Delete() = 0;
  // Shows the item, as the PIM's own card would (see pim_display.h).
  virtual HRESULT Display() = 0;

 protected:
  ~IPimItem() = default;
};

// Texts: E_INVALIDARG for a null out pointer; E_OUTOFMEMORY when the copy fails.
class IContact : public IPimItem {
 public:
  virtual HRESULT get_FileAs(BSTR* value) = 0;
  virtual HRESULT put_FileAs(BSTR value) = 0;
  virtual HRESULT get_FirstName(BSTR* value) = 0;
  virtual HRESULT put_FirstName(BSTR value) = 0;
  virtual HRESULT get_LastName(BSTR* value) = 0;
  virtual HRESULT put_LastName(BSTR value) = 0;
  virtual HRESULT get_CompanyName(BSTR* value) = 0;
  virtual HRESULT put_CompanyName(BSTR value) = 0;
  virtual HRESULT get_JobTitle(BSTR* value) = 0;
  virtual HRESULT put_JobTitle(BSTR value) = 0;
  virtual HRESULT get_Email1Address(BSTR* value) = 0;
  virtual HRESULT put_Email1Address(BSTR value) = 0;
  virtual HRESULT get_BusinessTelephoneNumber(BSTR* value) = 0;
  virtual HRESULT put_BusinessTelephoneNumber(BSTR value) = 0;
  virtual HRESULT get_MobileTelephoneNumber(BSTR* value) = 0;
  virtual HRESULT put_MobileTelephoneNumber(BSTR value) = 0;
  virtual HRESULT get_HomeTelephoneNumber(BSTR* value) = 0;
  virtual HRESULT put_HomeTelephoneNumber(BSTR value) = 0;

 protected:
  ~IContact() = default;
};

// Dates are local times without time-zone conversion. A date outside the
// years 1601 to 9999 is refused with E_INVALIDARG; kPimNoDate removes it.
class IAppointment : public IPimItem {
 public:
  virtual HRESULT get_Subject(BSTR* value) = 0;
  virtual HRESULT put_Subject(BSTR value) = 0;
  virtual HRESULT get_Start(DATE* value) = 0;
  virtual HRESULT put_Start(DATE value) = 0;
  virtual HRESULT get_End(DATE* value) = 0;
  virtual HRESULT put_End(DATE value) = 0;
  virtual HRESULT get_Location(BSTR* value) = 0;
  virtual HRESULT put_Location(BSTR value) = 0;

 protected:
  ~IAppointment() = default;
};

class ITask : public IPimItem {
 public:
  virtual HRESULT get_Subject(BSTR* value) = 0;
  virtual HRESULT put_Subject(BSTR value) = 0;
  virtual HRESULT get_StartDate(DATE* value) = 0;
  virtual HRESULT put_StartDate(DATE value) = 0;
  virtual HRESULT get_DueDate(DATE* value) = 0;
  virtual HRESULT put_DueDate(DATE value) = 0;
  virtual HRESULT get_Complete(BOOL* value) = 0;
  virtual HRESULT put_Complete(BOOL value) = 0;

 protected:
  ~ITask() = default;
};

// The items of one folder, or a restriction of them.
//
// A folder's collection is live: its count and its items are those of the
// database at the moment of each call, read through the store's index
// without walking the database. A collection made by Restrict holds the
// items that matched when it was made, in the collection's order then.
//
// Filters: clauses `[Property] op "value"` joined by AND (any letter case),
// op one of = <> < > <= >=. Inside a value a doubled quote "" stands for
// one quote ("a ""b""" is the text a "b"). Property names are those of the
// items' get_/put_ calls (FileAs, CompanyName, Start, DueDate, Complete...).
// Texts compare ordinally, ignoring letter case; dates take
// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]"; Complete takes "0"/"1"/"true"/
// "false". An item without a date matches only <> on it. A filter that does
// not parse, names an unknown property or holds a value its property cannot
// take fails with E_INVALIDARG. The filter is compared in code: nothing in
// it ever becomes part of a query.
class IPOutlookItemCollection : public IUnknown {
 public:
  virtual HRESULT get_Count(int* count) = 0;
  // The item at a 1-based index, as an IUnknown that answers QueryInterface
  // for IPimItem and the item's own kind. E_INVALIDARG outside 1..Count.
  virtual HRESULT Item(int index, IUnknown** item) = 0;
  // A new collection holding the items that match the filter.
  virtual HRESULT Restrict(BSTR filter, IPOutlookItemCollection** result) = 0;
  // The first matching item: S_OK with the item, or S_FALSE with null when
  // nothing matches. FindNext continues after the item last found by Find or
  // FindNext (S_FALSE with null at the end); E_UNEXPECTED without a Find.
  // The matches are those of the moment Find was called.
  virtual HRESULT Find(BSTR filter, IUnknown** item) = 0;
  virtual HRESULT FindNext(IUnknown** item) = 0;
  // Orders the collection by a property (its name, with or without the
  // brackets). A folder's collection orders only by the properties its
  // database keeps an order for (FORMAT.md) and fails with E_INVALIDARG for
  // the others; a restricted one by any property. Descending reverses the
  // whole order, items without the property then coming first.
  virtual HRESULT Sort(BSTR property, BOOL descending) = 0;
  // A new, unsaved item of the folder's kind; Save stores it.
  virtual HRESULT Add(IUnknown** item) = 0;

 protected:
  ~IPOutlookItemCollection() = default;
};

class IFolder : public IUnknown {
 public:
  virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;

 protected:
  ~IFolder() = default;
};

class IPOutlookApp : public IUnknown {
 public:
  // Opens the PIM databases, creating any that the device does not have
  // yet. window may be 0. S_OK also when already logged on; E_FAIL when the
  // object store cannot be used.
  virtual HRESULT Logon(HWND window) = 0;
  // Closes the session. Folders, collections and items obtained before then
  // fail their store calls with E_FAIL from now on.
  virtual HRESULT Logoff() = 0;
  // olFolderContacts, olFolderCalendar or olFolderTasks; E_INVALIDARG for
  // any other number.
  virtual HRESULT GetDefaultFolder(int folder, IFolder** result) = 0;
  // The contact, appointment or task whose record has this identifier.
  // E_INVALIDARG for 0; E_FAIL when no PIM item has that identifier (never
  // existed, deleted, or a record of another database).
  virtual HRESULT GetItemFromOid(CEOID oid, IUnknown** item) = 0;

 protected:
  ~IPOutlookApp() = default;
};

namespace pim {

// The kinds of item, numbered as the PIM programs number them when they hand
// items to an add-in (pim_addin.h).
enum class ItemKind { kContact = 0, kAppointment = 1, kTask = 2 };

// The quoted form of a text for a filter: "..." with every quote doubled.
// Build filters with it, never by pasting a text between quotes.
std::u16string QuoteFilterValue(std::u16string_view text);

}  // namespace pim
