// Programs of the device: installing one at a device path, starting it,
// waiting for it and ending it.
//
// A program lives at a device path such as
// "\Program Files\Orvan Journal\Journal.exe", which resolves inside the
// process's device root (roots::ResolveDevicePath: files/Program Files/...).
// The file there is a program of this machine: installing makes it a
// symbolic link to the real executable (a copy of one works too). Starting
// the device path runs that executable with "--device-root <root>" ahead of
// its command line, so the program works on the same device as its starter.
//
// Process handles are ids in this process's own table; 0 is null.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/win_types.h"

struct PROCESS_INFORMATION {
  HANDLE hProcess = 0;
  HANDLE hThread = 0;  // always 0: threads of other processes are not handed out
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;

// Starts the program at the device path `image_name` of the process's device
// root. The command line (may be null) is split at blanks into arguments.
// The attribute, environment, folder and start-up arguments are not used
// (pass null / 0), as on the handheld; the program inherits the starter's
// environment and standard streams, and no other descriptor. FALSE with the last error set
// (ERROR_FILE_NOT_FOUND when no program is installed there, ERROR_ACCESS_DENIED
// when the file cannot be run) when the program cannot be started.
BOOL CreateProcessW(LPCWSTR image_name, LPCWSTR command_line, void* process_attributes, void* thread_attributes,
                    BOOL inherit_handles, DWORD creation_flags, void* environment, LPCWSTR current_folder,
                    void* startup_info, PROCESS_INFORMATION* info);
// Ends the process at once; its exit code becomes `exit_code`.
BOOL TerminateProcess(HANDLE process, UINT exit_code);
// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT when it still runs
// after `milliseconds` (INFINITE waits for it), WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE process, DWORD milliseconds);
// The exit code of an ended process; STILL_ACTIVE (259) while it runs.
inline constexpr DWORD STILL_ACTIVE = 259;
BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code);
// Forgets the handle; a process still running goes on by itself. The
// object store's CloseHandle hands process handles (0x50xxxxxx) here, so
// code calls CloseHandle for both kinds. FALSE for an unknown handle.
inline constexpr HANDLE kProcessHandleTag = 0x50000000u;
inline constexpr bool IsProcessHandle(HANDLE handle) { return (handle & 0xFF000000u) == kProcessHandleTag; }
BOOL CloseProcessHandle(HANDLE process);

void Sleep(DWORD milliseconds);

namespace programs {

// Installs `program` (an executable of this machine) at the device path
// inside `root`: creates the folders and a symbolic link, replacing what
// was there. False with *error when that fails or the program is missing.
bool InstallProgram(const std::filesystem::path& root, std::u16string_view device_path,
                    const std::filesystem::path& program, std::string* error = nullptr);

}  // namespace programs
