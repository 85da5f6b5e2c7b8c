/*
 * Reads and writes a journal item's rich body as RTF. OpenMessage turns the hexadecimal EntryID
 * into bytes and opens the message. Reading opens the compressed RTF property as a stream, wraps
 * it in the decompressing wrapper and collects it in 4096-byte pieces. Writing opens the property
 * for creation, writes through a compressing wrapper and then saves the message.
 */
#include "hostsync/rtf_body.h"

#include "platform/com/com_ptr.h"
#include "platform/outlook/mapi/mapi_util.h"

namespace hostsync {
namespace {

constexpr ULONG kReadPiece = 4096;

// Opens the message with the best access the store allows.
HRESULT OpenMessage(IMsgStore* store, const std::string& entry_id, ComPtr<IMessage>* message) {
  if (store == nullptr) return MAPI_E_NOT_INITIALIZED;
  // Two hex digits make one byte, so an odd length cannot be an EntryID: "0A1B" becomes two bytes.
  if (entry_id.empty() || entry_id.size() % 2 != 0) return E_INVALIDARG;
  std::string text = entry_id;
  std::vector<BYTE> bytes(text.size() / 2);
  if (!FBinFromHex(text.data(), bytes.data())) return E_INVALIDARG;
  ULONG type = 0;
  ComPtr<IUnknown> object;
  const HRESULT hr = store->OpenEntry(static_cast<ULONG>(bytes.size()), reinterpret_cast<LPENTRYID>(bytes.data()),
                                      &IID_IMessage, MAPI_BEST_ACCESS, &type, object.Out());
  if (FAILED(hr)) return hr;
  // The type is checked before the cast to IMessage; an entry of another type is reported as not
  // found.
  if (type != MAPI_MESSAGE) return MAPI_E_NOT_FOUND;
  message->Attach(static_cast<IMessage*>(object.Detach()));
  return S_OK;
}

HRESULT ReadAll(IStream* stream, std::vector<BYTE>* out) {
  BYTE piece[kReadPiece];
  for (;;) {
    ULONG read = 0;
    if (HRESULT hr = stream->Read(piece, kReadPiece, &read); FAILED(hr)) return hr;
    // A read of zero bytes marks the end of the stream. Pieces are appended, so the caller clears
    // `out`.
    if (read == 0) return S_OK;
    out->insert(out->end(), piece, piece + read);
  }
}

HRESULT ReadBody(IMsgStore* store, const std::string& entry_id, std::vector<BYTE>* rtf) {
  ComPtr<IMessage> message;
  if (HRESULT hr = OpenMessage(store, entry_id, &message); FAILED(hr)) return hr;
  ComPtr<IStream> compressed;
  if (HRESULT hr = message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, MAPI_DEFERRED_ERRORS,
                                         reinterpret_cast<LPUNKNOWN*>(compressed.Out()));
      FAILED(hr)) {
    return hr;
  }
  // Asked for as the PIM expects of its readers; the answer is not needed.
  LPSPropValue support = nullptr;
  HrGetOneProp(message.get(), PR_STORE_SUPPORT_MASK, &support);
  MAPIFreeBuffer(support);
  ComPtr<IStream> plain;
  if (HRESULT hr = WrapCompressedRTFStream(compressed.get(), 0, plain.Out()); FAILED(hr)) return hr;
  return ReadAll(plain.get(), rtf);
}

}  // namespace

HRESULT ReadRtfBody(IMsgStore* store, const std::string& entry_id, std::vector<BYTE>* rtf) {
  rtf->clear();
  const HRESULT hr = ReadBody(store, entry_id, rtf);
  // A not-found from any step, including an entry that is not a message, reads as an empty body.
  // The vector is cleared again because pieces may already have been appended.
  if (hr == MAPI_E_NOT_FOUND) {
    rtf->clear();
    return S_OK;
  }
  return hr;
}

HRESULT WriteRtfBody(IMsgStore* store, const std::string& entry_id, std::string_view rtf) {
  ComPtr<IMessage> message;
  if (HRESULT hr = OpenMessage(store, entry_id, &message); FAILED(hr)) return hr;
  ComPtr<IStream> compressed;
  // MAPI_CREATE | MAPI_MODIFY opens the property for writing and creates it when it is absent.
  if (HRESULT hr = message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY,
                                         reinterpret_cast<LPUNKNOWN*>(compressed.Out()));
      FAILED(hr)) {
    return hr;
  }
  if (rtf.empty()) {
    // An empty property is no rich body at all.
    if (HRESULT hr = compressed->Commit(STGC_DEFAULT); FAILED(hr)) return hr;
  } else {
    ComPtr<IStream> plain;
    if (HRESULT hr = WrapCompressedRTFStream(compressed.get(), MAPI_MODIFY, plain.Out()); FAILED(hr)) return hr;
    ULONG written = 0;
    if (HRESULT hr = plain->Write(rtf.data(), static_cast<ULONG>(rtf.size()), &written); FAILED(hr)) return hr;
    // A short write is reported as a failure instead of saving a truncated body.
    if (written != rtf.size()) return MAPI_E_CALL_FAILED;
    if (HRESULT hr = plain->Commit(STGC_DEFAULT); FAILED(hr)) return hr;
  }
  return message->SaveChanges(0);
}

bool IsRtfText(std::string_view body) {
  const size_t start = body.find_first_not_of(" \t\r\n");
  // Leading blanks are skipped first: " \r\n{\rtf1" counts as RTF, while an empty or all-blank
  // body does not.
  return start != std::string_view::npos && body.substr(start).starts_with("{\\rtf");
}

}  // namespace hostsync
