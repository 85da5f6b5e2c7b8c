#include "sync/agent/remote_api_method.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/module_path.h"
#include "platform/sync/rapi_stream.h"
#include "sync/agent/agent_methods.h"

namespace agent {
namespace {

// The device libraries the desktop may call into, and their functions that
// answer through a stream. Any other exported function of these libraries
// has another signature, so calling it this way would be undefined.
struct CallableLibrary {
  const char* device_name;
  std::vector<std::string> functions;
};
const std::vector<CallableLibrary>& CallableLibraries() {
  static const std::vector<CallableLibrary> libraries = {
      {"devstore.dll", {"KillJournal"}},
  };
  return libraries;
}

// Device file names compare without regard to letter case.
const CallableLibrary* FindLibrary(const std::string& name) {
  for (const CallableLibrary& library : CallableLibraries()) {
    if (strcasecmp(library.device_name, name.c_str()) == 0) return &library;
  }
  return nullptr;
}

// Loaded libraries stay loaded for the agent's life, as on the device.
void* LoadLibrary(const CallableLibrary& library) {
  static std::mutex mutex;
  static std::map<std::string, void*> loaded;
  std::lock_guard lock(mutex);
  if (const auto found = loaded.find(library.device_name); found != loaded.end()) return found->second;
  const std::filesystem::path file = modules::ResolveLibrary(Utf8ToWide(library.device_name));
  if (file.empty()) return nullptr;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) loaded[library.device_name] = handle;
  return handle;
}

// dlsym also finds what the library's own dependencies export; only a
// function defined in the library itself is taken.
void* FindOwnFunction(void* library, const std::string& name) {
  void* symbol = dlsym(library, name.c_str());
  if (symbol == nullptr) return nullptr;
  link_map* library_map = nullptr;
  link_map* symbol_map = nullptr;
  Dl_info info{};
  if (dlinfo(library, RTLD_DI_LINKMAP, &library_map) != 0 ||
      dladdr1(symbol, &info, reinterpret_cast<void**>(&symbol_map), RTLD_DL_LINKMAP) == 0 ||
      symbol_map != library_map)
    return nullptr;
  return symbol;
}

HRESULT InvokeMethod(const wire::Bytes& input, wire::Bytes* output) {
  const std::optional<wire::RemoteInvoke> invoke = wire::DecodeRemoteInvoke(input);
  if (!invoke) return E_INVALIDARG;
  return InvokeDeviceFunction(*invoke, output);
}

bool RegisterRemoteApi(wire::MethodTable& methods, const AgentContext&) {
  return methods.Register(wire::kRemoteInvokeMethod, &InvokeMethod);
}

[[maybe_unused]] const bool registered = AddMethodRegistrar(&RegisterRemoteApi);

}  // namespace

HRESULT InvokeDeviceFunction(const wire::RemoteInvoke& invoke, wire::Bytes* stream_bytes) {
  stream_bytes->clear();
  const CallableLibrary* library = FindLibrary(invoke.library);
  if (library == nullptr) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  bool callable = false;
  for (const std::string& function : library->functions) callable = callable || function == invoke.function;
  if (!callable) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  void* handle = LoadLibrary(*library);
  if (handle == nullptr) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  void* symbol = FindOwnFunction(handle, invoke.function);
  if (symbol == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  const auto function = reinterpret_cast<RapiStreamFunction>(symbol);

  // The function gets one reference and releases it; this side keeps its own
  // to read the reply.
  auto* stream = new rapi::MemoryStream();
  stream->AddRef();
  std::vector<BYTE> buffer(invoke.input.begin(), invoke.input.end());
  DWORD output_size = 0;
  BYTE* output = nullptr;
  const HRESULT result = function(static_cast<DWORD>(buffer.size()), buffer.empty() ? nullptr : buffer.data(),
                                  &output_size, &output, stream);
  *stream_bytes = stream->bytes();
  stream->Release();
  return result;
}

}  // namespace agent
