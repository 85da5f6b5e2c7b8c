// The provider as the system's object creation reaches it: registered into a
// fresh desktop registry by its own DllRegisterServer, created by ProgID
// through CoCreateInstance, and unloaded when nothing of it lives.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hostsync/provider_identity.h"
#include "hostsync/registration.h"
#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "platform/sync/repl_desktop.h"
#include "tests/support/temp_root.h"

namespace hostsync_test {
namespace {

using Entries = std::map<std::u16string, std::u16string>;

// Key of the provider's class under HKEY_CLASSES_ROOT. AllEntries collects everything below it,
// and the unregistration test expects the whole key to be gone.
constexpr char16_t kClassKey[] = u"CLSID\\{F62154D2-7BF8-11D2-A2ED-204C4F4F5020}";

// Every REG_SZ value below `path` of `root`, by "subkey\name".
void Collect(HKEY root, const std::u16string& path, Entries& out) {
  // Collect adds nothing when the key cannot be opened, so a registration that was removed simply
  // gives an empty map instead of failing.
  HKEY key = 0;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // name_len and size are reset on every pass because RegEnumValueW overwrites them with the
    // lengths it actually returned.
    DWORD name_len = 256;
    BYTE data[1024];
    DWORD size = sizeof data;
    DWORD type = 0;
    // Enumeration stops at the first index that does not succeed, which normally means the values
    // have run out.
    if (RegEnumValueW(key, i, name, &name_len, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    // A default value has an empty name, so its map key ends in a bare backslash, as in
    // "...\\InprocServer32\\" in the expected map.
    out[path + u"\\" + name] = std::u16string(reinterpret_cast<const char16_t*>(data));
  }
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD name_len = 256;
    if (RegEnumKeyExW(key, i, name, &name_len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Each subkey is walked depth-first with its path extended by "\name", so nested values such
    // as "...\\CLSID\\" are found too.
    Collect(root, path + u"\\" + name, out);
  }
  RegCloseKey(key);
}

// A key counts as present when it can be opened for reading; the handle is closed right away.
bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = 0;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Each test gets a fresh desktop registry file under a temporary root. The keys the system and the
// sync software would own are created first, then the library is loaded and its four exports are
// looked up.
class ProviderComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDesktopRoot(root_.path());
    ASSERT_TRUE(roots::EnsureDesktopRoot(root_.path()));
    ASSERT_TRUE(BindRegistryFile(roots::DesktopRegistryFile(root_.path()), RegistryKind::kDesktop));
    // What the desktop system and its sync software have before we come.
    CreateKey(HKEY_CLASSES_ROOT, u"CLSID");
    // Registration writes its object type below this key. The WithoutTheSyncSoftware test deletes
    // it to show what happens when it is missing.
    CreateKey(HKEY_LOCAL_MACHINE, hostsync::kSyncObjectsKey);
    // RTLD_NOW resolves every symbol while loading, so a missing dependency shows up here through
    // dlerror rather than later in a test.
    library_ = dlopen(HOSTSYNC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    register_ = Symbol<HRESULT (*)()>("DllRegisterServer");
    unregister_ = Symbol<HRESULT (*)()>("DllUnregisterServer");
    can_unload_ = Symbol<HRESULT (*)()>("DllCanUnloadNow");
    get_class_ = Symbol<DllGetClassObjectFn>("DllGetClassObject");
  }
  void TearDown() override {
    // Unused COM libraries are freed before dlclose, so no loaded library is left pointing into
    // the unmapped module.
    CoFreeUnusedLibraries();
    if (library_ != nullptr) dlclose(library_);
    UnbindRegistry();
  }

  template <typename T>
  T Symbol(const char* name) {
    void* symbol = dlsym(library_, name);
    // EXPECT rather than ASSERT: a missing export is reported, SetUp carries on, and the pointer
    // stays null.
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<T>(symbol);
  }
  static void CreateKey(HKEY root, const char16_t* path) {
    HKEY key = 0;
    // An ASSERT in this void helper only returns from the helper; the test goes on even when the
    // key could not be created.
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // These are the three places registration writes to. Comparing the maps from them covers every
  // value written or left behind.
  static Entries AllEntries() {
    Entries entries;
    Collect(HKEY_CLASSES_ROOT, kClassKey, entries);
    Collect(HKEY_CLASSES_ROOT, u"Orvan.Journal", entries);
    Collect(HKEY_LOCAL_MACHINE, std::u16string(hostsync::kSyncObjectsKey) + u"\\Journal", entries);
    return entries;
  }
  IClassFactory* Factory(REFCLSID clsid = hostsync::kProviderClsid) {
    IClassFactory* factory = nullptr;
    // When the call fails, the failure is recorded and the returned factory is whatever the export
    // left in the pointer.
    EXPECT_EQ(get_class_(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
  }

  testing_support::TempRoot root_;
  void* library_ = nullptr;
  HRESULT (*register_)() = nullptr;
  HRESULT (*unregister_)() = nullptr;
  HRESULT (*can_unload_)() = nullptr;
  DllGetClassObjectFn get_class_ = nullptr;
};

TEST_F(ProviderComTest, RegistrationWritesEveryEntryAndASecondRunChangesNothing) {
  ASSERT_EQ(register_(), S_OK);
  const Entries first = AllEntries();
  // InprocServer32 has to hold the absolute path of the library, because the test loaded it
  // through a path that may be relative.
  const std::u16string library = Utf8ToWide(std::filesystem::absolute(HOSTSYNC_LIBRARY).string());
  const std::u16string objects = std::u16string(hostsync::kSyncObjectsKey) + u"\\Journal\\";
  const Entries expected = {
      {std::u16string(kClassKey) + u"\\InprocServer32\\", library},
      {std::u16string(kClassKey) + u"\\ProgId\\", u"Orvan.Journal"},
      {u"Orvan.Journal\\", u"HostSync"},
      {u"Orvan.Journal\\Display Name", u"Microsoft Outlook"},
      {u"Orvan.Journal\\CLSID\\", u"{F62154D2-7BF8-11D2-A2ED-204C4F4F5020}"},
      {objects, u"Journal Object"},
      {objects + u"Display Name", u"Journal"},
      {objects + u"Plural Name", u"Journal Items"},
      {objects + u"Store", u"Orvan.Journal"},
      {objects + u"DefaultIcon", library + u", -101"},
  };
  // The whole map is compared, so an extra value fails the test just as a missing one does. The
  // second run must give the same map, which shows that registering twice changes nothing.
  EXPECT_EQ(first, expected);
  ASSERT_EQ(register_(), S_OK);
  EXPECT_EQ(AllEntries(), first);
}

TEST_F(ProviderComTest, UnregistrationRemovesEverythingAndASecondRunReportsNotFound) {
  ASSERT_EQ(register_(), S_OK);
  EXPECT_EQ(unregister_(), S_OK);
  EXPECT_TRUE(AllEntries().empty());
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Orvan.Journal"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::u16string(hostsync::kSyncObjectsKey) + u"\\Journal"));
  // The parent keys were created in SetUp; unregistration removes only the keys below them.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));  // not ours to remove
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, hostsync::kSyncObjectsKey));
  // With everything already gone, the second unregistration returns the not-found result instead
  // of S_OK.
  EXPECT_EQ(unregister_(), static_cast<HRESULT>(0x80070002u));
}

TEST_F(ProviderComTest, WithoutTheSyncSoftwareRegistrationStopsAfterTheClassEntries) {
  // The sync software's key is removed first, so registration fails when it reaches the
  // object-type entries. The class and ProgID keys written before that stay in place.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, hostsync::kSyncObjectsKey), ERROR_SUCCESS);
  EXPECT_EQ(register_(), static_cast<HRESULT>(0x80070002u));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\InprocServer32"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"Orvan.Journal\\CLSID"));
}

TEST_F(ProviderComTest, TheStoreIsCreatedByProgIdAndKeepsTheLibraryLoaded) {
  ASSERT_EQ(register_(), S_OK);
  CLSID clsid{};
  // The CLSID comes back from the ProgID's CLSID subkey, which registration wrote.
  ASSERT_EQ(CLSIDFromProgID(u"Orvan.Journal", &clsid), S_OK);
  EXPECT_EQ(clsid, hostsync::kProviderClsid);
  desktop::IReplStore* store = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, desktop::IID_IReplStore,
                             reinterpret_cast<void**>(&store)),
            S_OK);
  ASSERT_NE(store, nullptr);
  desktop::STOREINFO info;
  EXPECT_EQ(store->GetStoreInfo(&info), S_OK);
  EXPECT_STREQ(info.szProgId, "Orvan.Journal");
  // While a store object lives, the library reports that it cannot be unloaded.
  EXPECT_EQ(can_unload_(), S_FALSE);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(store->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  // The pointer is aimed at itself, a non-null value, so the next check proves that a failed
  // QueryInterface clears it.
  void* other = &other;
  EXPECT_EQ(store->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // The IUnknown reference was already released, so this Release drops the last reference and the
  // count reaches 0, which lets the library unload.
  EXPECT_EQ(store->Release(), 0u);
  EXPECT_EQ(can_unload_(), S_OK);
}

TEST_F(ProviderComTest, ClassFactoryRules) {
  // Any class id will do; only the interface counts.
  const CLSID unrelated{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // DllGetClassObject hands out the factory for an unrelated class id, but it refuses IReplStore
  // asked for directly, even under the provider's own class id.
  IClassFactory* factory = Factory(unrelated);
  ASSERT_NE(factory, nullptr);
  void* object = &object;
  EXPECT_EQ(get_class_(hostsync::kProviderClsid, desktop::IID_IReplStore, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);

  object = &object;
  EXPECT_EQ(factory->QueryInterface(desktop::IID_IReplStore, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The factory starts with one reference, so AddRef gives 2 and Release gives 1 again.
  EXPECT_EQ(factory->AddRef(), 2u);
  EXPECT_EQ(factory->Release(), 1u);

  // A live factory alone does not keep the library loaded; only LockServer(TRUE) does, until the
  // matching LockServer(FALSE).
  EXPECT_EQ(can_unload_(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload_(), S_OK);

  // An interface the store does not have: null, and no store left behind.
  object = &object;
  // Creating the store for an interface it lacks gives E_NOINTERFACE, clears the out pointer and
  // leaves no object behind, so unloading is still allowed.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(can_unload_(), S_OK);
  EXPECT_EQ(factory->Release(), 0u);
}

// An object that aggregates the store: it holds the store's controlling
// IUnknown and counts the calls the store delegates to it.
class Outer final : public IUnknown {
 public:
  // Every call is counted. IUnknown is this object itself; IReplStore is forwarded to the inner
  // IUnknown once it is set, and anything else is refused.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    ++queries;
    if (iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    if (iid == desktop::IID_IReplStore && inner != nullptr) return inner->QueryInterface(iid, object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Counts only go up and down, with nothing deleted, because the object lives on the test's
  // stack.
  ULONG Release() override { return --refs; }

  IUnknown* inner = nullptr;
  // Starts at 1 for the stack owner; the test expects it back at 1 when every reference taken has
  // been released.
  ULONG refs = 1;
  int queries = 0;
};

TEST_F(ProviderComTest, AggregatedStoreDelegatesToItsOuterObject) {
  IClassFactory* factory = Factory();
  Outer outer;
  void* object = &object;
  // Under aggregation, only IUnknown may be asked for. Any other interface is refused and nothing
  // is created.
  EXPECT_EQ(factory->CreateInstance(&outer, desktop::IID_IReplStore, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(can_unload_(), S_OK);

  // The inner IUnknown is stored in the outer object, so its QueryInterface can reach the store
  // from now on.
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  ASSERT_NE(outer.inner, nullptr);
  EXPECT_EQ(can_unload_(), S_FALSE);

  // The store's interface comes from the inner IUnknown; its reference is
  // counted on the outer object, as is every call made through it.
  desktop::IReplStore* store = nullptr;
  ASSERT_EQ(outer.QueryInterface(desktop::IID_IReplStore, reinterpret_cast<void**>(&store)), S_OK);
  // Getting the interface through the inner IUnknown adds its reference to the outer object: from
  // 1 to 2.
  EXPECT_EQ(outer.refs, 2u);
  store->AddRef();
  EXPECT_EQ(outer.refs, 3u);
  store->Release();
  const int queries_before = outer.queries;
  void* unknown = nullptr;
  EXPECT_EQ(store->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(&outer));  // the identity is the outer object's
  EXPECT_EQ(outer.queries, queries_before + 1);
  outer.Release();
  store->Release();
  EXPECT_EQ(outer.refs, 1u);

  // Releasing the inner IUnknown destroys the store.
  EXPECT_EQ(outer.inner->Release(), 0u);
  // Once the inner IUnknown is released, no store is left and the library may unload again.
  EXPECT_EQ(can_unload_(), S_OK);
  factory->Release();
}

}  // namespace
}  // namespace hostsync_test
