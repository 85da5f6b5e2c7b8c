/*
 * Tests class activation in four ways: class objects the process registers itself, in-process
 * servers found in a registry bound to a temporary file, ProgID lookup, and the error codes for
 * unknown classes and libraries that cannot be loaded. Each ActivationTest binds a fresh registry
 * database in SetUp and unbinds it in TearDown, so keys written by SetDefault do not carry over
 * from one test to the next. The last test checks the per-thread CoInitializeEx count and needs no
 * registry.
 */
#include "platform/com/activation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/codepage.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_root.h"

namespace {

// This has the same value as kServerClass in test_server.cpp, whose DllGetClassObject answers only
// that class. The other two constants differ from it and have no registry entry until a test
// writes one.
constexpr CLSID kServerClass{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr CLSID kLocalClass{0xAAAAAAAA, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x66}};
constexpr CLSID kMissingClass{0xBBBBBBBB, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x77}};

// Creates the key under HKEY_CLASSES_ROOT and any missing parents, then writes its unnamed default
// value. ASSERT_ macros return only from this helper, so the calling test keeps running after a
// failure here.
void SetDefault(const std::u16string& path, const std::u16string& value) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The byte count includes the terminating null at two bytes per UTF-16 unit. For example, "abc"
  // gives (3 + 1) * 2 = 8.
  ASSERT_EQ(RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// A class object that the process registers itself.
class LocalFactory final : public IClassFactory {
 public:
  // refs starts at 1 for the test's own stack reference. Release only counts down and never
  // deletes, because the object lives on the test's stack.
  int refs = 1;
  int created = 0;
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  // The outer pointer is ignored, and the factory hands itself out as the new instance. The test
  // uses `created` to see that CoCreateInstance went through this factory.
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
    ++created;
    return QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BindRegistryFile(root_.path() / "registry.db", RegistryKind::kDesktop)); }
  void TearDown() override { UnbindRegistry(); }
  testing_support::TempRoot root_;
};

TEST_F(ActivationTest, ProcessRegisteredClassObjectsComeFirstAndCanBeRevoked) {
  LocalFactory factory;
  DWORD cookie = 0;
  // Registration takes one reference, so refs goes from 1 to 2. Revoking it brings refs back to 1.
  ASSERT_EQ(CoRegisterClassObject(kLocalClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_EQ(factory.refs, 2);
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(factory.created, 1);
  // Drops the reference that CreateInstance's QueryInterface added.
  object->Release();
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(factory.refs, 1);
  // Once revoked, kLocalClass has neither a registration nor a registry entry, so activation
  // reports it as not registered and nulls the out pointer.
  EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // A cookie is good for one revoke only.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
}

TEST_F(ActivationTest, InprocServerIsLoadedFromTheRegistry) {
  // The build supplies the directory of the test server library through this environment variable.
  const std::string library = std::string(std::getenv("ORVAN_TEST_BINARY_DIR")) + "/libcom_test_server.so";
  // Registry layout: CLSID\<guid text>\InprocServer32 holds the library path, and <ProgID>\CLSID
  // holds the guid text.
  SetDefault(u"CLSID\\" + Utf8ToWide(GuidToString(kServerClass)) + u"\\InprocServer32", Utf8ToWide(library));
  SetDefault(u"Test.Thing\\CLSID", Utf8ToWide(GuidToString(kServerClass)));

  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"test.thing", &clsid), S_OK);  // names ignore case
  EXPECT_EQ(clsid, kServerClass);
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  ASSERT_NE(object, nullptr);
  void* other = nullptr;
  // Thing answers IUnknown only.
  EXPECT_EQ(object->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // A count of 0 means the Thing was destroyed, so the server's DllCanUnloadNow reports S_OK and
  // the library may be unloaded.
  EXPECT_EQ(object->Release(), 0u);
  CoFreeUnusedLibraries();
}

TEST_F(ActivationTest, FailuresAreReported) {
  CLSID clsid{};
  // An unknown ProgID and a ProgID whose CLSID value does not parse both give CO_E_CLASSSTRING.
  EXPECT_EQ(CLSIDFromProgID(u"No.Such.Thing", &clsid), CO_E_CLASSSTRING);
  SetDefault(u"Bad.Thing\\CLSID", u"not a guid");
  EXPECT_EQ(CLSIDFromProgID(u"Bad.Thing", &clsid), CO_E_CLASSSTRING);

  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kMissingClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  // A registered path that cannot be loaded gives CO_E_DLLNOTFOUND rather than
  // REGDB_E_CLASSNOTREG.
  SetDefault(u"CLSID\\" + Utf8ToWide(GuidToString(kMissingClass)) + u"\\InprocServer32", u"/nonexistent/lib.so");
  EXPECT_EQ(CoCreateInstance(kMissingClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            CO_E_DLLNOTFOUND);
  EXPECT_EQ(object, nullptr);
}

// The first init on a thread gives S_OK and a repeat gives S_FALSE. Each one needs its own
// CoUninitialize, and after two the count is back to zero, so the next init is S_OK again.
TEST(CoInitializeTest, CountsPerThread) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();
}

}  // namespace
