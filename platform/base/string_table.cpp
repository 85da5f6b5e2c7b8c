/*
 * Keeps module string resources in one process-wide table of UTF-16 texts and copies them out for
 * LoadStringW. The table is created on first use and never destroyed.
 */
#include "platform/base/string_table.h"

#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/resource_table.h"

namespace {
ResourceTable<std::u16string>& Strings() {
  static auto* strings = new ResourceTable<std::u16string>();
  return *strings;
}
}  // namespace

void RegisterStringTable(HINSTANCE module, const std::vector<std::pair<UINT, std::u16string>>& strings) {
  // Module 0 is ignored silently, with no strings added.
  if (module == 0) return;
  for (const auto& [id, text] : strings) Strings().Register(module, id, text);
}

void UnregisterStringTable(HINSTANCE module) { Strings().Unregister(module); }

const std::u16string* FindStringResource(HINSTANCE module, UINT id) { return Strings().Find(module, id); }

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int buffer_chars) {
  const std::u16string* text = FindStringResource(module, id);
  // A missing string is reported before a bad buffer. Example: "Journal" with buffer_chars 5
  // copies "Jour", adds a NUL and returns 4.
  if (text == nullptr || buffer == nullptr || buffer_chars <= 0) {
    SetLastError(text == nullptr ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = std::min(text->size(), static_cast<size_t>(buffer_chars - 1));
  text->copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}
