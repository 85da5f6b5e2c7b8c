// ReportStatus: the end of a synchronization tells a running journal
// application to reload its list.
#include "devsync/device_provider.h"
#include "devsync/journal_window.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"

BOOL ReportStatus(LPWSTR, UINT code, UINT param) {
  if (code != RSC_END_SYNC) return TRUE;
  const HWND app = FindWindowW(journal_window::kClassName, journal_window::kTitle);
  if (app != 0) PostMessageW(app, journal_window::WM_JOURNAL_SYNCSTATE, RSC_END_SYNC, static_cast<LPARAM>(param));
  return TRUE;
}
