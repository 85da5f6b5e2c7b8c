/*
 * Writes the registry entries that tie the application class's CLSID and ProgID to the in-process
 * server library. Each entry is the default value of a key under HKEY_CLASSES_ROOT.
 */
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/module_path.h"
#include "platform/outlook/object_model/object_model.h"
#include "platform/outlook/object_model/server_registration.h"
#include "platform/registry/registry.h"

namespace outlook {
namespace {

bool SetDefaultValue(const std::u16string& key_path, const std::u16string& value) {
  HKEY key = 0;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The empty value name sets the key's default value. The size is in bytes and includes the
  // terminating null, so "ab" is stored as 3 * sizeof(WCHAR) bytes.
  const LONG rc = RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace

std::filesystem::path ServerLibraryPath() { return modules::ResolveLibrary(u"orvan_outlook_server"); }

bool RegisterServer(const std::filesystem::path& library) {
  if (library.empty()) return false;
  const std::u16string clsid = Utf8ToWide(GuidToString(CLSID_DesktopPimApplication));
  const std::u16string class_key = u"CLSID\\" + clsid;
  // The && chain stops at the first failed write. Any keys already written stay in place.
  return SetDefaultValue(class_key + u"\\InprocServer32", Utf8ToWide(library.string())) &&
         SetDefaultValue(class_key + u"\\ProgID", kDesktopPimProgId) &&
         SetDefaultValue(std::u16string(kDesktopPimProgId) + u"\\CLSID", clsid);
}

}  // namespace outlook
