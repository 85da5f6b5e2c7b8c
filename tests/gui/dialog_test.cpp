// Dialogs from templates and resources, dialog items, full-screen dialogs
// with the title-bar OK, drawn message boxes, and compiled-in resources.
#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/menu.h"
#include "platform/base/message_box.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/shell/shell.h"
#include "platform/base/string_table.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using DialogTest = GuiTest;

constexpr HINSTANCE kModule = 0x00660000;

// Builds a popup dialog with a caption, placed at x 0, y 20 with a size of 160 by 140 in dialog
// units. Its items are a label, edit 11, checkbox 12, OK as the default push button, and Cancel.
// The last four numbers of each item are x, y, width and height, as the rectangle check in the
// first test shows.
DialogTemplate Form() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_ABSALIGN;
  t.x = 0;
  t.y = 20;
  t.cx = 160;
  t.cy = 140;
  t.title = u"Form";
  // The edit is the first WS_TABSTOP item, so it takes the focus when WM_INITDIALOG returns TRUE.
  // OK carries BS_DEFPUSHBUTTON, so Enter chooses it.
  t.items = {
      {WC_STATIC, u"Name:", 10, WS_VISIBLE, 0, 4, 4, 40, 10},
      {WC_EDIT, u"", 11, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 48, 2, 100, 14},
      {WC_BUTTON, u"Private", 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 24, 80, 12},
      {WC_BUTTON, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 4, 100, 50, 14},
      {WC_BUTTON, u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 60, 100, 50, 14},
  };
  return t;
}

// FormState holds what FormProc records and reads. init_return picks the value WM_INITDIALOG
// returns, and init_param and init_calls capture what that message delivered.
struct FormState {
  bool init_return = true;
  LPARAM init_param = 0;
  int init_calls = 0;
};
// FormTest points this at its own form_ for each test. FormProc dereferences it without a check,
// so FormProc may only run inside a FormTest.
FormState* g_form = nullptr;

// Ends the dialog with 50 for OK and 60 for Cancel, so a test can tell which button closed it from
// the dialog's return value.
INT_PTR FormProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_form->init_calls++;
      g_form->init_param = lparam;
      // A procedure that returns FALSE has placed the focus itself, so here it moves the focus to
      // checkbox 12 and the dialog manager leaves it there.
      if (!g_form->init_return) SetFocus(GetDlgItem(dlg, 12));
      return g_form->init_return ? TRUE : FALSE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wparam) == IDOK ? 50 : 60);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

class FormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // This must be set before any dialog is created, because WM_INITDIALOG reaches FormProc during
    // creation.
    g_form = &form_;
  }
  void TearDown() override {
    g_form = nullptr;
    DialogTest::TearDown();
  }
  FormState form_;
};

TEST_F(FormTest, TemplateItemsAreCreatedInDialogUnitsWithTheDialogFont) {
  DialogTemplate t = Form();
  // The last argument, 77, comes back as WM_INITDIALOG's lparam and is recorded in init_param.
  HWND dlg = CreateDialogIndirectParamW(0, &t, 0, FormProc, 77);
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(form_.init_calls, 1);
  EXPECT_EQ(form_.init_param, 77);
  HWND edit = GetDlgItem(dlg, 11);
  ASSERT_NE(edit, 0u);
  // The edit's template box in dialog units: left 48, top 2, right 48+100=148, bottom 2+14=16.
  // MapDialogRect turns it into pixels of the dialog's client area.
  RECT expected{48, 2, 148, 16};
  MapDialogRect(dlg, &expected);
  RECT actual;
  GetWindowRect(edit, &actual);
  // A source window of 0 means screen coordinates, so the edit's screen rectangle ends up in the
  // dialog's client coordinates and can be compared with the mapped template box.
  MapWindowPoints(0, dlg, reinterpret_cast<POINT*>(&actual), 2);
  EXPECT_EQ(actual, expected);
  // The low word is the horizontal base unit and the high word the vertical one. Only lower bounds
  // are checked.
  const LONG units = GetDialogBaseUnits();
  EXPECT_GT(LOWORD(static_cast<DWORD>(units)), 3);
  EXPECT_GT(HIWORD(static_cast<DWORD>(units)), 8);
  EXPECT_NE(SendMessageW(edit, WM_GETFONT, 0, 0), 0);
  // The first tab stop takes the focus when WM_INITDIALOG says TRUE.
  EXPECT_EQ(GetFocus(), edit);
  DestroyWindow(dlg);
}

