// Two processes on one desktop root see each other's saves.
#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "tests/outlook/object_model_fixture.h"
#include "tests/support/run_process.h"

namespace {

using namespace outlook_testing;
namespace dispid = outlook::dispid;

// Runs the test client as a second process on the fixture's desktop root, so both sides work on
// one store.
class CrossProcess : public ObjectModelTest {
 protected:
  // Returns the child's exit code and captured output; the argument goes over as UTF-8 and the
  // child runs in scratch_.
  testing_support::ProcessResult Client(const std::string& command, const std::u16string& argument) {
    return testing_support::RunProcess(
        {OUTLOOK_TEST_CLIENT, "--desktop-root", root_.path().string(), command, WideToUtf8(argument)}, {},
        scratch_.path());
  }
  // With no newline, find gives npos and the whole output is taken.
  static std::u16string Line(const std::string& out) {
    return Utf8ToWide(out.substr(0, out.find('\n')));
  }
  testing_support::TempRoot scratch_;
};

TEST_F(CrossProcess, EachProcessReadsWhatTheOtherSaved) {
  // An items collection taken before the other process writes.
  Variant items = GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kItems);
  EXPECT_EQ(GetOk(items, dispid::kCount).Number(), 0);

  const auto added = Client("add", u"from the other process");
  ASSERT_EQ(added.exit_code, 0) << added.err;
  const std::u16string entry_id = Line(added.out);
  ASSERT_FALSE(entry_id.empty());
  // The same collection, taken before the add, now counts the other process's item, so it is not a
  // snapshot.
  EXPECT_EQ(GetOk(items, dispid::kCount).Number(), 1);
  Variant item = CallOk(Namespace(), dispid::kGetItemFromID, {Variant(entry_id)});
  EXPECT_EQ(GetOk(item, dispid::kSubject).Text(), u"from the other process");

  PutOk(item, dispid::kSubject, Variant(u"changed here"));
  CallOk(item, dispid::kSave);
  // The child reads from the store, so this only passes if the Save above wrote through to it.
  const auto read = Client("subject", entry_id);
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(Line(read.out), u"changed here");

  // An id the other process does not know fails there too.
  EXPECT_NE(Client("subject", u"00").exit_code, 0);
}

}  // namespace
