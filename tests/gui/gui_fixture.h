// Shared helpers of the window system tests: a fixture with a fresh device
// root and a driver, and a window class that records the messages it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/testing/driver.h"
#include "platform/gui/core/window.h"
#include "tests/support/temp_root.h"

namespace gui_test {

struct Logged {
  HWND hwnd = 0;
  UINT msg = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// Every window of class "Recorder" logs here; `handler` may answer a
// message itself (return a value) or leave it to DefWindowProcW.
struct Recorder {
  std::vector<Logged> log;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

  // The messages of one window (or all), in order, restricted to `only`
  // when it is not empty.
  std::vector<UINT> Messages(HWND hwnd = 0, const std::vector<UINT>& only = {}) const {
    std::vector<UINT> out;
    for (const auto& l : log) {
      if (hwnd != 0 && l.hwnd != hwnd) continue;
      if (!only.empty() && std::find(only.begin(), only.end(), l.msg) == only.end()) continue;
      out.push_back(l.msg);
    }
    return out;
  }
  int Count(HWND hwnd, UINT msg) const {
    int n = 0;
    for (const auto& l : log) n += (l.hwnd == hwnd && l.msg == msg) ? 1 : 0;
    return n;
  }
  const Logged* Last(HWND hwnd, UINT msg) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->hwnd == hwnd && it->msg == msg) return &*it;
    return nullptr;
  }
};

inline Recorder& TheRecorder() {
  static Recorder r;
  return r;
}

inline LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TheRecorder().log.push_back(Logged{hwnd, msg, wparam, lparam});
  if (TheRecorder().handler) {
    if (auto r = TheRecorder().handler(hwnd, msg, wparam, lparam)) return *r;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

inline constexpr const char16_t* kRecorder = u"Recorder";
inline constexpr const char16_t* kRecorderDbl = u"RecorderDbl";

inline void RegisterRecorder() {
  static bool done = [] {
    WNDCLASSW wc;
    wc.lpszClassName = kRecorder;
    wc.lpfnWndProc = RecorderProc;
    wc.cbWndExtra = 16;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&wc);
    wc.lpszClassName = kRecorderDbl;
    wc.style = CS_DBLCLKS;
    RegisterClassW(&wc);
    return true;
  }();
  (void)done;
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    RegisterRecorder();
    TheRecorder() = Recorder{};
    driver_ = std::make_unique<gui::testing::Driver>(options_);
    gui::testing::ResetScreen();
    TheRecorder().log.clear();
  }
  void TearDown() override {
    TheRecorder().handler = nullptr;
    gui::testing::ResetScreen();
    EXPECT_EQ(driver_->stuck_count(), 0) << "a loop waited for input with no step left";
    driver_.reset();
    TheRecorder() = Recorder{};
  }

  // A visible top-level window filling the desktop area.
  HWND TopLevel(const char16_t* title = u"Top", DWORD style = WS_VISIBLE, const char16_t* cls = kRecorder) {
    return CreateWindowExW(0, cls, title, WS_POPUP | style, 0, 26, 240, 268, 0, 0, 0, nullptr);
  }
  HWND Child(HWND parent, int id, RECT r, DWORD style = WS_VISIBLE, const char16_t* cls = kRecorder) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           static_cast<HMENU>(id), 0, nullptr);
  }

  gui::testing::Driver& driver() { return *driver_; }
  Recorder& rec() { return TheRecorder(); }

  testing_support::TempRoot root_;
  gui::testing::Driver::Options options_;
  std::unique_ptr<gui::testing::Driver> driver_;
};

}  // namespace gui_test
