/*
 * Builds the entry editor's resources at run time. RegisterEditorResources registers the string
 * table and then the Entry and Note menu bars. Each bar is a menu resource holding its drop-downs
 * plus a menu bar resource whose buttons point into that menu, both registered under the same id
 * that menu_id names.
 */
#include "app/editing/editor_resources.h"

#include <string>

#include "platform/base/string_table.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/resources.h"

namespace editor_res {
namespace {

using Kind = gui::MenuBarButton::Kind;

// A plain item carries no flags and no popup. A separator is an empty item carrying MF_SEPARATOR.
gui::MenuItemTemplate Item(const char16_t* text, UINT id) { return {text, id, 0, {}}; }
gui::MenuItemTemplate Separator() { return {u"", 0, MF_SEPARATOR, {}}; }

void RegisterEntryBar(HINSTANCE module) {
  gui::MenuTemplate menu;
  menu.items = {{u"Edit", 0, 0, {Item(u"Cut", kCmdCut), Item(u"Copy", kCmdCopy), Item(u"Paste", kCmdPaste)}}};
  gui::RegisterMenuResource(module, kEntryMenuBar, menu);

  gui::MenuBarTemplate bar;
  bar.menu_id = kEntryMenuBar;
  // In order: a text button for the Edit drop-down at menu position 0, a separator, and the
  // stopwatch icon from the toolbar bitmap sending kCmdStopwatch, the only button with the last
  // flag set.
  bar.buttons = {
      {Kind::kText, u"Edit", -1, 0, 0, false},
      {Kind::kSeparator, u"", -1, 0, -1, false},
      {Kind::kIcon, u"", kStopwatchImage, kCmdStopwatch, -1, true},
  };
  gui::RegisterMenuBarResource(module, kEntryMenuBar, bar);
}

void RegisterNoteBar(HINSTANCE module) {
  gui::MenuItemTemplate edit{u"Edit",
                             0,
                             0,
                             {Item(u"Undo", kCmdUndo), Item(u"Redo", kCmdRedo), Separator(), Item(u"Cut", kCmdCut),
                              Item(u"Copy", kCmdCopy), Item(u"Paste", kCmdPaste), Separator(),
                              Item(u"Select All", kCmdSelectAll)}};
  gui::MenuItemTemplate view{u"View", 0, 0, {}};
  // Zoom items get consecutive ids from kCmdFirstZoom in kZoomPercents order, so id minus
  // kCmdFirstZoom indexes the percentage. For example, 150 becomes the item "150%" with id
  // kCmdFirstZoom + 2.
  for (int i = 0; i < kZoomCount; ++i) {
    const std::string digits = std::to_string(kZoomPercents[i]) + "%";
    // The digits and "%" are ASCII, so widening each char gives the UTF-16 text.
    view.popup.push_back(Item(std::u16string(digits.begin(), digits.end()).c_str(), kCmdFirstZoom + i));
  }
  gui::MenuTemplate menu;
  menu.items = {edit, view};
  gui::RegisterMenuResource(module, kNoteMenuBar, menu);

  // The stamps are text buttons: the toolbar bitmap has no stamp images.
  gui::MenuBarTemplate bar;
  bar.menu_id = kNoteMenuBar;
  // The View button names kViewMenuPosition, the position of the View popup in the menu registered
  // above.
  bar.buttons = {
      {Kind::kText, u"Edit", -1, 0, 0, false},
      {Kind::kText, u"View", -1, 0, kViewMenuPosition, false},
      {Kind::kSeparator, u"", -1, 0, -1, false},
      {Kind::kText, u"Time", -1, kCmdTimeStamp, -1, false},
      {Kind::kText, u"Date", -1, kCmdDateStamp, -1, false},
  };
  gui::RegisterMenuBarResource(module, kNoteMenuBar, bar);
}

}  // namespace

void RegisterEditorResources(HINSTANCE module) {
  RegisterStringTable(module, {
                                  {kStrTitle, u"Journal Entry"},
                                  {kStrMaximumReached, u"You have reached the limit of characters permitted for this Entry."},
                              });
  RegisterEntryBar(module);
  RegisterNoteBar(module);
}

}  // namespace editor_res
