// The folders that hold one emulated machine's whole state.
//
// A device root holds store.db (property databases and the device registry),
// files/ (the device's file system) and run/ (sockets and pid files of the
// processes running on it). A desktop root holds registry.db, pim.db and sync/.
// Each process works on one device root and, on the desktop side, one desktop
// root, chosen by --device-root / --desktop-root, else ORVAN_DEVICE_ROOT /
// ORVAN_DESKTOP_ROOT, else $XDG_DATA_HOME/orvan-journal/{device,desktop}.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace roots {

std::filesystem::path DefaultDeviceRoot();
std::filesystem::path DefaultDesktopRoot();

// The process's roots; the defaults until set.
const std::filesystem::path& DeviceRoot();
const std::filesystem::path& DesktopRoot();
void SetDeviceRoot(const std::filesystem::path& root);
void SetDesktopRoot(const std::filesystem::path& root);

// Takes --device-root DIR / --device-root=DIR and the desktop form out of
// args (they are removed), falling back to the environment variables.
void ConfigureFromArgs(std::vector<std::string>& args);

// Creates the root's folders when missing. Returns false when the folder
// cannot be created (the error text is in *error).
bool EnsureDeviceRoot(const std::filesystem::path& root, std::string* error = nullptr);
bool EnsureDesktopRoot(const std::filesystem::path& root, std::string* error = nullptr);

std::filesystem::path DeviceStoreFile(const std::filesystem::path& root);     // store.db
std::filesystem::path DeviceFilesFolder(const std::filesystem::path& root);   // files/
std::filesystem::path DeviceRunFolder(const std::filesystem::path& root);     // run/
std::filesystem::path DesktopRegistryFile(const std::filesystem::path& root); // registry.db
std::filesystem::path DesktopPimFile(const std::filesystem::path& root);      // pim.db

// Maps a device path such as "\My Documents\a.txt" to the file inside the
// root's files/ folder. Returns an empty path for a path that would leave
// the folder (".." components) or is not absolute on the device.
std::filesystem::path ResolveDevicePath(const std::filesystem::path& root, std::u16string_view device_path);

}  // namespace roots
