// The progress bar: a range, a position and a step, drawn as a row of
// blocks (or one smooth bar with PBS_SMOOTH) filled up to the position.
#include <algorithm>

#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/display/paint.h"

namespace gui_internal {
namespace {

struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  // CLR_INVALID means that no colour was set. Paint then uses COLOR_HIGHLIGHT for the bar and
  // COLOR_WINDOW for the background.
  COLORREF bar = CLR_INVALID;
  COLORREF background = CLR_INVALID;
};

void Paint(HWND hwnd, ProgressState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH back = CreateSolidBrush(s.background != CLR_INVALID ? s.background : GetSysColor(COLOR_WINDOW));
  FillRect(dc, &r, back);
  DeleteObject(back);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  RECT inner = r;
  InflateRect(&inner, -2, -2);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const bool vertical = (style & PBS_VERTICAL) != 0;
  // At least 1, so an empty or reversed range does not divide by zero.
  const int span = std::max(1, s.high - s.low);
  const int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
  // The product is taken in 64 bits so that large ranges do not overflow. Length 100 with range
  // 0..200 at position 50 gives 25 pixels.
  const int filled = static_cast<int>(static_cast<long long>(length) * (s.pos - s.low) / span);
  HBRUSH bar = CreateSolidBrush(s.bar != CLR_INVALID ? s.bar : GetSysColor(COLOR_HIGHLIGHT));
  if ((style & PBS_SMOOTH) != 0) {
    // A vertical bar fills from the bottom up, and a horizontal one from the left.
    RECT f = vertical ? RECT{inner.left, inner.bottom - filled, inner.right, inner.bottom}
                      : RECT{inner.left, inner.top, inner.left + filled, inner.bottom};
    FillRect(dc, &f, bar);
  } else {
    // Blocks two thirds as wide as the bar is high, one pixel apart.
    const int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    // An 18-pixel-thick bar gets 12-pixel blocks, starting at 0, 13, 26 and so on. The last block
    // is cut at `filled`. Blocks are never thinner than 3 pixels.
    const int block = std::max(3, thickness * 2 / 3);
    for (int at = 0; at < filled; at += block + 1) {
      const int end = std::min(filled, at + block);
      RECT f = vertical ? RECT{inner.left, inner.bottom - end, inner.right, inner.bottom - at}
                        : RECT{inner.left + at, inner.top, inner.left + end, inner.bottom};
      FillRect(dc, &f, bar);
    }
  }
  DeleteObject(bar);
  EndPaint(hwnd, &ps);
}

LRESULT SetPos(HWND hwnd, ProgressState& s, int pos) {
  const int previous = s.pos;
  // std::clamp needs its lower bound not above the upper one, hence the max. When high is below
  // low, the position is pinned to low.
  s.pos = std::clamp(pos, s.low, std::max(s.low, s.high));
  // The return value is the old position, whether or not it changed.
  if (s.pos != previous) InvalidateRect(hwnd, nullptr, TRUE);
  return previous;
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT lifetime_result = 0;
  if (ControlStateLifetime<ProgressState>(hwnd, msg, wparam, lparam, &lifetime_result)) return lifetime_result;
  auto* s = ControlState<ProgressState>(hwnd);
  if (s == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old range is packed as two 16-bit halves, so a 32-bit range comes back truncated.
      const LRESULT previous = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high)));
      if (msg == PBM_SETRANGE) {
        s->low = LOWORD(static_cast<std::uintptr_t>(lparam));
        s->high = HIWORD(static_cast<std::uintptr_t>(lparam));
      } else {
        s->low = static_cast<int>(wparam);
        s->high = static_cast<int>(lparam);
      }
      // The position is clamped into the new range, and PBM_GETPOS reads it back.
      s->pos = std::clamp(s->pos, s->low, std::max(s->low, s->high));
      InvalidateRect(hwnd, nullptr, TRUE);
      return previous;
    }
    case PBM_GETRANGE:
      if (lparam != 0) *reinterpret_cast<PBRANGE*>(lparam) = PBRANGE{s->low, s->high};
      // Nonzero wParam asks for the low end, zero for the high end. The PBRANGE is filled only
      // when one is passed.
      return wparam != 0 ? s->low : s->high;
    case PBM_SETPOS:
      return SetPos(hwnd, *s, static_cast<int>(wparam));
    case PBM_DELTAPOS:
      return SetPos(hwnd, *s, s->pos + static_cast<int>(wparam));
    case PBM_SETSTEP: {
      const int previous = s->step;
      s->step = static_cast<int>(wparam);
      // The new step takes effect only at the next PBM_STEPIT. Nothing is redrawn.
      return previous;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts over from the beginning.
      int next = s->pos + s->step;
      // Range 0..100, position 95, step 10: 105 wraps to 5. Step -10 from 5 gives -5, which wraps
      // to 95. A step longer than the range can still land outside it, and SetPos then clamps it.
      if (next > s->high) next = s->low + (next - s->high);
      if (next < s->low) next = s->high - (s->low - next);
      return SetPos(hwnd, *s, next);
    }
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETBARCOLOR: {
      const COLORREF previous = s->bar;
      s->bar = static_cast<COLORREF>(lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      // A control that never had a colour set reports 0xFF000000 instead of CLR_INVALID.
      return static_cast<LRESULT>(previous == CLR_INVALID ? 0xFF000000 : previous);
    }
    case PBM_SETBKCOLOR: {
      const COLORREF previous = s->background;
      s->background = static_cast<COLORREF>(lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(previous == CLR_INVALID ? 0xFF000000 : previous);
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace gui_internal
