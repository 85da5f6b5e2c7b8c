/*
 * Test fixture that gives each test its own desktop root and registry, registers the PIM server
 * there, and attaches to the application through IDispatch. SetUp needs this order: the root, then
 * the registry file inside it, then registration, then the attach. TearDown drops the application
 * before unbinding the registry. The call helpers wrap the dispatch driver in gtest expectations
 * that print the member id and the raised code in hex. The higher-level helpers, such as
 * namespace, default folder and new items, are all built from those helpers.
 */
#include "tests/outlook/object_model_fixture.h"

#include "platform/base/roots.h"
#include "platform/outlook/object_model/server_registration.h"
#include "platform/registry/registry.h"

namespace outlook_testing {

namespace dispid = outlook::dispid;

// The registry file lives under the new root, so the root is set first. Attach only works once the
// server is registered, and app_ must come back as a real object.
void ObjectModelTest::SetUp() {
  roots::SetDesktopRoot(root_.path());
  ASSERT_TRUE(BindRegistryFile(roots::DesktopRegistryFile(root_.path()), RegistryKind::kDesktop));
  ASSERT_TRUE(outlook::RegisterServer());
  app_ = Attach();
  ASSERT_NE(app_.Object(), nullptr);
}

// The application reference is released while its registry is still bound, then the registry is
// unbound.
void ObjectModelTest::TearDown() {
  app_ = Variant();
  UnbindRegistry();
}

// Invokes a method and expects S_OK. On failure the message shows the member id and error.code in
// hex, and an empty result is returned so the test can go on.
Variant ObjectModelTest::CallOk(const Variant& object, DISPID id, const std::vector<Variant>& args) {
  Variant result;
  AutomationError error;
  EXPECT_EQ(automation::Call(object.Object(), id, args, &result, &error), S_OK)
      << std::hex << "member 0x" << id << " raised 0x" << error.code;
  return result;
}

Variant ObjectModelTest::GetOk(const Variant& object, DISPID id) {
  Variant result;
  AutomationError error;
  EXPECT_EQ(automation::Get(object.Object(), id, &result, &error), S_OK)
      << std::hex << "property 0x" << id << " raised 0x" << error.code;
  return result;
}

void ObjectModelTest::PutOk(const Variant& object, DISPID id, Variant value) {
  EXPECT_EQ(automation::Put(object.Object(), id, std::move(value)), S_OK) << std::hex << "property 0x" << id;
}

// Invokes with an explicit kind (method, get or put) and expects anything but S_OK. The caller
// then checks the returned error's code and description.
AutomationError ObjectModelTest::CallFails(const Variant& object, DISPID id, WORD kind,
                                           const std::vector<Variant>& args) {
  AutomationError error;
  Variant result;
  EXPECT_NE(automation::Invoke(object.Object(), id, kind, args, &result, &error), S_OK);
  return error;
}

// Each call asks the application for a new "MAPI" namespace object.
Variant ObjectModelTest::Namespace() { return CallOk(app_, dispid::kGetNamespace, {Variant(u"MAPI")}); }

Variant ObjectModelTest::DefaultFolder(LONG number) {
  return CallOk(Namespace(), dispid::kGetDefaultFolder, {Variant(number)});
}

Variant ObjectModelTest::NewContact(const std::u16string& file_as, const std::u16string& company,
                                    const std::u16string& full_name) {
  Variant contact = CallOk(app_, dispid::kCreateItem, {Variant(outlook::kContactItem)});
  PutOk(contact, dispid::kFileAs, Variant(file_as));
  PutOk(contact, dispid::kCompanyName, Variant(company));
  PutOk(contact, dispid::kFullName, Variant(full_name));
  CallOk(contact, dispid::kSave);
  return contact;
}

Variant ObjectModelTest::NewJournalItem(const std::u16string& subject) {
  Variant item = CallOk(app_, dispid::kCreateItem, {Variant(outlook::kJournalItem)});
  PutOk(item, dispid::kSubject, Variant(subject));
  CallOk(item, dispid::kSave);
  return item;
}

// Collections are 1-based. Count is read once, then Item(i) is fetched for each i and the given
// property read from it as text.
std::vector<std::u16string> ObjectModelTest::TextsOf(const Variant& items, DISPID property) {
  std::vector<std::u16string> texts;
  const LONG count = GetOk(items, dispid::kCount).Number();
  for (LONG i = 1; i <= count; ++i) texts.push_back(GetOk(CallOk(items, dispid::kItem, {Variant(i)}), property).Text());
  return texts;
}

}  // namespace outlook_testing
