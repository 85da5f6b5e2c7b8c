/*
 * Tests DItemObject, a typed value tied to a property identifier, and TSList, the linked list that
 * holds such items. Item tests cover which setters mark the item changed, how the shared value
 * area reads under different types, deep copies of blob and string storage, and transfer to and
 * from a CEPROPVAL in both directions. List tests follow the first, last and current links and the
 * count through adds and removals. They also check that RemoveAll deletes the elements it owns.
 */
#include "store/ditem_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/ts_list.h"

namespace {

constexpr CEPROPID kSubject = PROPID_OF(102, CEVT_LPWSTR);
constexpr CEPROPID kBody = PROPID_OF(103, CEVT_BLOB);
constexpr CEPROPID kPriority = PROPID_OF(107, CEVT_I2);
constexpr CEPROPID kDate = PROPID_OF(101, CEVT_FILETIME);

// Item type 1 and control type 5 are arbitrary. Only the identifier matters to the tests that use
// this.
DItemObject Item(CEPROPID id) {
  DItemObject item(1, 5);
  item.SetPropID(id);
  return item;
}

TEST(DItemObjectTest, ConstructionDefaults) {
  DItemObject item(1, 6);
  EXPECT_EQ(item.GetItemType(), 1);
  EXPECT_EQ(item.GetCtrlType(), 6);
  EXPECT_EQ(item.IsChanged(), 0);
  // A fresh item has location -1, tab 0, no string and an empty blob.
  EXPECT_EQ(item.GetLoc(), -1);
  EXPECT_EQ(item.GetTab(), 0);
  EXPECT_EQ(item.GetPropID(), 0u);
  EXPECT_EQ(item.GetStrValue(), nullptr);
  EXPECT_EQ(item.GetBlob()->dwCount, 0u);
  DItemObject plain;
  EXPECT_EQ(plain.GetItemType(), 0);
  EXPECT_EQ(plain.GetCtrlType(), 0);
}

TEST(DItemObjectTest, IdentifierParts) {
  DItemObject item;
  // SetPropID returns the identifier it replaces, which is 0 on a fresh item.
  EXPECT_EQ(item.SetPropID(kPriority), 0u);
  EXPECT_EQ(item.GetID(), 107);
  EXPECT_EQ(item.GetPropType(), CEVT_I2);
  // Only the type part of the identifier changes. The 107 stays, and the old type is returned.
  EXPECT_EQ(item.SetPropType(CEVT_UI2), CEVT_I2);
  EXPECT_EQ(item.GetPropID(), PROPID_OF(107, CEVT_UI2));
  EXPECT_EQ(item.SetTab(3), 0);
  // SetTab likewise returns the previous tab.
  EXPECT_EQ(item.SetTab(1), 3);
}

TEST(DItemObjectTest, EveryTypedSetterMarksChanged) {
  using Setter = void (*)(DItemObject&);
  const std::vector<Setter> setters = {
      [](DItemObject& i) { i.SetShort(-1); },      [](DItemObject& i) { i.SetUShort(1); },
      [](DItemObject& i) { i.SetLong(-5); },       [](DItemObject& i) { i.SetULong(5); },
      [](DItemObject& i) { i.SetFileTime({1, 2}); }, [](DItemObject& i) { i.SetBool(TRUE); },
      [](DItemObject& i) { i.SetDouble(1.5); },    [](DItemObject& i) { i.SetStrValue(u"x"); },
      [](DItemObject& i) { i.SetStrValue(nullptr); },
  };
  for (size_t n = 0; n < setters.size(); ++n) {
    DItemObject item;
    setters[n](item);
    EXPECT_EQ(item.IsChanged(), 1) << "setter " << n;
  }
}

TEST(DItemObjectTest, StringValueLengths) {
  DItemObject item;
  // An empty string gives -1, not 0, the same as WString::Length for empty text.
  EXPECT_EQ(item.SetStrValue(u""), -1);
  EXPECT_EQ(item.SetStrValue(u"abc"), 3);
  EXPECT_EQ(std::u16string(item.GetStrValue()), u"abc");
}

// All typed accessors read one value area. A short of -1 reads as 0xFFFF unsigned, and a
// FILETIME's low half reads back through GetULong.
TEST(DItemObjectTest, ValueAreaIsSharedByTheAccessors) {
  DItemObject item;
  item.SetShort(-1);
  EXPECT_EQ(item.GetShort(), -1);
  EXPECT_EQ(item.GetUShort(), 0xFFFF);
  item.SetFileTime({0x11223344, 0x55667788});
  EXPECT_EQ(item.GetULong(), 0x11223344u);
  EXPECT_EQ(item.GetFileTime().dwHighDateTime, 0x55667788u);
}

TEST(DItemObjectTest, SetBlobCopiesAndEmptyBlobsDoNotMarkChanged) {
  DItemObject item = Item(kBody);
  CEBLOB empty{0, nullptr};
  // Neither a zero-count blob nor a null pointer marks the item changed.
  item.SetBlob(&empty);
  EXPECT_EQ(item.IsChanged(), 0);
  item.SetBlob(nullptr);
  EXPECT_EQ(item.IsChanged(), 0);

  BYTE bytes[] = {1, 2, 3};
  CEBLOB blob{3, bytes};
  item.SetBlob(&blob);
  EXPECT_EQ(item.IsChanged(), 1);
  // Changing the caller's bytes after SetBlob leaves the item's copy as it was, because SetBlob
  // keeps its own buffer.
  bytes[0] = 9;
  ASSERT_EQ(item.GetBlob()->dwCount, 3u);
  EXPECT_NE(item.GetBlob()->lpb, bytes);
  EXPECT_EQ(item.GetBlob()->lpb[0], 1);
  // A zero-count blob after a real one frees the copy and leaves a null pointer.
  item.SetBlob(&empty);
  EXPECT_EQ(item.GetBlob()->dwCount, 0u);
  EXPECT_EQ(item.GetBlob()->lpb, nullptr);
}

TEST(DItemObjectTest, CopyOwnsItsBlobBytes) {
  BYTE bytes[] = {4, 5, 6, 7};
  CEBLOB blob{4, bytes};
  auto* source = new DItemObject(Item(kBody));
  source->SetBlob(&blob);
  source->SetStrValue(u"plain text");
  source->SetLoc(3);
  DItemObject copy(*source);
  DItemObject assigned;
  assigned = *source;
  // The source is deleted before the checks, so any copy still pointing into its blob or string
  // would read freed memory. The changed flag is copied along with the value.
  delete source;
  for (DItemObject* item : {&copy, &assigned}) {
    ASSERT_EQ(item->GetBlob()->dwCount, 4u);
    EXPECT_EQ(std::memcmp(item->GetBlob()->lpb, bytes, 4), 0);
    EXPECT_EQ(std::u16string(item->GetStrValue()), u"plain text");
    EXPECT_EQ(item->GetLoc(), 3);
    EXPECT_EQ(item->GetPropID(), kBody);
    EXPECT_EQ(item->IsChanged(), 1);
  }
  // Copy construction and assignment each allocate their own buffer.
  EXPECT_NE(copy.GetBlob()->lpb, assigned.GetBlob()->lpb);
}

TEST(DItemObjectTest, GetPropByType) {
  DItemObject priority = Item(kPriority);
  priority.SetShort(2);
  CEPROPVAL v;
  v.wLenData = 7;
  v.wFlags = 0x100;
  // wLenData and wFlags are zeroed whatever they held before, so set them to nonzero values here
  // to prove it.
  priority.GetProp(&v);
  EXPECT_EQ(v.propid, kPriority);
  EXPECT_EQ(v.wLenData, 0);
  EXPECT_EQ(v.wFlags, 0);
  EXPECT_EQ(v.val.iVal, 2);

  DItemObject subject = Item(kSubject);
  // GetProp also gives the item itself an empty string, so GetStrValue is no longer null
  // afterwards.
  subject.GetProp(&v);  // never set: points at ""
  ASSERT_NE(v.val.lpwstr, nullptr);
  EXPECT_EQ(v.val.lpwstr[0], 0);
  ASSERT_NE(subject.GetStrValue(), nullptr);
  EXPECT_EQ(subject.GetStrValue()[0], 0);

  DItemObject body = Item(kBody);
  BYTE bytes[] = {1, 2};
  CEBLOB blob{2, bytes};
  body.SetBlob(&blob);
  body.GetProp(&v);
  EXPECT_EQ(v.val.blob.dwCount, 2u);
  // The blob pointer handed out is the item's own buffer. It is valid only while the item lives
  // and its blob is not replaced.
  EXPECT_EQ(v.val.blob.lpb, body.GetBlob()->lpb);

  DItemObject date = Item(kDate);
  date.SetFileTime({1, 2});
  date.GetProp(&v);
  EXPECT_EQ(v.val.filetime.dwLowDateTime, 1u);
  EXPECT_EQ(v.val.filetime.dwHighDateTime, 2u);
}

TEST(DItemObjectTest, SetPropLoadsOnlyItsOwnIdentifier) {
  DItemObject subject = Item(kSubject);
  subject.SetStrValue(u"keep");
  CEPROPVAL other;
  other.propid = kPriority;
  other.val.iVal = 5;
  // A value for another identifier returns 0 and leaves the item as it was.
  EXPECT_EQ(subject.SetProp(other), 0);
  EXPECT_EQ(std::u16string(subject.GetStrValue()), u"keep");

  DItemObject loaded = Item(kSubject);
  CEPROPVAL text;
  text.propid = kSubject;
  WCHAR stored[] = u"Call";
  text.val.lpwstr = stored;
  text.wFlags = CEDB_PROPNOTFOUND;  // the flags word is not looked at
  EXPECT_EQ(loaded.SetProp(text), 1);
  EXPECT_EQ(std::u16string(loaded.GetStrValue()), u"Call");
  // Loading from a stored value does not count as a user change.
  EXPECT_EQ(loaded.IsChanged(), 0);
  text.val.lpwstr = nullptr;
  EXPECT_EQ(loaded.SetProp(text), 1);
  EXPECT_EQ(loaded.GetStrValue(), nullptr);

  // An unlisted value type: 1, value untouched.
  DItemObject odd;
  odd.SetPropID(PROPID_OF(200, 99));
  odd.SetULong(77);
  CEPROPVAL unlisted;
  unlisted.propid = PROPID_OF(200, 99);
  unlisted.val.ulVal = 5;
  EXPECT_EQ(odd.SetProp(unlisted), 1);
  EXPECT_EQ(odd.GetULong(), 77u);

  // A zero-count blob leaves the item's blob as it was.
  DItemObject body = Item(kBody);
  BYTE bytes[] = {8};
  CEBLOB blob{1, bytes};
  body.SetBlob(&blob);
  CEPROPVAL empty;
  empty.propid = kBody;
  EXPECT_EQ(body.SetProp(empty), 1);
  EXPECT_EQ(body.GetBlob()->dwCount, 1u);
}

// Counts destructions so that RemoveAll can be checked.
struct Counted : DItemObject {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

TEST(TSListTest, AddAndRemoveKeepLinksAndCursor) {
  TSList<DItemObject> list;
  DItemObject a, b, c;
  // AddItem moves the cursor to the node it appends, so after three adds current is last.
  list.AddItem(&a);
  EXPECT_EQ(list.Current(), &a);
  list.AddItem(&b);
  list.AddItem(&c);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.current, list.last);

