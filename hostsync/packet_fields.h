// The journal entry packet as the desktop builds and reads it (the layout is
// in devsync/entry_packet.h). The desktop sends its texts as UTF-16LE and
// receives them in the device's ANSI code page:
//
//   chunk        desktop to device                  device to desktop
//   Subject      UTF-16LE and its NUL               ANSI and its NUL
//   Body         the item's RTF bytes (none: empty) bytes taken as the plain body
//   Contacts     one counted UTF-16LE text          counted ANSI texts in pairs:
//                "file-as:company;..." (or empty)   file-as, company, ...
//   Categories   one counted UTF-16LE text a name   one counted ANSI text a name
//   Type         UTF-16LE and its NUL               ANSI and its NUL
//   Company      UTF-16LE and its NUL               ANSI and its NUL
//
// Header: priority = importance, sensitivity, date = start, offset 24 = the
// item's last modification (ignored on receipt), duration in ticks.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "devsync/entry_packet.h"
#include "hostsync/journal_item.h"

namespace hostsync {

struct OutgoingPacket {
  devsync::PacketHeader header;  // total left for the sender to fill
  std::array<std::vector<BYTE>, devsync::kChunkCount> chunks;  // whole chunks: head and payload
};

// The packet of an item for the device entry `oid`.
OutgoingPacket PacketFromItem(const JournalItemFields& item, DWORD oid);

// The fields of a received packet, or nullopt when a counted text in the
// Categories or Contacts payload runs past its payload, or a contact lacks
// its company. Names are taken whole, whatever their length.
std::optional<JournalItemFields> ItemFromPacket(const devsync::PacketHeader& header,
                                                const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads);

}  // namespace hostsync
