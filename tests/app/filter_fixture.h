// What the filter tests share: a fresh device (store, registry, the seeded
// categories database) per test with the program's resources, and helpers
// that build dates, Categories blobs and used categories.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/filter/entry_filter.h"
#include "app/resources/app_resources.h"
#include "app/start/app_settings.h"
#include "platform/base/roots.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/testing/driver.h"
#include "platform/gui/display/image_resources.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/byte_stream.h"
#include "store/db_cats.h"
#include "tests/support/temp_root.h"

namespace filter_test {

inline FILETIME LocalTime(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  DateTime when;
  EXPECT_EQ(when.SetFromCalendar(st), 1);
  return when.GetFileTime();
}

struct Category {
  DWORD record = 0;
  std::u16string name;
};

// A Categories blob as entries store it: {u32 record, wide name} each.
inline std::vector<BYTE> CategoriesBlob(const std::vector<Category>& categories) {
  ByteStream stream;
  for (const Category& c : categories) {
    stream.WriteULong(c.record);
    stream.WriteWide(c.name.c_str());
  }
  return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// Taps row `row` of a list view on its check box or on its label, after
// checking that the point hits that part; the next tap is not a double tap.
inline void TapListViewRow(gui::testing::Driver& driver, HWND list, int row, bool on_check_box) {
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)));
  const POINT at{bounds.left + (on_check_box ? 8 : 40), (bounds.top + bounds.bottom) / 2};
  LVHITTESTINFO hit;
  hit.pt = at;
  SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  ASSERT_EQ(hit.iItem, row);
  ASSERT_EQ(hit.flags, on_check_box ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL);
  driver.TapClient(list, at);
  driver.AdvanceClock(1000);
}

// The text of one cell of a list view (column 0: the item's own text).
inline std::u16string ListViewCell(HWND list, int row, int column) {
  WCHAR text[128] = {};
  LVITEMW item;
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// The store and registry of a fresh handheld for each test: the categories
// database holds the seeded Business, Family, Holiday, Personal and Travel.
class FilterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    ASSERT_TRUE(roots::EnsureDeviceRoot(root_.path()));
    ASSERT_TRUE(objectstore::BindStoreFile(roots::DeviceStoreFile(root_.path())));
    ASSERT_TRUE(BindRegistryFile(roots::DeviceStoreFile(root_.path()), RegistryKind::kDevice));
    module_ = GetModuleHandleW(nullptr);
    res::RegisterAppResources(module_);
    settings_ = std::make_unique<AppSettings>(module_);
  }
  void TearDown() override {
    settings_.reset();
    UnbindRegistry();
    objectstore::UnbindStore();
  }

  // Adds a category (or finds the seeded one) and sets this program's use
  // count; `uses` < 0 leaves the count absent. Returns its record.
  CEOID AddCategory(LPCWSTR name, int uses) {
    DbCats database;
    EXPECT_EQ(database.Open(0), 1);
    database.AddCategory(name);
    const CEOID record = database.FindByName(name);
    for (int i = 0; i < uses; ++i) EXPECT_EQ(database.IncrementUse(record), 1);
    database.CloseDb();
    EXPECT_NE(record, 0u);
    return record;
  }

  testing_support::TempRoot root_;
  HINSTANCE module_ = 0;
  std::unique_ptr<AppSettings> settings_;
};

}  // namespace filter_test
