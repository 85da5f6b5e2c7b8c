#include "tests/outlook/attach.h"

#include "platform/com/activation.h"
#include "platform/com/running_objects.h"
#include "platform/outlook/object_model/object_model.h"

namespace outlook_testing {

automation::Variant Attach() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(kDesktopPimProgId, &clsid))) return {};
  IUnknown* running = nullptr;
  IDispatch* app = nullptr;
  if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running))) {
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&app));
    running->Release();
  } else if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&app)))) {
    if (FAILED(OleRun(app))) {
      app->Release();
      app = nullptr;
    }
  }
  automation::Variant result = automation::Variant::Dispatch(app);
  if (app != nullptr) app->Release();
  return result;
}

}  // namespace outlook_testing
