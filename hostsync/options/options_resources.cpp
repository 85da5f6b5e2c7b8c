/*
 * Builds the provider's dialog template, list images and icons in code and registers them as
 * resources of kProviderModule, so the dialog and image lists can load them by id. Each image is a
 * set of pixel-art rows, one character per pixel, turned into colours through a palette.
 * RegisterProviderResources must run before anything loads these ids. It does the work once, and
 * both LoadProviderIcon and the options dialog call it first. The small icon is never registered;
 * it is built from its pixels on each request.
 */
#include "hostsync/options/options_resources.h"

#include <map>

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/base/message_box.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/shell/resources.h"

namespace hostsync {
namespace {

// Small images use white as their mask colour (image lists drop it).
const std::map<char, std::uint32_t> kPalette = {
    {'.', 0xFFFFFFFF},  // white: transparent in image lists
    {'#', 0xFF404040},  // outline
    {'x', 0xFF000000},  // check mark
    {'b', 0xFF2D5BC0},  // cover blue
    {'l', 0xFFB8D0F0},  // light blue
    {'p', 0xFFF4F1E8},  // paper
    {'g', 0xFF309040},  // arrow green
    {'s', 0xFFE8C8A0},  // skin
    {'k', 0xFF202830},  // ink
};

// An empty box and a checked box, 14 pixels each.
gui::ImageResource StateImages() {
  // Each row is 28 characters: two 14-pixel images side by side. An image list loaded with
  // kListImageWidth cuts them into the unchecked image at index 0 and the checked one at index 1.
  return gui::PixelArt(
      {
          "............................",
          "..###########...###########.",
          "..#.........#...#.........#.",
          "..#.........#...#.......x.#.",
          "..#.........#...#......xx.#.",
          "..#.........#...#.....xxx.#.",
          "..#.........#...#.x..xxx..#.",
          "..#.........#...#.xxxxx...#.",
          "..#.........#...#..xxx....#.",
          "..#.........#...#...x.....#.",
          "..#.........#...#.........#.",
          "..###########...###########.",
          "............................",
          "............................",
      },
      kPalette);
}

// A contact card: a head and shoulders on a light card.
gui::ImageResource ContactImage() {
  // One 14-by-14 image, matching kListImageWidth, so the contacts list's image list holds it at
  // index 0, the index AnswerDisplayInfo gives every row.
  return gui::PixelArt(
      {
          "..............",
          ".############.",
          ".#llllllllll#.",
          ".#lll###llll#.",
          ".#ll#sss#lll#.",
          ".#ll#sss#lll#.",
          ".#ll#sss#lll#.",
          ".#lll###llll#.",
          ".#ll#bbb#lll#.",
          ".#l#bbbbb#ll#.",
          ".#l#bbbbb#ll#.",
          ".############.",
          "..............",
          "..............",
      },
      kPalette);
}

// The provider's icon: a journal with a green exchange arrow. Transparent
// around it, unlike the list images.
std::map<char, std::uint32_t> IconPalette() {
  // Starts from the list palette and changes only what differs. '.' gets alpha 0 so the background
  // shows through, and 'w' is added for the white that '.' no longer gives.
  std::map<char, std::uint32_t> palette = kPalette;
  palette['.'] = 0x00000000;
  palette['w'] = 0xFFFFFFFF;
  return palette;
}

// 32 rows of 32 characters; this is the only image registered as the icon resource.
gui::ImageResource LargeIcon() {
  return gui::PixelArt(
      {
          "................................",
          "................................",
          "....####################........",
          "...#bbbbbbbbbbbbbbbbbbbb#.......",
          "...#bb#pppppppppppppppp##.......",
          "...#bb#pppppppppppppppp#w#......",
          "...#bb#ppkkkkkkkkkkpppp#ww#.....",
          "...#bb#pppppppppppppppp#####....",
          "...#bb#ppkkkkkkkkkkkkpppppp#....",
          "...#bb#pppppppppppppppppppp#....",
          "...#bb#ppkkkkkkkkkpppppppppp#...",
          "...#bb#pppppppppppppppppppp#....",
          "...#bb#ppkkkkkkkkkkkkkpppppp#...",
          "...#bb#pppppppppppppppppppp#....",
          "...#bb#ppkkkkkkkkpppppppppp#....",
          "...#bb#pppppppppppppppppppp#....",
          "...#bb#ppkkkkkkkkkkkpppppppp#...",
          "...#bb#pppppppppppppppppppp#....",
          "...#bb#pppppppppppgggpppppp#....",
          "...#bb#ppppppppppggggpppppp#....",
          "...#bb#pppppppppgggggggggpp#....",
          "...#bb#ppppppppgggggggggggp#....",
          "...#bb#pppppppppgggggggggpp#....",
          "...#bb#ppppppppppggggppgggp#....",
          "...#bb#pppppppppppgggpgggpp#....",
          "...#bb#pppppppppppppppggggp#....",
          "...#bb#ppppppppppppppggggpp#....",
          "...#bbb#####################....",
          "....#bbbbbbbbbbbbbbbbbbbbb#.....",
          ".....#####################......",
          "................................",
          "................................",
      },
      IconPalette());
}

gui::ImageResource SmallIcon() {
  return gui::PixelArt(
      {
          "................",
          "..##########....",
          ".#bbbbbbbbbb#...",
          ".#b#pppppppp##..",
          ".#b#pkkkkkppp#..",
          ".#b#pppppppppp#.",
          ".#b#pkkkkkkppp#.",
          ".#b#pppppppppp#.",
          ".#b#ppppggpppp#.",
          ".#b#pppggggggp#.",
          ".#b#ppppggppgp#.",
          ".#b#pppppppgg#..",
          ".#b###########..",
          "..#bbbbbbbbb#...",
          "...#########....",
          "................",
      },
      IconPalette());
}

// Each item gives class, text, control id, style, extended style, then x, y, width and height in
// dialog units. Order matters: the icon static (id -1) sits just before the title text, and OnInit
// finds it as the title's previous window.
DialogTemplate OptionsTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.ex_style = WS_EX_CONTEXTHELP;
  t.cx = 233;
  t.cy = 261;
  t.title = u"Orvan Journal Synchronization";
  t.font_face = u"MS Sans Serif";
  t.font_points = 8;
  const DWORD visible = WS_VISIBLE;
  // The group starts at kSyncAllRadio, which has WS_GROUP, and runs until the OK button's
  // WS_GROUP, so the four mode radios act as one set.
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP | visible;
  // The contacts list adds LVS_OWNERDATA, so it keeps no rows and asks the dialog for each row's
  // text and state. The categories list keeps its own rows, sorted as they are inserted.
  const DWORD list = WS_BORDER | WS_TABSTOP | LVS_SINGLESEL | visible;
  t.items = {
      {WC_STATIC, u"", -1, SS_ICON | visible, 0, 7, 7, 20, 20},
      {WC_STATIC, u"Orvan Journal Sycnrhonization", kTitleText, SS_LEFT | visible, 0, 36, 7, 148, 8},
      {WC_STATIC, u"v3.1", kVersionText, SS_LEFT | visible, 0, 210, 7, 15, 8},
      {WC_STATIC,
       u"This service synchronizes MS Outlook Journal on your desktop computer with Orvan Journal for Windows CE "
       u"on your mobile device.",
       -1, SS_LEFT | visible, 0, 36, 21, 168, 26},
      {WC_STATIC, u"", -1, SS_ETCHEDHORZ | visible, 0, 7, 56, 218, 1},
      {WC_BUTTON, u"Synchronize a&ll journal entries", kSyncAllRadio, radio | WS_GROUP, 0, 7, 62, 109, 10},
      {WC_BUTTON, u"Synchronize o&nly the last", kSyncLastPeriodRadio, radio, 0, 7, 76, 93, 10},
      {WC_COMBOBOX, u"", kPeriodCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | visible, 0, 101, 75, 51, 30},
      // Wider than the 54 units first laid out: the dialog font's metric-alike
      // face needs 58 for this text.
      {WC_STATIC, u"of journal entries.", -1, SS_LEFT | visible, 0, 156, 76, 60, 8},
      {WC_BUTTON, u"&Synchronize only journal entries with selected contacts below:", kSyncByContactsRadio, radio, 0,
       7, 90, 210, 10},
      {WC_LISTVIEW, u"", kContactsList, LVS_REPORT | LVS_OWNERDATA | LVS_NOSORTHEADER | list, 0, 20, 102, 200, 60},
      {WC_BUTTON, u"Sync&hronize only journal entries in selected categories below:", kSyncByCategoriesRadio, radio,
       0, 7, 167, 208, 10},
      {WC_LISTVIEW, u"", kCategoriesList, LVS_LIST | LVS_SORTASCENDING | LVS_NOCOLUMNHEADER | list, 0, 20, 179, 200,
       53},
      {WC_BUTTON, u"&Ok", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | visible, 0, 32, 240, 50, 14},
      {WC_BUTTON, u"&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | visible, 0, 92, 240, 50, 14},
      {WC_BUTTON, u"&Apply", kApplyButton, BS_PUSHBUTTON | WS_TABSTOP | visible, 0, 152, 240, 50, 14},
  };
  return t;
}

}  // namespace

void RegisterProviderResources() {
  // A function-local static is initialized once per process, even when first calls run at the same
  // time, so the registrations happen only once. The bool exists only to carry that.
  static const bool registered = [] {
    gui::RegisterDialogResource(kProviderModule, kOptionsDialog, OptionsTemplate());
    gui::RegisterBitmapResource(kProviderModule, kStateImagesBitmap, StateImages());
    gui::RegisterBitmapResource(kProviderModule, kContactImageBitmap, ContactImage());
    gui::RegisterIconResource(kProviderModule, kProviderIcon, LargeIcon());
    return true;
  }();
  (void)registered;
}

HICON LoadProviderIcon(int size) {
  RegisterProviderResources();
  // 32 loads the registered large icon, 16 builds the small one, and any other size returns 0
  // without loading anything.
  if (size == 32) return LoadIconW(kProviderModule, MAKEINTRESOURCEW(kProviderIcon));
  if (size != 16) return 0;
  // The icon resource holds the large image; the small one is drawn apart
  // rather than shrunk from it, so it stays legible at 16 pixels.
  const gui::ImageResource small = SmallIcon();
  return static_cast<HICON>(gfx::CreateBitmapFromPixels(small.width, small.height, small.argb.data()));
}

}  // namespace hostsync
