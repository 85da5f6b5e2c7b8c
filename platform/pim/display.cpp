/*
 * Sends a displayed item to the test observer when one is installed, else writes its text to
 * standard error as UTF-8. ShowItem copies the observer under g_mutex and calls the copy after
 * unlocking, so an observer may call SetDisplayObserver without deadlocking.
 */
#include <cstdio>
#include <mutex>

#include "platform/base/codepage.h"
#include "platform/pim/pim_display.h"

namespace pim {
namespace internal {
namespace {

std::mutex g_mutex;
std::function<void(const DisplayedItem&)>& Observer() {
  static auto* observer = new std::function<void(const DisplayedItem&)>();
  return *observer;
}

}  // namespace

void ShowItem(const DisplayedItem& item) {
  std::function<void(const DisplayedItem&)> observer;
  {
    std::lock_guard lock(g_mutex);
    observer = Observer();
  }
  if (observer) {
    observer(item);
    return;
  }
  const std::string text = WideToUtf8(item.text);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace internal

void Testing::SetDisplayObserver(std::function<void(const DisplayedItem&)> observer) {
  std::lock_guard lock(internal::g_mutex);
  internal::Observer() = std::move(observer);
}

}  // namespace pim