TEST_F(FormTest, AnInitialisationThatSetsTheFocusKeepsIt) {
  form_.init_return = false;
  DialogTemplate t = Form();
  // This step runs while DialogBoxIndirectParamW's modal loop is active, so the focus is read
  // after WM_INITDIALOG has already returned FALSE.
  driver().Then([&] {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 12);
    // Escape sends IDCANCEL, so the dialog returns 60.
    driver().PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, 0, FormProc, 0), 60);
}

TEST_F(FormTest, DialogItemsByIdentifier) {
  DialogTemplate t = Form();
  HWND dlg = CreateDialogIndirectParamW(0, &t, 0, FormProc, 0);
  EXPECT_TRUE(SetDlgItemTextW(dlg, 11, u"Journal"));
  WCHAR buffer[32];
  // The returned count, 7, excludes the terminating null.
  EXPECT_EQ(GetDlgItemTextW(dlg, 11, buffer, 32), 7u);
  EXPECT_EQ(std::u16string(buffer), u"Journal");
  // Id 99 names no item: setting its text fails, and reading it returns 0 and leaves an empty
  // string in the buffer.
  EXPECT_FALSE(SetDlgItemTextW(dlg, 99, u"x"));
  EXPECT_EQ(GetDlgItemTextW(dlg, 99, buffer, 32), 0u);
  EXPECT_EQ(buffer[0], 0);
  struct Number {
    const char16_t* text;
    BOOL is_signed;
    UINT value;
    BOOL translated;
  };
  // Unsigned parsing rejects "-7", trailing letters and empty text. The blanks around " 9 " are
  // accepted.
  const Number numbers[] = {
      {u"42", FALSE, 42, TRUE}, {u"-7", TRUE, static_cast<UINT>(-7), TRUE}, {u"-7", FALSE, 0, FALSE},
      {u"12a", FALSE, 0, FALSE}, {u"", FALSE, 0, FALSE}, {u" 9 ", FALSE, 9, TRUE},
  };
  for (const auto& n : numbers) {
    SetDlgItemTextW(dlg, 11, n.text);
    // Starting from -1 shows that the translated flag is written on success and on failure alike.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dlg, 11, &ok, n.is_signed), n.value) << static_cast<int>(n.is_signed);
    EXPECT_EQ(ok, n.translated);
  }
  SetDlgItemInt(dlg, 11, 1234, FALSE);
  // A null translated pointer is allowed when the caller does not need the flag.
  EXPECT_EQ(GetDlgItemInt(dlg, 11, nullptr, FALSE), 1234u);
  SendDlgItemMessageW(dlg, 12, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 12), BST_CHECKED);
  DestroyWindow(dlg);
}

TEST_F(FormTest, TappingTheButtonsEndsAModalDialogWithItsValue) {
  DialogTemplate t = Form();
  HWND owner = TopLevel(u"Owner");
  driver().Then([&] {
    // While the modal dialog runs, it is the active window and its owner is disabled.
    HWND dlg = GetActiveWindow();
    EXPECT_FALSE(IsWindowEnabled(owner));
    // Tapping the checkbox first shows that a non-closing control leaves the dialog open for the
    // next step. OK then ends it with 50.
    driver().TapControl(GetDlgItem(dlg, 12));
  });
  driver().Then([&] { driver().TapControl(GetDlgItem(GetActiveWindow(), IDOK)); });
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, owner, FormProc, 0), 50);
  // Ending the dialog enables the owner again and makes it active.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(FormTest, DialogsFromResourcesAndTheirAbsence) {
  // Registers Form under id 151 of kModule, so DialogBoxParamW can find the template by module and
  // identifier.
  gui::RegisterDialogResource(kModule, 151, Form());
  // Enter triggers the default push button, OK, which gives 50.
  driver().Then([&] { driver().PressKey(VK_RETURN); });  // the default button
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(151), 0, FormProc, 0), 50);
  // Nothing is registered under 152, so the call fails with -1 and sets the last error.
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(152), 0, FormProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Removes the module's resources so later tests start with none registered.
  gui::UnregisterModuleResources(kModule);
}

// Does nothing; it exists so that its address can be stored in and read back from the dialog's
// values.
INT_PTR ValuesProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(DialogTest, DialogValuesOfBothSizesAreKeptApart) {
  // Index 8 is DWL_USER for the 32-bit calls and DWLP_DLGPROC for the
  // pointer-sized ones: setting one must not overwrite the other.
  DialogTemplate t = Form();
  HWND dlg = CreateDialogIndirectParamW(0, &t, 0, ValuesProc, 0);
  SetWindowLongPtrW(dlg, DWLP_USER, 0x1234);
  SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&ValuesProc));
  EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), 0x1234);
  // This writes the 32-bit slot after the pointer-sized writes. The procedure read back below must
  // still be ValuesProc.
  SetWindowLongW(dlg, DWL_USER, 99);
  EXPECT_EQ(GetWindowLongW(dlg, DWL_USER), 99);
  EXPECT_EQ(reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dlg, DWLP_DLGPROC)), &ValuesProc);
  EXPECT_EQ(GetWindowLongW(dlg, DWL_DLGPROC), 0);  // a procedure does not fit a LONG
  DestroyWindow(dlg);
}

