// The mail API's plain data: property tags and values, rows and row sets,
// restrictions, notifications, flags and result codes.
//
// Memory rule of the API: every structure a call hands out (property
// values, rows, row sets, hexadecimal texts are the caller's own) is
// allocated with MAPIAllocateBuffer, its texts and byte arrays chained to
// it with MAPIAllocateMore, and released by the caller with one
// MAPIFreeBuffer (row sets with FreeProws, mapi_util.h).
#pragma once

#include "platform/base/filetime.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/win_types.h"

using SCODE = HRESULT;
using ULONG_PTR = std::uintptr_t;
using LPTSTR = char*;

// A property tag holds the property id in its high 16 bits and the value
// type in its low 16 bits.
inline constexpr ULONG PROP_TYPE(ULONG tag) { return tag & 0xFFFF; }
inline constexpr ULONG PROP_ID(ULONG tag) { return tag >> 16; }
inline constexpr ULONG PROP_TAG(ULONG type, ULONG id) { return (id << 16) | type; }
inline constexpr ULONG CHANGE_PROP_TYPE(ULONG tag, ULONG type) { return (tag & 0xFFFF0000u) | type; }

// Value types.
inline constexpr ULONG PT_UNSPECIFIED = 0x0000;
inline constexpr ULONG PT_NULL = 0x0001;
inline constexpr ULONG PT_I2 = 0x0002;
inline constexpr ULONG PT_LONG = 0x0003;
inline constexpr ULONG PT_ERROR = 0x000A;
inline constexpr ULONG PT_BOOLEAN = 0x000B;
inline constexpr ULONG PT_OBJECT = 0x000D;
inline constexpr ULONG PT_STRING8 = 0x001E;
inline constexpr ULONG PT_UNICODE = 0x001F;
inline constexpr ULONG PT_SYSTIME = 0x0040;
inline constexpr ULONG PT_BINARY = 0x0102;

// Properties this API knows.
inline constexpr ULONG PR_MESSAGE_CLASS = 0x001A001E;
inline constexpr ULONG PR_SUBJECT = 0x0037001E;
inline constexpr ULONG PR_RTF_COMPRESSED = 0x10090102;
inline constexpr ULONG PR_ENTRYID = 0x0FFF0102;
inline constexpr ULONG PR_OBJECT_TYPE = 0x0FFE0003;
inline constexpr ULONG PR_DISPLAY_NAME = 0x3001001E;
inline constexpr ULONG PR_LAST_MODIFICATION_TIME = 0x30080040;
inline constexpr ULONG PR_DEFAULT_STORE = 0x3400000B;
inline constexpr ULONG PR_STORE_SUPPORT_MASK = 0x340D0003;
inline constexpr ULONG PR_IPM_SUBTREE_ENTRYID = 0x35E00102;
inline constexpr ULONG PR_CONTENT_COUNT = 0x36020003;

// Bits of PR_STORE_SUPPORT_MASK.
inline constexpr ULONG STORE_ENTRYID_UNIQUE = 0x00000001;
inline constexpr ULONG STORE_READONLY = 0x00000002;
inline constexpr ULONG STORE_MODIFY_OK = 0x00000008;
inline constexpr ULONG STORE_CREATE_OK = 0x00000010;
inline constexpr ULONG STORE_NOTIFY_OK = 0x00000100;
inline constexpr ULONG STORE_RTF_OK = 0x00000800;
inline constexpr ULONG STORE_RESTRICTION_OK = 0x00001000;

// Object types (PR_OBJECT_TYPE, OpenEntry's object type).
inline constexpr ULONG MAPI_STORE = 1;
inline constexpr ULONG MAPI_FOLDER = 3;
inline constexpr ULONG MAPI_MESSAGE = 5;

