// What the control object tests share: a parent window that records what
// its controls tell it, and the text of a window object.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"
#include "ui/window_base.h"

namespace ui_test {

inline std::u16string TextOf(const WindowBase& window) {
  WString text;
  window.GetText(&text);
  return text.CStr();
}

class ControlObjectTest : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel();
    ASSERT_NE(parent_, 0u);
  }

  // WM_COMMAND notification codes the parent received from control `id`.
  std::vector<UINT> CommandCodes(UINT id) const {
    std::vector<UINT> codes;
    for (const auto& l : gui_test::TheRecorder().log)
      if (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wparam) == id) codes.push_back(HIWORD(l.wparam));
    return codes;
  }

  HWND parent_ = 0;
};

}  // namespace ui_test
