// orvan-device-root: prepares a device root (a fresh handheld) and shows what
// its registry holds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/registry/registry.h"

namespace {

// Prints the help text to standard output.
void PrintUsage() {
  std::puts(
      "usage: orvan-device-root [--device-root DIR]\n"
      "Creates the device root when missing (store.db, files/My Documents, run/)\n"
      "and lists the keys and values of its registry.\n"
      "The root defaults to $ORVAN_DEVICE_ROOT, else $XDG_DATA_HOME/orvan-journal/device.");
}

// Reads one value by index into fixed buffers of 256 name characters and 1024 data bytes; on any
// enumeration failure nothing is printed for it.
void PrintValue(HKEY key, DWORD index, int depth) {
  WCHAR name[256];
  DWORD name_len = 256;
  DWORD type = 0;
  BYTE data[1024];
  DWORD size = sizeof data;
  if (RegEnumValueW(key, index, name, &name_len, nullptr, &type, data, &size) != ERROR_SUCCESS) return;
  std::string shown;
  if (type == REG_SZ) {
    // The byte size is halved into UTF-16 units, and c_str stops at the first null, so "abc"
    // stored with its terminator (8 bytes, 4 units) prints as "abc".
    shown = "\"" + WideToUtf8(std::u16string(reinterpret_cast<const char16_t*>(data), size / 2).c_str()) + "\"";
  } else if (type == REG_DWORD && size == 4) {
    DWORD v = 0;
    std::memcpy(&v, data, 4);
    shown = std::to_string(v);
  } else {
    shown = "(" + std::to_string(size) + " bytes)";
  }
  // Indentation is two spaces per depth, and a value with an empty name is shown as (default).
  std::printf("%*s%s = %s\n", depth * 2, "", name_len == 0 ? "(default)" : WideToUtf8(name).c_str(), shown.c_str());
}

// Prints the tree depth first: the key's label, then its values, then each subkey recursively.
void PrintKey(HKEY key, const std::string& label, int depth) {
  std::printf("%*s[%s]\n", depth * 2, "", label.c_str());
  DWORD subkeys = 0, values = 0;
  // If the query fails, both counts stay 0 and only the label is printed.
  RegQueryInfoKeyW(key, &subkeys, &values);
  for (DWORD i = 0; i < values; ++i) PrintValue(key, i, depth + 1);
  for (DWORD i = 0; i < subkeys; ++i) {
    WCHAR name[256];
    DWORD len = 256;
    // A subkey that cannot be enumerated or opened is skipped, and its siblings are still printed.
    if (RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    HKEY child = 0;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    PrintKey(child, WideToUtf8(name), depth + 1);
    RegCloseKey(child);
  }
}

}  // namespace


int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  roots::ConfigureFromArgs(args);
  // Any argument left after ConfigureFromArgs ends the program: help exits 0 and anything else
  // exits 2, so only the first such argument is examined.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      PrintUsage();
      return 0;
    }
    std::fprintf(stderr, "orvan-device-root: unknown argument '%s' (try --help)\n", a.c_str());
    return 2;
  }
  const auto& root = roots::DeviceRoot();
  std::string error;
  if (!roots::EnsureDeviceRoot(root, &error)) {
    std::fprintf(stderr, "orvan-device-root: cannot create the device root: %s\n", error.c_str());
    return 1;
  }
  // Only the registry is bound here, because listing needs nothing from the object store.
  if (!BindRegistryFile(roots::DeviceStoreFile(root), RegistryKind::kDevice)) {
    std::fprintf(stderr, "orvan-device-root: cannot open %s\n", roots::DeviceStoreFile(root).c_str());
    return 1;
  }
  std::printf("device root: %s\n", root.c_str());
  // Only these two root keys are listed.
  PrintKey(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", 0);
  PrintKey(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", 0);
  return 0;
}
