// Window texts, window values (GWL_* and the extra bytes), relations between
// windows and finding windows, in this process and on the bus.
#include "platform/gui/core/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/result.h"
#include "platform/gui/core/window_record.h"

using namespace gui_internal;

// ---- texts ------------------------------------------------------------------------

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  // Only windows of this process are accepted here; a handle known only on the bus fails with
  // ERROR_INVALID_WINDOW_HANDLE.
  if (!Find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A null text is sent as an empty string, so the procedure always receives a valid pointer.
  // Success is the procedure's WM_SETTEXT result being non-zero.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) != 0 ? TRUE
                                                                                                        : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int buffer_chars) {
  // When there is no room even for the terminator, nothing is written and 0 is returned.
  if (buffer == nullptr || buffer_chars <= 0) return 0;
  // The first char is cleared up front, so the caller sees an empty string on every failure path
  // below.
  buffer[0] = 0;
  // Local windows answer through WM_GETTEXT, so their procedure can supply the text. Windows of
  // other processes are read from their bus record.
  if (Find(hwnd)) {
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(buffer_chars),
                                         reinterpret_cast<LPARAM>(buffer)));
  }
  if (auto foreign = bus::Lookup(hwnd)) {
    // One char is kept for the terminator. With buffer_chars 5 and an 11-char title, n is 4 and
    // the buffer holds the first 4 chars.
    const size_t n = std::min(foreign->title.size(), static_cast<size_t>(buffer_chars - 1));
    foreign->title.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

int GetWindowTextLengthW(HWND hwnd) {
  // Same order as GetWindowTextW: the local procedure first, then the bus copy of the title.
  // Unknown handles give 0 with the error set.
  if (Find(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  if (auto foreign = bus::Lookup(hwnd)) return static_cast<int>(foreign->title.size());
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int buffer_chars) {
  if (buffer == nullptr || buffer_chars <= 0) return 0;
  std::u16string name;
  {
    // The name is copied while the lock is held, so the window may be destroyed after this block
    // without affecting the result.
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w != nullptr) name = w->cls->name;
  }
  // An empty name, as when no local window matched, sends the lookup to the bus. If the bus does
  // not know the handle either, 0 is returned and an empty string is written.
  if (name.empty()) {
    if (auto foreign = bus::Lookup(hwnd)) name = foreign->class_name;
  }
  const size_t n = std::min(name.size(), static_cast<size_t>(buffer_chars - 1));
  name.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// ---- window values -----------------------------------------------------------------

namespace {

// Reads a pointer-sized or 32-bit value; fails for an index the window
// does not have.
Result<LONG_PTR> ReadValueLocked(Window& w, int index, size_t size) {
  // The predefined GWL_* indexes are served from the window's own fields. Any other index is
  // either owned by the value handler or refers to the extra bytes.
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc);
    case GWL_HINSTANCE: return static_cast<LONG_PTR>(w.instance);
    // A child reports its parent, and any other window reports its owner.
    case GWL_HWNDPARENT: return static_cast<LONG_PTR>((w.style & WS_CHILD) != 0 ? w.parent : w.owner);
    case GWL_ID: return static_cast<LONG_PTR>(w.id);
    // Styles pass through LONG, so they are sign-extended: a style with the high bit set reads
    // back as a negative LONG_PTR.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w.style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w.ex_style));
    case GWL_USERDATA: return w.user_data;
    default: break;
  }
  // The handler gets the first say on other indexes. kNotOwned lets the lookup fall through to the
  // extra bytes.
  if (w.value_handler != nullptr) {
    LONG_PTR kept = 0;
    switch (w.value_handler->ReadValue(index, size, &kept)) {
      case ValueAccess::kDone: return kept;
      case ValueAccess::kInvalidIndex: return Result<LONG_PTR>::Failure(ERROR_INVALID_INDEX);
      case ValueAccess::kNotOwned: break;
    }
  }
  // A read must fit wholly inside extra. With 8 extra bytes, a 4-byte read at index 4 succeeds,
  // while one at index 5 fails with ERROR_INVALID_INDEX, as does any negative index that is not
  // predefined.
  if (index >= 0 && static_cast<size_t>(index) + size <= w.extra.size()) {
    // A 32-bit read is sign-extended into the result. memcpy is used so the byte store needs no
    // alignment.
    if (size == sizeof(LONG)) {
      LONG v;
      std::memcpy(&v, w.extra.data() + index, sizeof v);
      return static_cast<LONG_PTR>(v);
    }
    LONG_PTR v;
    std::memcpy(&v, w.extra.data() + index, sizeof v);
    return v;
  }
  return Result<LONG_PTR>::Failure(ERROR_INVALID_INDEX);
}

// Lookup and read happen under one lock, so the window cannot vanish between them.
Result<LONG_PTR> ReadValue(HWND hwnd, int index, size_t size) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return Result<LONG_PTR>::Failure(ERROR_INVALID_WINDOW_HANDLE);
  return ReadValueLocked(*w, index, size);
}

// Writes the value and returns the one it replaced.
Result<LONG_PTR> WriteValue(HWND hwnd, int index, LONG_PTR value, size_t size) {
  // The style bookkeeping is captured inside the lock and acted on after it is released.
  DWORD old_style = 0, new_style = 0;
  bool style_changed = false;
  LONG_PTR previous = 0;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) return Result<LONG_PTR>::Failure(ERROR_INVALID_WINDOW_HANDLE);
    // Reading first yields the old value to return and also validates the index. By the time the
    // default branch writes into extra, the range has already been checked against extra's size.
    Result<LONG_PTR> read = ReadValueLocked(*w, index, size);
    if (!read.ok()) return read;
    previous = read.value();
    switch (index) {
      case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
      case GWL_HINSTANCE: w->instance = static_cast<HINSTANCE>(value); break;
      case GWL_HWNDPARENT:
        // A child's parent cannot be changed this way. The write is ignored, yet the previous
        // value is still returned.
        if ((w->style & WS_CHILD) == 0) w->owner = static_cast<HWND>(value);
        break;
      case GWL_ID: w->id = static_cast<UINT_PTR>(value); break;
      case GWL_STYLE:
        old_style = w->style;
        w->style = static_cast<DWORD>(value);
        new_style = w->style;
        style_changed = old_style != new_style;
        break;
      case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); break;
      case GWL_USERDATA: w->user_data = value; break;
      default:
        // The handler is asked again only to learn whether it owns the index. If it does, it takes
        // the write; otherwise the bytes at index are overwritten.
        if (LONG_PTR unused = 0;
            w->value_handler != nullptr && w->value_handler->ReadValue(index, size, &unused) == ValueAccess::kDone) {
          w->value_handler->WriteValue(index, size, value);
        } else if (size == sizeof(LONG)) {
          LONG v = static_cast<LONG>(value);
          std::memcpy(w->extra.data() + index, &v, sizeof v);
        } else {
          std::memcpy(w->extra.data() + index, &value, sizeof value);
        }
        break;
    }
    // Only changes to the scroll bars, border or visibility invalidate the screen area the window
    // covers.
    if (style_changed && ((old_style ^ new_style) & (WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_VISIBLE)) != 0) {
      InvalidateScreenLocked(VisibleWindowRectLocked(*w));
    }
  }
  // WM_STYLECHANGED is sent after the lock is released, so the procedure runs without it held.
  // lParam points to the old style followed by the new one.
  if (style_changed) {
    struct {
      DWORD old_style;
      DWORD new_style;
    } change{old_style, new_style};
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
  }
  // The value returned is the one held before the write, or else the failure from the lookup or
  // the read.
  return previous;
}

}  // namespace

