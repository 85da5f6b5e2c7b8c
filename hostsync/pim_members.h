// The desktop PIM's automation members the provider calls, by dispatch id,
// and the values it passes them. The provider binds late, by these ids.
#pragma once

#include "platform/com/dispatch.h"

namespace hostsync::pim {

inline constexpr char16_t kProgId[] = u"outlook.application";
inline constexpr char16_t kNamespaceType[] = u"MAPI";

// GetDefaultFolder and CreateItem values.
inline constexpr LONG kContactsFolder = 10;
inline constexpr LONG kJournalFolder = 11;
inline constexpr LONG kJournalItem = 4;
// Close: save the changes.
inline constexpr LONG kCloseSave = 0;

// OutlookVersion values that carry contacts: links came with "9.0", the
// earlier "8.5" names recipients.
inline constexpr char16_t kVersionLinks[] = u"9.0";
inline constexpr char16_t kVersionRecipients[] = u"8.5";

namespace dispid {
inline constexpr DISPID kGetNamespace = 0x110;
inline constexpr DISPID kCreateItem = 0x10A;
inline constexpr DISPID kGetDefaultFolder = 0x210B;
inline constexpr DISPID kGetFolderFromID = 0x2108;
inline constexpr DISPID kGetItemFromID = 0x2109;
inline constexpr DISPID kItems = 0x3100;
inline constexpr DISPID kEntryID = 0xF01E;
inline constexpr DISPID kStoreID = 0x3108;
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
inline constexpr DISPID kRecipientName = 0x3001;
inline constexpr DISPID kLinksAdd = 0x5F;
inline constexpr DISPID kLinkItem = 0x2102;
inline constexpr DISPID kFileAs = 0x8005;
inline constexpr DISPID kCompanyName = 0x3A16;
}  // namespace dispid

}  // namespace hostsync::pim