// ---- full-screen dialogs and the title-bar OK ---------------------------------------------

INT_PTR FullScreenProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SHINITDLGINFO info;
      info.hDlg = dlg;
      // These flags request the title-bar OK, lower the input panel, and size the dialog to the
      // screen.
      info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN;
      SHInitDialog(&info);
      return TRUE;
    }
    case WM_SETTINGCHANGE:
      // Passing the setting change on lets the dialog shrink when the input panel rises, which the
      // with_panel rectangle checks.
      SHHandleWMSettingChange(dlg, wparam, lparam, nullptr);
      return TRUE;
    case WM_COMMAND:
      // The title-bar OK arrives as IDOK and ends the dialog with 1.
      if (LOWORD(wparam) == IDOK) {
        EndDialog(dlg, 1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

TEST_F(DialogTest, FullScreenDialogsFillTheScreenAndCloseFromTheTitleBar) {
  HWND main = TopLevel(u"Main");
  // The panel is raised before the dialog opens, so SHIDIF_SIPDOWN has something to lower.
  SipShowIM(SIPF_ON);
  // The template has no items, and its 100 by 50 size is overridden by the full-screen sizing.
  DialogTemplate t;
  t.cx = 100;
  t.cy = 50;
  t.title = u"Journal Entry";
  RECT full{}, with_panel{};
  bool ok_shown = false;
  driver().Then([&] {
    HWND dlg = GetActiveWindow();
    GetWindowRect(dlg, &full);
    SIPINFO info;
    SipGetInfo(&info);
    EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);  // SHIDIF_SIPDOWN lowered it
    // A true result is taken as the title bar showing an OK button for the active dialog.
    ok_shown = gui::NavBarOkButtonRect(nullptr);
    SipShowIM(SIPF_ON);  // the dialog keeps clear of the raised panel
    GetWindowRect(dlg, &with_panel);
  });
  driver().Then([&] { EXPECT_TRUE(driver().PressTitleOk()); });
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, main, FullScreenProc, 0), 1);
  // The full-screen rectangle matches TopLevel's desktop area: top 26 plus height 268 gives bottom
  // 294. With the panel up the bottom is 214, so the panel takes 294-214=80 pixels.
  EXPECT_EQ(full, (RECT{0, 26, 240, 294}));
  EXPECT_EQ(with_panel, (RECT{0, 26, 240, 214}));
  EXPECT_TRUE(ok_shown);
  EXPECT_FALSE(driver().PressTitleOk());  // the main window shows no OK
}

TEST_F(DialogTest, BringingTheOwnerOfAModalDialogForwardBringsTheDialog) {
  HWND main = TopLevel(u"Main");
  HWND other = TopLevel(u"Other");
  DialogTemplate t;
  t.cx = 100;
  t.cy = 50;
  t.title = u"Journal Entry";
  HWND dialog = 0;
  HWND foreground = 0;
  driver().Then([&] {
    dialog = GetActiveWindow();
    // Putting another window in front first means the next call has to move the foreground.
    SetForegroundWindow(other);
    // Another program asks for the main window, which the dialog disables.
    SetForegroundWindow(main);
    foreground = GetForegroundWindow();
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(DialogBoxIndirectParamW(0, &t, main, FullScreenProc, 0), 1);
  // The active window during the loop is the dialog, not its owner, so the equality below is
  // meaningful.
  EXPECT_NE(dialog, main);
  EXPECT_EQ(foreground, dialog);
  // Without a dialog the window itself comes forward.
  SetForegroundWindow(main);
  EXPECT_EQ(GetForegroundWindow(), main);
}

// ---- message boxes drawn as windows ------------------------------------------------------

class DrawnBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    // This must be set before GuiTest::SetUp, which builds the driver from options_. With it
    // false, message boxes appear as windows instead of being answered automatically.
    options_.answer_message_boxes = false;
    GuiTest::SetUp();
  }
};

