/*
 * Keeps the current cursor in one process-wide atomic; LoadCursorW accepts only the arrow and wait
 * ids with module 0, and IsWaitCursorShown reads that same atomic.
 */
#include "platform/gui/core/cursor.h"

#include <atomic>


namespace {

constexpr HCURSOR kArrowCursor = 32512;
constexpr HCURSOR kWaitCursor = 32514;

std::atomic<HCURSOR> g_cursor{0};

}  // namespace

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
  const auto id = static_cast<HCURSOR>(reinterpret_cast<std::uintptr_t>(name));
  if (module != 0 || (id != kArrowCursor && id != kWaitCursor)) return 0;
  return id;
}

HCURSOR SetCursor(HCURSOR cursor) {
  return g_cursor.exchange(cursor);
}

HCURSOR GetCursor() { return g_cursor.load(); }

namespace gui {
bool IsWaitCursorShown() { return g_cursor.load() == kWaitCursor; }
}  // namespace gui