// Procedures do not fit a LONG on this host: the 32-bit calls refuse them.
LONG GetWindowLongW(HWND hwnd, int index) {
  // For local windows the procedure index is refused. Unknown handles fall through to ReadValue,
  // which reports ERROR_INVALID_WINDOW_HANDLE.
  if (index == GWL_WNDPROC && Find(hwnd) != nullptr) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Values wider than a LONG are truncated by this cast.
  return static_cast<LONG>(ReadValue(hwnd, index, sizeof(LONG)).OrReport());
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  // The procedure index is refused for every handle, before the window is even looked up.
  if (index == GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(WriteValue(hwnd, index, value, sizeof(LONG)).OrReport());
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return ReadValue(hwnd, index, sizeof(LONG_PTR)).OrReport(); }

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return WriteValue(hwnd, index, value, sizeof(LONG_PTR)).OrReport();
}

// ---- relations -------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  // Same rule as GWL_HWNDPARENT. An unknown handle gives 0 without setting an error.
  return (w->style & WS_CHILD) != 0 ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Guard lock(Lock());
  return IsDescendantLocked(parent, hwnd) ? TRUE : FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // GW_CHILD gives the first entry of the children list, or 0 when there are none.
  if (cmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  // Child windows report no owner.
  if (cmd == GW_OWNER) return (w->style & WS_CHILD) != 0 ? 0 : w->owner;
  // Siblings: children of the parent in creation order; top-level windows
  // from the topmost down.
  std::vector<HWND> siblings;
  if ((w->style & WS_CHILD) != 0) {
    // A child whose parent cannot be found gets an empty sibling list, so every remaining command
    // returns 0.
    if (Window* p = FindLocked(w->parent)) siblings = p->children;
  } else {
    // The Z order is reversed so the topmost window comes first. GW_HWNDFIRST is then the topmost,
    // and GW_HWNDNEXT steps downwards.
    siblings.assign(ZOrderLocked().rbegin(), ZOrderLocked().rend());
  }
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.empty() ? 0 : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? 0 : siblings.back();
    // Past the end, or when hwnd is not in the list, the answer is 0. For example, in [A, B, C],
    // NEXT of C is 0 and PREV of A is 0.
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? 0 : *(it - 1);
    // Unrecognised commands return 0 without setting an error.
    default: return 0;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  // Any flag other than GA_PARENT is answered with the top-level window.
  if (flags == GA_PARENT) return (w->style & WS_CHILD) != 0 ? w->parent : 0;
  return TopLevelOfLocked(hwnd);
}

