// The desktop sync manager's interfaces to a store provider: the records it
// passes, the store it creates through the provider's class factory
// (IReplStore), the object handler that store hands out, and the manager's
// own callback interface (IReplNotify).
//
// Texts on this side are in the desktop's ANSI code page.
//
// Handles (HREPLITEM, HREPLFLD, HREPLOBJ) belong to the provider: the manager
// keeps them opaque, hands them back, and frees them with FreeObject.
//
// Record sizes. The manager fills cbStruct of OBJUIDATA and CONFINFO with the
// sizes the records have in the manager's published 32-bit layout, and the
// provider checks those numbers, not sizeof: kObjUiDataSize (692) and
// kConfInfoSize (1240). Here icon handles are 32-bit values, so OBJUIDATA
// happens to be 692 bytes too; CONFINFO holds three 8-byte handles (and 4
// bytes of padding after cbStruct), so it is 1256 bytes on a 64-bit build.
// Only the numbers cross the boundary, never the byte layout.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/win_types.h"
#include "platform/com/unknown.h"
#include "platform/gui/core/gui_types.h"
#include "platform/sync/repl_results.h"

namespace desktop {

struct REPLOBJECT;  // never defined: handles are opaque to the manager
using HREPLOBJ = REPLOBJECT*;
using HREPLITEM = HREPLOBJ;
using HREPLFLD = HREPLOBJ;

inline constexpr int kMaxPath = 260;
inline constexpr int kMaxObjTypeName = 100;
using OBJTYPENAME = char[kMaxObjTypeName];

// The numbers the manager puts in cbStruct (see the header comment).
inline constexpr UINT kObjUiDataSize = 692;
inline constexpr UINT kConfInfoSize = 1240;

// STOREINFO::uFlags: the store must be called from one thread only.
inline constexpr UINT SCF_SINGLE_THREAD = 0x00000001;

// ReportStatus codes the stores act on.
inline constexpr UINT RSC_RELEASE = 6;  // the manager is about to let go of the store
inline constexpr UINT RSC_REMOTE_SYNC = 7;  // param != 0: the folder should be looked at again

// IReplNotify::QueryDevice codes.
inline constexpr UINT QDC_SEL_DEVICE = 3;
inline constexpr UINT QDC_CON_DEVICE = 4;

// IReplNotify::OnItemNotify codes.
inline constexpr UINT RNC_MODIFIED = 2;

// Initialize flags: bit 0 set when the manager works on the selected
// (rather than the connected) device.
inline constexpr UINT ISF_SELECTED_DEVICE = 0x00000001;

struct STOREINFO {
  UINT cbStruct = sizeof(STOREINFO);
  UINT uFlags = 0;
  char szProgId[256] = {};
  char szStoreDesc[200] = {};
  UINT uTimerRes = 0;  // milliseconds between the manager's change checks
  UINT cbMaxStoreId = 0;  // in: the capacity of lpbStoreId
  UINT cbStoreId = 0;  // out: the bytes the store id needs
  LPBYTE lpbStoreId = nullptr;
};

struct OBJUIDATA {
  UINT cbStruct = kObjUiDataSize;
  HICON hIconLarge = 0;
  HICON hIconSmall = 0;
  char szName[kMaxPath] = {};
  char szSyncText[kMaxPath] = {};
  char szTypeText[80] = {};
  char szPlTypeText[80] = {};
};

struct CONFINFO {
  UINT cbStruct = kConfInfoSize;
  HREPLFLD hFolder = nullptr;
  HREPLITEM hLocalItem = nullptr;
  HREPLITEM hRemoteItem = nullptr;
  OBJTYPENAME szLocalName = {};
  char szLocalDesc[512] = {};
  OBJTYPENAME szRemoteName = {};
  char szRemoteDesc[512] = {};
};

class IReplStore;
class IReplNotify;

// One object transfer. fRead is TRUE when the manager reads the object to
// send it to the device; for a write, hItem is null for a new object and the
// handler puts the new item's handle there.
struct REPLSETUP {
  UINT cbStruct = sizeof(REPLSETUP);
  BOOL fRead = FALSE;
  DWORD dwFlags = 0;
  HRESULT hr = S_OK;
  OBJTYPENAME szObjType = {};
  IReplNotify* pNotify = nullptr;
  DWORD oid = 0;  // the object's identifier on the device
  DWORD oidNew = 0;
  IReplStore* pStore = nullptr;
  HREPLFLD hFolder = nullptr;
  HREPLITEM hItem = nullptr;
};

// The manager's side, as the store calls it.
class IReplNotify : public IUnknown {
 public:
  virtual HRESULT SetStatusText(LPCSTR text) = 0;
  // The window that dialogs of the store are owned by.
  virtual HRESULT GetWindow(UINT flags, HWND* window) = 0;
  virtual HRESULT OnItemNotify(UINT code, LPCSTR prog_id, LPCSTR object_type, HREPLITEM item, ULONG flags) = 0;
  virtual HRESULT QueryDevice(UINT code, void** result) = 0;

