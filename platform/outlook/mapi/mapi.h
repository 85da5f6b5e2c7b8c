// The desktop PIM's mail API: a session on the desktop root's PIM store,
// its message-store table, the store's folders as containers with
// hierarchy and contents tables, messages with their properties and the
// compressed RTF body as a stream, and table notifications.
//
// Objects are reference counted (IUnknown); every interface pointer a call
// hands out carries one reference the caller releases. Objects of one
// session are used by one thread at a time. A table's notifications are
// delivered on the thread that called Advise, from its message loop: the
// subscription polls the store's change counter with a timer of that
// thread, so a change by any process on the same desktop root reaches the
// sink the next time that thread pumps messages, and never while it does
// not.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/outlook/mapi/mapi_types.h"

using LPUNKNOWN = IUnknown*;
using LPCIID = const IID*;

class IMAPIAdviseSink : public IUnknown {
 public:
  // Receives `count` notifications; returns 0.
  virtual ULONG OnNotify(ULONG count, LPNOTIFICATION notifications) = 0;

 protected:
  ~IMAPIAdviseSink() = default;
};
using LPMAPIADVISESINK = IMAPIAdviseSink*;

class IMAPITable : public IUnknown {
 public:
  // Registers `sink` (the table keeps a reference until Unadvise or its own
  // end) for the events of `event_mask` (fnevTableModified). The
  // connection number for Unadvise goes to *connection.
  virtual HRESULT Advise(ULONG event_mask, LPMAPIADVISESINK sink, ULONG* connection) = 0;
  virtual HRESULT Unadvise(ULONG connection) = 0;
  // The columns QueryRows returns, in this order; a column a row lacks comes
  // back as PT_ERROR with MAPI_E_NOT_FOUND.
  virtual HRESULT SetColumns(LPSPropTagArray columns, ULONG flags) = 0;
  // The rows that satisfy `restriction` (null lifts it); the cursor goes
  // back to the first row.
  virtual HRESULT Restrict(LPSRestriction restriction, ULONG flags) = 0;
  virtual HRESULT GetRowCount(ULONG flags, ULONG* count) = 0;
  // Moves the cursor from BOOKMARK_BEGINNING, _CURRENT or _END by `rows`.
  virtual HRESULT SeekRow(ULONG origin, LONG rows, LONG* sought) = 0;
  // Up to `row_count` rows from the cursor (advancing it unless
  // TBL_NOADVANCE); *rows is allocated for the caller (FreeProws), with
  // cRows 0 at the end of the table.
  virtual HRESULT QueryRows(LONG row_count, ULONG flags, LPSRowSet* rows) = 0;

 protected:
  ~IMAPITable() = default;
};
using LPMAPITABLE = IMAPITable*;
inline constexpr ULONG BOOKMARK_BEGINNING = 0;
inline constexpr ULONG BOOKMARK_CURRENT = 1;
inline constexpr ULONG BOOKMARK_END = 2;

class IMAPIProp : public IUnknown {
 public:
  // The values of `tags` (every property the object has when tags is
  // null), in one allocation for the caller. A missing property comes back
  // as PT_ERROR with MAPI_E_NOT_FOUND, and the call then returns
  // MAPI_W_ERRORS_RETURNED.
  virtual HRESULT GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count, LPSPropValue* props) = 0;
  // Opens a property as another interface; PR_RTF_COMPRESSED as IID_IStream
  // (MAPI_MODIFY to write, MAPI_CREATE to start it empty).
  // MAPI_E_NOT_FOUND when the object lacks the property and MAPI_CREATE is
  // not given; MAPI_E_NO_SUPPORT for other properties or interfaces.
  virtual HRESULT OpenProperty(ULONG tag, LPCIID iid, ULONG interface_options, ULONG flags, LPUNKNOWN* object) = 0;
  // Writes what was changed on this object into the store.
  virtual HRESULT SaveChanges(ULONG flags) = 0;

 protected:
  ~IMAPIProp() = default;
};
using LPMAPIPROP = IMAPIProp*;

