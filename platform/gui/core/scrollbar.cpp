// Window scroll bars: state, layout and taps (the display layer draws them).
#include "platform/gui/core/scrollbar.h"

#include <algorithm>

#include "platform/gui/core/messages.h"
#include "platform/gui/core/display_services.h"
#include "platform/gui/core/invalidate.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"
#include "platform/gui/core/input_internal.h"

using namespace gui_internal;

namespace {

// Thickness of each bar and the length of each arrow square, in pixels; the layout uses the same
// value for both.
constexpr int kBar = 13;

// Called with the window lock held; returns the window's own state for SB_VERT or SB_HORZ and null
// for SB_CTL, SB_BOTH or any other value, which the public calls report as failure.
ScrollBar* BarLocked(Window& w, int bar) {
  if (bar == SB_VERT) return &w.vscroll;
  if (bar == SB_HORZ) return &w.hscroll;
  return nullptr;
}

// Highest position allowed: max - page + 1 when a page is set, never below min. Example: min 0,
// max 99, page 10 gives 90; page 200 gives max(0, -100) = 0.
int MaxPos(const ScrollBar& s) {
  const int page = static_cast<int>(s.page);
  return std::max(s.min, page > 0 ? s.max - page + 1 : s.max);
}

// A bar is needed when the range holds more items than one page. Example: min 0, max 9, page 10
// gives 10 > 10, false, so the bar hides; with no page it is needed whenever max > min.
bool Needed(const ScrollBar& s) {
  if (s.page == 0) return s.max > s.min;
  return s.max - s.min + 1 > static_cast<int>(s.page);
}

// Geometry of a vertical or horizontal bar in window coordinates.
struct BarLayout {
  RECT bar;
  RECT arrow1;
  RECT arrow2;
  RECT track;
  RECT thumb;
};

// Lays the bar inside the frame insets at the right or bottom edge. When both bars are shown, each
// stops kBar short to leave the corner square. The thumb's length follows page/count with a floor
// of 8. Its offset follows pos within [min, MaxPos]. Example: track 100, min 0, max 99, page 10
// gives thumb 10; span 90 and pos 45 give offset 45.
BarLayout LayoutLocked(const Window& w, int which) {
  BarLayout l{};
  const FrameInsets f = FrameInsetsLocked(w);
  const int right = w.rect.right - w.rect.left - f.right;
  const int bottom = w.rect.bottom - w.rect.top - f.bottom;
  const bool both = (w.style & WS_VSCROLL) != 0 && (w.style & WS_HSCROLL) != 0;
  const ScrollBar& s = which == SB_VERT ? w.vscroll : w.hscroll;
  if (which == SB_VERT) {
    l.bar = RECT{right - kBar, f.top, right, bottom - (both ? kBar : 0)};
    l.arrow1 = RECT{l.bar.left, l.bar.top, l.bar.right, l.bar.top + kBar};
    l.arrow2 = RECT{l.bar.left, l.bar.bottom - kBar, l.bar.right, l.bar.bottom};
    l.track = RECT{l.bar.left, l.arrow1.bottom, l.bar.right, l.arrow2.top};
  } else {
    l.bar = RECT{f.left, bottom - kBar, right - (both ? kBar : 0), bottom};
    l.arrow1 = RECT{l.bar.left, l.bar.top, l.bar.left + kBar, l.bar.bottom};
    l.arrow2 = RECT{l.bar.right - kBar, l.bar.top, l.bar.right, l.bar.bottom};
    l.track = RECT{l.arrow1.right, l.bar.top, l.arrow2.left, l.bar.bottom};
  }
  const int track_len = which == SB_VERT ? l.track.bottom - l.track.top : l.track.right - l.track.left;
  const int count = std::max(1, s.max - s.min + 1);
  const int page = s.page > 0 ? static_cast<int>(s.page) : 1;
  int thumb_len = std::max(8, track_len * std::min(page, count) / count);
  // The thumb never outgrows the track; a track made negative by a tiny window clamps it to 0.
  thumb_len = std::min(thumb_len, std::max(0, track_len));
  // Span is at least 1, so a bar with no room to move does not divide by zero; pos then equals min
  // and the offset is 0.
  const int span = std::max(1, MaxPos(s) - s.min);
  const int offset = (track_len - thumb_len) * (s.pos - s.min) / span;
  if (which == SB_VERT) {
    l.thumb = RECT{l.track.left, l.track.top + offset, l.track.right, l.track.top + offset + thumb_len};
  } else {
    l.thumb = RECT{l.track.left + offset, l.track.top, l.track.left + offset + thumb_len, l.track.bottom};
  }
  return l;
}

// keep comes from SIF_DISABLENOSCROLL and holds the bar visible. The old screen area is
// invalidated before the style changes, so whatever the old frame covered is repainted. The client
// rect is read after the change. WM_SIZE is sent only after the lock is released, because the
// window procedure may call back into the window manager.
void ApplyVisibility(HWND hwnd, int bar, bool keep) {
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  bool changed = false;
  RECT client{};
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) return;
    ScrollBar* s = BarLocked(*w, bar);
    const bool want = keep || Needed(*s);
    const bool has = (w->style & bit) != 0;
    if (want != has) {
      RECT before = VisibleWindowRectLocked(*w);
      w->style = want ? (w->style | bit) : (w->style & ~bit);
      changed = true;
      client = ClientRectLocked(*w);
      w->nc_dirty = true;
      InvalidateScreenLocked(before);
    }
  }
  if (changed) {
    InvalidateRect(hwnd, nullptr, TRUE);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  }
}

