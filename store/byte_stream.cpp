/*
 * Implements a growable byte buffer with a read/write position, used for little-endian,
 * length-prefixed values. The buffer is either owned (allocated with malloc and freed on Release)
 * or attached from the caller and never freed here; Grow turns an attached buffer into an owned
 * copy before resizing it. Writers prefix each string with a 32-bit byte count. Readers check that
 * count against the bytes left before copying, and move the position to the end when it does not
 * fit.
 */
#include "store/byte_stream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/wide_text.h"

ByteStream::ByteStream(const CEBLOB& blob) {
  // The blob is copied into an owned buffer, then the position is rewound so reading starts at its
  // first byte.
  if (blob.dwCount > 0 && blob.lpb != nullptr) WriteBytes(blob.lpb, blob.dwCount);
  position_ = 0;
}

ByteStream::ByteStream(LPBYTE buffer, DWORD size) { Attach(buffer, size); }

ByteStream::~ByteStream() { Release(); }

void ByteStream::FreeBuffer(LPBYTE buffer) { std::free(buffer); }

void ByteStream::Attach(LPBYTE buffer, DWORD size) {
  // A null or empty buffer is ignored, and the current contents stay in place.
  if (buffer == nullptr || size == 0) return;
  Release();
  buffer_ = buffer;
  size_ = size;
  position_ = 0;
  owned_ = false;
}

LPBYTE ByteStream::Detach() {
  LPBYTE buffer = buffer_;
  buffer_ = nullptr;
  position_ = size_ = 0;
  owned_ = false;
  return buffer;
}

void ByteStream::Release() {
  if (owned_) std::free(buffer_);
  buffer_ = nullptr;
  position_ = size_ = 0;
  owned_ = false;
}

bool ByteStream::Grow(DWORD extra) {
  // The size cannot pass the DWORD maximum; an overflowing request, like a failed allocation,
  // releases the whole buffer and fails.
  if (extra > std::numeric_limits<DWORD>::max() - size_) {
    Release();
    return false;
  }
  const DWORD new_size = size_ + extra;
  LPBYTE grown = nullptr;
  if (owned_) {
    grown = static_cast<LPBYTE>(std::realloc(buffer_, new_size));
  } else {
    // An attached buffer is not ours to resize: move to an owned copy.
    grown = static_cast<LPBYTE>(std::malloc(new_size));
    if (grown != nullptr && size_ > 0) std::memcpy(grown, buffer_, size_);
  }
  if (grown == nullptr) {
    Release();
    return false;
  }
  buffer_ = grown;
  size_ = new_size;
  owned_ = true;
  return true;
}

DWORD ByteStream::WriteBytes(const void* data, DWORD count) {
  if (count == 0) return size_;
  const DWORD at = position_;
  // Returns 0 on failure, with the buffer already released by Grow; on success the result is the
  // new total size.
  if (!Grow(count)) return 0;
  std::memcpy(buffer_ + at, data, count);
  position_ = at + count;
  return size_;
}

DWORD ByteStream::WriteULong(DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  return WriteBytes(bytes, 4);
}

DWORD ByteStream::WriteWide(LPCWSTR text) {
  const DWORD units = static_cast<DWORD>(lstrlenW(text));
  // The prefix is the byte count, twice the number of UTF-16 units: "ab" writes 4, then 'a', 0,
  // 'b', 0.
  if (WriteULong(units * 2) == 0) return 0;
  if (units == 0) return size_;
  // UTF-16LE on the wire whatever the host's byte order.
  auto* bytes = static_cast<LPBYTE>(std::malloc(units * 2));
  if (bytes == nullptr) {
    Release();
    return 0;
  }
  for (DWORD i = 0; i < units; ++i) {
    bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
  const DWORD result = WriteBytes(bytes, units * 2);
  std::free(bytes);
  return result;
}

DWORD ByteStream::WriteAnsi(LPCSTR text) {
  const DWORD length = text == nullptr ? 0 : static_cast<DWORD>(std::strlen(text));
  if (WriteULong(length) == 0) return 0;
  return WriteBytes(text, length);
}

int ByteStream::ReadULong(DWORD* value) {
  if (value != nullptr) *value = 0;
  // A short read moves the position to the end, so every later read fails too.
  if (buffer_ == nullptr || Remaining() < 4) {
    position_ = size_;
    return 0;
  }
  const LPBYTE p = buffer_ + position_;
  const DWORD v = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
  if (value != nullptr) *value = v;
  position_ += 4;
  return 1;
}

bool ByteStream::ReadLength(DWORD* length) {
  if (!ReadULong(length)) return false;
  if (*length > Remaining()) {
    position_ = size_;
    return false;
  }
  return true;
}

int ByteStream::ReadWideString(WString& out) {
  DWORD length = 0;
  if (!ReadLength(&length)) {
    out.Empty();
    return 0;
  }
  if (length == 0) {
    out.Assign(u"", 0);
    return 1;
  }
  // A one-byte length cannot hold a UTF-16 unit, so that byte is skipped and the result is empty.
  if (length == 1) {
    out.Empty();
    position_ += 1;
    return 1;
  }
  const DWORD units = length / 2;
  std::u16string text(units, u'\0');
  for (DWORD i = 0; i < units; ++i) {
    text[i] = static_cast<char16_t>(buffer_[position_ + 2 * i] | (buffer_[position_ + 2 * i + 1] << 8));
  }
  out.Assign(text.c_str(), static_cast<int>(units));
  position_ += length;
  return 1;
}

int ByteStream::ReadAnsiBuffer(LPSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  buffer[0] = 0;
  DWORD length = 0;
  if (!ReadLength(&length)) return 0;
  // At most capacity - 1 bytes are copied, keeping room for the terminator. With capacity 4 and
  // length 5, three bytes are copied, the position still moves past all five, and 0 reports the
  // truncation.
  const DWORD copied = length < capacity ? length : capacity - 1;
  std::memcpy(buffer, buffer_ + position_, copied);
  buffer[copied] = 0;
  position_ += length;
  return copied == length ? 1 : 0;
}

int ByteStream::ReadWideBuffer(LPWSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  buffer[0] = 0;
  DWORD length = 0;
  if (!ReadLength(&length)) return 0;
  const DWORD units = length / 2;
  // An odd trailing byte is counted in the skip but never copied; truncation works as in
  // ReadAnsiBuffer, counted in units.
  const DWORD copied = units < capacity ? units : capacity - 1;
  for (DWORD i = 0; i < copied; ++i) {
    buffer[i] = static_cast<WCHAR>(buffer_[position_ + 2 * i] | (buffer_[position_ + 2 * i + 1] << 8));
  }
  buffer[copied] = 0;
  position_ += length;
  return copied == units ? 1 : 0;
}
