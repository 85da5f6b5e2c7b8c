/*
 * Reads and writes the header's little-endian fields byte by byte, and builds the wire form of one
 * chunk.
 */
#include "devsync/entry_packet.h"

namespace devsync {

DWORD PacketHeader::Read32(size_t at) const {
  return DWORD(bytes_[at]) | (DWORD(bytes_[at + 1]) << 8) | (DWORD(bytes_[at + 2]) << 16) |
         (DWORD(bytes_[at + 3]) << 24);
}

void PacketHeader::Write32(size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<BYTE>(value >> (8 * i));
}

std::vector<BYTE> MakeChunk(CEPROPID prop, const std::vector<BYTE>& payload) {
  std::vector<BYTE> chunk;
  chunk.reserve(kChunkHeadSize + payload.size());
  const DWORD length = static_cast<DWORD>(payload.size());
  // The identifier and the length both go low byte first; for example, a length of 300 is written
  // as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<BYTE>(prop >> (8 * i)));
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<BYTE>(length >> (8 * i)));
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  return chunk;
}

}  // namespace devsync