// Flags of the calls.
inline constexpr ULONG MAPI_LOGON_UI = 0x00000001;
inline constexpr ULONG MAPI_NEW_SESSION = 0x00000002;
inline constexpr ULONG MAPI_EXTENDED = 0x00000020;
inline constexpr ULONG MAPI_USE_DEFAULT = 0x00000040;
inline constexpr ULONG MAPI_NO_MAIL = 0x00008000;
inline constexpr ULONG MAPI_TIMEOUT_SHORT = 0x00100000;
inline constexpr ULONG MAPI_UNICODE = 0x80000000;
inline constexpr ULONG MAPI_MODIFY = 0x00000001;
inline constexpr ULONG MAPI_CREATE = 0x00000002;
inline constexpr ULONG MAPI_DEFERRED_ERRORS = 0x00000008;
inline constexpr ULONG MAPI_BEST_ACCESS = 0x00000010;
inline constexpr ULONG MDB_NO_DIALOG = 0x00000001;
inline constexpr ULONG MDB_WRITE = 0x00000004;
inline constexpr ULONG KEEP_OPEN_READWRITE = 0x00000004;
inline constexpr ULONG STORE_UNCOMPRESSED_RTF = 0x00008000;
inline constexpr ULONG TBL_NOADVANCE = 0x00000001;
inline constexpr ULONG TBL_ASYNC = 0x00000001;
inline constexpr ULONG TBL_BATCH = 0x00000002;

// Result codes.
inline constexpr SCODE MAPI_E_CALL_FAILED = E_FAIL;
inline constexpr SCODE MAPI_E_NOT_ENOUGH_MEMORY = E_OUTOFMEMORY;
inline constexpr SCODE MAPI_E_INVALID_PARAMETER = E_INVALIDARG;
inline constexpr SCODE MAPI_E_INTERFACE_NOT_SUPPORTED = E_NOINTERFACE;
inline constexpr SCODE MAPI_E_NO_ACCESS = E_ACCESSDENIED;
inline constexpr SCODE MAPI_E_NO_SUPPORT = static_cast<SCODE>(0x80040102u);
inline constexpr SCODE MAPI_E_UNKNOWN_FLAGS = static_cast<SCODE>(0x80040106u);
inline constexpr SCODE MAPI_E_INVALID_ENTRYID = static_cast<SCODE>(0x80040107u);
inline constexpr SCODE MAPI_E_INVALID_OBJECT = static_cast<SCODE>(0x80040108u);
inline constexpr SCODE MAPI_E_OBJECT_DELETED = static_cast<SCODE>(0x8004010Au);
inline constexpr SCODE MAPI_E_NOT_FOUND = static_cast<SCODE>(0x8004010Fu);
inline constexpr SCODE MAPI_E_LOGON_FAILED = static_cast<SCODE>(0x80040111u);
inline constexpr SCODE MAPI_E_TOO_COMPLEX = static_cast<SCODE>(0x80040117u);
inline constexpr SCODE MAPI_E_CORRUPT_DATA = static_cast<SCODE>(0x8004011Bu);
inline constexpr SCODE MAPI_E_INVALID_TYPE = static_cast<SCODE>(0x80040302u);
inline constexpr SCODE MAPI_E_NOT_INITIALIZED = static_cast<SCODE>(0x80040605u);
inline constexpr SCODE MAPI_W_ERRORS_RETURNED = static_cast<SCODE>(0x00040380u);

inline constexpr HRESULT MAKE_MAPI_E(ULONG code) { return static_cast<HRESULT>(0x80040000u | code); }

struct ENTRYID {
  BYTE abFlags[4];
  BYTE ab[1];  // the id's bytes follow; OpenEntry takes the full byte count
};
using LPENTRYID = ENTRYID*;

struct SBinary {
  ULONG cb = 0;
  LPBYTE lpb = nullptr;
};

union _PV {
  short int i;
  LONG l;
  unsigned short b;  // PT_BOOLEAN: 0 or 1
  LPSTR lpszA;
  WCHAR* lpszW;
  SBinary bin;
  FILETIME ft;
  SCODE err;
  LONG x;  // PT_NULL, PT_OBJECT
};

struct SPropValue {
  ULONG ulPropTag = 0;
  ULONG dwAlignPad = 0;
  _PV Value{};
};
using LPSPropValue = SPropValue*;