// Marks the frame dirty and wakes the owner's queue so that its loop repaints the bars.
void RedrawBars(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return;
  w->nc_dirty = true;
  // The frame is painted with the window; what lies over it follows.
  InvalidateScreenLocked(VisibleWindowRectLocked(*w), hwnd);
  w->queue->Wake();
}

// Dragging the thumb (per thread).
struct Tracking {
  // 0 means no drag is in progress; HandleScrollBarInput tests this first.
  HWND hwnd = 0;
  int bar = SB_VERT;
  // Keeps the thumb under the finger at the same spot as it moves.
  int grab = 0;  // offset of the tap inside the thumb
};
// Per thread, because input is taken by the screen thread's loop and a drag spans several of its
// events.
thread_local Tracking t_tracking;

// Inverse of the layout: maps where the thumb would start to a position, rounding to nearest.
// Example: track 100, thumb 10, room 90, span 90; an offset of 45 gives (4050 + 45) / 90 = 45.
// Clamping keeps the result within [min, MaxPos].
int PosFromThumbLocked(const Window& w, int bar, int thumb_start) {
  BarLayout l = LayoutLocked(w, bar);
  const ScrollBar& s = bar == SB_VERT ? w.vscroll : w.hscroll;
  const bool vertical = bar == SB_VERT;
  const int track_start = vertical ? l.track.top : l.track.left;
  const int track_len = vertical ? l.track.bottom - l.track.top : l.track.right - l.track.left;
  const int thumb_len = vertical ? l.thumb.bottom - l.thumb.top : l.thumb.right - l.thumb.left;
  const int room = std::max(1, track_len - thumb_len);
  const int span = MaxPos(s) - s.min;
  const int offset = std::clamp(thumb_start - track_start, 0, room);
  return s.min + (span * offset + room / 2) / room;
}

}  // namespace

// Returns 0 when info is null, the window is dead or the bar is not SB_VERT/SB_HORZ. Visibility
// and redraw run after the lock is released, since both send or post to the window.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (info == nullptr) return 0;
  int pos = 0;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) return 0;
    ScrollBar* s = BarLocked(*w, bar);
    if (s == nullptr) return 0;
    if ((info->fMask & SIF_RANGE) != 0) {
      s->min = info->nMin;
      // A range with nMax below nMin collapses to the single value nMin.
      s->max = std::max(info->nMin, info->nMax);
    }
    if ((info->fMask & SIF_PAGE) != 0) s->page = info->nPage;
    if ((info->fMask & SIF_POS) != 0) s->pos = info->nPos;
    // Clamped even without SIF_POS, so changing only the range or the page can move the position.
    s->pos = std::clamp(s->pos, s->min, MaxPos(*s));
    pos = s->pos;
  }
  ApplyVisibility(hwnd, bar, (info->fMask & SIF_DISABLENOSCROLL) != 0);
  if (redraw) RedrawBars(hwnd);
  return pos;
}

// Fills only the parts fMask names; the other fields keep the caller's values.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (info == nullptr) return FALSE;
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  ScrollBar* s = BarLocked(*w, bar);
  if (s == nullptr) return FALSE;
  if ((info->fMask & SIF_RANGE) != 0) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if ((info->fMask & SIF_PAGE) != 0) info->nPage = s->page;
  if ((info->fMask & SIF_POS) != 0) info->nPos = s->pos;
  if ((info->fMask & SIF_TRACKPOS) != 0) info->nTrackPos = s->track_pos;
  return TRUE;
}

