// A process that does not link the PIM library creates its application
// object through the registration device-pim leaves in the device registry.
// This program links only the component, registry and object store
// libraries.
#include <gtest/gtest.h>

#include "platform/com/activation.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_object_model.h"
#include "platform/registry/registry.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_root.h"
#include "platform/com/com_ptr.h"

namespace {

TEST(PimOutsideActivationTest, CoCreateInstanceLoadsTheRegisteredLibrary) {
  testing_support::TempRoot root;
  const auto device = root.path() / "device";
  const auto store = device / "store.db";

  // Before anything registered the class, there is nothing to create.
  std::filesystem::create_directories(device);
  ASSERT_TRUE(BindRegistryFile(store, RegistryKind::kDevice));
  ComPtr<IPOutlookApp> app;
  EXPECT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app.OutVoid()),
            REGDB_E_CLASSNOTREG);
  UnbindRegistry();

  const auto added = testing_support::RunProcess(
      {DEVICE_PIM_PATH, "--device-root", device.string(), "add-contact", "--file-as", "Outside, Olga"}, {},
      root.path());
  ASSERT_EQ(added.exit_code, 0) << added.err;

  ASSERT_TRUE(objectstore::BindStoreFile(store));
  ASSERT_TRUE(BindRegistryFile(store, RegistryKind::kDevice));
  ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app.OutVoid()), S_OK);
  ASSERT_EQ(app->Logon(0), S_OK);
  ComPtr<IFolder> folder;
  ComPtr<IPOutlookItemCollection> items;
  ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.Out()), S_OK);
  ASSERT_EQ(folder->get_Items(items.Out()), S_OK);
  int count = 0;
  ASSERT_EQ(items->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);
  ComPtr<IUnknown> item;
  ASSERT_EQ(items->Item(1, item.Out()), S_OK);
  ComPtr<IContact> contact = item.As<IContact>(IID_IContact);
  ASSERT_TRUE(contact);
  BSTR file_as = nullptr;
  ASSERT_EQ(contact->get_FileAs(&file_as), S_OK);
  EXPECT_EQ(std::u16string(file_as), u"Outside, Olga");
  SysFreeString(file_as);

  contact.Reset();
  item.Reset();
  items.Reset();
  folder.Reset();
  app->Logoff();
  app.Reset();
  objectstore::UnbindStore();
  UnbindRegistry();
}

}  // namespace
