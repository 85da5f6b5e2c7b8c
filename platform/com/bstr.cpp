/*
 * Allocates each BSTR with malloc as one block: a DWORD byte count, the units, then a NUL. The
 * caller gets a pointer just past the count, and SysFreeString and SysStringLen step back
 * sizeof(DWORD) bytes to reach the block start.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/wide_text.h"

// Layout: a 32-bit byte count, then the units, then a NUL unit. The BSTR
// points at the first unit.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Keeps the byte count within 32 bits: 0x3FFFFFF0 units is 0x7FFFFFE0 bytes.
  if (length > 0x3FFFFFF0u) return nullptr;
  auto* block = static_cast<BYTE*>(std::malloc(sizeof(DWORD) + (length + 1) * sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  const DWORD bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* units = reinterpret_cast<OLECHAR*>(block + sizeof(DWORD));
  if (text != nullptr) std::memcpy(units, text, bytes);
  else std::memset(units, 0, bytes);
  // The trailing NUL is not counted in the stored length.
  units[length] = 0;
  return units;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(lstrlenW(text)));
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<BYTE*>(text) - sizeof(DWORD));
}

BOOL SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (target == nullptr) return FALSE;
  BSTR copy = SysAllocString(text);
  // A null text is a success that stores a null BSTR.
  if (copy == nullptr && text != nullptr) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  DWORD bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<BYTE*>(text) - sizeof(DWORD), sizeof bytes);
  // A 6-byte count gives 3 units.
  return bytes / sizeof(OLECHAR);
}
