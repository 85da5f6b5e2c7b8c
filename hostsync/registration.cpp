/*
 * Writes and removes the registry entries that let the system load the provider's class from its
 * library and let the sync manager find the "Journal" object type. RegisterProvider creates keys
 * under the class, the ProgId and the sync software's objects key, and sets string values on each.
 * UnregisterProvider deletes the same keys, subkeys before their parents. Each step turns its
 * registry return code into an HRESULT through FromRegistry and returns at the first failure.
 */
#include "hostsync/registration.h"

#include <string>

#include "hostsync/provider_identity.h"
#include "platform/base/codepage.h"
#include "platform/registry/registry.h"

namespace hostsync {
namespace {

constexpr size_t kMaxLibraryPath = 260;
constexpr int kIconResource = 101;

// A key that closes itself.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // A Key that was never filled in keeps 0 and is not closed.
  ~Key() {
    if (key_ != 0) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = 0;
};

// ERROR_SUCCESS becomes S_OK and any other code a 0x8007xxxx HRESULT, e.g. ERROR_FILE_NOT_FOUND
// (2) gives 0x80070002.
HRESULT FromRegistry(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(rc)); }

LONG Create(HKEY parent, const std::u16string& name, Key& key) {
  return RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         key.out(), nullptr);
}

LONG Open(HKEY parent, const std::u16string& name, Key& key) {
  return RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.out());
}

// A REG_SZ value with its terminating zero.
LONG SetText(HKEY key, const char16_t* name, const std::u16string& text) {
  // The size is in bytes and counts the terminating zero: a seven-character text is written as (7
  // + 1) * 2 = 16 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

std::u16string ClassKeyName() { return Utf8ToWide(GuidToString(kProviderClsid)); }

}  // namespace

HRESULT RegisterProvider(const std::filesystem::path& library) {
  const std::u16string path = Utf8ToWide(library.string());
  Key clsid;
  // The CLSID key is opened, not created, so it must already exist; without it registration ends
  // before anything is written.
  if (LONG rc = Open(HKEY_CLASSES_ROOT, u"CLSID", clsid)) return FromRegistry(rc);
  Key klass;
  if (LONG rc = Create(clsid.get(), ClassKeyName(), klass)) return FromRegistry(rc);
  // A path we could not write whole would name another file: write none.
  if (path.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  // The limit counts UTF-16 code units. These checks run after the class key has been created, and
  // that key stays when they fail.
  if (path.size() > kMaxLibraryPath) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  {
    Key server;
    if (LONG rc = Create(klass.get(), u"InprocServer32", server)) return FromRegistry(rc);
    if (LONG rc = SetText(server.get(), u"", path)) return FromRegistry(rc);
  }
  {
    Key prog_id;
    if (LONG rc = Create(klass.get(), u"ProgId", prog_id)) return FromRegistry(rc);
    if (LONG rc = SetText(prog_id.get(), u"", Utf8ToWide(kProgId))) return FromRegistry(rc);
  }
  {
    Key prog;
    if (LONG rc = Create(HKEY_CLASSES_ROOT, Utf8ToWide(kProgId), prog)) return FromRegistry(rc);
    Key prog_clsid;
    if (LONG rc = Create(prog.get(), u"CLSID", prog_clsid)) return FromRegistry(rc);
    if (LONG rc = SetText(prog_clsid.get(), u"", ClassKeyName())) return FromRegistry(rc);
    if (LONG rc = SetText(prog.get(), u"", u"HostSync")) return FromRegistry(rc);
    if (LONG rc = SetText(prog.get(), u"Display Name", Utf8ToWide(kStoreDescription))) return FromRegistry(rc);
  }
  Key objects;
  // Opened rather than created, so the object type is only registered where the sync software's
  // key already exists.
  if (LONG rc = Open(HKEY_LOCAL_MACHINE, kSyncObjectsKey, objects)) return FromRegistry(rc);
  Key type;
  if (LONG rc = Create(objects.get(), Utf8ToWide(kObjectType), type)) return FromRegistry(rc);
  // The icon value names the library and a negative resource number, e.g. a library "lib.dll"
  // gives "lib.dll, -101".
  const std::u16string icon = path + u", -" + Utf8ToWide(std::to_string(kIconResource));
  const std::pair<const char16_t*, std::u16string> values[] = {
      {u"", u"Journal Object"},
      {u"Display Name", u"Journal"},
      {u"Plural Name", u"Journal Items"},
      {u"Store", Utf8ToWide(kProgId)},
      {u"DefaultIcon", icon},
  };
  for (const auto& [name, text] : values) {
    if (LONG rc = SetText(type.get(), name, text)) return FromRegistry(rc);
  }
  return S_OK;
}

HRESULT UnregisterProvider() {
  {
    Key clsid;
    if (LONG rc = Open(HKEY_CLASSES_ROOT, u"CLSID", clsid)) return FromRegistry(rc);
    {
      Key klass;
      if (LONG rc = Open(clsid.get(), ClassKeyName(), klass)) return FromRegistry(rc);
      // Subkeys first: the desktop registry does not delete a key that has any.
      for (;;) {
        char16_t name[256];
        DWORD length = 256;
        // Index 0 is read each time because deleting a subkey moves the rest down. The loop ends
        // when enumeration finds no subkey or a deletion fails.
        if (RegEnumKeyExW(klass.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (RegDeleteKeyW(klass.get(), name) != ERROR_SUCCESS) break;
      }
    }
    // A class key that is already gone counts as removed; any other failure ends the run here.
    const LONG rc = RegDeleteKeyW(clsid.get(), ClassKeyName().c_str());
    if (rc != ERROR_SUCCESS && rc != static_cast<LONG>(ERROR_FILE_NOT_FOUND)) return FromRegistry(rc);
  }
  {
    Key prog;
    if (LONG rc = Open(HKEY_CLASSES_ROOT, Utf8ToWide(kProgId), prog)) return FromRegistry(rc);
    // The ProgId's CLSID subkey goes first, so the ProgId key has no subkeys when it is deleted
    // next.
    if (LONG rc = RegDeleteKeyW(prog.get(), u"CLSID")) return FromRegistry(rc);
  }
  if (LONG rc = RegDeleteKeyW(HKEY_CLASSES_ROOT, Utf8ToWide(kProgId).c_str())) return FromRegistry(rc);
  Key objects;
  if (LONG rc = Open(HKEY_LOCAL_MACHINE, kSyncObjectsKey, objects)) return FromRegistry(rc);
  return FromRegistry(RegDeleteKeyW(objects.get(), Utf8ToWide(kObjectType).c_str()));
}

}  // namespace hostsync