class IMAPIContainer : public IMAPIProp {
 public:
  virtual HRESULT GetContentsTable(ULONG flags, LPMAPITABLE* table) = 0;
  virtual HRESULT GetHierarchyTable(ULONG flags, LPMAPITABLE* table) = 0;
  // Opens a folder or message by entry id (`iid` null: its natural
  // interface). *object_type gets MAPI_FOLDER or MAPI_MESSAGE.
  // MAPI_E_NOT_FOUND for an id of this store that names nothing,
  // MAPI_E_INVALID_ENTRYID for bytes that are not an id of this store.
  virtual HRESULT OpenEntry(ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags, ULONG* object_type,
                            LPUNKNOWN* object) = 0;

 protected:
  ~IMAPIContainer() = default;
};

class IMAPIFolder : public IMAPIContainer {
 protected:
  ~IMAPIFolder() = default;
};
using LPMAPIFOLDER = IMAPIFolder*;

class IMessage : public IMAPIProp {
 protected:
  ~IMessage() = default;
};
using LPMESSAGE = IMessage*;

class IMsgStore : public IMAPIProp {
 public:
  // As IMAPIContainer::OpenEntry; a null entry id opens the root folder
  // (the IPM subtree).
  virtual HRESULT OpenEntry(ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags, ULONG* object_type,
                            LPUNKNOWN* object) = 0;

 protected:
  ~IMsgStore() = default;
};
using LPMDB = IMsgStore*;

class IMAPISession : public IUnknown {
 public:
  // One row per message store of the profile: PR_ENTRYID, PR_DISPLAY_NAME,
  // PR_DEFAULT_STORE, PR_OBJECT_TYPE.
  virtual HRESULT GetMsgStoresTable(ULONG flags, LPMAPITABLE* table) = 0;
  // Opens the store whose PR_ENTRYID is given (flags MDB_WRITE,
  // MAPI_DEFERRED_ERRORS, MDB_NO_DIALOG, MAPI_BEST_ACCESS).
  virtual HRESULT OpenMsgStore(ULONG_PTR ui_param, ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags,
                               LPMDB* store) = 0;
  virtual HRESULT Logoff(ULONG_PTR ui_param, ULONG flags, ULONG reserved) = 0;

 protected:
  ~IMAPISession() = default;
};
using LPMAPISESSION = IMAPISession*;

struct MAPIINIT_0 {
  ULONG ulVersion;
  ULONG ulFlags;
};

// Initialises the library for the calling process (counted: each call
// needs a MAPIUninitialize). `init` may be null.
HRESULT MAPIInitialize(void* init);
void MAPIUninitialize();

// Opens a session on the desktop root's PIM store (roots::DesktopRoot()).
// The desktop has one profile: MAPI_USE_DEFAULT chooses it; without it a
// profile name must be given (any name stands for that profile), else
// MAPI_E_LOGON_FAILED, as no dialog can ask for one. Texts are not read.
// A library not yet initialised is initialised by the first logon.
// MAPI_E_LOGON_FAILED also when the store file cannot be opened.
HRESULT MAPILogonEx(ULONG_PTR ui_param, LPTSTR profile_name, LPTSTR password, ULONG flags, LPMAPISESSION* session);

// Wraps a PR_RTF_COMPRESSED stream: reading gives the RTF text (the whole
// value is decoded on the first read; a value that does not decode gives
// MAPI_E_CORRUPT_DATA); with MAPI_MODIFY writing takes RTF text that
// Commit compresses ("MELA" with STORE_UNCOMPRESSED_RTF) into the wrapped
// stream and commits it. The wrapper keeps a reference to `compressed`.
HRESULT WrapCompressedRTFStream(LPSTREAM compressed, ULONG flags, LPSTREAM* uncompressed);

// Buffers for what the API hands out. MAPIAllocateMore chains a buffer to
// `link` (a MAPIAllocateBuffer block), freed with it. MAPIFreeBuffer(null)
// does nothing.
SCODE MAPIAllocateBuffer(ULONG size, LPVOID* buffer);
SCODE MAPIAllocateMore(ULONG size, LPVOID link, LPVOID* buffer);
ULONG MAPIFreeBuffer(LPVOID buffer);
