// Little-endian writing and length-checked reading of message fields and
// of the payloads that methods carry over the wire.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/sync/wire/frame.h"

namespace wire::codec {

class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) { Le(v, 2); }
  void U32(std::uint32_t v) { Le(v, 4); }
  void Raw(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void Raw(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  Bytes Take() { return std::move(bytes_); }

 private:
  void Le(std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  Bytes bytes_;
};

// Every read checks what is left; after a failed read the reader stays
// failed and every later read fails too.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool U8(std::uint8_t* v) {
    if (!Has(1)) return false;
    *v = bytes_[at_++];
    return true;
  }
  bool U16(std::uint16_t* v) {
    if (!Has(2)) return false;
    *v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }
  bool U32(std::uint32_t* v) {
    if (!Has(4)) return false;
    *v = static_cast<std::uint32_t>(bytes_[at_]) | static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8 |
         static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  bool Raw(std::size_t count, Bytes* out) {
    if (!Has(count)) return false;
    out->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  bool Text(std::size_t count, std::string* out) {
    if (!Has(count)) return false;
    out->assign(reinterpret_cast<const char*>(bytes_.data()) + at_, count);
    at_ += count;
    return true;
  }
  // A count of items of at least `item_size` bytes each: no more than the
  // bytes left can hold, so a forged count cannot make a huge allocation.
  bool Count(std::size_t item_size, std::uint32_t* count) {
    if (!U32(count)) return false;
    if (*count > (bytes_.size() - at_) / item_size) ok_ = false;
    return ok_;
  }
  // The rest of the bytes.
  Bytes Rest() {
    Bytes rest(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.end());
    at_ = bytes_.size();
    return rest;
  }
  bool AtEnd() const { return ok_ && at_ == bytes_.size(); }

 private:
  bool Has(std::size_t count) {
    if (!ok_ || bytes_.size() - at_ < count) ok_ = false;
    return ok_;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace wire::codec