struct SPropTagArray {
  ULONG cValues;
  ULONG aulPropTag[1];  // cValues tags
};
using LPSPropTagArray = SPropTagArray*;

// Declares a tag array of n tags, laid out as SPropTagArray; pass it as
// reinterpret_cast<LPSPropTagArray>(&name).
#define SizedSPropTagArray(n, name) \
  struct _SPropTagArray_##name {    \
    ULONG cValues;                  \
    ULONG aulPropTag[n];            \
  } name

struct SRow {
  ULONG ulAdrEntryPad = 0;
  ULONG cValues = 0;
  LPSPropValue lpProps = nullptr;
};
using LPSRow = SRow*;

struct SRowSet {
  ULONG cRows;
  SRow aRow[1];  // cRows rows
};
using LPSRowSet = SRowSet*;
inline constexpr ULONG CbNewSRowSet(ULONG rows) { return sizeof(SRowSet) + (rows > 0 ? rows - 1 : 0) * sizeof(SRow); }

struct SSortOrder {
  ULONG ulPropTag;
  ULONG ulOrder;
};
struct SSortOrderSet {
  ULONG cSorts;
  ULONG cCategories;
  ULONG cExpanded;
  SSortOrder aSort[1];
};
using LPSSortOrderSet = SSortOrderSet*;

// Restrictions. Property restrictions (and AND / OR / NOT / EXIST over
// them) are evaluated; other kinds give MAPI_E_TOO_COMPLEX.
inline constexpr ULONG RES_AND = 0;
inline constexpr ULONG RES_OR = 1;
inline constexpr ULONG RES_NOT = 2;
inline constexpr ULONG RES_CONTENT = 3;
inline constexpr ULONG RES_PROPERTY = 4;
inline constexpr ULONG RES_EXIST = 8;

inline constexpr ULONG RELOP_LT = 0;
inline constexpr ULONG RELOP_LE = 1;
inline constexpr ULONG RELOP_GT = 2;
inline constexpr ULONG RELOP_GE = 3;
inline constexpr ULONG RELOP_EQ = 4;
inline constexpr ULONG RELOP_NE = 5;

struct SRestriction;
struct SAndRestriction {
  ULONG cRes;
  SRestriction* lpRes;
};
using SOrRestriction = SAndRestriction;
struct SNotRestriction {
  ULONG ulReserved;
  SRestriction* lpRes;
};
struct SPropertyRestriction {
  ULONG relop;
  ULONG ulPropTag;
  LPSPropValue lpProp;
};
struct SExistRestriction {
  ULONG ulReserved1;
  ULONG ulPropTag;
  ULONG ulReserved2;
};
struct SRestriction {
  ULONG rt;
  union {
    SAndRestriction resAnd;
    SOrRestriction resOr;
    SNotRestriction resNot;
    SPropertyRestriction resProperty;
    SExistRestriction resExist;
  } res;
};
using LPSRestriction = SRestriction*;

// Notifications. A table reports a change of its contents as
// fnevTableModified; the table event tells what changed (TABLE_CHANGED:
// reread the table).
inline constexpr ULONG fnevTableModified = 0x00000100;
inline constexpr ULONG TABLE_CHANGED = 1;
inline constexpr ULONG TABLE_ERROR = 2;
inline constexpr ULONG TABLE_RELOAD = 9;

struct TABLE_NOTIFICATION {
  ULONG ulTableEvent;
  HRESULT hResult;
  SPropValue propIndex;
  SPropValue propPrior;
  SRow row;
  ULONG ulPad;
};

struct NOTIFICATION {
  ULONG ulEventType;
  ULONG ulAlignPad;
  union {
    TABLE_NOTIFICATION tab;
  } info;
};
using LPNOTIFICATION = NOTIFICATION*;

// Interface ids.
inline constexpr IID IID_IMAPISession{0x00020300, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMAPITable{0x00020301, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMAPIAdviseSink{0x00020302, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMAPIProp{0x00020303, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMsgStore{0x00020306, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMessage{0x00020307, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMAPIContainer{0x0002030B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMAPIFolder{0x0002030C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