  list.RemoveItem(&c);  // the last: the previous node becomes last
  EXPECT_EQ(list.count, 2);
  ASSERT_NE(list.last, nullptr);
  EXPECT_EQ(list.last->element, &b);
  EXPECT_EQ(list.last->next, nullptr);
  // Removing the node at the end also resets the cursor to the first node.
  EXPECT_EQ(list.current, list.first);

  DItemObject stranger;
  list.current = list.last;
  list.RemoveItem(&stranger);  // not in the list: only the cursor moves
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.current, list.first);

  list.RemoveItem(&a);
  list.RemoveItem(&b);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST(TSListTest, RemoveAllDestroysElements) {
  TSList<DItemObject> empty;
  // An empty list counts as fully cleared.
  EXPECT_EQ(empty.RemoveAll(), 1);

  int deaths = 0;
  TSList<DItemObject> list;
  for (int i = 0; i < 3; ++i) list.AddItem(new Counted(&deaths));
  // RemoveAll deletes each element, so the list must own what it holds.
  EXPECT_EQ(list.RemoveAll(), 1);
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.count, 0);
}

TEST(TSListTest, RemoveAllStopsAtANodeWithoutElement) {
  int deaths = 0;
  TSList<DItemObject> list;
  list.AddItem(new Counted(&deaths));
  list.AddItem(nullptr);
  auto* kept = new Counted(&deaths);
  list.AddItem(kept);
  // The walk stops at the node with no element and returns 0. Only the element before it is
  // deleted, and two nodes remain counted.
  EXPECT_EQ(list.RemoveAll(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(list.count, 2);
  // Once the empty node is removed, the rest clears normally and the kept element is deleted.
  list.RemoveItem(nullptr);
  EXPECT_EQ(list.RemoveAll(), 1);
  EXPECT_EQ(deaths, 2);
}

}  // namespace
