// The journal entry schema: the journal database, the property identifiers
// of an entry, their value lists and the control types the forms use.
#pragma once

#include "platform/objectstore/cedb_types.h"

namespace journal {

inline constexpr const WCHAR* kDatabaseName = u"Journal";
inline constexpr DWORD kDatabaseType = 12347;  // 0x303B

// Entry properties (property number in the high 16 bits).
inline constexpr CEPROPID kPropDate = 0x00650040;        // FILETIME, local time; also the Time item
inline constexpr CEPROPID kPropSubject = 0x0066001F;     // text
inline constexpr CEPROPID kPropBody = 0x00670041;        // blob: the note
inline constexpr CEPROPID kPropCategories = 0x00680041;  // blob: (oid, name) pairs
inline constexpr CEPROPID kPropType = 0x00690002;        // 16-bit index into kEntryTypeNames
inline constexpr CEPROPID kPropFlags = 0x006A0012;       // unsigned 16-bit change flags
inline constexpr CEPROPID kPropPriority = 0x006B0002;    // 16-bit index into kPriorityNames
inline constexpr CEPROPID kPropSensitivity = 0x006C0002; // 16-bit index into kSensitivityNames
inline constexpr CEPROPID kPropDuration = 0x006D0040;    // FILETIME used as a tick count
inline constexpr CEPROPID kPropContacts = 0x006E0041;    // blob: (oid, file-as, company) triples
inline constexpr CEPROPID kPropCompany = 0x006F001F;     // text

// Change flags.
inline constexpr WORD kChangedForPartner1 = 0x0001;
inline constexpr WORD kChangedForPartner2 = 0x0002;
inline constexpr WORD kChangePending = 0x0004;

// Control types, and the text a field shows while empty.
inline constexpr int kCtrlNone = 0;
inline constexpr int kCtrlCompany = 1;
inline constexpr int kCtrlList = 2;  // categories, contacts, body
inline constexpr int kCtrlDate = 3;
inline constexpr int kCtrlTime = 4;
inline constexpr int kCtrlText = 5;  // subject, duration
inline constexpr int kCtrlChoice = 6;
inline constexpr int kCtrlImage = 7;
inline constexpr int kCtrlPassword = 8;
const WCHAR* EmptyValueText(int control_type);

// DbJItem flags.
inline constexpr WORD kItemSortable = 0x0001;
inline constexpr WORD kItemExportChosen = 0x0100;

inline constexpr const WCHAR* kPriorityNames[] = {u"Low", u"Normal", u"High"};
inline constexpr const WCHAR* kSensitivityNames[] = {u"Normal", u"Personal", u"Private", u"Confidential"};
inline constexpr const WCHAR* kEntryTypeNames[] = {
    u"Conversation",         u"Document",       u"E-mail message",  u"Fax",
    u"Letter",               u"Meeting",        u"Meeting cancellation", u"Meeting request",
    u"Meeting response",     u"Microsoft Access", u"Microsoft Excel", u"Microsoft PowerPoint",
    u"Microsoft Word",       u"Note",           u"Phone call",      u"Remote session",
    u"Task",                 u"Task request",   u"Task response"};
inline constexpr int kEntryTypeCount = 19;

// The order in which opening probes for the database's current sort order.
inline constexpr CEPROPID kSortProbeOrder[] = {kPropDate,     kPropSubject,     kPropCategories,
                                               kPropType,     kPropPriority,    kPropSensitivity,
                                               kPropDuration, kPropContacts,    kPropCompany};

}  // namespace journal
