// Streams in memory, and the wrapper that turns a PR_RTF_COMPRESSED stream
// into the RTF text it holds.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/outlook/mapi/compressed_rtf.h"
#include "platform/outlook/mapi/mapi_internal.h"

namespace mapi_internal {

// Reading at or past the end returns S_OK with 0 bytes.
HRESULT MemoryStream::Read(void* buffer, ULONG cb, ULONG* read) {
  if (read != nullptr) *read = 0;
  if (buffer == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
  const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  const std::size_t count = std::min<std::size_t>(cb, available);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  if (read != nullptr) *read = static_cast<ULONG>(count);
  return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG cb, ULONG* written) {
  if (written != nullptr) *written = 0;
  if (!writable_) return STG_E_ACCESSDENIED;
  if (buffer == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
  // Streams hold property values, which are counted in 32 bits.
  if (position_ + cb > std::numeric_limits<ULONG>::max()) return E_OUTOFMEMORY;
  // Growing the buffer zero-fills any gap left by a Seek past the end. For example, size 4, seek
  // to 10, write 2 gives size 12, with bytes 4–9 zero.
  if (position_ + cb > bytes_.size()) bytes_.resize(position_ + cb);
  if (cb > 0) std::memcpy(bytes_.data() + position_, buffer, cb);
  position_ += cb;
  if (written != nullptr) *written = cb;
  return S_OK;
}

HRESULT MemoryStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* new_position) {
  long long base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long long>(position_); break;
    case STREAM_SEEK_END: base = static_cast<long long>(bytes_.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // Rejects a target before the start, or one that overflows long long.
  if ((move < 0 && base + move < 0) || (move > 0 && base > std::numeric_limits<long long>::max() - move)) {
    return STG_E_INVALIDFUNCTION;
  }
  // Positions past the end are allowed; a write there fills the gap with zeros.
  position_ = static_cast<std::size_t>(base + move);
  if (new_position != nullptr) *new_position = position_;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULONGLONG size) {
  if (!writable_) return STG_E_ACCESSDENIED;
  if (size > std::numeric_limits<ULONG>::max()) return E_OUTOFMEMORY;
  // The position is left where it is, even when it now lies past the end.
  bytes_.resize(static_cast<std::size_t>(size));
  return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
  if (stat == nullptr) return STG_E_INVALIDPOINTER;
  // Only the size is filled in; other fields keep what the caller passed.
  stat->cbSize = bytes_.size();
  return S_OK;
}

namespace {

// Reading: the wrapped stream's bytes from its position to its end are
// decoded on the first read. Writing: the RTF text collects here and
// Commit encodes it into the wrapped stream.
class RtfWrapper final : public MemoryStream {
 public:
  // In writing mode, Read is refused. In reading mode, Commit is refused.
  RtfWrapper(IStream* compressed, bool writing, bool store_uncompressed)
      : MemoryStream({}, writing), compressed_(compressed), store_uncompressed_(store_uncompressed) {
    compressed_->AddRef();
  }
  ~RtfWrapper() override { compressed_->Release(); }

  HRESULT Read(void* buffer, ULONG cb, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (writable_) return STG_E_ACCESSDENIED;
    // Decoding happens once. Later reads continue through the decoded text.
    if (!decoded_) {
      if (const HRESULT hr = Decode(); FAILED(hr)) return hr;
    }
    return MemoryStream::Read(buffer, cb, read);
  }

  HRESULT Commit(DWORD flags) override {
    if (!writable_) return STG_E_ACCESSDENIED;
    // Encodes the whole collected text whatever the current position. STORE_UNCOMPRESSED_RTF
    // selects the uncompressed form.
    const std::string stored = store_uncompressed_ ? mapi::StoreRtfUncompressed(bytes_) : mapi::CompressRtf(bytes_);
    // Rewrites the wrapped stream from its start after truncating it, so no old bytes remain past
    // the new end.
    HRESULT hr = compressed_->Seek(0, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr)) hr = compressed_->SetSize(0);
    ULONG written = 0;
    if (SUCCEEDED(hr)) hr = compressed_->Write(stored.data(), static_cast<ULONG>(stored.size()), &written);
    // A short write is treated as a failure.
    if (SUCCEEDED(hr) && written != stored.size()) hr = STG_E_ACCESSDENIED;
    // Committing the wrapped stream passes the data on. For a PropertyStream, that makes it the
    // message's pending body.
    if (SUCCEEDED(hr)) hr = compressed_->Commit(flags);
    return hr;
  }

 private:
  HRESULT Decode() {
    std::string stored;
    char piece[4096];
    // Reads until the wrapped stream returns 0 bytes, 4096 at a time. A read error stops decoding
    // with that error.
    for (;;) {
      ULONG got = 0;
      if (const HRESULT hr = compressed_->Read(piece, sizeof piece, &got); FAILED(hr)) return hr;
      if (got == 0) break;
      stored.append(piece, got);
    }
    mapi::RtfDecodeResult result = mapi::DecompressRtf(stored);
    // Data that does not decode fails the read as corrupt.
    if (!result.ok()) return MAPI_E_CORRUPT_DATA;
    bytes_ = std::move(result.text);
    position_ = 0;
    decoded_ = true;
    return S_OK;
  }

  IStream* compressed_;
  bool store_uncompressed_ = false;
  bool decoded_ = false;
};

}  // namespace
}  // namespace mapi_internal

HRESULT WrapCompressedRTFStream(LPSTREAM compressed, ULONG flags, LPSTREAM* uncompressed) {
  if (compressed == nullptr || uncompressed == nullptr) return MAPI_E_INVALID_PARAMETER;
  *uncompressed = nullptr;
  // Only MAPI_MODIFY and STORE_UNCOMPRESSED_RTF are accepted; any other bit fails before a wrapper
  // is made.
  if ((flags & ~(MAPI_MODIFY | STORE_UNCOMPRESSED_RTF)) != 0) return MAPI_E_UNKNOWN_FLAGS;
  *uncompressed = new mapi_internal::RtfWrapper(compressed, (flags & MAPI_MODIFY) != 0,
                                                (flags & STORE_UNCOMPRESSED_RTF) != 0);
  return S_OK;
}
