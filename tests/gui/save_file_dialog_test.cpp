// The save-file dialog driven as a person would: a name typed, a type
// chosen, the title-bar OK; replacing a file only after Yes; names that
// would leave the folder refused; cancel.
#include "platform/gui/shell/save_file_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

// Each label and each pattern ends in a NUL, and one more NUL ends the list. Row 0 is CSV, row 1
// is Text and row 2 is All Files; nFilterIndex counts these rows from 1.
constexpr char16_t kFilter[] = u"CSV Files (*.csv)\0*.csv\0Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
constexpr int kNameId = 1152;
constexpr int kTypeId = 1136;
constexpr int kFolderTextId = 1088;

class SaveFileDialogTest : public GuiTest {
 protected:
  // Each test starts with an empty buffer of 260 slots, the CSV type, \My Documents as the
  // starting folder and the overwrite prompt on. My Documents\Old is created on disk so the folder
  // list has a subfolder to show.
  void SetUp() override {
    GuiTest::SetUp();
    owner_ = TopLevel(u"Owner");
    files_ = roots::DeviceFilesFolder(root_.path());
    std::filesystem::create_directories(files_ / "My Documents" / "Old");
    buffer_.fill(u'\0');
    ofn_.hwndOwner = owner_;
    ofn_.lpstrFilter = kFilter;
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = buffer_.data();
    ofn_.nMaxFile = static_cast<DWORD>(buffer_.size());
    ofn_.lpstrInitialDir = u"\\My Documents";
    ofn_.Flags = OFN_OVERWRITEPROMPT;
  }
  // Finds the dialog by its caption. It gives 0 once the dialog has closed, which the tests use to
  // check whether it is still open.
  HWND Dialog() { return driver().FindByText(u"Save As"); }
  HWND Item(int id) { return GetDlgItem(Dialog(), id); }
  // Puts a name into the name field by typing it.
  void TypeName(const std::u16string& name) {
    // Clearing the field first leaves only the new name in it, since the buffer's contents may
    // already be shown there. Focus is set so that the typed keys reach this field.
    SetWindowTextW(Item(kNameId), u"");
    SetFocus(Item(kNameId));
    driver().Type(name);
  }
  // Creates the file with a little content so that the name exists on disk.
  void Touch(const std::filesystem::path& p) { std::ofstream(p) << "old"; }

  HWND owner_ = 0;
  std::filesystem::path files_;
  std::array<char16_t, 260> buffer_{};
  OPENFILENAMEW ofn_;
};

TEST_F(SaveFileDialogTest, ANameAndATypeGiveTheDevicePathWithTheTypesExtension) {
  std::u16string folder_shown;
  // Steps are queued with Then before GetSaveFileNameW is called, because that call returns only
  // once the dialog closes. The steps run in the order they were queued.
  driver().Then([&] {
    ASSERT_NE(Dialog(), 0u);
    folder_shown = driver().Text(Item(kFolderTextId));
    TypeName(u"journal");
    SendMessageW(Item(kTypeId), CB_SETCURSEL, 1, 0);  // Text Files
  });
  driver().Then([&] { EXPECT_TRUE(driver().PressTitleOk()); });
  EXPECT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(folder_shown, u"\\My Documents");
  EXPECT_EQ(std::u16string(buffer_.data()), u"\\My Documents\\journal.txt");
  EXPECT_EQ(ofn_.nFilterIndex, 2u);
  EXPECT_EQ(ofn_.nFileOffset, 14);
  EXPECT_EQ(ofn_.nFileExtension, 22);
  EXPECT_TRUE(driver().message_boxes().empty());
  EXPECT_EQ(Dialog(), 0u);  // closed
}

