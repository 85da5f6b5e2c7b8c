// The window bus: how top-level windows of the processes on one device root
// find and reach each other. Private to platform/gui; the frame and
// registration formats are written down in BUS_FORMAT.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/core/gui_types.h"

namespace gui_internal::bus {

// The slot this process holds on the current device root (1..127), 0 when
// the bus could not start (the process then works alone). Starts the bus on
// first use and moves it when the device root changed since.
std::uint32_t Slot();
// Slot bits of a handle.
std::uint32_t SlotOfHandle(HWND hwnd);

// The bus socket to watch in the loop, -1 when none.
int Fd();
// Reads every waiting frame and posts its message to the target window's
// queue. Safe to call from any thread.
void Drain();

// Top-level window registration.
void Register(HWND hwnd, std::u16string_view class_name, std::u16string_view title);
void UpdateTitle(HWND hwnd, std::u16string_view title);
void Unregister(HWND hwnd);

struct ForeignWindow {
  HWND hwnd = 0;
  std::uint32_t pid = 0;
  std::u16string class_name;
  std::u16string title;
};
// A window of another live process matching class and title (null = any).
std::optional<ForeignWindow> Find(LPCWSTR class_name, LPCWSTR title);
// The registration of a foreign handle, when its process is alive.
std::optional<ForeignWindow> Lookup(HWND hwnd);

// Sends a post or a foreground request to the process that owns hwnd.
// false when that process is gone or unreachable.
[[nodiscard]] bool Post(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
[[nodiscard]] bool PostWithPayload(HWND hwnd, UINT msg, WPARAM wparam, const std::vector<std::uint8_t>& payload);
[[nodiscard]] bool Foreground(HWND hwnd);

// Forgets the slot (tests that fork, shutdown).
void Stop();

}  // namespace gui_internal::bus
