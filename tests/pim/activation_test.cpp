// Creating the application object: in process through the class object the
// library registers when it loads, through its exported entry points, and
// its registration in the device registry.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/codepage.h"
#include "platform/com/activation.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_object_model.h"
#include "platform/pim/pim_registration.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_root.h"
#include "platform/com/com_ptr.h"

namespace {

// Binds the object store and the device registry to the same store.db in a fresh temp root;
// TearDown unbinds both so the next test binds its own file.
class PimActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto store = root_.path() / "store.db";
    ASSERT_TRUE(objectstore::BindStoreFile(store));
    ASSERT_TRUE(BindRegistryFile(store, RegistryKind::kDevice));
  }
  void TearDown() override {
    objectstore::UnbindStore();
    UnbindRegistry();
  }
  testing_support::TempRoot root_;
};

TEST_F(PimActivationTest, CoCreateInstanceGivesTheApplicationForItsInterfaceOnly) {
  // Registered when the library loaded; asking again changes nothing.
  EXPECT_EQ(pim::RegisterClassObject(), S_OK);
  EXPECT_EQ(pim::RegisterClassObject(), S_OK);
  ComPtr<IPOutlookApp> app;
  // In-process creation by class id; Logon comes before GetDefaultFolder and Logoff after it.
  ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app.OutVoid()), S_OK);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->Logon(0), S_OK);
  ComPtr<IFolder> folder;
  EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.Out()), S_OK);
  EXPECT_EQ(app->Logoff(), S_OK);

  ComPtr<IUnknown> unknown;
  EXPECT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unknown.OutVoid()),
            S_OK);
  // An instance asked for as IUnknown must also answer for IPOutlookApp.
  EXPECT_TRUE(unknown.As<IPOutlookApp>(IID_IPOutlookApp));
  ComPtr<IUnknown> wrong;
  // An interface the application does not implement fails with E_NOINTERFACE and leaves the out
  // pointer null.
  EXPECT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IContact, wrong.OutVoid()),
            E_NOINTERFACE);
  EXPECT_FALSE(wrong);
  // The interface id is not a class.
  EXPECT_EQ(CoCreateInstance(IID_IPOutlookApp, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, wrong.OutVoid()),
            REGDB_E_CLASSNOTREG);
}

TEST_F(PimActivationTest, ExportedEntryPointsServeTheClassAndReportLiveObjects) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_Application, IID_IClassFactory, factory.OutVoid()), S_OK);
  ComPtr<IUnknown> none;
  EXPECT_EQ(DllGetClassObject(IID_IPOutlookApp, IID_IClassFactory, none.OutVoid()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(none);

  // Holding only the class factory does not block unloading; a created application does.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  ComPtr<IPOutlookApp> app;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPOutlookApp, app.OutVoid()), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  ASSERT_EQ(app->Logon(0), S_OK);
  ComPtr<IFolder> folder;
  ASSERT_EQ(app->GetDefaultFolder(olFolderTasks, folder.Out()), S_OK);
  app.Reset();
  // Releasing the application is not enough while an object it handed out is still alive.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the folder is still alive";
  folder.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  // LockServer(TRUE) blocks unloading until the matching LockServer(FALSE).
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ComPtr<IUnknown> aggregated;
  // A non-null outer object is refused with CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IUnknown, aggregated.OutVoid()), CLASS_E_NOAGGREGATION);
}

TEST_F(PimActivationTest, RegisterInDeviceRegistryRecordsThisLibrary) {
  ASSERT_TRUE(pim::RegisterInDeviceRegistry());
  // Registration can run twice and still succeed.
  ASSERT_TRUE(pim::RegisterInDeviceRegistry()) << "again";
  const std::u16string path =
      u"CLSID\\" + Utf8ToWide(GuidToString(CLSID_Application)) + u"\\InprocServer32";
  EXPECT_EQ(path, u"CLSID\\{05058F23-20BE-11D2-8F18-0000F87A4335}\\InprocServer32");
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR value[1024] = {};
  // Leaves one WCHAR of the zeroed buffer unused, so the value stays zero-terminated even when it
  // fills the rest.
  DWORD size = sizeof value - sizeof(WCHAR);
  DWORD type = 0;
  // The empty value name reads the key's default value, which holds the library path.
  ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_SZ);
  const std::filesystem::path library(WideToUtf8(value));
  EXPECT_TRUE(library.is_absolute());
  EXPECT_EQ(library.filename(), "liborvan_pim.so");
  EXPECT_TRUE(std::filesystem::exists(library));
  // The registered path must be absolute, exist, and equal pim::LibraryPath().
  EXPECT_EQ(library, pim::LibraryPath());
}

}  // namespace
