/*
 * Sends one entry packet in pieces and rebuilds it on the receiving side. PacketSender steps
 * through the header and then each chunk in order, handing out pointers into its own buffers.
 * PacketReceiver mirrors it: it reads each chunk's payload length from bytes 4 to 7 of the chunk
 * head and counts down the header's total. After a complete object, both go back to expecting a
 * header, so objects can follow one another without a Clear between them.
 */
#include "devsync/packet_transport.h"

#include <algorithm>

#include "platform/sync/repl_device.h"

namespace devsync {

void PacketSender::Load(const PacketHeader& header, std::array<std::vector<BYTE>, kChunkCount> chunks) {
  header_ = header;
  chunks_ = std::move(chunks);
  DWORD total = kHeaderSize;
  // The total counts the header and every chunk with its head: a 64-byte header and six empty
  // 8-byte chunks give 112.
  for (const auto& chunk : chunks_) total += static_cast<DWORD>(chunk.size());
  header_.SetTotal(total);
  state_ = -1;
  offset_ = 0;
  loaded_ = true;
}

void PacketSender::Clear() {
  header_.Clear();
  for (auto& chunk : chunks_) chunk.clear();
  state_ = -1;
  offset_ = 0;
  loaded_ = false;
}

HRESULT PacketSender::Next(LPBYTE* data, DWORD* size, DWORD recommended) {
  if (data == nullptr || size == nullptr) return E_POINTER;
  *data = nullptr;
  *size = 0;
  if (!loaded_) return E_UNEXPECTED;
  if (state_ < 0) {
    *data = header_.MutableBytes();
    *size = kHeaderSize;
    state_ = 0;
    offset_ = 0;
    return S_OK;
  }
  // A chunk's first piece must hold its whole head, and a size of 0 would
  // never move on: recommendations below 8 count as 8.
  const DWORD r = std::max<DWORD>(recommended, kChunkHeadSize);
  std::vector<BYTE>& chunk = chunks_[static_cast<size_t>(state_)];
  const DWORD n = static_cast<DWORD>(chunk.size()) - kChunkHeadSize;
  *data = chunk.data() + offset_;
  // Example: an 8-byte head with 20 payload bytes and a recommendation of 16 goes out as 16 bytes,
  // then the remaining 12, after which the next chunk starts.
  if (n - offset_ < r) {
    *size = n + kChunkHeadSize - offset_;
    offset_ = 0;
    ++state_;
    if (state_ == kChunkCount) {
      state_ = -1;  // the next object starts with its header
      return RWRN_LAST_PACKET;
    }
    return S_OK;
  }
  *size = r;
  offset_ += r;
  return S_OK;
}

void PacketReceiver::Clear() {
  header_.Clear();
  for (auto& payload : payloads_) payload.clear();
  state_ = -1;
  in_chunk_ = false;
  chunk_length_ = 0;
  remaining_ = 0;
}

PacketReceiver::Result PacketReceiver::Reject() {
  Clear();
  return Result::kRejected;
}

PacketReceiver::Result PacketReceiver::Accept(const BYTE* data, DWORD size) {
  if (data == nullptr && size > 0) return Reject();
  if (state_ < 0) {
    Clear();
    if (size != kHeaderSize) return Reject();
    std::copy(data, data + kHeaderSize, header_.MutableBytes());
    // A total below 64 would make the subtraction below wrap around.
    if (header_.Total() < kHeaderSize) return Reject();
    remaining_ = header_.Total() - kHeaderSize;
    state_ = 0;
    // A header-only object is complete at once.
    if (remaining_ == 0) {
      state_ = -1;
      return Result::kComplete;
    }
    return Result::kMore;
  }
  if (state_ >= kChunkCount || size > remaining_) return Reject();
  std::vector<BYTE>& payload = payloads_[static_cast<size_t>(state_)];
  const BYTE* bytes = data;
  DWORD count = size;
  if (!in_chunk_) {
    if (size < kChunkHeadSize) return Reject();
    // The announced payload length, least significant byte first, follows the head's first four
    // bytes.
    chunk_length_ = DWORD(data[4]) | (DWORD(data[5]) << 8) | (DWORD(data[6]) << 16) | (DWORD(data[7]) << 24);
    // size was checked to be at least 8 and at most remaining_, so remaining_ - 8 cannot wrap, and
    // a chunk cannot claim bytes the total does not leave.
    if (chunk_length_ > remaining_ - kChunkHeadSize) return Reject();
    payload.clear();
    // Grow with what arrives rather than trusting the announced length.
    payload.reserve(std::min<DWORD>(chunk_length_, 1u << 20));
    bytes += kChunkHeadSize;
    count -= kChunkHeadSize;
    in_chunk_ = true;
  }
  if (count > chunk_length_ - payload.size()) return Reject();
  payload.insert(payload.end(), bytes, bytes + count);
  remaining_ -= size;
  if (payload.size() == chunk_length_) {
    in_chunk_ = false;
    ++state_;
    // All six chunks are done but the total is not used up, so the header and the chunks disagree.
    if (state_ == kChunkCount && remaining_ > 0) return Reject();
  }
  if (remaining_ == 0) {
    state_ = -1;
    in_chunk_ = false;
    return Result::kComplete;
  }
  return Result::kMore;
}

}  // namespace devsync
