// The device end of a remote call: the stream through which a library
// function invoked from the desktop (CeRapiInvoke in stream mode) answers,
// and the signature such a function has.
//
// The function receives the stream with one reference, which it releases
// when it has written its reply.
#pragma once

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/com/unknown.h"

// {6E8B3B0A-5C1D-4E37-9F2B-0D7A61C2B9E4}
inline constexpr IID IID_IRAPIStream{0x6E8B3B0A, 0x5C1D, 0x4E37, {0x9F, 0x2B, 0x0D, 0x7A, 0x61, 0xC2, 0xB9, 0xE4}};

class IRAPIStream : public IUnknown {
 public:
  // Reads up to `size` bytes; *read (when given) gets how many came.
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  // Writes the bytes; *written (when given) gets how many were taken.
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

 protected:
  ~IRAPIStream() = default;
};

// A function of a device library called remotely in stream mode: input
// bytes, an output buffer the function may allocate (unused in stream mode),
// and the stream for the reply.
using RapiStreamFunction = HRESULT (*)(DWORD input_size, BYTE* input, DWORD* output_size, BYTE** output,
                                       IRAPIStream* stream);

namespace rapi {

// A stream held in memory: what was written can be read back from the
// start. Created with one reference; deletes itself when the last goes.
class MemoryStream final : public IRAPIStream {
 public:
  MemoryStream() = default;
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IRAPIStream) {
      *object = static_cast<IRAPIStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
    const std::size_t available = bytes_.size() - read_position_;
    const ULONG count = static_cast<ULONG>(size < available ? size : available);
    if (count > 0) std::memcpy(buffer, bytes_.data() + read_position_, count);
    read_position_ += count;
    if (read != nullptr) *read = count;
    return S_OK;
  }
  HRESULT Write(const void* buffer, ULONG size, ULONG* written) override {
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    if (size > 0) bytes_.insert(bytes_.end(), bytes, bytes + size);
    if (written != nullptr) *written = size;
    return S_OK;
  }

  // Everything written so far.
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  ~MemoryStream() = default;

  std::atomic<ULONG> references_{1};
  std::vector<BYTE> bytes_;
  std::size_t read_position_ = 0;
};

}  // namespace rapi
