// Registering the desktop PIM's in-process server, so that
// CLSIDFromProgID(u"outlook.application") and CoCreateInstance find it.
#pragma once

#include <filesystem>

namespace outlook {

// The server library (liborvan_outlook_server.so) as modules::ResolveLibrary
// finds it: ORVAN_LIBRARY_PATH first, then the build tree. Empty when missing.
std::filesystem::path ServerLibraryPath();

// Writes into HKEY_CLASSES_ROOT of the process's registry (bind the desktop
// root's registry.db first):
//   CLSID\{class}\InprocServer32   default value: the library path
//   CLSID\{class}\ProgID           default value: outlook.application
//   outlook.application\CLSID      default value: {class}
// Writing again changes nothing. false when the library path is empty or a
// write fails.
bool RegisterServer(const std::filesystem::path& library = ServerLibraryPath());

}  // namespace outlook