// Reads the old position in a separate call before setting the new one, which SetScrollInfo
// clamps.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  const int old = GetScrollPos(hwnd, bar);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

// Failure gives 0, the same as a real position of 0.
int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = min;
  si.nMax = max;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

// Null min or max pointers are skipped.
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (min != nullptr) *min = si.nMin;
  if (max != nullptr) *max = si.nMax;
  return TRUE;
}


namespace gui_internal {

// Taps on a scroll bar are the window manager's, not the window's: returns
// true when the event was taken.
bool HandleScrollBarInput(const InputEvent& ev, HWND target) {
  using Kind = InputEvent::Kind;
  // During a drag only moves and the release belong to it; other events return false for other
  // handlers. When the window is gone, the drag ends and the event is taken.
  if (t_tracking.hwnd != 0) {
    if (ev.kind != Kind::kMove && ev.kind != Kind::kUp) return false;
    const HWND hwnd = t_tracking.hwnd;
    const int bar = t_tracking.bar;
    int pos = 0;
    {
      Guard lock(Lock());
      Window* w = FindLocked(hwnd);
      if (w == nullptr) {
        t_tracking = Tracking{};
        return true;
      }
      RECT wr = WindowRectScreenLocked(*w);
      const int along = bar == SB_VERT ? ev.pt.y - wr.top : ev.pt.x - wr.left;
      pos = PosFromThumbLocked(*w, bar, along - t_tracking.grab);
      // Only track_pos is stored, for SIF_TRACKPOS; pos stays unchanged until the window sets it
      // itself.
      BarLocked(*w, bar)->track_pos = pos;
    }
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    if (ev.kind == Kind::kMove) {
      SendMessageW(hwnd, msg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    } else {
      // Cleared before the final messages are sent, so the drag has ended whatever the window
      // procedure does with them.
      t_tracking = Tracking{};
      SendMessageW(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
      SendMessageW(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    }
    return true;
  }
  // Outside a drag, only a press on a window with a bar style can start anything.
  if (ev.kind != Kind::kDown || target == 0) return false;
  int bar = -1;
  WORD code = SB_ENDSCROLL;
  int grab = 0;
  {
    Guard lock(Lock());
    Window* w = FindLocked(target);
    if (w == nullptr || (w->style & (WS_VSCROLL | WS_HSCROLL)) == 0) return false;
    RECT wr = WindowRectScreenLocked(*w);
    POINT p{ev.pt.x - wr.left, ev.pt.y - wr.top};
    // The vertical bar is tested first; the corner square lies in neither bar, because both stop
    // short of it.
    for (int which : {SB_VERT, SB_HORZ}) {
      if ((w->style & (which == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) == 0) continue;
      BarLayout l = LayoutLocked(*w, which);
      if (!PtInRect(&l.bar, p)) continue;
      bar = which;
      const bool vertical = which == SB_VERT;
      const int along = vertical ? p.y : p.x;
      if (PtInRect(&l.arrow1, p)) {
        code = SB_LINEUP;
      } else if (PtInRect(&l.arrow2, p)) {
        code = SB_LINEDOWN;
      } else if (PtInRect(&l.thumb, p)) {
        code = SB_THUMBTRACK;
        grab = along - (vertical ? l.thumb.top : l.thumb.left);
      } else {
        // A tap on the track before the thumb pages up; a tap after it pages down.
        code = along < (vertical ? l.thumb.top : l.thumb.left) ? SB_PAGEUP : SB_PAGEDOWN;
      }
      break;
    }
  }
  if (bar < 0) return false;
  // A press on the thumb only starts the drag; messages come with the first move or the release.
  if (code == SB_THUMBTRACK) {
    t_tracking = Tracking{target, bar, grab};
    return true;
  }
  const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SendMessageW(target, msg, MAKEWPARAM(code, 0), 0);
  SendMessageW(target, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  return true;
}

}  // namespace gui_internal

namespace gui_internal {

// Gives the display layer the same geometry that taps are tested against; false for an invalid or
// hidden bar.
bool GetScrollBarLayout(HWND hwnd, int bar, ScrollBarLayout* out) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr || (bar != SB_VERT && bar != SB_HORZ)) return false;
  if ((w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) == 0) return false;
  const BarLayout l = LayoutLocked(*w, bar);
  *out = ScrollBarLayout{l.bar, l.arrow1, l.arrow2, l.track, l.thumb};
  return true;
}

}  // namespace gui_internal
