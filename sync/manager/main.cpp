// journal-sync: the desktop sync manager. Runs one synchronization of the
// desktop's journal with a device, or opens the provider's options dialog.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/com/activation.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/sdl/program_display.h"
#include "platform/registry/registry.h"
#include "platform/sync/ceutil/connected_device.h"
#include "platform/sync/repl_results.h"
#include "platform/sync/wire/pairing_secret.h"
#include "sync/manager/desktop_session.h"
#include "sync/manager/device_link.h"
#include "sync/manager/partner_slots.h"
#include "sync/manager/partnership_state.h"
#include "sync/manager/progress_printer.h"
#include "sync/manager/registered_store.h"
#include "sync/manager/synchronizer.h"
#include "tools/common/options.h"

namespace {

// This is the key under which the store is looked up in the desktop registry. RegisterProvider
// also prints it.
constexpr char kObjectType[] = "Journal";
// Exit statuses.
constexpr int kDone = 0;
// A run that returns a success code other than S_OK also ends with this status.
constexpr int kIncomplete = 1;  // the run failed or left work for the next run
constexpr int kBadUsage = 2;
// This is also the status for every failure while registering a provider.
constexpr int kCannotStart = 3;  // the desktop store or the device cannot be used

void PrintUsage() {
  std::puts(
      "usage: journal-sync [--desktop-root DIR] [--device-root DIR | --connect HOST:PORT --secret-file F]\n"
      "                    [--conflict keep-both|desktop|device] [--options]\n"
      "\n"
      "Synchronizes the desktop PIM's journal with a device's journal.\n"
      "\n"
      "  --desktop-root DIR  the desktop (registry.db, pim.db, sync/); default\n"
      "                      $ORVAN_DESKTOP_ROOT, else $XDG_DATA_HOME/orvan-journal/desktop\n"
      "  --device-root DIR   the device; default $ORVAN_DEVICE_ROOT, else\n"
      "                      $XDG_DATA_HOME/orvan-journal/device. The manager starts the\n"
      "                      device agent (journal-device) on it for the run.\n"
      "  --connect HOST:PORT a device agent already listening there, with\n"
      "  --secret-file F     a copy of its pairing secret (its sync-pairing.secret);\n"
      "                      it becomes the desktop's connected device (for the\n"
      "                      remote API and the desktop service registry)\n"
      "  --conflict CHOICE   when both sides changed an entry: keep-both (the default;\n"
      "                      both versions survive, and an edit beats a delete),\n"
      "                      desktop or device (that side's version or deletion stands)\n"
      "  --partner-bit N     the device partner bit (1 or 2) a new partnership asks for\n"
      "                      over --connect; with --device-root the free one is taken\n"
      "  --agent PROGRAM     the device agent to start (default: $ORVAN_DEVICE_AGENT, else\n"
      "                      journal-device of this build)\n"
      "  --options           open the provider's options dialog for this partnership\n"
      "                      instead of synchronizing, on the desktop screen (an SDL\n"
      "                      window; --scale N, --headless as the other programs take)\n"
      "  --register-provider LIBRARY\n"
      "                      install a desktop provider (an in-process server such as\n"
      "                      libhostsync.so) in the desktop registry through its\n"
      "                      DllRegisterServer, and end\n"
      "\n"
      "The store registered for the object type \"Journal\" in the desktop registry\n"
      "is created through COM. The partnership with the device (its partner bit,\n"
      "the folder's stored options, the pairs of device entries and desktop items)\n"
      "is kept in DIR/sync/partnerships.db; a run that is cut is finished by the\n"
      "next one.\n"
      "Exit status: 0 done, 1 the run failed or left entries for the next run,\n"
      "2 bad usage, 3 the desktop store or the device cannot be used.");
}

// Returning the status lets callers write `return Fail(...)` as a single statement.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "journal-sync: %s\n", message.c_str());
  return status;
}

// The cast makes failure codes print as eight unsigned hex digits. "0x" plus 8 digits plus NUL
// needs 11 of the 16 bytes.
std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// The agent: --agent, $ORVAN_DEVICE_AGENT, this build's.
std::filesystem::path AgentProgram(const Options& options) {
  // An empty $ORVAN_DEVICE_AGENT is treated the same as an unset one.
  if (auto agent = options.Value("agent")) return *agent;
  if (const char* env = std::getenv("ORVAN_DEVICE_AGENT"); env != nullptr && *env != 0) return env;
  return JOURNAL_DEVICE_PROGRAM;
}

bool ParseHostPort(const std::string& text, std::string* host, std::uint16_t* port) {
  // The split is at the last colon, so "a:b:7000" gives host "a:b" and port 7000. A leading colon,
  // which would leave the host empty, is rejected.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str() + colon + 1, &end, 10);
  // The port must be all digits up to the end of the text and fall within 1..65535. For example,
  // "h:" fails because nothing was parsed, "h:80x" fails because of the trailing character, and
  // "h:0" and "h:70000" fail on range.
  if (end == text.c_str() + colon + 1 || *end != 0 || value == 0 || value > 65535) return false;
  *host = text.substr(0, colon);
  *port = static_cast<std::uint16_t>(value);
  return true;
}

