// KillJournal: the device library's KillJournal called through the remote
// API; its stream answers with a 32-bit length (1) and one status byte.
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/sync/rapi/rapi.h"
#include "setup/orvan_util.h"

namespace {

// Failures that end quietly with 0: the device lacks what the call needs in
// a way an installer can ignore (file not found, call not implemented, an
// exception in the device's service). Tested against the remote API's last
// error, the code the message box would show.
bool EndsQuietly(DWORD error) { return error == 2 || error == 120 || error == 1064; }

std::u16string Hex(DWORD value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// "Error %X\n%s." with the system's text for the code. The system's texts
// end with a full stop already; it is not doubled.
void ShowError(DWORD error) {
  std::u16string reason = SystemErrorText(error);
  if (!reason.empty() && reason.back() == u'.') reason.pop_back();
  const std::u16string text = u"Error " + Hex(error) + u"\n" + reason + u".";
  MessageBoxW(0, text.c_str(), u"Error", MB_ICONEXCLAMATION | MB_OK);
}

// The status byte after the 32-bit length; 0 when the reply is shorter.
std::int32_t ReadStatus(IRAPIStream* stream) {
  BYTE length[4] = {};
  BYTE status = 0;
  ULONG read = 0;
  if (stream->Read(length, sizeof length, &read) != S_OK || read != sizeof length) return 0;
  if (stream->Read(&status, 1, &read) != S_OK || read != 1) return 0;
  return status == 1 ? 1 : 0;
}

}  // namespace

std::int32_t KillJournal() {
  CeRapiInit();
  DWORD output_size = 0;
  BYTE* output = nullptr;
  IRAPIStream* stream = nullptr;
  std::int32_t result = 0;
  const HRESULT invoked =
      CeRapiInvoke(u"devstore.dll", u"KillJournal", 0, nullptr, &output_size, &output, &stream, 0);
  if (SUCCEEDED(invoked) && stream != nullptr) {
    result = ReadStatus(stream);
    stream->Release();
  } else {
    const DWORD error = CeRapiGetLastError();
    if (error != 0 && !EndsQuietly(error)) {
      ShowError(error);
      result = static_cast<std::int32_t>(error);
    }
  }
  CeRapiFreeBuffer(output);
  CeRapiUninit();
  return result;
}
