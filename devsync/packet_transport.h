// Piecewise transfer of one entry packet: the sender cuts the header and the
// six chunks into pieces of about the recommended size; the receiver puts
// received pieces back together and checks every length against what the
// header announced, so bad input is rejected instead of overrunning.
#pragma once

#include <array>
#include <vector>

#include "devsync/entry_packet.h"
#include "platform/base/hresult.h"

namespace devsync {

class PacketSender {
 public:
  // Takes the object: the header (its total is computed here) and the six
  // whole chunks (head and payload each) in the fixed order.
  void Load(const PacketHeader& header, std::array<std::vector<BYTE>, kChunkCount> chunks);
  void Clear();
  bool Loaded() const { return loaded_; }

  // The next piece: first the 64 header bytes, then each chunk. For the
  // current chunk with payload length N of which O bytes (head included)
  // were sent: when N - O is below the recommended size R the rest of the
  // chunk is the piece (so a last piece may be up to 8 bytes over R),
  // otherwise R bytes. The piece that ends the last chunk comes with
  // RWRN_LAST_PACKET (0x00140001), every other with S_OK. The piece stays
  // valid until the next call. A recommendation below 8 counts as 8, so that
  // every chunk's first piece holds its head. E_UNEXPECTED when nothing is
  // loaded.
  HRESULT Next(LPBYTE* data, DWORD* size, DWORD recommended);

 private:
  bool loaded_ = false;
  PacketHeader header_;
  std::array<std::vector<BYTE>, kChunkCount> chunks_;
  int state_ = -1;   // -1: the header is next; else the chunk being sent
  DWORD offset_ = 0;  // bytes of the current chunk already sent
};

class PacketReceiver {
 public:
  enum class Result { kMore, kComplete, kRejected };

  // Takes the next piece. The first piece must be the 64-byte header; each
  // chunk's first piece starts with its 8-byte head. Rejected: a header of
  // another size or with a total below 64, a piece shorter than a chunk
  // head, a chunk longer than what the total leaves, a piece running past
  // its chunk or past the total, and a total left over when all six chunks
  // are complete. A rejected object is dropped; the next piece starts a new
  // one. Complete: the total has arrived (chunks not reached stay empty).
  Result Accept(const BYTE* data, DWORD size);
  void Clear();

  const PacketHeader& Header() const { return header_; }
  const std::vector<BYTE>& Payload(int chunk) const { return payloads_[static_cast<size_t>(chunk)]; }

 private:
  Result Reject();

  PacketHeader header_;
  std::array<std::vector<BYTE>, kChunkCount> payloads_;
  int state_ = -1;          // -1: waiting for the header; else the chunk being received
  bool in_chunk_ = false;   // the current chunk's head has arrived
  DWORD chunk_length_ = 0;  // its announced payload length
  DWORD remaining_ = 0;     // bytes of the object still to come
};

}  // namespace devsync
