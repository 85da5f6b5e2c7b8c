// The dialog state of each window, and the DWL_* value slots it answers.
#include <map>
#include <memory>
#include <mutex>

#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog_internal.h"

namespace gui_internal {
namespace {

std::mutex g_mutex;
std::map<HWND, std::unique_ptr<DialogState>>& States() {
  static auto* states = new std::map<HWND, std::unique_ptr<DialogState>>();
  return *states;
}

void ForgetDialogState(HWND hwnd) {
  std::unique_ptr<DialogState> gone;
  {
    std::lock_guard lock(g_mutex);
    auto it = States().find(hwnd);
    if (it == States().end()) return;
    gone = std::move(it->second);
    States().erase(it);
  }
  // Called before the handle is released, so the window is still there.
  (void)SetWindowValueHandler(hwnd, nullptr);
}

[[maybe_unused]] const bool g_observing = (AddWindowDestroyedObserver(&ForgetDialogState), true);

// The dialog values have one index for the 32-bit calls (DWL_*) and another
// for the pointer-sized ones (DWLP_*): 8 is DWL_USER to the first and
// DWLP_DLGPROC to the second.
enum class DialogValue { kNone, kResult, kProc, kUser };
DialogValue DialogSlot(int index, std::size_t size) {
  if (index == 0) return DialogValue::kResult;
  if (size == sizeof(LONG)) {
    if (index == DWL_DLGPROC) return DialogValue::kProc;
    if (index == DWL_USER) return DialogValue::kUser;
  } else {
    if (index == DWLP_DLGPROC) return DialogValue::kProc;
    if (index == DWLP_USER) return DialogValue::kUser;
  }
  return DialogValue::kNone;
}

}  // namespace

ValueAccess DialogState::ReadValue(int index, std::size_t size, LONG_PTR* value) const {
  switch (DialogSlot(index, size)) {
    case DialogValue::kResult: *value = msg_result; return ValueAccess::kDone;
    case DialogValue::kProc:
      // A procedure does not fit the 32-bit value on this host.
      if (size == sizeof(LONG)) return ValueAccess::kInvalidIndex;
      *value = reinterpret_cast<LONG_PTR>(proc);
      return ValueAccess::kDone;
    case DialogValue::kUser: *value = user; return ValueAccess::kDone;
    case DialogValue::kNone: break;
  }
  return ValueAccess::kNotOwned;
}

void DialogState::WriteValue(int index, std::size_t size, LONG_PTR value) {
  switch (DialogSlot(index, size)) {
    case DialogValue::kResult: msg_result = value; break;
    case DialogValue::kProc: proc = reinterpret_cast<DLGPROC>(value); break;
    case DialogValue::kUser: user = value; break;
    case DialogValue::kNone: break;
  }
}

DialogState* DialogStateOf(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  auto it = States().find(hwnd);
  return it == States().end() ? nullptr : it->second.get();
}

DialogState* EnsureDialogState(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  DialogState* state = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto& slot = States()[hwnd];
    if (slot) return slot.get();
    slot = std::make_unique<DialogState>();
    state = slot.get();
  }
  if (!SetWindowValueHandler(hwnd, state)) {
    // The window died meanwhile: keep no state for it.
    ForgetDialogState(hwnd);
    return nullptr;
  }
  return state;
}

}  // namespace gui_internal