 protected:
  ~IReplNotify() = default;
};

// Moves one object at a time between the store and the manager's packets.
class IReplObjHandler : public IUnknown {
 public:
  virtual HRESULT Setup(REPLSETUP* setup) = 0;
  virtual HRESULT Reset(REPLSETUP* setup) = 0;
  // Hands out the next piece (valid until the next call); RWRN_LAST_PACKET
  // with the object's last piece.
  virtual HRESULT GetPacket(LPBYTE* data, DWORD* size, DWORD recommended) = 0;
  virtual HRESULT SetPacket(LPBYTE data, DWORD size) = 0;
  virtual HRESULT DeleteObj(REPLSETUP* setup) = 0;

 protected:
  ~IReplObjHandler() = default;
};

// {A417BC0F-7BE1-11CE-AD82-00AA006EC559}
inline constexpr IID IID_IReplStore{0xA417BC0F, 0x7BE1, 0x11CE, {0xAD, 0x82, 0x00, 0xAA, 0x00, 0x6E, 0xC5, 0x59}};

// The store, in the slot order the manager calls it by.
class IReplStore : public IUnknown {
 public:
  virtual HRESULT Initialize(IReplNotify* notify, UINT flags) = 0;
  virtual HRESULT GetStoreInfo(STOREINFO* info) = 0;
  virtual HRESULT ReportStatus(HREPLFLD folder, HREPLITEM item, UINT status, UINT param) = 0;
  virtual int CompareStoreIDs(LPBYTE id1, UINT size1, LPBYTE id2, UINT size2) = 0;
  virtual int CompareItem(HREPLITEM item1, HREPLITEM item2) = 0;
  virtual BOOL IsItemChanged(HREPLFLD folder, HREPLITEM item, HREPLITEM compare) = 0;
  virtual BOOL IsItemReplicated(HREPLFLD folder, HREPLITEM item) = 0;
  virtual void UpdateItem(HREPLFLD folder, HREPLITEM destination, HREPLITEM source) = 0;
  virtual HRESULT GetFolderInfo(LPCSTR object_type, HREPLFLD* folder, IUnknown** handler) = 0;
  virtual HRESULT IsFolderChanged(HREPLFLD folder, BOOL* changed) = 0;
  virtual HRESULT FindFirstItem(HREPLFLD folder, HREPLITEM* item, BOOL* exists) = 0;
  virtual HRESULT FindNextItem(HREPLFLD folder, HREPLITEM* item, BOOL* exists) = 0;
  virtual HRESULT FindItemClose(HREPLFLD folder) = 0;
  // With a null buffer only the byte count is returned.
  virtual UINT ObjectToBytes(HREPLOBJ object, LPBYTE buffer) = 0;
  virtual HREPLOBJ BytesToObject(LPBYTE bytes, UINT size) = 0;
  virtual void FreeObject(HREPLOBJ object) = 0;
  virtual BOOL CopyObject(HREPLOBJ source, HREPLOBJ destination) = 0;
  virtual HRESULT IsValidObject(HREPLFLD folder, HREPLITEM item, UINT flags) = 0;
  virtual HRESULT ActivateDialog(UINT dialog, HWND parent, HREPLFLD folder, IUnknown* enumerator) = 0;
  virtual HRESULT GetObjTypeUIData(HREPLFLD folder, OBJUIDATA* data) = 0;
  virtual HRESULT GetConflictInfo(CONFINFO* info) = 0;
  virtual HRESULT RemoveDuplicates(LPCSTR object_type, UINT flags) = 0;

 protected:
  ~IReplStore() = default;
};

// What the records measure on this platform (see the header comment).
static_assert(sizeof(OBJUIDATA) == kObjUiDataSize);
static_assert(sizeof(void*) != 8 || sizeof(CONFINFO) == kConfInfoSize + 16);
static_assert(sizeof(void*) != 4 || sizeof(CONFINFO) == kConfInfoSize);

}  // namespace desktop