TEST_F(DrawnBoxTest, AModalBoxShowsItsButtonsAndReturnsTheOneTapped) {
  HWND main = TopLevel(u"Main");
  struct Case {
    UINT flags;
    std::vector<int> buttons;
    int tap;  // a button id, or 0 for Enter, -1 for Escape
    int expected;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDNO, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, 0, IDNO},  // Enter takes the default
      {MB_OK | MB_ICONEXCLAMATION, {IDOK}, -1, IDOK},      // Escape closes an OK box with OK
      {MB_OKCANCEL, {IDOK, IDCANCEL}, -1, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONHAND, {IDYES, IDNO, IDCANCEL}, IDYES, IDYES},
  };
  for (const auto& c : cases) {
    std::vector<int> present;
    bool owner_disabled = false;
    driver().Then([&] {
      HWND box = GetActiveWindow();
      owner_disabled = !IsWindowEnabled(main);
      // Collects which standard button ids exist in the box, whatever their creation order.
      for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (GetDlgItem(box, id) != 0) present.push_back(id);
      // A positive tap is a button id to tap; otherwise 0 presses Enter and -1 presses Escape.
      if (c.tap > 0) driver().TapControl(GetDlgItem(box, c.tap));
      else driver().PressKey(c.tap == 0 ? VK_RETURN : VK_ESCAPE);
    });
    EXPECT_EQ(MessageBoxW(main, u"Delete the selected entries?", u"Orvan Journal", c.flags), c.expected);
    // Both lists are sorted so only the set of buttons is compared, not their order.
    std::sort(present.begin(), present.end());
    std::vector<int> wanted = c.buttons;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(present, wanted);
    // The owner is disabled while the box is open and enabled again once it returns.
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(main));
  }
}

