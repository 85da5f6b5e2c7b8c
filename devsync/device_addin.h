// The device library's entry points for the rest of the device (C linkage):
// the PIM programs' "Add Journal Entry" command, the library's registration,
// and the remote request that closes the journal application.
#pragma once

#include "platform/base/hresult.h"
#include "platform/objectstore/cedb_types.h"
#include "platform/sync/rapi_stream.h"

namespace device_addin {
// How CePimCommand waits for the window of a journal it started: this many
// looks, this long apart.
inline constexpr int kWindowLooks = 10000;
inline constexpr DWORD kWindowLookIntervalMs = 100;
}  // namespace device_addin

extern "C" {
// "Add Journal Entry" on the items selected in Contacts, Calendar or Tasks:
// hands the first item to the journal application (WM_JOURNAL_PIMITEM, with
// the kind and the number of items), starting the application when it does
// not run. Nothing happens without items. When the application cannot be
// started, or its window does not appear, says so in a box and passes
// nothing on.
void CePimCommand(HWND owner, DWORD data_kind, DWORD item_count, const CEOID* items, void* reserved);

// Writes the PIM programs' add-in entries, the synchronization engine's
// entry for "Journal" and the application's seven default quick subjects.
// S_OK, or E_FAIL at the first registry failure (already reported).
HRESULT DllRegisterServer();
// Removes the entries DllRegisterServer wrote and all the application's
// settings, then asks whether to delete the journal database as well.
// S_OK, or E_FAIL at the first key that cannot be deleted (already reported).
HRESULT DllUnregisterServer();

// Called remotely: asks a running journal application to quit. Replies on
// the stream with a 32-bit length 1 and one byte, 1 when the application
// was running and 0 when not, and releases the stream. The input and output
// buffers are not used. Always 0.
HRESULT KillJournal(DWORD input_size, BYTE* input, DWORD* output_size, BYTE** output, IRAPIStream* stream);
}
