// IStream: a seekable byte stream, as property streams and the compressed
// body wrapper hand it out.
#pragma once

#include "platform/com/unknown.h"

inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

inline constexpr DWORD STGC_DEFAULT = 0;

inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);

// Stat's answer; only the size is filled.
struct STATSTG {
  ULONGLONG cbSize = 0;
};

class IStream : public IUnknown {
 public:
  // Reads up to cb bytes at the seek position; *read (when not null) gets
  // the count, 0 at the end. S_OK also for a short read.
  virtual HRESULT Read(void* buffer, ULONG cb, ULONG* read) = 0;
  // Writes cb bytes at the seek position, growing the stream as needed.
  virtual HRESULT Write(const void* buffer, ULONG cb, ULONG* written) = 0;
  // Moves the seek position; *new_position (when not null) gets it.
  virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* new_position) = 0;
  virtual HRESULT SetSize(ULONGLONG size) = 0;
  // Makes what was written part of the object the stream belongs to.
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

 protected:
  ~IStream() = default;
};
using LPSTREAM = IStream*;
