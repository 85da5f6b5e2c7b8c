#include "platform/base/string_table.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"

namespace {
std::mutex g_mutex;
std::map<HINSTANCE, std::map<UINT, std::u16string>>& Tables() {
  static auto* tables = new std::map<HINSTANCE, std::map<UINT, std::u16string>>();
  return *tables;
}
}  // namespace

void RegisterStringTable(HINSTANCE module, const std::vector<std::pair<UINT, std::u16string>>& strings) {
  if (module == 0) return;
  std::lock_guard lock(g_mutex);
  auto& table = Tables()[module];
  for (const auto& [id, text] : strings) table[id] = text;
}

void UnregisterStringTable(HINSTANCE module) {
  std::lock_guard lock(g_mutex);
  Tables().erase(module);
}

const std::u16string* FindStringResource(HINSTANCE module, UINT id) {
  std::lock_guard lock(g_mutex);
  auto t = Tables().find(module);
  if (t == Tables().end()) return nullptr;
  auto s = t->second.find(id);
  return s == t->second.end() ? nullptr : &s->second;
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int buffer_chars) {
  const std::u16string* text = FindStringResource(module, id);
  if (text == nullptr || buffer == nullptr || buffer_chars <= 0) {
    SetLastError(text == nullptr ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = std::min(text->size(), static_cast<size_t>(buffer_chars - 1));
  text->copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}