TEST_F(SaveFileDialogTest, ExtensionsComeFromTheTypeUnlessTheNameHasOne) {
  struct Case {
    const char16_t* typed;
    int type;  // 0-based row of the type list
    const char16_t* def_ext;
    const char16_t* path;
  };
  // An extension in the typed name wins over the chosen type. "*.*" gives no extension, so
  // lpstrDefExt is used, and with no default the name stays bare. Spaces around the name are
  // trimmed.
  const Case cases[] = {
      {u"a", 0, nullptr, u"\\My Documents\\a.csv"},
      {u"b.log", 0, nullptr, u"\\My Documents\\b.log"},
      {u"c", 2, u"txt", u"\\My Documents\\c.txt"},  // "*.*" names none: the default one
      {u"d", 2, nullptr, u"\\My Documents\\d"},
      {u"  e  ", 1, nullptr, u"\\My Documents\\e.txt"},
  };
  for (const auto& c : cases) {
    // The buffer is cleared on each round because its contents are offered as the starting name.
    // Without this, one case's result would carry into the next.
    buffer_.fill(u'\0');
    ofn_.lpstrDefExt = c.def_ext;
    driver().Then([&] {
      TypeName(c.typed);
      SendMessageW(Item(kTypeId), CB_SETCURSEL, static_cast<WPARAM>(c.type), 0);
      driver().PressTitleOk();
    });
    // Only the first character of the typed name is narrowed into the failure message.
    EXPECT_TRUE(GetSaveFileNameW(&ofn_)) << std::string(c.typed, c.typed + 1);
    EXPECT_EQ(std::u16string(buffer_.data()), c.path);
    EXPECT_EQ(ofn_.nFilterIndex, static_cast<DWORD>(c.type + 1));
  }
}

TEST_F(SaveFileDialogTest, AnExistingFileIsReplacedOnlyAfterYes) {
  Touch(files_ / "My Documents" / "old.csv");
  // Answers are used in the order queued. The first prompt gets No, which keeps the dialog open;
  // the second gets Yes, which lets it close with the file name.
  driver().QueueMessageBoxAnswer(IDNO);
  driver().QueueMessageBoxAnswer(IDYES);
  bool open_after_no = false;
  driver().Then([&] {
    TypeName(u"old");
    driver().PressTitleOk();
  });
  driver().Then([&] {
    open_after_no = Dialog() != 0;
    driver().PressTitleOk();
  });
  EXPECT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_TRUE(open_after_no);
  ASSERT_EQ(driver().message_boxes().size(), 2u);
  const auto& box = driver().message_boxes()[0];
  EXPECT_EQ(box.text, u"old.csv already exists.\nDo you want to replace it?");
  // The low four bits of the box flags hold the button set.
  EXPECT_EQ(box.flags & 0xF, MB_YESNO);
  EXPECT_EQ(std::u16string(buffer_.data()), u"\\My Documents\\old.csv");

  // Without the flag nobody is asked.
  ofn_.Flags = 0;
  // With OFN_OVERWRITEPROMPT cleared, the same existing name is accepted at once, so the count of
  // message boxes stays at the two from before.
  driver().Then([&] {
    TypeName(u"old");
    driver().PressTitleOk();
  });
  EXPECT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(driver().message_boxes().size(), 2u);
}

TEST_F(SaveFileDialogTest, NamesThatWouldLeaveTheFolderAreRefusedAndTheDialogStays) {
  // Each name contains "..", a slash or backslash, a drive, a rooted path or '?'. Every one must
  // raise a message box and leave the dialog open.
  const char16_t* const bad[] = {u"..",      u"..\\..\\evil.csv", u"../escape", u"/etc/passwd", u"C:\\x.csv",
                                 u"a\\b.csv", u"sub/b.csv",        u"x..csv",    u"what?.csv"};
  size_t expected_boxes = 0;
  for (const char16_t* name : bad) {
    // name is captured by value because the step runs later, after the loop has moved on to the
    // next name.
    driver().Then([&, name] {
      TypeName(name);
      driver().PressTitleOk();
    });
    driver().Then([&, name] {
      ++expected_boxes;
      EXPECT_NE(Dialog(), 0u) << "closed after a bad name";
      EXPECT_EQ(driver().message_boxes().size(), expected_boxes) << "no message for a bad name";
      (void)name;
    });
  }
  driver().Then([&] {
    TypeName(u"   ");  // nothing to save: the dialog just stays
    driver().PressTitleOk();
  });
  driver().Then([&] {
    EXPECT_EQ(driver().message_boxes().size(), expected_boxes);
    EXPECT_NE(Dialog(), 0u);
    driver().TapControl(Item(IDCANCEL));
  });
  // "keep" is written after the steps are queued but before the dialog runs. Cancelling must leave
  // it unchanged.
  std::u16string before = u"keep";
  before.copy(buffer_.data(), before.size());
  EXPECT_FALSE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(std::u16string(buffer_.data()), u"keep");
  EXPECT_EQ(expected_boxes, std::size(bad));
  // Nothing was created anywhere.
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "evil.csv"));
}

