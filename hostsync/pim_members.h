// What the provider passes the desktop PIM's automation members, which it
// calls late-bound by the object model's dispatch ids.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/outlook/object_model/members.h"

namespace hostsync::pim {

inline constexpr char16_t kProgId[] = u"outlook.application";
inline constexpr char16_t kNamespaceType[] = u"MAPI";

// GetDefaultFolder and CreateItem values.
inline constexpr LONG kContactsFolder = outlook::kFolderContacts;
inline constexpr LONG kJournalFolder = outlook::kFolderJournal;
inline constexpr LONG kJournalItem = outlook::kJournalItem;
// Close: save the changes.
inline constexpr LONG kCloseSave = 0;

// OutlookVersion values that carry contacts: links came with "9.0", the
// earlier "8.5" names recipients.
inline constexpr char16_t kVersionLinks[] = u"9.0";
inline constexpr char16_t kVersionRecipients[] = u"8.5";

// The object model's own member ids, and the recipient's Name by the role
// the provider reads it in.
namespace dispid {
using namespace outlook::dispid;
inline constexpr DISPID kRecipientName = outlook::dispid::kName;
}  // namespace dispid

}  // namespace hostsync::pim
