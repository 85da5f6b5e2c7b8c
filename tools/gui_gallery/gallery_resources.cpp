/*
 * Registers, under the module handle, the resources the handheld gallery loads by id: the class
 * name and title strings, the Pages menu, the menu bar built on it, two bitmaps drawn from
 * character grids, and a dialog template. The bitmaps come from PixelArt, where the characters
 * listed in each table map to its colours. The ids come from gallery_resources.h and must match
 * the ids main.cpp asks for. main.cpp calls this before it creates the window whose WM_CREATE
 * builds the menu bar.
 */
#include "tools/gui_gallery/gallery_resources.h"

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/resources.h"
#include "platform/base/string_table.h"
#include "platform/gui/core/window.h"

namespace gallery {
namespace {

constexpr std::uint32_t kInk = 0xFF202830;
constexpr std::uint32_t kBlue = 0xFF2D5BC0;
constexpr std::uint32_t kLight = 0xFFB8D0F0;
constexpr std::uint32_t kGlass = 0xFFE8F0FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFC83030;

// Three 16x16 icons side by side: a magnifier, a funnel, a stopwatch.
gui::ImageResource Toolbar() {
  const std::vector<std::string> magnifier = {
      "                ",
      "    #####       ",
      "   #ooooo#      ",
      "  #ooooooo#     ",
      "  #oo.oooo#     ",
      "  #o.ooooo#     ",
      "  #ooooooo#     ",
      "  #ooooooo#     ",
      "   #ooooo#      ",
      "    #####b      ",
      "         bb     ",
      "          bb    ",
      "           bb   ",
      "            bb  ",
      "             b  ",
      "                "};
  const std::vector<std::string> funnel = {
      "                ",
      " ############## ",
      " #llllllllllll# ",
      "  #llllllllll#  ",
      "   #llllllll#   ",
      "    #llllll#    ",
      "     #llll#     ",
      "      #ll#      ",
      "      #ll#      ",
      "      #ll#      ",
      "      #ll#      ",
      "      #ll#      ",
      "      #ll##     ",
      "      ####      ",
      "                ",
      "                "};
  const std::vector<std::string> stopwatch = {
      "      ####      ",
      "       ##       ",
      "     ######     ",
      "   ##wwwwww##   ",
      "  #wwwwwwwwww#  ",
      "  #wwwwwrwwww#  ",
      " #wwwwwwrwwwww# ",
      " #wwwwwwrwwwww# ",
      " #wwwwwwrrrrww# ",
      " #wwwwwwwwwwww# ",
      " #wwwwwwwwwwww# ",
      "  #wwwwwwwwww#  ",
      "  #wwwwwwwwww#  ",
      "   ##wwwwww##   ",
      "     ######     ",
      "                "};
  // Joins the three grids row by row into one 48x16 strip, so image 0 is the magnifier, 1 the
  // funnel and 2 the stopwatch. Each grid needs 16 rows of 16 characters, or the images shift.
  std::vector<std::string> rows(16);
  for (size_t y = 0; y < 16; ++y) rows[y] = magnifier[y] + funnel[y] + stopwatch[y];
  // Both 'w' (the stopwatch face) and '.' (the glint on the glass) map to white.
  return gui::PixelArt(rows, {{'#', kInk}, {'o', kGlass}, {'.', kWhite}, {'b', kBlue}, {'l', kLight},
                              {'w', kWhite}, {'r', kRed}});
}

// Twelve by twelve, the size DrawItem in main.cpp copies beside checked menu items; white pixels
// are skipped there.
gui::ImageResource CheckMark() {
  return gui::PixelArt({"            ",
                        "          ##",
                        "         ###",
                        "        ### ",
                        "       ###  ",
                        "##    ###   ",
                        "###  ###    ",
                        " ######     ",
                        "  ####      ",
                        "   ##       ",
                        "            ",
                        "            "},
                       {{'#', kBlue}});
}

}  // namespace

void RegisterResources(HINSTANCE module) {
  // main.cpp reads both strings back with LoadStringW into 32-character buffers, so neither should
  // grow past 31 characters.
  RegisterStringTable(module, {{kStrTitle, u"Gallery"}, {kStrClass, u"GalleryWindow"}});

  gui::MenuTemplate menus;
  // Separator rows carry MF_SEPARATOR with empty text and id 0. Sort by nests a two-item popup
  // with Date checked at the start, matching sort_by_date's default in main.cpp.
  menus.items = {
      {u"Pages", 0, 0,
       {{u"Controls", kCmdControls, 0, {}},
        {u"Lists", kCmdLists, 0, {}},
        {u"Note", kCmdNote, 0, {}},
        {u"Fields", kCmdFields, 0, {}},
        {u"", 0, MF_SEPARATOR, {}},
        {u"Full-screen dialog", kCmdDialog, 0, {}},
        {u"Message box", kCmdMessageBox, 0, {}},
        {u"Context menu", kCmdContextMenu, 0, {}},
        {u"Input panel", kCmdSip, 0, {}},
        {u"Sort by", 0, 0, {{u"Date", kCmdSortDate, MF_CHECKED, {}}, {u"Subject", kCmdSortSubject, 0, {}}}},
        {u"", 0, MF_SEPARATOR, {}},
        {u"About", kCmdAbout, MF_GRAYED, {}}}},
  };
  // Registered under kMenuBar, the same id that the menu bar template below names in menu_id.
  gui::RegisterMenuResource(module, kMenuBar, menus);

  gui::MenuBarTemplate bar;
  bar.menu_id = kMenuBar;
  // Buttons run from left to right. The icon buttons carry 0, 1 and 2, the three images of the
  // Toolbar strip, together with commands that OnCommand handles. The timer's final true goes with
  // OnCommand reading that button's checked state to start or stop its timer.
  bar.buttons = {
      {gui::MenuBarButton::Kind::kNew, u"New", -1, 0, -1, false},
      {gui::MenuBarButton::Kind::kText, u"Pages", -1, 0, 0, false},
      {gui::MenuBarButton::Kind::kSeparator, u"", -1, 0, -1, false},
      {gui::MenuBarButton::Kind::kIcon, u"", 0, kCmdFind, -1, false},
      {gui::MenuBarButton::Kind::kIcon, u"", 1, kCmdFilter, -1, false},
      {gui::MenuBarButton::Kind::kIcon, u"", 2, kCmdTimer, -1, true},
  };
  gui::RegisterMenuBarResource(module, kMenuBar, bar);

  // SHCreateMenuBar takes the strip through kToolbarBitmap; main loads the check mark through
  // kCheckBitmap with LoadBitmapW.
  gui::RegisterBitmapResource(module, kToolbarBitmap, Toolbar());
  gui::RegisterBitmapResource(module, kCheckBitmap, CheckMark());

  // Sizes are in dialog units. DialogProc asks for a full-screen dialog, so 160 by 160 only sets
  // the starting layout.
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION;
  dialog.cx = 160;
  dialog.cy = 160;
  dialog.title = u"Entry Options";
  // The last four numbers of each item are x, y, width and height. DialogProc fills 301, 302, 303
  // and 305, and -1 marks statics that nothing looks up. The drop-down list's height of 80
  // includes its opened list.
  dialog.items = {
      {WC_STATIC, u"Subject:", -1, WS_VISIBLE | SS_LEFT, 0, 6, 8, 40, 10},
      {WC_CAPEDIT, u"", 301, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 48, 6, 104, 14},
      {WC_STATIC, u"Type:", -1, WS_VISIBLE | SS_LEFT, 0, 6, 28, 40, 10},
      {WC_COMBOBOX, u"", 302, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 48, 26, 104, 80},
      {WC_BUTTON, u"Private", 303, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 6, 48, 100, 12},
      {WC_BUTTON, u"Reminder", 304, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 6, 62, 100, 12},
      {WC_STATIC, u"Tap OK in the title bar to close.", -1, WS_VISIBLE | SS_LEFT, 0, 6, 84, 150, 20},
      {WC_EDIT, u"", 305, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY, 0, 6, 104,
       148, 58},
  };
  gui::RegisterDialogResource(module, kPlainDialog, dialog);
}

}  // namespace gallery
