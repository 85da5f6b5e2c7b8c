// Speed of the drawing layer on the 240x320 screen: what one repaint of a
// list screen costs (fills, rows of text with ellipsis, a blit of the back
// buffer) and the measuring the list does for every row.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/surface_dc.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

struct Screen {
  std::shared_ptr<gfx::Surface> surface = gfx::Surface::Create(kWidth, kHeight, RGB(255, 255, 255));
  HDC dc = gfx::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  Screen() { SelectObject(dc, font); }
  ~Screen() {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    gfx::ReleaseSurfaceDC(dc);
  }
};

const std::u16string kRow = u"Phone call with the department about the budget for next year";

void BM_FillScreen(benchmark::State& state) {
  Screen s;
  RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) FillRect(s.dc, &all, GetSysColorBrush(COLOR_WINDOW));
}
BENCHMARK(BM_FillScreen);

void BM_TextExtent(benchmark::State& state) {
  Screen s;
  SIZE size;
  for (auto _ : state) {
    GetTextExtentPoint32W(s.dc, kRow.c_str(), static_cast<int>(kRow.size()), &size);
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_TextExtent);

// One list row: label right-aligned, value cut with an ellipsis.
void BM_DrawListRow(benchmark::State& state) {
  Screen s;
  SetBkMode(s.dc, TRANSPARENT);
  for (auto _ : state) {
    RECT label{0, 40, 80, 60};
    RECT value{84, 40, 232, 60};
    DrawTextW(s.dc, u"Subject:", -1, &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(s.dc, kRow.c_str(), -1, &value, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}
BENCHMARK(BM_DrawListRow);

// A whole list screen: background, 13 rows of two texts and a separator.
void BM_RepaintListScreen(benchmark::State& state) {
  Screen s;
  SetBkMode(s.dc, TRANSPARENT);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(125, 125, 60));
  for (auto _ : state) {
    RECT all{0, 26, kWidth, kHeight - 26};
    FillRect(s.dc, &all, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(s.dc, pen);
    for (int row = 0; row < 13; ++row) {
      int top = 26 + row * 20;
      RECT label{0, top, 80, top + 20};
      RECT value{84, top, 232, top + 20};
      DrawTextW(s.dc, u"Subject:", -1, &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      DrawTextW(s.dc, kRow.c_str(), -1, &value, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      MoveToEx(s.dc, 84, top + 18, nullptr);
      LineTo(s.dc, 232, top + 18);
    }
    SelectObject(s.dc, old);
  }
  DeleteObject(pen);
}
BENCHMARK(BM_RepaintListScreen)->Unit(benchmark::kMicrosecond);

// Copying a back buffer of the whole screen to another surface.
void BM_BlitScreen(benchmark::State& state) {
  Screen back;
  Screen front;
  for (auto _ : state) BitBlt(front.dc, 0, 0, kWidth, kHeight, back.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BlitScreen);

void BM_CreateAndDeleteFont(benchmark::State& state) {
  for (auto _ : state) {
    HFONT f = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    DeleteObject(f);
  }
}
BENCHMARK(BM_CreateAndDeleteFont);

}  // namespace

BENCHMARK_MAIN();
