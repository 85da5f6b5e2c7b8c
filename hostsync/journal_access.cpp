#include "hostsync/journal_access.h"

#include "hostsync/pim_journal_access.h"
#include "hostsync/provider_identity.h"
#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/message_box.h"

namespace hostsync {
namespace {

constexpr HRESULT kMapiNotFound = static_cast<HRESULT>(0x8004010Fu);
constexpr HRESULT kCallRejected = static_cast<HRESULT>(0x80010005u);

// The system's text for a code: a Win32 error wrapped in an HRESULT reads
// as the error itself.
std::u16string SystemText(HRESULT code) {
  const DWORD value = static_cast<DWORD>(code);
  return SystemErrorText((value & 0xFFFF0000u) == 0x80070000u ? (value & 0xFFFFu) : value);
}

}  // namespace

std::unique_ptr<JournalAccess> MakeJournalAccess() { return std::make_unique<PimJournalAccess>(); }

void ShowAccessFailure(HRESULT code, const AccessFailure& failure) {
  if (code == kMapiNotFound || code == kCallRejected) return;
  const std::u16string text =
      failure.description.empty() ? SystemText(code) : AnsiToWide(failure.description);
  MessageBoxW(0, text.c_str(), AnsiToWide(kMessageCaption).c_str(), MB_OK);
}

}  // namespace hostsync
