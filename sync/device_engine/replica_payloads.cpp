/*
 * Encodes and decodes the replica payloads with the codec's Writer and Reader. Each decoder
 * requires the bytes to be used up exactly (AtEnd), so trailing bytes fail the decode. Each list
 * begins with a 32-bit count, which is read through Reader::Count with that element's smallest
 * encoded size. Pieces are written and read by helpers shared by the pieces payload and the write
 * request.
 */
#include "sync/device_engine/replica_payloads.h"

#include "platform/sync/wire/byte_codec.h"

namespace sync_engine::replica_wire {
namespace {

using wire::codec::Reader;
using wire::codec::Writer;

// The layout is a count, then each piece as its 32-bit length and its bytes: pieces of 3 and 0
// bytes take 4 + 7 + 4 = 15 bytes.
void PutPieces(Writer& out, const PacketPieces& pieces) {
  out.U32(static_cast<std::uint32_t>(pieces.size()));
  for (const std::vector<BYTE>& piece : pieces) {
    out.U32(static_cast<std::uint32_t>(piece.size()));
    out.Raw(piece);
  }
}

// This does not check AtEnd, because the write request reads pieces after its oid and its callers
// do that check; 4 is the smallest size of a piece, an empty one with only its length.
bool ReadPieces(Reader& reader, PacketPieces* pieces) {
  std::uint32_t count = 0;
  if (!reader.Count(4, &count)) return false;
  pieces->resize(count);
  for (std::vector<BYTE>& piece : *pieces) {
    std::uint32_t size = 0;
    if (!reader.U32(&size) || !reader.Raw(size, &piece)) return false;
  }
  return true;
}

}  // namespace

Bytes EncodeNumber(std::uint32_t value) {
  Writer out;
  out.U32(value);
  return out.Take();
}

std::optional<std::uint32_t> DecodeNumber(Input bytes) {
  Reader reader(bytes);
  std::uint32_t value = 0;
  // Only exactly four bytes decode as a number.
  if (!reader.U32(&value) || !reader.AtEnd()) return std::nullopt;
  return value;
}

Bytes EncodeFlag(bool value) { return Bytes{static_cast<std::uint8_t>(value ? 1 : 0)}; }

std::optional<bool> DecodeFlag(Input bytes) {
  // Values above 1 are rejected, so each flag has a single encoding.
  if (bytes.size() != 1 || bytes[0] > 1) return std::nullopt;
  return bytes[0] == 1;
}

Bytes EncodeChanges(const std::vector<DeviceChange>& changes) {
  Writer out;
  out.U32(static_cast<std::uint32_t>(changes.size()));
  for (const DeviceChange& change : changes) {
    out.U32(change.oid);
    out.U8(change.deleted ? 1 : 0);
  }
  return out.Take();
}

std::optional<std::vector<DeviceChange>> DecodeChanges(Input bytes) {
  Reader reader(bytes);
  std::uint32_t count = 0;
  // 5 is the size of one change: a 4-byte oid and 1 flag byte.
  if (!reader.Count(5, &count)) return std::nullopt;
  std::vector<DeviceChange> changes(count);
  for (DeviceChange& change : changes) {
    std::uint8_t deleted = 0;
    // The deleted byte must be 0 or 1, which matches what EncodeChanges writes.
    if (!reader.U32(&change.oid) || !reader.U8(&deleted) || deleted > 1) return std::nullopt;
    change.deleted = deleted == 1;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return changes;
}

Bytes EncodeOids(const std::vector<DWORD>& oids) {
  Writer out;
  out.U32(static_cast<std::uint32_t>(oids.size()));
  for (DWORD oid : oids) out.U32(oid);
  return out.Take();
}

std::optional<std::vector<DWORD>> DecodeOids(Input bytes) {
  Reader reader(bytes);
  std::uint32_t count = 0;
  if (!reader.Count(4, &count)) return std::nullopt;
  std::vector<DWORD> oids(count);
  for (DWORD& oid : oids)
    if (!reader.U32(&oid)) return std::nullopt;
  if (!reader.AtEnd()) return std::nullopt;
  return oids;
}

Bytes EncodePieces(const PacketPieces& pieces) {
  Writer out;
  PutPieces(out, pieces);
  return out.Take();
}

std::optional<PacketPieces> DecodePieces(Input bytes) {
  Reader reader(bytes);
  PacketPieces pieces;
  // Both the count's pieces and nothing after them must be present.
  if (!ReadPieces(reader, &pieces) || !reader.AtEnd()) return std::nullopt;
  return pieces;
}

Bytes EncodeWriteRequest(const WriteRequest& request) {
  Writer out;
  out.U32(request.oid);
  PutPieces(out, request.pieces);
  return out.Take();
}

std::optional<WriteRequest> DecodeWriteRequest(Input bytes) {
  Reader reader(bytes);
  WriteRequest request;
  // The oid comes first and the pieces follow: an oid with no pieces takes 8 bytes.
  if (!reader.U32(&request.oid) || !ReadPieces(reader, &request.pieces) || !reader.AtEnd()) return std::nullopt;
  return request;
}

}  // namespace sync_engine::replica_wire