// What an installer does for a provider: the keys the desktop system and the
// sync software have, then the provider's own registration.
int RegisterProvider(const std::string& library) {
  HKEY key = 0;
  // The CLSID key is created, or left as it is if present, before the provider runs, so its
  // DllRegisterServer can write under it. The handle is needed only for the check.
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return Fail(kCannotStart, "cannot write the desktop registry");
  RegCloseKey(key);
  // RTLD_NOW resolves every symbol while loading, so an incomplete library fails here instead of
  // in the middle of registration.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Fail(kCannotStart, std::string("cannot load ") + dlerror());
  using RegisterFn = HRESULT (*)();
  auto registrar = reinterpret_cast<RegisterFn>(dlsym(handle, "DllRegisterServer"));
  if (registrar == nullptr) {
    dlclose(handle);
    return Fail(kCannotStart, library + " has no DllRegisterServer");
  }
  const HRESULT hr = registrar();
  // The library is closed as soon as the registrar returns, whether it succeeded or not.
  dlclose(handle);
  if (FAILED(hr)) return Fail(kCannotStart, "DllRegisterServer of " + library + " failed (" + Hex(hr) + ")");
  std::printf("journal-sync: registered %s for the object type \"%s\" as %s\n", library.c_str(), kObjectType,
              sync_manager::RegisteredProgId(kObjectType).c_str());
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is answered before any root, registry or option is looked at.
  if (AsksForHelp(args)) {
    PrintUsage();
    return kDone;
  }
  roots::ConfigureFromArgs(args);
  // The display options are handled before the general options are parsed, so --scale and
  // --headless are not reported as unknown.
  const gui::ProgramOptions display = gui::TakeProgramOptions(args);
  if (!display.error.empty()) return Fail(kBadUsage, display.error);
  Options options;
  std::string error;
  // The first list names the options that take a value, and the second names the flags.
  if (!options.Parse(args, {"connect", "secret-file", "conflict", "agent", "partner-bit", "register-provider"}, {"options"}, &error))
    return Fail(kBadUsage, error + " (see --help)");
  if (!options.positional().empty()) return Fail(kBadUsage, "unexpected argument " + options.positional().front());

  sync_manager::ConflictChoice choice = sync_manager::ConflictChoice::kKeepBoth;
  if (auto text = options.Value("conflict")) {
    if (*text == "keep-both") choice = sync_manager::ConflictChoice::kKeepBoth;
    else if (*text == "desktop") choice = sync_manager::ConflictChoice::kDesktopWins;
    else if (*text == "device") choice = sync_manager::ConflictChoice::kDeviceWins;
    else return Fail(kBadUsage, "--conflict takes keep-both, desktop or device");
  }
  // Only the exact texts "1" and "2" get through, so the stoul below cannot throw.
  UINT preferred_bit = 1;
  if (auto text = options.Value("partner-bit")) {
    if (*text != "1" && *text != "2") return Fail(kBadUsage, "--partner-bit takes 1 or 2");
    preferred_bit = static_cast<UINT>(std::stoul(*text));
  }
  const bool remote = options.Value("connect").has_value();
  std::string host;
  std::uint16_t port = 0;
  // A remote run needs both a valid HOST:PORT and a secret file. A local run ignores both.
  if (remote && !ParseHostPort(*options.Value("connect"), &host, &port))
    return Fail(kBadUsage, "--connect takes HOST:PORT");
  if (remote && !options.Value("secret-file")) return Fail(kBadUsage, "--connect needs --secret-file");
  const std::filesystem::path device_root = roots::DeviceRoot();

  // The desktop: its registry, the store registered for the journal.
  const std::filesystem::path desktop_root = roots::DesktopRoot();
  // The desktop registry is bound and the sync key ensured before any branch. So
  // --register-provider runs against the right registry, even when no store is registered yet.
  if (!roots::EnsureDesktopRoot(desktop_root, &error)) return Fail(kCannotStart, error);
  if (!BindRegistryFile(roots::DesktopRegistryFile(desktop_root), RegistryKind::kDesktop))
    return Fail(kCannotStart, "cannot open the desktop registry in " + desktop_root.string());
  if (!sync_manager::EnsureSyncObjectsKey()) return Fail(kCannotStart, "cannot write the desktop registry");
  if (auto library = options.Value("register-provider")) return RegisterProvider(std::filesystem::absolute(*library));
  // COM is set up only after the provider branch, just before the store is created through it.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  sync_manager::ProgressPrinter printer(stderr);
  std::unique_ptr<sync_manager::DesktopSession> session;
  {
    ComPtr<desktop::IReplStore> store;
    if (FAILED(sync_manager::CreateRegisteredStore(kObjectType, &store, &error))) return Fail(kCannotStart, error);
    session = sync_manager::DesktopSession::Start(
        store.get(), kObjectType, [&printer](const std::string& text) { printer.Status(text); }, &error);
    if (!session) return Fail(kCannotStart, error);
  }
  // The sync state is opened before the device link. A broken state file therefore stops the run
  // before any agent is started.
  auto state = sync_manager::PartnershipState::Open(sync_manager::PartnershipState::FileIn(desktop_root), &error);
  if (!state) return Fail(kCannotStart, error);

  // The device, and the partnership with it.
  std::unique_ptr<sync_manager::DeviceLink> link;
  if (remote) {
    link = sync_manager::DeviceLink::Connect(host, port, *options.Value("secret-file"), &error);
  } else {
    if (!std::filesystem::is_directory(device_root))
      return Fail(kCannotStart, "there is no device root " + device_root.string());
    link = sync_manager::DeviceLink::StartAgent(AgentProgram(options), device_root, &error);
  }
  if (!link) return Fail(kCannotStart, error);
  // The device key is the same for both link kinds, so a device reached once by --connect and once
  // by --device-root finds the same partnership. The preferred bit matters only when a new row is
  // made.
  std::optional<sync_manager::Partnership> partnership = state->Find(link->device_key());
  if (!partnership) partnership = state->Create(link->device_key(), preferred_bit);
  if (!partnership) return Fail(kCannotStart, "cannot store the partnership");
  // Only a local device root has a slot file that can be read. Over --connect the stored bit is
  // used as it is.
  if (!remote) {
    const UINT bit = sync_manager::ClaimPartnerBit(device_root, partnership->id, partnership->partner_bit, &error);
    if (bit == 0) return Fail(kCannotStart, error);
    // When the device assigned another bit, for example because bit 1 is held by a second desktop,
    // the stored row and the value used for this run both follow the device.
    if (bit != partnership->partner_bit) {
      state->SetPartnerBit(partnership->row, bit);
      partnership->partner_bit = bit;
    }
  }
  state->Select(*partnership);
  if (remote) {
    // The agent reached is the desktop's connected device from now on.
    ceutil::ConnectedDevice connected;
    connected.host = host;
    connected.port = port;
    connected.secret_file = std::filesystem::absolute(*options.Value("secret-file"));
    connected.partnership = Utf8ToWide(partnership->id);
    // Failing to record the connected device only produces a warning, and the run continues.
    if (ceutil::ConnectDevice(connected) != ERROR_SUCCESS)
      std::fprintf(stderr, "journal-sync: warning: cannot record the connected device\n");
  }

  if (options.Flag("options")) {
    // The provider's dialog draws on the desktop screen.
    gui::UseScreen(gui::ScreenKind::kDesktop);
    if (const int code = gui::StartProgramDisplay("journal-sync", display); code != 0) return code;
    sync_manager::ReplStoreSide& side = session->side();
    HRESULT hr = side.OpenFolder(state->Folder());
    // If OpenFolder fails, the dialog is never shown and its failure code goes to the check below.
    if (SUCCEEDED(hr)) hr = side.ShowOptions(0);
    // A cancelled dialog saves nothing and still counts as done.
    if (hr == RERR_CANCEL) {
      std::puts("journal-sync: options unchanged");
      return kDone;
    }
    if (FAILED(hr)) return Fail(kIncomplete, "the options dialog could not be shown (" + Hex(hr) + ")");
    sync_manager::Bytes bytes;
    // The folder bytes are saved only after a successful dialog, so the next run restores the
    // options the user picked.
    if (FAILED(side.FolderBytes(&bytes)) || !state->SaveFolder(bytes))
      return Fail(kIncomplete, "cannot store the options");
    std::puts("journal-sync: options saved");
    return kDone;
  }

  sync_manager::Synchronizer run(session->side(), link->replica(), *state, partnership->partner_bit, choice, printer);
  sync_manager::SyncCounts counts;
  const HRESULT hr = run.Run(&counts);
  // The status line still in progress is ended first, so the summary starts on a line of its own.
  printer.EndLine();
  std::printf("journal-sync: %s\n", sync_manager::SummaryOf(counts).c_str());
  if (FAILED(hr)) {
    std::string why = Hex(hr);
    // The proxy's last error text is added when there is one, to explain failures that happened on
    // the device side.
    if (!link->replica().last_error().empty()) why += ": " + link->replica().last_error();
    return Fail(kIncomplete, "the run stopped (" + why + "); the next run finishes it");
  }
  // Any success other than S_OK means the run left work undone, and it exits with kIncomplete.
  return hr == S_OK ? kDone : kIncomplete;
}
