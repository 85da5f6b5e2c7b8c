// What the editing screens' tests share: a fresh device (store, registry,
// the seeded categories Business, Family, Holiday, Personal and Travel) with
// the program's resources, database notifications posted as the journal
// has them, a driver, an owner window, and readers of list boxes, list
// views and the categories database.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/editing/list_edit_panel.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/store_notifications.h"
#include "platform/gui/testing/driver.h"
#include "store/db_cats.h"
#include "store/record_buffer.h"
#include "tests/app/filter_fixture.h"

namespace editing_test {

// One category as the database holds it.
struct CategoryState {
  bool exists = false;
  bool shown = false;
  int uses = -1;  // this program's use count; -1 when the record lacks it
  bool operator==(const CategoryState&) const = default;
};

inline LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class EditingTest : public filter_test::FilterDeviceTest {
 protected:
  void SetUp() override {
    FilterDeviceTest::SetUp();
    gui::ConnectStoreNotifications();
    driver_ = std::make_unique<gui::testing::Driver>();
    gui::testing::ResetScreen();
    gui::StartShell();
    static const bool registered = [] {
      WNDCLASSW wc;
      wc.lpszClassName = u"EditingTestOwner";
      wc.lpfnWndProc = OwnerProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    owner_ = CreateWindowExW(0, u"EditingTestOwner", u"Orvan Journal", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, 0, 0,
                             module_, nullptr);
    ASSERT_NE(owner_, 0u);
    driver().RunUntilIdle();
  }
  void TearDown() override {
    gui::testing::ResetScreen();
    EXPECT_EQ(driver_->stuck_count(), 0) << "a loop waited for input with no step left";
    driver_.reset();
    FilterDeviceTest::TearDown();
  }

  gui::testing::Driver& driver() { return *driver_; }
  const std::vector<MessageBoxRequest>& Boxes() { return driver().message_boxes(); }

  // ---- the list editing panel of whatever dialog runs ----
  static HWND PanelItem(HWND dialog, int id) { return GetDlgItem(GetDlgItem(dialog, list_edit::kPanelId), id); }
  static std::vector<std::u16string> ListBoxItems(HWND list) {
    std::vector<std::u16string> items;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const auto length = static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
      std::vector<WCHAR> buffer(length + 1, 0);
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
      items.emplace_back(buffer.data());
    }
    return items;
  }
  static std::u16string SelectedItem(HWND list) {
    const int selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    if (selected < 0) return u"<none>";
    return ListBoxItems(list)[static_cast<size_t>(selected)];
  }
  static bool Enabled(HWND hwnd) { return IsWindowEnabled(hwnd) != FALSE; }

  // Queues the steps that tap an edit (found when the step runs), select
  // its text and type `text` over it. Input is taken once a step returns,
  // so what it changes shows in the steps queued after these.
  void QueueTyping(std::function<HWND()> edit, std::u16string text) {
    driver().Then([this, edit] { ASSERT_TRUE(driver().TapControl(edit())); });
    driver().Then([this, edit, text] {
      SendMessageW(edit(), EM_SETSEL, 0, -1);
      driver().Type(u"\b");
      driver().Type(text);
    });
  }
  // Taps the list box item showing `text`.
  void TapListBoxItem(HWND list, const std::u16string& text) {
    const std::vector<std::u16string> items = ListBoxItems(list);
    const auto found = std::find(items.begin(), items.end(), text);
    ASSERT_NE(found, items.end()) << "no item " << std::string(text.begin(), text.end());
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(found - items.begin()), reinterpret_cast<LPARAM>(&item));
    driver().TapClient(list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  }

  // ---- list views ----
 public:
  struct Row {
    std::u16string text;
    bool checked = false;
    bool operator==(const Row&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
      return out << std::string(row.text.begin(), row.text.end()) << (row.checked ? " [x]" : " [ ]");
    }
  };

 protected:
  static std::vector<Row> ListViewRows(HWND list) {
    std::vector<Row> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[100] = {};
      LVITEMW item;
      item.pszText = text;
      item.cchTextMax = 100;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const UINT state =
          static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
      rows.push_back(Row{text, STATEIMAGEMASKTOINDEX(state) == kStateImageChecked});
    }
    return rows;
  }
  // Taps row `row` of a list view on its check box or on its label; the
  // next tap is not a double tap.
  void TapListViewRow(HWND list, int row, bool on_check_box) {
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
    driver().TapClient(list, at);
    driver().AdvanceClock(1000);
  }

  // ---- the categories database ----
  CategoryState Category(LPCWSTR name) {
    CategoryState state;
    DbCats database;
    EXPECT_EQ(database.Open(0), 1);
    const CEOID record = database.FindByName(name);
    if (record != 0 && database.SeekOid(record) != 0) {
      RecordBuffer values;
      if (database.ReadRecord(values.count(), nullptr, values.buffer()) != 0) {
        state.exists = true;
        const CEPROPVAL* visible = values.Find(categories::kPropVisible);
        state.shown = visible == nullptr || visible->val.iVal != 0;
        if (const CEPROPVAL* uses = values.Find(categories::kPropJournalUses)) state.uses = uses->val.iVal;
      }
    }
    database.CloseDb();
    return state;
  }
  void HideCategory(CEOID record) {
    DbCats database;
    ASSERT_EQ(database.Open(0), 1);
    ASSERT_EQ(database.Hide(record), 1);
    database.CloseDb();
  }

  std::unique_ptr<gui::testing::Driver> driver_;
  HWND owner_ = 0;
};

}  // namespace editing_test
