// The device sync engine's interface to an object type's provider library:
// the records it passes and the object handler it drives. A provider exports
// InitObjType, ObjectNotify, GetObjTypeInfo and ReportStatus (C linkage) and
// hands out one IReplObjHandler per run.
#pragma once

#include "platform/base/filetime.h"
#include "platform/com/unknown.h"
#include "platform/objectstore/cedb_types.h"
#include "platform/objectstore/objectstore.h"
#include "platform/sync/repl_results.h"

// Notification flags (OBJNOTIFY::uFlags).
inline constexpr UINT ONF_FILE = 0x0001;
inline constexpr UINT ONF_DIRECTORY = 0x0002;
inline constexpr UINT ONF_DATABASE = 0x0004;
inline constexpr UINT ONF_RECORD = 0x0008;
inline constexpr UINT ONF_CHANGED = 0x0010;
inline constexpr UINT ONF_DELETED = 0x0020;
inline constexpr UINT ONF_CLEAR_CHANGE = 0x0040;

// Status codes of ReportStatus.
inline constexpr UINT RSC_BEGIN_SYNC = 1;
inline constexpr UINT RSC_END_SYNC = 2;

inline constexpr int MAX_OBJTYPE_NAME = 100;

// One change in the object store, as the engine asks the provider about it.
struct OBJNOTIFY {
  UINT cbStruct = sizeof(OBJNOTIFY);
  WCHAR szObjType[MAX_OBJTYPE_NAME] = {};
  UINT uFlags = 0;
  UINT uPartnerBit = 0;
  CEOID oidObject = 0;
  CEOIDINFO oidInfo;  // kind and, for a record, infRecord.oidParent
  UINT cOidChg = 0;  // set by the provider: 1 when the object is changed for the partner
  UINT cOidDel = 0;  // set by the provider: 1 when the object counts as deleted
  CEOID* poid = nullptr;  // the provider points it at the identifier(s) concerned
};

// One object transfer. fRead is TRUE when the engine reads the object to
// send it; for a write, oidNew receives the identifier of a new object.
struct REPLSETUP {
  UINT cbStruct = sizeof(REPLSETUP);
  BOOL fRead = FALSE;
  DWORD dwFlags = 0;
  HRESULT hr = S_OK;
  WCHAR szObjType[MAX_OBJTYPE_NAME] = {};
  CEOID oid = 0;
  CEOID oidNew = 0;
};

struct OBJTYPEINFO {
  UINT cbStruct = sizeof(OBJTYPEINFO);
  WCHAR szObjType[MAX_OBJTYPE_NAME] = {};
  UINT uFlags = 0;
  WCHAR szName[80] = {};  // the store's name
  UINT cObjects = 0;
  UINT cbAllObj = 0;
  FILETIME ftLastModified;
};

// Moves one object at a time between the store and the engine's packets.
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

// The provider library's exports, as the engine looks them up.
using InitObjTypeFn = BOOL (*)(LPWSTR object_type, IReplObjHandler** handler, UINT partner_bit);
using ObjectNotifyFn = BOOL (*)(OBJNOTIFY* notify);
using GetObjTypeInfoFn = BOOL (*)(OBJTYPEINFO* info);
using ReportStatusFn = BOOL (*)(LPWSTR object_type, UINT code, UINT param);
