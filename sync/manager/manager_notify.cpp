#include "sync/manager/manager_notify.h"

namespace sync_manager {

HRESULT ManagerNotify::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT ManagerNotify::SetStatusText(LPCSTR text) {
  if (text != nullptr && on_status_) on_status_(text);
  return S_OK;
}

HRESULT ManagerNotify::GetWindow(UINT, HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return S_OK;
}

HRESULT ManagerNotify::OnItemNotify(UINT code, LPCSTR, LPCSTR, desktop::HREPLITEM, ULONG) {
  // The manager enumerates the whole folder on every run, so a modification
  // is only counted.
  if (code == desktop::RNC_MODIFIED) ++folder_notes_;
  return S_OK;
}

HRESULT ManagerNotify::QueryDevice(UINT, void** result) {
  // Stores ask only to learn that a device is there; no device record is
  // handed out.
  if (result != nullptr) *result = nullptr;
  return S_OK;
}

}  // namespace sync_manager
