// The contacts cache: which window a hint fills, what it reads from the PIM
// and where rows come from afterwards.
#include <gtest/gtest.h>

#include "hostsync/options/contacts_cache.h"
#include "platform/base/message_box.h"
#include "tests/hostsync/fake_options_pim.h"

namespace hostsync_test {
namespace {

using hostsync::ContactsCache;

class ContactsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return IDOK;
    });
    pim_.AddNumberedContacts(500);
    cache_.SetRowCount(500);
  }
  void TearDown() override { Testing::SetMessageBoxResponder(nullptr); }

  // Hints, and how many PIM calls it took.
  int CallsFor(int from, int to) {
    const int before = pim_.calls;
    cache_.Hint(from, to);
    return pim_.calls - before;
  }

  FakeOptionsPim pim_;
  ContactsCache cache_{pim_};
  std::vector<MessageBoxRequest> boxes_;
};

TEST_F(ContactsCacheTest, HintsAtTheTopAndTheEndFillTheirOwnWindowsAndLaterHintsInsideReadNothing) {
  EXPECT_EQ(CallsFor(0, 9), 10);
  EXPECT_EQ(cache_.WindowAForTesting().first, 0);
  EXPECT_EQ(cache_.WindowAForTesting().count, 10);
  EXPECT_EQ(cache_.WindowBForTesting().count, 0);

  EXPECT_EQ(CallsFor(490, 499), 10);
  EXPECT_EQ(cache_.WindowBForTesting().first, 490);
  EXPECT_EQ(cache_.WindowBForTesting().count, 10);
  // The end hint left window A as it was.
  EXPECT_EQ(cache_.WindowAForTesting().first, 0);
  EXPECT_EQ(cache_.WindowAForTesting().count, 10);

  EXPECT_EQ(CallsFor(5, 9), 0);
  EXPECT_EQ(CallsFor(492, 499), 0);

  // Rows come from the windows without a call; their texts are the PIM's.
  const int before = pim_.calls;
  EXPECT_EQ(cache_.Row(7).entry_id, "E007");
  EXPECT_EQ(cache_.Row(7).file_as, "Contact 007");
  EXPECT_EQ(cache_.Row(495).company, "Firm 495");
  EXPECT_EQ(pim_.calls, before);
}

TEST_F(ContactsCacheTest, WhichWindowAHintRefills) {
  struct Case {
    const char* what;
    int from, to;
    int reads;  // rows read from the PIM by the second hint
    int a_first, a_count, b_first, b_count;
  };
  // Each case starts from window A holding 100..109 and B holding 490..499.
  const Case cases[] = {
      {"inside A", 102, 108, 0, 100, 10, 490, 10},
      {"past the end of A", 105, 115, 11, 105, 11, 490, 10},
      {"before A", 95, 100, 6, 95, 6, 490, 10},
      {"inside B, starting there", 495, 499, 0, 100, 10, 490, 10},
      {"at the end, starting before B", 485, 499, 15, 100, 10, 485, 15},
      {"at the end but too long for B", 470, 499, 20, 470, 20, 490, 10},
      {"ending short of the end", 480, 498, 19, 480, 19, 490, 10},
  };
  for (const Case& c : cases) {
    cache_.Clear();
    cache_.Hint(100, 109);
    cache_.Hint(490, 499);
    const int before = pim_.rows_read;
    cache_.Hint(c.from, c.to);
    EXPECT_EQ(pim_.rows_read - before, c.reads) << c.what;
    EXPECT_EQ(cache_.WindowAForTesting().first, c.a_first) << c.what;
    EXPECT_EQ(cache_.WindowAForTesting().count, c.a_count) << c.what;
    EXPECT_EQ(cache_.WindowBForTesting().first, c.b_first) << c.what;
    EXPECT_EQ(cache_.WindowBForTesting().count, c.b_count) << c.what;
  }
}

TEST_F(ContactsCacheTest, AHintLongerThanAWindowKeepsItsFirstRowsAndIsNotReadTwice) {
  EXPECT_EQ(CallsFor(200, 249), ContactsCache::kWindowRows);
  EXPECT_EQ(cache_.WindowAForTesting().first, 200);
  EXPECT_EQ(cache_.WindowAForTesting().count, ContactsCache::kWindowRows);
  EXPECT_EQ(CallsFor(200, 249), 0);
  // Rows past the window are read one by one, each time they are asked for.
  const int before = pim_.rows_read;
  EXPECT_EQ(cache_.Row(230).entry_id, "E230");
  EXPECT_EQ(cache_.Row(230).entry_id, "E230");
  EXPECT_EQ(pim_.rows_read - before, 2);
}

TEST_F(ContactsCacheTest, RowsOutsideBothWindowsAreReadDirectlyAndClearEmptiesBoth) {
  cache_.Hint(0, 9);
  cache_.Hint(490, 499);
  int before = pim_.rows_read;
  EXPECT_EQ(cache_.Row(250).file_as, "Contact 250");
  EXPECT_EQ(pim_.rows_read - before, 1);

  cache_.Clear();
  EXPECT_EQ(cache_.WindowAForTesting().count, 0);
  EXPECT_EQ(cache_.WindowBForTesting().count, 0);
  before = pim_.rows_read;
  EXPECT_EQ(cache_.Row(3).file_as, "Contact 003");
  EXPECT_EQ(cache_.Row(495).file_as, "Contact 495");
  EXPECT_EQ(pim_.rows_read - before, 2);
}

TEST_F(ContactsCacheTest, AReadFailureIsShownAndLeavesTheRowEmpty) {
  pim_.failure = static_cast<HRESULT>(0x80004005u);
  cache_.Hint(0, 9);
  EXPECT_EQ(cache_.WindowAForTesting().count, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"The PIM refused the call.");
  const hostsync::ContactRef row = cache_.Row(4);
  EXPECT_TRUE(row.entry_id.empty());
  EXPECT_TRUE(row.file_as.empty());
  EXPECT_EQ(boxes_.size(), 2u);

  // Once the PIM answers again the same hint fills the window.
  pim_.failure = S_OK;
  cache_.Hint(0, 9);
  EXPECT_EQ(cache_.WindowAForTesting().count, 10);
  EXPECT_EQ(cache_.Row(4).entry_id, "E004");
}

}  // namespace
}  // namespace hostsync_test
