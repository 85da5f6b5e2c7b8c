// Who the desktop provider is: the names and the class under which the
// sync manager finds it, and the texts it shows about itself.
#pragma once

#include "platform/base/guid.h"

namespace hostsync {

// {F62154D2-7BF8-11d2-A2ED-204C4F4F5020}
inline constexpr CLSID kProviderClsid{0xF62154D2, 0x7BF8, 0x11D2, {0xA2, 0xED, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20}};
inline constexpr char kProgId[] = "Orvan.Journal";
inline constexpr char kObjectType[] = "Journal";
inline constexpr char kStoreDescription[] = "Microsoft Outlook";
// Caption of the messages the provider shows.
inline constexpr char kMessageCaption[] = "Orvan Journal";

}  // namespace hostsync
