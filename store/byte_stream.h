// ByteStream: a growable byte buffer with the little-endian encoding of the
// entry blobs and sync payloads:
//   unsigned 32-bit: 4 bytes
//   wide string:     4-byte byte length L (2 per UTF-16 unit), then L bytes, no terminator
//   narrow string:   4-byte length L, then L bytes, no terminator
// A null string is written as L = 0.
//
// Every read checks what it needs against the bytes that are there: a read
// that would run past the end (or past the caller's buffer) fails with 0 and
// never touches memory outside either buffer.
#pragma once

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"
#include "store/wstring.h"

class ByteStream {
 public:
  ByteStream() = default;
  // Copies the blob's bytes into a buffer of its own.
  explicit ByteStream(const CEBLOB& blob);
  // Attaches the buffer (see Attach).
  ByteStream(LPBYTE buffer, DWORD size);
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  virtual ~ByteStream();

  // Appends at the position, growing the buffer by exactly the bytes
  // written; returns the new size. A failed growth empties the buffer (0).
  virtual DWORD WriteAnsi(LPCSTR text);
  virtual DWORD WriteWide(LPCWSTR text);
  virtual DWORD WriteULong(DWORD value);
  // L = 0 gives "" (not null); L = 1 skips one byte and leaves the string
  // null; otherwise takes L / 2 characters and advances by L. Returns 1, or
  // 0 (string emptied, position at the end) when L runs past the end.
  virtual int ReadWideString(WString& out);
  // Copy the text into the caller's buffer of `capacity` units, terminated.
  // A text that does not fit is cut to capacity - 1 units and the read
  // returns 0; the position still moves past the whole text so that the
  // next read stays in step. A length past the end of the stream: 0, the
  // buffer gets "" and the position moves to the end.
  virtual int ReadAnsiBuffer(LPSTR buffer, DWORD capacity);
  virtual int ReadWideBuffer(LPWSTR buffer, DWORD capacity);
  // Reads 4 bytes; 0 (value 0, position at the end) when fewer remain.
  virtual int ReadULong(DWORD* value);

  // Does nothing for a null buffer or size 0; otherwise releases the current
  // buffer and refers to the given one from position 0. The stream does not
  // own an attached buffer: the caller keeps it alive and frees it.
  void Attach(LPBYTE buffer, DWORD size);
  // Forgets the buffer without releasing it; returns it. An owned buffer
  // becomes the caller's, to be freed with ByteStream::FreeBuffer.
  LPBYTE Detach();
  // Releases the buffer (when owned) and sets position and size to 0.
  void Release();
  static void FreeBuffer(LPBYTE buffer);

  LPBYTE GetBuffer() const { return buffer_; }
  DWORD GetSize() const { return size_; }
  DWORD GetPos() const { return position_; }
  // Moves the position; a position past the end is clamped to the size.
  void SetPos(DWORD position) { position_ = position > size_ ? size_ : position; }
  // True while unread bytes remain (decoding loops run while this holds).
  bool HasMore() const { return position_ < size_; }

 private:
  bool Grow(DWORD extra);
  DWORD WriteBytes(const void* data, DWORD count);
  DWORD Remaining() const { return size_ - position_; }
  // Reads a length and checks that many bytes are there; on failure moves
  // to the end.
  bool ReadLength(DWORD* length);

  LPBYTE buffer_ = nullptr;
  DWORD position_ = 0;
  DWORD size_ = 0;
  bool owned_ = false;
};
