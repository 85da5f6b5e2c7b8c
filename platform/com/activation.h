// Object creation: class objects registered by the process, and in-process
// servers registered in the registry under
//   HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32   (default value: library path)
//   HKEY_CLASSES_ROOT\<ProgID>\CLSID                 (default value: {clsid})
// A server library is loaded with dlopen and asked for its class object
// through its exported DllGetClassObject.
#pragma once

#include "platform/com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;

using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT (*)();

// Counted per thread; S_FALSE when already initialised on this thread.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

// Makes a class object of this process available to CoCreateInstance and
// CoGetClassObject (it takes a reference). *cookie identifies the entry.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* class_object, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Finds the class object: the process's own registrations first, then the
// registry's InprocServer32 library. REGDB_E_CLASSNOTREG when neither has it,
// CO_E_DLLNOTFOUND / CO_E_ERRORINDLL when the library cannot be used.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Reads HKEY_CLASSES_ROOT\<prog_id>\CLSID. CO_E_CLASSSTRING when missing or malformed.
HRESULT CLSIDFromProgID(LPCWSTR prog_id, CLSID* clsid);
// Asks every loaded server library whether it can be unloaded and unloads those that can.
void CoFreeUnusedLibraries();

inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x8004018Bu);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
