// A stand-in for a PIM add-in: its CePimCommand appends one line describing
// its arguments to the file named by PIM_TEST_ADDIN_LOG.
#include <cstdio>
#include <cstdlib>

#include "platform/pim/pim_addin.h"

extern "C" void CePimCommand(HWND owner, DWORD data_kind, DWORD item_count, const CEOID* items, void* reserved) {
  const char* log = std::getenv("PIM_TEST_ADDIN_LOG");
  if (log == nullptr) return;
  std::FILE* f = std::fopen(log, "a");
  if (f == nullptr) return;
  std::fprintf(f, "owner=%u kind=%u count=%u items=", owner, data_kind, item_count);
  for (DWORD i = 0; i < item_count; ++i) std::fprintf(f, "%s%u", i == 0 ? "" : ",", items[i]);
  std::fprintf(f, " reserved=%s\n", reserved == nullptr ? "null" : "set");
  std::fclose(f);
}

// Checks that the signature above is the one the PIM programs call.
[[maybe_unused]] static constexpr CePimCommandFn kSignatureCheck = &CePimCommand;