TEST_F(DialogTest, TheTestResponderSeesTheBoxAndAnswersIt) {
  // The queued answer is used for the first box. The second box has none queued and gets its
  // default button.
  driver().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(0, u"Really?", u"Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxW(0, u"Done", nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);  // the default button
  ASSERT_EQ(driver().message_boxes().size(), 2u);
  EXPECT_EQ(driver().message_boxes()[0].text, u"Really?");
  EXPECT_EQ(driver().message_boxes()[0].caption, u"Caption");
  EXPECT_EQ(driver().message_boxes()[0].flags, MB_YESNO | MB_ICONQUESTION);
  // The second box was given a null caption and was recorded with "Error".
  EXPECT_EQ(driver().message_boxes()[1].caption, u"Error");
}

// ---- resources ------------------------------------------------------------------------------

TEST_F(DialogTest, ResourcesAreFoundByModuleAndIdentifier) {
  // Strings are stored per module by id. The order of the pairs does not matter for lookup.
  RegisterStringTable(kModule, {{204, u"JCLASS"}, {201, u"Orvan Journal"}});
  WCHAR buffer[100];
  // Returns 6, the length of "JCLASS" without the terminator.
  EXPECT_EQ(LoadStringW(kModule, 204, buffer, 100), 6);
  EXPECT_EQ(std::u16string(buffer), u"JCLASS");
  // The same id under a different module finds nothing.
  EXPECT_EQ(LoadStringW(kModule + 1, 204, buffer, 100), 0);

  gui::MenuTemplate menu;
  // Builds one popup, Tools, holding About as 40014, a separator, and Find as 40003, grayed.
  menu.items = {{u"Tools", 0, 0, {{u"About", 40014, 0, {}}, {u"", 0, MF_SEPARATOR, {}}, {u"Find", 40003, MF_GRAYED, {}}}}};
  gui::RegisterMenuResource(kModule, 102, menu);
  HMENU loaded = LoadMenuW(kModule, MAKEINTRESOURCEW(102));
  ASSERT_NE(loaded, 0u);
  HMENU tools = GetSubMenu(loaded, 0);
  // The separator counts as an item, giving 3.
  EXPECT_EQ(GetMenuItemCount(tools), 3);
  EXPECT_EQ(GetMenuItemID(tools, 0), 40014u);
  EXPECT_NE(GetMenuState(tools, 40003, MF_BYCOMMAND) & MF_GRAYED, 0u);
  DestroyMenu(loaded);
  // At this point only menu 102 is registered, so id 103 loads nothing.
  EXPECT_EQ(LoadMenuW(kModule, MAKEINTRESOURCEW(103)), 0u);

  // Images: pixel art with a transparent background, drawn as an icon.
  gui::RegisterIconResource(kModule, 103, gui::PixelArt({"#.", ".#"}, {{'#', 0xFFFF0000}}));
  HICON icon = LoadIconW(kModule, MAKEINTRESOURCEW(103));
  ASSERT_NE(icon, 0u);
  // TopLevel places the window at y 26. Drawing at window point (10,10) therefore lands at screen
  // pixel (10,36), which is what driver().Pixel is given.
  HWND w = TopLevel();
  // Pending messages run first, so the window's own painting happens before the icon is drawn over
  // it.
  driver().RunUntilIdle();
  HDC dc = GetDC(w);
  DrawIcon(dc, 10, 10, icon);
  ReleaseDC(w, dc);
  // The top row "#." draws red at column 0. The '.' at column 1 has no colour entry and is
  // transparent.
  EXPECT_EQ(driver().Pixel(10, 36), RGB(255, 0, 0));
  EXPECT_EQ(driver().Pixel(11, 36), GetSysColor(COLOR_WINDOW));  // transparent: the window shows
  EXPECT_TRUE(DestroyIcon(icon));
  // The bitmap's size comes from the pattern, 3 columns by 2 rows. Only 'a' has a colour.
  gui::RegisterBitmapResource(kModule, 145, gui::PixelArt({"abc", "abc"}, {{'a', 0xFF000000}}));
  HBITMAP bitmap = LoadBitmapW(kModule, MAKEINTRESOURCEW(145));
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  DeleteObject(bitmap);
  gui::UnregisterModuleResources(kModule);
  // After unregistering, the bitmap id no longer loads.
  EXPECT_EQ(LoadBitmapW(kModule, MAKEINTRESOURCEW(145)), 0u);
}

TEST_F(DialogTest, ImageListsAreCutFromBitmapResources) {
  // This local module handle shadows the file's one, so these resources stay separate from other
  // tests'.
  constexpr HINSTANCE kModule = 0x7300;
  // Two 3x2 images: red with a white corner, blue with a white corner.
  gui::RegisterBitmapResource(kModule, 150, gui::PixelArt({"rrwbbw", "rrrbbb"}, {{'r', 0xFFFF0000}, {'b', 0xFF0000FF}, {'w', 0xFFFFFFFF}}));
  // An image width of 3 cuts the 6-pixel-wide bitmap into 2 images of 3 by 2. White becomes the
  // mask colour.
  HIMAGELIST masked = ImageList_LoadBitmapW(kModule, MAKEINTRESOURCEW(150), 3, 0, RGB(255, 255, 255));
  ASSERT_NE(masked, 0u);
  EXPECT_EQ(ImageList_GetImageCount(masked), 2);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(masked, &cx, &cy));
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 2);
  // CLR_NONE gives no mask, so white pixels are drawn as they are.
  HIMAGELIST opaque = ImageList_LoadBitmapW(kModule, MAKEINTRESOURCEW(150), 3, 0, CLR_NONE);
  ASSERT_NE(opaque, 0u);

  HWND w = TopLevel();
  driver().RunUntilIdle();
  HDC dc = GetDC(w);
  // The area is filled black first, so masked pixels visibly show black.
  RECT black{0, 0, 40, 20};
  FillRect(dc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Image 1 is "bbw" over "bbb". Pixel (12,36) is its column 2 of row 0, the white corner.
  ImageList_Draw(masked, 1, dc, 10, 10, ILD_TRANSPARENT);
  // The opaque copy of image 1 is drawn at x 20, so pixel 22 is its white corner.
  ImageList_Draw(opaque, 1, dc, 20, 10, ILD_NORMAL);
  ReleaseDC(w, dc);
  EXPECT_EQ(driver().Pixel(10, 36), RGB(0, 0, 255));
  EXPECT_EQ(driver().Pixel(12, 36), RGB(0, 0, 0)) << "white is the mask: the black below shows";
  EXPECT_EQ(driver().Pixel(22, 36), RGB(255, 255, 255)) << "without a mask colour white is drawn";
  ImageList_Destroy(masked);
  ImageList_Destroy(opaque);

  EXPECT_EQ(ImageList_LoadBitmapW(kModule, MAKEINTRESOURCEW(151), 3, 0, CLR_NONE), 0u) << "no such bitmap";
  // An image width of 7 exceeds the bitmap's 6 pixels, so not even one image fits.
  EXPECT_EQ(ImageList_LoadBitmapW(kModule, MAKEINTRESOURCEW(150), 7, 0, CLR_NONE), 0u) << "narrower than one image";
  // An image width of 0 is also refused.
  EXPECT_EQ(ImageList_LoadBitmapW(kModule, MAKEINTRESOURCEW(150), 0, 0, CLR_NONE), 0u);
  gui::UnregisterModuleResources(kModule);
}

}  // namespace
}  // namespace gui_test
