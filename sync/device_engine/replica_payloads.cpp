#include "sync/device_engine/replica_payloads.h"

namespace sync_engine::replica_wire {
namespace {

void Put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads from the front of the bytes; every read checks what is left.
class Reader {
 public:
  explicit Reader(Input bytes) : bytes_(bytes) {}
  bool Read32(std::uint32_t* value) {
    if (bytes_.size() - at_ < 4) return false;
    *value = 0;
    for (int i = 0; i < 4; ++i) *value |= std::uint32_t{bytes_[at_ + static_cast<std::size_t>(i)]} << (8 * i);
    at_ += 4;
    return true;
  }
  bool Read8(std::uint8_t* value) {
    if (at_ == bytes_.size()) return false;
    *value = bytes_[at_++];
    return true;
  }
  bool ReadBytes(std::size_t count, std::vector<BYTE>* out) {
    if (bytes_.size() - at_ < count) return false;
    out->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  // A count of items of at least `item_size` bytes each: no more than the
  // bytes left can hold, so a forged count cannot make a huge allocation.
  bool ReadCount(std::size_t item_size, std::uint32_t* count) {
    return Read32(count) && *count <= (bytes_.size() - at_) / item_size;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  Input bytes_;
  std::size_t at_ = 0;
};

void PutPieces(Bytes& out, const PacketPieces& pieces) {
  Put32(out, static_cast<std::uint32_t>(pieces.size()));
  for (const std::vector<BYTE>& piece : pieces) {
    Put32(out, static_cast<std::uint32_t>(piece.size()));
    out.insert(out.end(), piece.begin(), piece.end());
  }
}

bool ReadPieces(Reader& reader, PacketPieces* pieces) {
  std::uint32_t count = 0;
  if (!reader.ReadCount(4, &count)) return false;
  pieces->resize(count);
  for (std::vector<BYTE>& piece : *pieces) {
    std::uint32_t size = 0;
    if (!reader.Read32(&size) || !reader.ReadBytes(size, &piece)) return false;
  }
  return true;
}

}  // namespace

Bytes EncodeNumber(std::uint32_t value) {
  Bytes out;
  Put32(out, value);
  return out;
}

std::optional<std::uint32_t> DecodeNumber(Input bytes) {
  Reader reader(bytes);
  std::uint32_t value = 0;
  if (!reader.Read32(&value) || !reader.AtEnd()) return std::nullopt;
  return value;
}

Bytes EncodeFlag(bool value) { return Bytes{static_cast<std::uint8_t>(value ? 1 : 0)}; }

std::optional<bool> DecodeFlag(Input bytes) {
  if (bytes.size() != 1 || bytes[0] > 1) return std::nullopt;
  return bytes[0] == 1;
}

Bytes EncodeChanges(const std::vector<DeviceChange>& changes) {
  Bytes out;
  Put32(out, static_cast<std::uint32_t>(changes.size()));
  for (const DeviceChange& change : changes) {
    Put32(out, change.oid);
    out.push_back(change.deleted ? 1 : 0);
  }
  return out;
}

std::optional<std::vector<DeviceChange>> DecodeChanges(Input bytes) {
  Reader reader(bytes);
  std::uint32_t count = 0;
  if (!reader.ReadCount(5, &count)) return std::nullopt;
  std::vector<DeviceChange> changes(count);
  for (DeviceChange& change : changes) {
    std::uint8_t deleted = 0;
    if (!reader.Read32(&change.oid) || !reader.Read8(&deleted) || deleted > 1) return std::nullopt;
    change.deleted = deleted == 1;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return changes;
}

Bytes EncodeOids(const std::vector<DWORD>& oids) {
  Bytes out;
  Put32(out, static_cast<std::uint32_t>(oids.size()));
  for (DWORD oid : oids) Put32(out, oid);
  return out;
}

std::optional<std::vector<DWORD>> DecodeOids(Input bytes) {
  Reader reader(bytes);
  std::uint32_t count = 0;
  if (!reader.ReadCount(4, &count)) return std::nullopt;
  std::vector<DWORD> oids(count);
  for (DWORD& oid : oids)
    if (!reader.Read32(&oid)) return std::nullopt;
  if (!reader.AtEnd()) return std::nullopt;
  return oids;
}

Bytes EncodePieces(const PacketPieces& pieces) {
  Bytes out;
  PutPieces(out, pieces);
  return out;
}

std::optional<PacketPieces> DecodePieces(Input bytes) {
  Reader reader(bytes);
  PacketPieces pieces;
  if (!ReadPieces(reader, &pieces) || !reader.AtEnd()) return std::nullopt;
  return pieces;
}

Bytes EncodeWriteRequest(const WriteRequest& request) {
  Bytes out;
  Put32(out, request.oid);
  PutPieces(out, request.pieces);
  return out;
}

std::optional<WriteRequest> DecodeWriteRequest(Input bytes) {
  Reader reader(bytes);
  WriteRequest request;
  if (!reader.Read32(&request.oid) || !ReadPieces(reader, &request.pieces) || !reader.AtEnd()) return std::nullopt;
  return request;
}

}  // namespace sync_engine::replica_wire
