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