namespace {
// Direct children are compared before any deeper window, so a child with the id wins over a
// grandchild; below that level the search goes depth-first in child order. Stale handles are
// skipped, and the caller must hold the lock.
HWND FindChildById(Window& w, UINT_PTR id) {
  for (HWND c : w.children) {
    Window* ch = FindLocked(c);
    if (ch == nullptr) continue;
    if (ch->id == id) return c;
  }
  for (HWND c : w.children) {
    Window* ch = FindLocked(c);
    if (ch == nullptr) continue;
    if (HWND deeper = FindChildById(*ch, id)) return deeper;
  }
  return 0;
}
}  // namespace

HWND GetDlgItem(HWND parent, int id) {
  Guard lock(Lock());
  Window* w = FindLocked(parent);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Casting through UINT keeps the id's 32 bits without sign extension, so -1 is searched as
  // 0xFFFFFFFF.
  return FindChildById(*w, static_cast<UINT_PTR>(static_cast<UINT>(id)));
}

int GetDlgCtrlID(HWND hwnd) {
  Guard lock(Lock());
  Window* w = FindLocked(hwnd);
  // Top-level windows report 0 even if their id field is set.
  return w != nullptr && (w->style & WS_CHILD) != 0 ? static_cast<int>(w->id) : 0;
}

namespace {
// Collects in pre-order: each child is followed by all of its descendants before the next sibling.
// The caller must hold the lock.
void CollectDescendants(HWND hwnd, std::vector<HWND>& out) {
  Window* w = FindLocked(hwnd);
  if (w == nullptr) return;
  for (HWND c : w->children) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  if (proc == nullptr) return FALSE;
  std::vector<HWND> all;
  {
    Guard lock(Lock());
    // The list is taken under the lock, and the callback runs after the lock is released, so the
    // callback may itself call window functions.
    CollectDescendants(parent, all);
  }
  for (HWND h : all) {
    // Windows destroyed by an earlier callback are skipped.
    if (!IsWindow(h)) continue;
    // A zero from the callback stops the walk, and the call returns FALSE.
    if (!proc(h, lparam)) return FALSE;
  }
  return TRUE;
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  {
    Guard lock(Lock());
    auto& z = ZOrderLocked();
    // Top-level windows are tried from the topmost down, and windows being destroyed are passed
    // over.
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
      Window* w = FindLocked(*it);
      if (w == nullptr || w->destroying) continue;
      // A null argument matches anything. The class name is compared without case, the title
      // exactly.
      if (class_name != nullptr && !EqualsNoCase(w->cls->name, class_name)) continue;
      if (window_name != nullptr && w->text != window_name) continue;
      return w->hwnd;
    }
  }
  // Windows on the bus are searched only when no local window matches.
  if (auto foreign = bus::Find(class_name, window_name)) return foreign->hwnd;
  return 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
  if (Find(hwnd)) {
    // Local windows report this process's id. The return value is 1 for any known window and 0 for
    // an unknown one, in which case the process id is also set to 0.
    if (process_id != nullptr) *process_id = static_cast<DWORD>(getpid());
    return 1;
  }
  if (auto foreign = bus::Lookup(hwnd)) {
    if (process_id != nullptr) *process_id = foreign->pid;
    return 1;
  }
  if (process_id != nullptr) *process_id = 0;
  return 0;
}

LRESULT NotifyParentCommand(HWND from, UINT code) {
  const HWND parent = GetParent(from);
  // A window with neither parent nor owner sends nothing, and the result is 0.
  if (parent == 0) return 0;
  // The control id and the notification code are packed into wParam, and lParam carries the
  // sender's handle.
  return SendMessageW(parent, WM_COMMAND, MakeCommandWParam(static_cast<UINT>(GetDlgCtrlID(from)), code),
                      static_cast<LPARAM>(from));
}

LRESULT NotifyParent(HWND from, UINT code, NMHDR* hdr) {
  const HWND parent = GetParent(from);
  // The header's three fields are filled in here, overwriting whatever the caller put in them.
  if (parent == 0 || hdr == nullptr) return 0;
  hdr->hwndFrom = from;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  hdr->code = code;
  return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}
