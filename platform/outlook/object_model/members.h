// The members of the desktop PIM's automation objects as callers reach them
// late-bound: their dispatch ids and the values they take. The object model
// answers to these ids; the sync provider and the tools call by them.
#pragma once

#include "platform/com/dispatch.h"

namespace outlook {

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

}  // namespace outlook
