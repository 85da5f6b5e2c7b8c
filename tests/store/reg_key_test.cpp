/*
 * Tests RegKey against a registry kept in a file under a temporary directory. A fixture binds the
 * file before each test and unbinds it after. It also captures every message box RegKey shows, so
 * tests can tell silent failures from reported ones. Values are written through a subkey of the
 * opened key, or onto the key itself when the subkey is empty. Missing values read back as the
 * caller's default.
 */
#include "store/reg_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/message_box.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_root.h"

namespace {

class RegKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test gets a fresh registry file in its own temporary root.
    ASSERT_TRUE(BindRegistryFile(root_.path() / "store.db", RegistryKind::kDevice));
    // Each box is recorded and answered with IDOK, so no dialog waits for input during a test.
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return IDOK;
    });
  }
  void TearDown() override {
    // The responder is cleared before unbinding, so later tests do not write into this fixture's
    // vector.
    Testing::SetMessageBoxResponder({});
    UnbindRegistry();
  }

  testing_support::TempRoot root_;
  std::vector<MessageBoxRequest> boxes_;
};

TEST_F(RegKeyTest, StringsAndNumbersRoundTripThroughSubkeys) {
  RegKey key;
  ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, u"Software\\Tessaly\\Journal"), 1);
  EXPECT_EQ(key.SetString(u"Options", u"Name", u"Value"), 1);
  EXPECT_EQ(key.SetDword(u"Options", u"Count", 42), 1);
  // An empty subkey name writes the value on the opened key itself.
  EXPECT_EQ(key.SetString(u"", u"Top", u"on the key"), 1);

  WCHAR out[RegKey::kMaxValueChars + 1];
  key.GetString(u"OPTIONS", u"name", u"default", out);  // names ignore case
  EXPECT_EQ(std::u16string(out), u"Value");
  key.GetString(u"", u"Top", u"default", out);
  EXPECT_EQ(std::u16string(out), u"on the key");
  EXPECT_EQ(key.GetDword(u"options", u"Count", 7), 42u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RegKeyTest, MissingOrOverlongValuesGiveTheDefaultSilently) {
  RegKey key;
  ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, u"Software\\Test"), 1);
  // 156 characters is one more than reads back below, while 155 still fits. This brackets the
  // longest value GetString returns.
  key.SetString(u"Options", u"Long", std::u16string(156, u'x').c_str());
  key.SetString(u"Options", u"Exact", std::u16string(155, u'y').c_str());
  key.SetDword(u"Options", u"Number", 5);

  WCHAR out[RegKey::kMaxValueChars + 1];
  key.GetString(u"Options", u"Long", u"fallback", out);
  EXPECT_EQ(std::u16string(out), u"fallback");
  key.GetString(u"Options", u"Exact", u"fallback", out);
  EXPECT_EQ(std::u16string(out), std::u16string(155, u'y'));
  key.GetString(u"NoSuchKey", u"Exact", u"fallback", out);
  EXPECT_EQ(std::u16string(out), u"fallback");
  // A value of the wrong type reads as the default, for strings and for numbers alike.
  key.GetString(u"Options", u"Number", u"not a string", out);
  EXPECT_EQ(std::u16string(out), u"not a string");
  EXPECT_EQ(key.GetDword(u"Options", u"Missing", 9), 9u);
  EXPECT_EQ(key.GetDword(u"Options", u"Exact", 9), 9u);
  // A small caller buffer is never overrun.
  WCHAR small[4];
  // A count of 4 leaves room for 3 characters and the terminator.
  key.GetString(u"Options", u"Exact", u"", small, 4);
  EXPECT_EQ(std::u16string(small), u"yyy");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RegKeyTest, DeleteValueAndKey) {
  RegKey key;
  ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, u"Software\\Test"), 1);
  key.SetString(u"Options", u"A", u"1");
  // DeleteValue returns 1 for an empty or missing subkey. Only deleting a value that is no longer
  // there returns 0, and none of these show a box.
  EXPECT_EQ(key.DeleteValue(u"", u"A"), 1);  // an empty subkey deletes nothing
  EXPECT_EQ(key.DeleteValue(u"NoSuchKey", u"A"), 1);
  EXPECT_EQ(key.DeleteValue(u"Options", u"A"), 1);
  WCHAR out[16];
  key.GetString(u"Options", u"A", u"gone", out);
  EXPECT_EQ(std::u16string(out), u"gone");
  EXPECT_EQ(key.DeleteValue(u"Options", u"A"), 0);  // nothing left to delete
  EXPECT_TRUE(boxes_.empty());

  EXPECT_EQ(key.DeleteKey(u"Options"), 1);
  // Unlike value deletes, deleting a missing key shows one box with the system's error text and an
  // information icon.
  EXPECT_EQ(key.DeleteKey(u"Options"), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, u"Error");
  EXPECT_EQ(boxes_[0].text, u"The system cannot find the file specified.");
  EXPECT_EQ(boxes_[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(RegKeyTest, FailedOpenIsReported) {
  RegKey key;
  // An invalid root handle makes the open fail with a box holding the system's message. Later
  // writes through the unopened key return 0.
  EXPECT_EQ(key.OpenKey(0x1234, u"Software"), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"The handle is invalid.");
  EXPECT_EQ(key.SetString(u"", u"x", u"y"), 0);
}

TEST_F(RegKeyTest, FindInList) {
  RegKey key;
  ASSERT_EQ(key.OpenKey(HKEY_CURRENT_USER, u"Software\\Test"), 1);
  key.SetString(u"Options", u"subj0", u"Note: ");
  key.SetString(u"Options", u"subj1", u"Deal: ");
  key.SetString(u"Options", u"subj3", u"After a gap");
  // Values are read in index order subj0, subj1 and so on, and the result is the 1-based position
  // of the match. The search stops at the first missing index, so subj3 is never reached.
  EXPECT_EQ(key.FindInList(u"Options", u"subj", u"Deal: ", 7), 2);
  EXPECT_EQ(key.FindInList(u"Options", u"subj", u"Note: ", 7), 1);
  EXPECT_EQ(key.FindInList(u"Options", u"subj", u"deal: ", 7), 0);       // case-sensitive
  EXPECT_EQ(key.FindInList(u"Options", u"subj", u"After a gap", 7), 0);  // stops at the first missing
  EXPECT_EQ(key.FindInList(u"Options", u"subj", u"Deal: ", 1), 0);       // count limits the search
}

TEST_F(RegKeyTest, ValuesPersistAcrossReopening) {
  {
    RegKey key;
    ASSERT_EQ(key.OpenKey(HKEY_LOCAL_MACHINE, u"Software\\Persist"), 1);
    key.SetDword(u"", u"N", 3);
  }
  UnbindRegistry();
  ASSERT_TRUE(BindRegistryFile(root_.path() / "store.db", RegistryKind::kDevice));
  RegKey key;
  // Root and value names are matched without regard to case after reopening as well.
  ASSERT_EQ(key.OpenKey(HKEY_LOCAL_MACHINE, u"software\\persist"), 1);
  EXPECT_EQ(key.GetDword(u"", u"n", 0), 3u);
}

}  // namespace
