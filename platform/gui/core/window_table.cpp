// The window table, window classes, the z-order and window geometry.
//
// Handle layout (32 bits):
//   bits 28..31  9, the window tag (the drawing layer's handles use 1..7)
//   bits 21..27  the process's bus slot on the device root (0: no bus)
//   bits 10..20  table index (1..2047)
//   bits  0..9   generation of the table entry
// The slot makes a handle unique on the device root, so another process
// can route a message to it; the generation makes a dead handle miss.
#include <algorithm>
#include <chrono>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"

namespace gui_internal {
namespace {

// The top four handle bits; a handle with any other tag is rejected before the table is read.
constexpr std::uint32_t kWindowTag = 9;
// Index 0 is never handed out, so a zero handle never finds an entry.
constexpr std::uint32_t kMaxIndex = 2047;
constexpr std::uint32_t kGenerationMask = 0x3FF;

struct Entry {
  // Starts at 1 and is bumped on every release, masked to ten bits.
  std::uint32_t generation = 1;
  HWND hwnd = 0;
  std::shared_ptr<Window> window;
};

struct Table {
  // Sized once for indices 0..2047, so a decoded index is used directly and the vector never
  // grows.
  std::vector<Entry> entries = std::vector<Entry>(kMaxIndex + 1);
  std::deque<std::uint32_t> free_list;
  // The lowest index never used yet; AnyWindowCreated reads it.
  std::uint32_t next_unused = 1;
  // ClassKey upper-cases names, which makes lookup and the duplicate check case-insensitive while
  // WindowClass::name keeps the registered spelling.
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;  // key: upper-case name
  // Atoms count up by one per registration from 0xC000; unregistering never gives one back.
  ATOM next_atom = 0xC000;
  std::vector<HWND> zorder;
};

Table& T() {
  static auto* table = new Table();
  return *table;
}

std::u16string ClassKey(std::u16string_view name) {
  std::u16string key(name);
  CharUpperInPlace(key);
  return key;
}

std::atomic<std::uint64_t> g_clock_offset{0};
std::atomic<bool> g_clock_frozen{false};
std::atomic<std::uint64_t> g_frozen_at{0};

std::uint64_t SteadyMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

std::recursive_mutex& Lock() {
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

std::uint64_t NowMs() {
  // While frozen the steady part stays at g_frozen_at, so only AdvanceClockMs moves the result.
  return (g_clock_frozen ? g_frozen_at.load() : SteadyMs()) + g_clock_offset.load();
}

void FreezeClock(bool frozen) {
  // A repeated call with the current state returns here, so freezing twice does not move
  // g_frozen_at.
  if (frozen == g_clock_frozen) return;
  if (frozen) {
    g_frozen_at = SteadyMs();
  } else {
    // Carry on from the frozen time so the clock never goes back.
    const std::uint64_t now = SteadyMs();
    // Example: frozen at steady 1000 with offset 800 reads 1800; unfrozen at steady 1500, the
    // offset drops by 500 to 300 and the clock still reads 1800. With offset 200 the drop is
    // capped at 200, so it reads 1500 and moves forward.
    if (now < g_frozen_at) g_clock_offset += g_frozen_at - now;
    else g_clock_offset -= std::min<std::uint64_t>(g_clock_offset, now - g_frozen_at);
  }
  g_clock_frozen = frozen;
}

void AdvanceClockMs(std::uint64_t ms) {
  g_clock_offset += ms;
  // Threads blocked in WaitForActivity wake and see the new time at once rather than after their
  // old timeout.
  WakeAllQueues();
}

// ---- classes ------------------------------------------------------------------

namespace {
using Registrar = void (*)();
std::vector<Registrar>& PendingRegistrars() {
  static auto* pending = new std::vector<Registrar>();
  return *pending;
}
// Set by the first lookup and never cleared; from then on AddClassRegistrar runs each registrar
// immediately.
bool g_lookups_started = false;

// Runs the registrars added so far. REQUIRES: Lock() held.
void RunPendingRegistrarsLocked() {
  g_lookups_started = true;
  while (!PendingRegistrars().empty()) {
    const Registrar next = PendingRegistrars().front();
    // Removed before it runs, so a registrar that calls RegisterClassW (which reenters this loop
    // under the recursive lock) or adds registrars never runs twice.
    PendingRegistrars().erase(PendingRegistrars().begin());
    next();
  }
}
}  // namespace

void AddClassRegistrar(void (*registrar)()) {
  Guard lock(Lock());
  PendingRegistrars().push_back(registrar);
  // Before the first lookup a registrar is only queued, so loading a layer registers nothing until
  // a class is first needed.
  if (g_lookups_started) RunPendingRegistrarsLocked();
}

std::shared_ptr<WindowClass> FindClassLocked(std::u16string_view name) {
  Table& t = T();
  RunPendingRegistrarsLocked();
  auto it = t.classes.find(ClassKey(name));
  return it == t.classes.end() ? nullptr : it->second;
}

}  // namespace gui_internal

using namespace gui_internal;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  // Rejects a missing name or procedure and window extra bytes outside 0..1024; class extra bytes
  // are not range-checked.
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr || wc->cbWndExtra < 0 ||
      wc->cbWndExtra > 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Guard lock(Lock());
  Table& t = T();
  // Pending registrars run first, so a program class that reuses a layer's class name fails here
  // with ERROR_CLASS_ALREADY_EXISTS.
  RunPendingRegistrarsLocked();
  std::u16string key = ClassKey(wc->lpszClassName);
  if (t.classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->class_extra = wc->cbClsExtra;
  cls->window_extra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->background = wc->hbrBackground;
  cls->atom = t.next_atom++;
  t.classes[key] = cls;
  return cls->atom;
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE /*instance*/) {
  if (class_name == nullptr) return FALSE;
  Guard lock(Lock());
  auto it = T().classes.find(ClassKey(class_name));
  if (it == T().classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class whose window_count is above zero cannot be removed.
  if (it->second->window_count > 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  T().classes.erase(it);
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE /*instance*/, LPCWSTR class_name, WNDCLASSW* out) {
  if (class_name == nullptr || out == nullptr) return FALSE;
  Guard lock(Lock());
  auto cls = FindClassLocked(class_name);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSW{};
  out->style = cls->style;
  out->lpfnWndProc = cls->proc;
  out->cbClsExtra = cls->class_extra;
  out->cbWndExtra = cls->window_extra;
  out->hInstance = cls->instance;
  out->hIcon = cls->icon;
  out->hbrBackground = cls->background;
  out->lpszClassName = cls->name.c_str();  // valid while the class is registered
  return TRUE;
}

namespace gui_internal {

// ---- handles ------------------------------------------------------------------

bool IsLocalHandle(HWND hwnd) {
  // Only the tag is checked before the lock; FindLocked then compares the whole handle, slot bits
  // included.
  if ((hwnd >> 28) != kWindowTag) return false;
  Guard lock(Lock());
  return FindLocked(hwnd) != nullptr;
}

Window* FindLocked(HWND hwnd) {
  if ((hwnd >> 28) != kWindowTag) return nullptr;
  // Bits 10..20. Example: 0x90601401 (tag 9, slot 3, index 5, generation 1) yields index 5.
  const std::uint32_t index = (hwnd >> 10) & 0x7FF;
  if (index == 0 || index > kMaxIndex) return nullptr;
  Entry& e = T().entries[index];
  // Comparing the whole stored handle rejects an older generation or another slot; a released
  // entry holds 0 and matches nothing.
  if (e.hwnd != hwnd || !e.window) return nullptr;
  return e.window.get();
}

std::shared_ptr<Window> Find(HWND hwnd) {
  // Foreign handles are rejected before taking the lock.
  if ((hwnd >> 28) != kWindowTag) return nullptr;
  Guard lock(Lock());
  const std::uint32_t index = (hwnd >> 10) & 0x7FF;
  if (index == 0 || index > kMaxIndex) return nullptr;
  Entry& e = T().entries[index];
  // The returned shared pointer keeps the Window alive after the lock is released, even if its
  // handle is released meanwhile.
  if (e.hwnd != hwnd) return nullptr;
  return e.window;
}

Result<std::shared_ptr<Window>> LookUpWindow(HWND hwnd) {
  std::shared_ptr<Window> w = Find(hwnd);
  if (!w) return Result<std::shared_ptr<Window>>::Failure(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool AnyWindowCreated() {
  Guard lock(Lock());
  // True once any handle was allocated, even if every window has since been released.
  return T().next_unused > 1;
}

HWND AllocateHandle(std::shared_ptr<Window> window) {
  const std::uint32_t slot = bus::Slot();
  Guard lock(Lock());
  Table& t = T();
  std::uint32_t index = 0;
  // Hand freed entries out again only once many are free, so one entry's
  // generation wraps rarely.
  if (!t.free_list.empty() && (t.free_list.size() > 64 || t.next_unused > kMaxIndex)) {
    // Example: with 10 free entries and next_unused 101 the new window takes index 101; with 65
    // free entries, or once all 2047 indices have been used, the oldest freed index comes back.
    index = t.free_list.front();
    t.free_list.pop_front();
  } else if (t.next_unused <= kMaxIndex) {
    index = t.next_unused++;
  } else {
    // Every index is in use: returns 0 and the window is not stored.
    return 0;
  }
  Entry& e = t.entries[index];
  // Example: slot 3, index 5, generation 1 gives 0x90000000 | 0x600000 | 0x1400 | 1 = 0x90601401;
  // only the low seven slot bits are kept.
  e.hwnd = (kWindowTag << 28) | ((slot & 0x7F) << 21) | (index << 10) | (e.generation & kGenerationMask);
  e.window = std::move(window);
  // The Window gets its own handle under the same lock that publishes the entry.
  e.window->hwnd = e.hwnd;
  return e.hwnd;
}

void ReleaseHandle(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return;
  const std::uint32_t index = (hwnd >> 10) & 0x7FF;
  Entry& e = T().entries[index];
  // Drops only the table's reference; the Window lives on while a pointer from Find or AllWindows
  // remains.
  e.window.reset();
  e.hwnd = 0;
  // The new generation makes every copy of the old handle miss in FindLocked; after 1024 releases
  // of one entry the value repeats.
  e.generation = (e.generation + 1) & kGenerationMask;
  T().free_list.push_back(index);
}

std::vector<std::shared_ptr<Window>> AllWindows() {
  Guard lock(Lock());
  std::vector<std::shared_ptr<Window>> out;
  for (auto& e : T().entries)
    if (e.window) out.push_back(e.window);
  return out;
}

// ---- z-order --------------------------------------------------------------------

std::vector<HWND>& ZOrderLocked() { return T().zorder; }

namespace {
void CollectOwned(HWND owner, std::vector<HWND>& out) {
  for (HWND h : T().zorder) {
    Window* w = FindLocked(h);
    // The check against out keeps each window once and ends the recursion on an ownership cycle;
    // windows owned by owned windows are gathered too.
    if (w != nullptr && w->owner == owner && std::find(out.begin(), out.end(), h) == out.end()) {
      out.push_back(h);
      CollectOwned(h, out);
    }
  }
}
}  // namespace

void RaiseLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  // Unknown handles and child windows are ignored: only top-level windows are in the z-order.
  if (w == nullptr || (w->style & WS_CHILD) != 0) return;
  // The window, then the windows it owns (in their current order), move to
  // the top of their band.
  std::vector<HWND> moving{hwnd};
  CollectOwned(hwnd, moving);
  auto& z = T().zorder;
  std::vector<HWND> kept;
  for (HWND h : z)
    if (std::find(moving.begin(), moving.end(), h) == moving.end()) kept.push_back(h);
  // Keep the moving windows in z-order among themselves, but the raised
  // window below the windows it owns.
  std::vector<HWND> ordered{hwnd};
  // ordered starts with hwnd, so it ends below every window it owns even if one of them was below
  // it before.
  for (HWND h : z)
    if (h != hwnd && std::find(moving.begin(), moving.end(), h) != moving.end()) ordered.push_back(h);
  for (HWND h : ordered) {
    Window* m = FindLocked(h);
    const bool topmost = m != nullptr && (m->ex_style & WS_EX_TOPMOST) != 0;
    // Topmost windows go to the very top; the others go just below the first topmost window in
    // kept.
    if (topmost) {
      kept.push_back(h);
    } else {
      // Insert below the first topmost window.
      auto pos = std::find_if(kept.begin(), kept.end(), [](HWND k) {
        Window* kw = FindLocked(k);
        return kw != nullptr && (kw->ex_style & WS_EX_TOPMOST) != 0;
      });
      // Example: z-order A, B (owned by A), C, T (topmost); raising A leaves kept as C, T, then A
      // and B are each inserted before T, giving C, A, B, T.
      kept.insert(pos, h);
    }
  }
  z = std::move(kept);
}

// ---- geometry -------------------------------------------------------------------

RECT ClientRectLocked(const Window& w) {
  const FrameInsets f = FrameInsetsLocked(w);
  int width = w.rect.right - w.rect.left - f.left - f.right;
  int height = w.rect.bottom - w.rect.top - f.top - f.bottom;
  if ((w.style & WS_VSCROLL) != 0) width -= GetSystemMetrics(SM_CXVSCROLL);
  if ((w.style & WS_HSCROLL) != 0) height -= GetSystemMetrics(SM_CYHSCROLL);
  // Example: a 100-wide window with one-pixel side insets and WS_VSCROLL gets 100 - 2 - 13 = 85; a
  // size never goes below 0.
  return RECT{0, 0, std::max(0, width), std::max(0, height)};
}

RECT WindowRectScreenLocked(const Window& w) {
  RECT r = w.rect;
  if ((w.style & WS_CHILD) != 0) {
    if (Window* p = FindLocked(w.parent)) {
      // ClientOriginScreenLocked calls back here for the parent, so the offsets add up over the
      // whole parent chain; a child whose parent is gone keeps its parent-relative rectangle.
      POINT o = ClientOriginScreenLocked(*p);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

POINT ClientOriginScreenLocked(const Window& w) {
  RECT r = WindowRectScreenLocked(w);
  const FrameInsets f = FrameInsetsLocked(w);
  return POINT{r.left + f.left, r.top + f.top};
}

RECT ClientRectScreenLocked(const Window& w) {
  RECT c = ClientRectLocked(w);
  POINT o = ClientOriginScreenLocked(w);
  OffsetRect(&c, o.x, o.y);
  return c;
}

bool IsVisibleLocked(const Window& w) {
  // A window that follows its owner counts as hidden while the owner is hidden, whatever its own
  // style.
  if (w.follows_owner) {
    const Window* owner = FindLocked(w.owner);
    if (owner == nullptr || !IsVisibleLocked(*owner)) return false;
  }
  const Window* cur = &w;
  while (cur != nullptr) {
    if ((cur->style & WS_VISIBLE) == 0) return false;
    if ((cur->style & WS_CHILD) == 0) return true;
    cur = FindLocked(cur->parent);
  }
  // Reached only when a child's parent handle is dead: such a window counts as hidden.
  return false;
}

// Only the window's own WS_DISABLED bit counts; a disabled parent does not disable its children
// here.
bool IsEnabledLocked(const Window& w) { return (w.style & WS_DISABLED) == 0; }

RECT VisibleWindowRectLocked(const Window& w) {
  if (!IsVisibleLocked(w)) return RECT{};
  RECT r = WindowRectScreenLocked(w);
  const Window* cur = &w;
  while ((cur->style & WS_CHILD) != 0) {
    const Window* p = FindLocked(cur->parent);
    if (p == nullptr) break;
    RECT pc = ClientRectScreenLocked(*p);
    // Clips to each ancestor's client area, nearest first, then to the screen; IntersectRect
    // leaves an empty rectangle when they do not overlap.
    IntersectRect(&r, &r, &pc);
    cur = p;
  }
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &screen);
  return r;
}

RECT VisibleClientRectLocked(const Window& w) {
  RECT v = VisibleWindowRectLocked(w);
  RECT c = ClientRectScreenLocked(w);
  IntersectRect(&v, &v, &c);
  return v;
}

HWND TopLevelOfLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  while (w != nullptr && (w->style & WS_CHILD) != 0) {
    Window* p = FindLocked(w->parent);
    if (p == nullptr) break;
    // Stops at a child whose parent is dead and returns that child; an unknown handle gives 0.
    w = p;
  }
  return w != nullptr ? w->hwnd : 0;
}

bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
  Window* w = FindLocked(hwnd);
  while (w != nullptr && (w->style & WS_CHILD) != 0) {
    // Follows parents only, never owners; a window is not its own descendant.
    if (w->parent == ancestor) return true;
    w = FindLocked(w->parent);
  }
  return false;
}

namespace {
void AppendPaintOrder(Window* w, std::vector<Window*>& out) {
  // A hidden window hides its whole subtree: its children are not visited.
  if (w == nullptr || (w->style & WS_VISIBLE) == 0) return;
  // A top-level window that follows its owner is skipped while its owner is hidden.
  if (w->follows_owner && (w->style & WS_CHILD) == 0 && !IsVisibleLocked(*w)) return;
  out.push_back(w);
  for (HWND c : w->children) AppendPaintOrder(FindLocked(c), out);
}
}  // namespace

std::vector<Window*> PaintOrderLocked() {
  std::vector<Window*> out;
  // The z-order runs bottom to top, so each top-level window and its children come before anything
  // above it.
  for (HWND h : T().zorder) AppendPaintOrder(FindLocked(h), out);
  return out;
}

// ---- invalidation ----------------------------------------------------------------

namespace {
// Accumulated by AddScreenDamage until TakeScreenDamage hands it out.
RECT g_damage{};
// Separate from g_damage, so the first damage replaces the empty rectangle instead of being
// unioned with it.
bool g_damage_set = false;

void MarkDirtyLocked(Window& w, const RECT& screen, bool erase) {
  RECT vis = VisibleWindowRectLocked(w);
  RECT hit;
  // Only the part the window shows counts; a hidden window has an empty visible rectangle and is
  // not marked.
  if (!IntersectRect(&hit, &vis, &screen)) return;
  RECT client = ClientRectScreenLocked(w);
  RECT in_client;
  if (IntersectRect(&in_client, &hit, &client)) {
    POINT o = ClientOriginScreenLocked(w);
    // update is kept in client coordinates: with client origin (10,30), screen (15,35,20,40)
    // becomes (5,5,10,10).
    OffsetRect(&in_client, -o.x, -o.y);
    UnionRect(&w.update, &w.update, &in_client);
    if (erase) w.erase = true;
  }
  if (!(hit.left >= client.left && hit.top >= client.top && hit.right <= client.right &&
        hit.bottom <= client.bottom)) {
    // Any part of the hit outside the client area marks the frame for redrawing.
    w.nc_dirty = true;
  }
  // Wakes the owning thread so it finds the window through NextDirtyWindow.
  if (w.queue) w.queue->Wake();
}
}  // namespace

void InvalidateScreenLocked(const RECT& screen, HWND after) {
  if (IsRectEmpty(&screen)) return;
  bool started = after == 0;
  for (Window* w : PaintOrderLocked()) {
    if (!started) {
      // The window named by after is itself skipped; when it is not in the paint order, nothing is
      // marked.
      if (w->hwnd == after) started = true;
      continue;
    }
    // Invalidating screen areas always asks for the background to be erased.
    MarkDirtyLocked(*w, screen, true);
  }
}

void AddScreenDamage(const RECT& screen) {
  Guard lock(Lock());
  // An empty rectangle leaves the damage state unchanged.
  if (IsRectEmpty(&screen)) return;
  if (!g_damage_set) {
    g_damage = screen;
    g_damage_set = true;
  } else {
    UnionRect(&g_damage, &g_damage, &screen);
  }
}

bool TakeScreenDamage(RECT* out) {
  Guard lock(Lock());
  if (!g_damage_set) return false;
  *out = g_damage;
  // Taking resets the area, so each damage is handed out once.
  g_damage = RECT{};
  g_damage_set = false;
  return true;
}

HWND NextDirtyWindow(const ThreadQueue& q) {
  Guard lock(Lock());
  for (Window* w : PaintOrderLocked()) {
    // Skips windows of other threads and a window already inside WM_PAINT; paint order puts lower
    // windows and parents first.
    if (w->queue.get() != &q || w->in_paint) continue;
    if (!IsRectEmpty(&w->update) || w->nc_dirty) return w->hwnd;
  }
  return 0;
}

void ValidateAll(HWND hwnd) {
  Guard lock(Lock());
  if (Window* w = FindLocked(hwnd)) {
    w->update = RECT{};
    w->erase = false;
    w->nc_dirty = false;
  }
}

}  // namespace gui_internal

// The screen's metrics, which the geometry of every window depends on.
int GetSystemMetrics(int index) {
  switch (index) {
    // The screen size is read on each call, not cached.
    case SM_CXSCREEN: return gui::ScreenSize().cx;
    case SM_CYSCREEN: return gui::ScreenSize().cy;
    case SM_CXVSCROLL:
    // The scroll bar thickness that ClientRectLocked subtracts.
    case SM_CYHSCROLL: return 13;
    // The handheld's caption is the navigation bar.
    case SM_CYCAPTION: return gui::IsDesktopScreen() ? kDesktopCaptionHeight : 26;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return gui::IsDesktopScreen() ? kDesktopFrameWidth : 0;
    case SM_CXSIZE: return kCaptionButtonWidth;
    case SM_CYSIZE: return kCaptionButtonHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 13;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CYMENU: return 26;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 8;
    case SM_CXEDGE:
    case SM_CYEDGE: return 1;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    // Any index not listed returns 0.
    default: return 0;
  }
}