// The buffer has 24 slots. \My Documents\abcdefghij.csv is 28 characters plus the NUL, so it is
// refused with one message box. \My Documents\abc.csv is 21 characters plus the NUL, so it fits.
TEST_F(SaveFileDialogTest, APathLongerThanTheBufferIsRefused) {
  std::array<char16_t, 24> small{};
  ofn_.lpstrFile = small.data();
  ofn_.nMaxFile = static_cast<DWORD>(small.size());
  driver().Then([&] {
    TypeName(u"abcdefghij");  // "\My Documents\abcdefghij.csv" needs 29
    driver().PressTitleOk();
  });
  driver().Then([&] {
    EXPECT_EQ(driver().message_boxes().size(), 1u);
    TypeName(u"abc");  // 18 and the NUL fit
    driver().PressTitleOk();
  });
  EXPECT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(std::u16string(small.data()), u"\\My Documents\\abc.csv");
}

TEST_F(SaveFileDialogTest, AnInitialFolderOutsideTheFileSystemStartsAtTheTop) {
  // The starting folders climb above the root, do not exist, or use a forward-slash path. Each
  // falls back to the top folder \, so the file is saved as \x.csv.
  for (const char16_t* dir : {u"\\..\\..", u"\\No Such Folder", u"/tmp"}) {
    buffer_.fill(u'\0');
    ofn_.lpstrInitialDir = dir;
    std::u16string shown;
    driver().Then([&] {
      shown = driver().Text(Item(kFolderTextId));
      TypeName(u"x");
      driver().PressTitleOk();
    });
    EXPECT_TRUE(GetSaveFileNameW(&ofn_));
    EXPECT_EQ(shown, u"\\");
    EXPECT_EQ(std::u16string(buffer_.data()), u"\\x.csv");
  }
}

TEST_F(SaveFileDialogTest, DoubleTappedFoldersAreEnteredAndLeftAndTheNameGoesThere) {
  std::filesystem::create_directories(files_ / "My Documents" / "Old" / "Deeper");
  constexpr int kFolderListId = 1120;
  // Double-taps row `row` of the folder list.
  auto open_row = [&](int row) {
    // Taps the centre of the row twice without moving the clock, so the second tap counts as a
    // double tap.
    HWND list = Item(kFolderListId);
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    driver().TapClient(list, p);
    driver().TapClient(list, p);
  };
  std::vector<std::u16string> folders;
  driver().Then([&] { open_row(1); });  // ".." then "[Old]"
  driver().Then([&] {
    folders.push_back(driver().Text(Item(kFolderTextId)));
    open_row(1);  // "[Deeper]"
  });
  driver().Then([&] {
    folders.push_back(driver().Text(Item(kFolderTextId)));
    open_row(0);  // ".." back up
  });
  driver().Then([&] {
    folders.push_back(driver().Text(Item(kFolderTextId)));
    TypeName(u"kept");
    driver().PressTitleOk();
  });
  EXPECT_TRUE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(folders, (std::vector<std::u16string>{u"\\My Documents\\Old", u"\\My Documents\\Old\\Deeper",
                                                   u"\\My Documents\\Old"}));
  EXPECT_EQ(std::u16string(buffer_.data()), u"\\My Documents\\Old\\kept.csv");
  EXPECT_EQ(ofn_.nFileOffset, 18);
}

// Besides cancel, this test checks three unusable inputs: a null structure, a null lpstrFile and
// an nMaxFile of zero. Each makes the call return FALSE.
TEST_F(SaveFileDialogTest, CancelLeavesTheBufferAndAnUnusableStructureIsRefused) {
  std::u16string start = u"draft";
  start.copy(buffer_.data(), start.size());
  std::u16string name_shown;
  driver().Then([&] {
    name_shown = driver().Text(Item(kNameId));
    driver().TapControl(Item(IDCANCEL));
  });
  EXPECT_FALSE(GetSaveFileNameW(&ofn_));
  EXPECT_EQ(name_shown, u"draft");  // the buffer's name is offered
  EXPECT_EQ(std::u16string(buffer_.data()), u"draft");

  EXPECT_FALSE(GetSaveFileNameW(nullptr));
  OPENFILENAMEW no_buffer = ofn_;
  no_buffer.lpstrFile = nullptr;
  EXPECT_FALSE(GetSaveFileNameW(&no_buffer));
  OPENFILENAMEW no_size = ofn_;
  no_size.nMaxFile = 0;
  EXPECT_FALSE(GetSaveFileNameW(&no_size));
}

}  // namespace
}  // namespace gui_test
