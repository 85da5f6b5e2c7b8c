// register: installs the journal on the device the way its setup does:
// the program at its device path, then the device library's own
// registration (DllRegisterServer), which tells the PIM programs and the
// synchronization engine about it.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "platform/base/codepage.h"
#include "platform/base/hresult.h"
#include "platform/base/module_path.h"
#include "platform/base/process.h"
#include "platform/base/roots.h"
#include "tools/device_pim/commands.h"

namespace {

// The library is located by ResolveLibrary, and the program path is where the add-in expects the
// journal on the device.
constexpr const char16_t* kLibrary = u"devstore.dll";
constexpr const char16_t* kProgramPath = u"\\Program Files\\Orvan Journal\\Journal.exe";

#ifdef ORVAN_JOURNAL_PROGRAM
constexpr const char* kBuiltJournal = ORVAN_JOURNAL_PROGRAM;
#else
// With no built program, the default stays empty and only --journal can name a program.
constexpr const char* kBuiltJournal = "";
#endif

using RegisterFn = HRESULT (*)();

}  // namespace

int RunRegister(const std::vector<std::string>& args) {
  std::filesystem::path journal;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Any other argument, or a trailing --journal without a value, makes the command exit with
    // status 2.
    if (args[i] == "--journal" && i + 1 < args.size()) journal = args[++i];
    else return Usage("register takes only --journal PROGRAM, not " + args[i]);
  }
  std::error_code ec;
  // The built program is the default only when no --journal was given and the file exists; errors
  // from exists land in ec and count as absent.
  if (journal.empty() && kBuiltJournal[0] != 0 && std::filesystem::exists(kBuiltJournal, ec)) journal = kBuiltJournal;
  // A missing program only warns, and the library is still registered.
  if (journal.empty()) {
    std::fprintf(stderr, "device-pim: warning: no journal program to install (give --journal PROGRAM)\n");
  } else {
    std::string error;
    if (!programs::InstallProgram(roots::DeviceRoot(), kProgramPath, journal, &error)) return Fail(error);
    std::printf("installed %s as %s\n", journal.c_str(), WideToUtf8(kProgramPath).c_str());
  }

  const std::filesystem::path library = modules::ResolveLibrary(kLibrary);
  if (library.empty()) return Fail("the library " + WideToUtf8(kLibrary) + " was not found");
  // RTLD_NOW resolves every symbol at load, so a library with unresolved references fails here and
  // not when it is called.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Fail("cannot load " + library.string() + ": " + dlerror());
  auto register_server = reinterpret_cast<RegisterFn>(dlsym(handle, "DllRegisterServer"));
  if (register_server == nullptr) return Fail(library.string() + " has no DllRegisterServer");
  const HRESULT hr = register_server();
  if (FAILED(hr)) {
    char code[16];
    // The failing code is shown in hex, for example "(0x80004005)".
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return Fail("DllRegisterServer of " + library.string() + " failed (" + code + ")");
  }
  std::printf("registered %s\n", WideToUtf8(kLibrary).c_str());
  return 0;
}
