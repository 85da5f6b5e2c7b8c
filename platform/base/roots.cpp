/*
 * Keeps the process's device and desktop root folders and derives every state file and folder from
 * them. Each root lives in a function-local static that is filled on first use from its
 * environment variable, else from the default under the data home. ConfigureFromArgs or the
 * setters replace that value, and the references the getters return then show the new one.
 * ResolveDevicePath maps handheld paths into the device root's files folder.
 */
#include "platform/base/roots.h"

#include <cstdlib>
#include <system_error>

#include "platform/base/codepage.h"

namespace roots {
namespace {

std::filesystem::path DataHome() {
  // Empty variables count as unset; the temporary folder is the last fallback, so a root exists
  // even without HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != 0) return xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
    return std::filesystem::path(home) / ".local" / "share";
  return std::filesystem::temp_directory_path();
}

std::filesystem::path FromEnvOr(const char* name, std::filesystem::path fallback) {
  if (const char* v = std::getenv(name); v != nullptr && *v != 0) return v;
  return fallback;
}

std::filesystem::path& DeviceRootSlot() {
  // Read once at first call: a later change to ORVAN_DEVICE_ROOT has no effect, but SetDeviceRoot
  // still replaces the value.
  static std::filesystem::path root = FromEnvOr("ORVAN_DEVICE_ROOT", DefaultDeviceRoot());
  return root;
}

std::filesystem::path& DesktopRootSlot() {
  static std::filesystem::path root = FromEnvOr("ORVAN_DESKTOP_ROOT", DefaultDesktopRoot());
  return root;
}

// Takes only the first occurrence, and a bare name with nothing after it is left in args. Example:
// {"x", "--device-root", "/d"} becomes {"x"} with value "/d".
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string* value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name && i + 1 < args.size()) {
      *value = args[i + 1];
      // Erases both the name and its value so later argument parsing never sees them.
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return true;
    }
    if (args[i].rfind(name + "=", 0) == 0) {
      *value = args[i].substr(name.size() + 1);
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

// Stops at the first folder that cannot be made; folders that already exist are not an error.
bool MakeFolders(const std::vector<std::filesystem::path>& folders, std::string* error) {
  for (const auto& f : folders) {
    std::error_code ec;
    std::filesystem::create_directories(f, ec);
    if (ec) {
      if (error != nullptr) *error = f.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

std::filesystem::path DefaultDeviceRoot() { return DataHome() / "orvan-journal" / "device"; }
std::filesystem::path DefaultDesktopRoot() { return DataHome() / "orvan-journal" / "desktop"; }

const std::filesystem::path& DeviceRoot() { return DeviceRootSlot(); }
const std::filesystem::path& DesktopRoot() { return DesktopRootSlot(); }
void SetDeviceRoot(const std::filesystem::path& root) { DeviceRootSlot() = root; }
void SetDesktopRoot(const std::filesystem::path& root) { DesktopRootSlot() = root; }

void ConfigureFromArgs(std::vector<std::string>& args) {
  std::string value;
  if (TakeOption(args, "--device-root", &value)) SetDeviceRoot(value);
  if (TakeOption(args, "--desktop-root", &value)) SetDesktopRoot(value);
}

std::filesystem::path DeviceStoreFile(const std::filesystem::path& root) { return root / "store.db"; }
std::filesystem::path DeviceFilesFolder(const std::filesystem::path& root) { return root / "files"; }
std::filesystem::path DeviceRunFolder(const std::filesystem::path& root) { return root / "run"; }
std::filesystem::path DesktopRegistryFile(const std::filesystem::path& root) { return root / "registry.db"; }
std::filesystem::path DesktopPimFile(const std::filesystem::path& root) { return root / "pim.db"; }

bool EnsureDeviceRoot(const std::filesystem::path& root, std::string* error) {
  // Making files/My Documents also creates files/ itself.
  return MakeFolders({root, DeviceFilesFolder(root) / "My Documents", DeviceRunFolder(root)}, error);
}

bool EnsureDesktopRoot(const std::filesystem::path& root, std::string* error) {
  return MakeFolders({root, root / "sync"}, error);
}

std::filesystem::path ResolveDevicePath(const std::filesystem::path& root, std::u16string_view device_path) {
  // Both separators are accepted, but the path must begin with one; "My Documents\a.txt" gives an
  // empty path.
  if (device_path.empty() || (device_path[0] != u'\\' && device_path[0] != u'/')) return {};
  std::filesystem::path result = DeviceFilesFolder(root);
  size_t i = 0;
  // Example: "\My Documents//a.txt" gives <root>/files/My Documents/a.txt, because empty
  // components between repeated separators are skipped; "\" alone gives files/ itself.
  while (i < device_path.size()) {
    while (i < device_path.size() && (device_path[i] == u'\\' || device_path[i] == u'/')) ++i;
    size_t j = i;
    while (j < device_path.size() && device_path[j] != u'\\' && device_path[j] != u'/') ++j;
    if (j > i) {
      const std::u16string_view part = device_path.substr(i, j - i);
      // A "." or ".." component rejects the whole path instead of being resolved.
      if (part == u"." || part == u"..") return {};
      result /= WideToUtf8(part);
    }
    i = j;
  }
  return result;
}

}  // namespace roots
