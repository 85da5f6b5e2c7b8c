/*
 * Registers each resource the journal uses under one module handle: its string tables, the PNG
 * images decoded from the embedded files, the main menu and menu bar, the other screens' dialog
 * templates and menu bars, the editor's and contact picker's resources, and the UI framework's
 * own. RegisterAppResources only calls these helpers in sequence. It therefore has to run before
 * any window or dialog loads these resources by number.
 */
#include "app/resources/app_resources.h"

#include <cstring>

#include "app/editing/editor_resources.h"
#include "app/editing/contact_picker.h"
#include "app/filter/filter_template.h"
#include "app/find/find_template.h"
#include "app/lock/keypad_template.h"
#include "app/resources/about_template.h"
#include "app/resources/embedded_files.h"
#include "app/resources/export_template.h"
#include "app/resources/resource_ids.h"
#include "platform/base/string_table.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/resources.h"
#include "ui/dialog_base.h"

namespace res {
namespace {

void RegisterStrings(HINSTANCE module) {
  RegisterStringTable(module, {
                                  {kStrVersion, u"v3.1"},
                                  {kStrBuild, u"2026.12"},
                                  {kStrProduct, u"Journal"},
                                  {kStrTitle, u"Orvan Journal"},
                                  {kStrClassName, u"JCLASS"},
                                  {kStrNewPassword, u"New Password"},
                                  {kStrReEnterPassword, u"Re-Enter Password"},
                                  {kStrEnterPassword, u"Enter Password"},
                                  {kStrOptionsKey, u"Options"},
                                  {kStrFilterAll, u"All"},
                                  {kStrFilterActive, u"Active"},
                                  {kStrEntryDeleted, u"This entry has been deleted."},
                              });
}

void RegisterMainMenuBar(HINSTANCE module) {
  gui::MenuTemplate tools;
  // One top-level Tools entry holding four commands, stored under kMainMenuBar so that the menu
  // bar below can name it through menu_id.
  tools.items = {{u"Tools",
                  0,
                  0,
                  {{u"About", kCmdAbout, 0, {}},
                   {u"Options", kCmdOptions, 0, {}},
                   {u"Export", kCmdExport, 0, {}},
                   {u"Find", kCmdFind, 0, {}}}}};
  gui::RegisterMenuResource(module, kMainMenuBar, tools);

  using Kind = gui::MenuBarButton::Kind;
  gui::MenuBarTemplate bar;
  bar.menu_id = kMainMenuBar;
  // Icon buttons give an image index into the toolbar bitmap, 0 for Find and 8 for Filter, and the
  // separator divides the text buttons from the icons.
  bar.buttons = {
      {Kind::kNew, u"New", -1, kCmdNew, -1, false},
      {Kind::kText, u"Tools", -1, 0, 0, false},
      {Kind::kSeparator, u"", -1, 0, -1, false},
      {Kind::kIcon, u"", 0, kCmdFind, -1, false},
      {Kind::kIcon, u"", 8, kCmdFilterDialog, -1, false},
  };
  gui::RegisterMenuBarResource(module, kMainMenuBar, bar);
}

// Images by the name of their file in app/resources/.
void RegisterImages(HINSTANCE module) {
  struct Image {
    const char* file;
    UINT id;
    bool icon;
  };
  const Image images[] = {
      {"icon.png", kIconApp, true},           {"pattern.png", kBitmapPattern, false},
      {"arrow.png", kBitmapArrow, false},     {"check.png", kBitmapCheck, false},
      {"toolbar.png", kBitmapToolbar, false}, {"header_check.png", kBitmapHeaderCheck, false},
      {"priority.png", kBitmapPriority, false}, {"sensitivity.png", kBitmapSensitivity, false},
  };
  // Each listed image is looked up by file name among the embedded files. A name with no match
  // registers nothing, and every matching file is decoded and registered.
  for (const Image& image : images) {
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
      const EmbeddedFile& file = kEmbeddedFiles[i];
      if (std::strcmp(file.name, image.file) != 0) continue;
      gui::ImageResource decoded = gui::ImageFromPng(file.bytes, file.size);
      // Only the application icon is registered as an icon resource; every other image becomes a
      // bitmap.
      if (image.icon) {
        gui::RegisterIconResource(module, image.id, std::move(decoded));
      } else {
        gui::RegisterBitmapResource(module, image.id, std::move(decoded));
      }
    }
  }
}

}  // namespace

void RegisterAppResources(HINSTANCE module) {
  RegisterStrings(module);
  RegisterImages(module);
  RegisterMainMenuBar(module);
  gui::RegisterDialogResource(module, kAboutTemplate, AboutTemplate());
  gui::RegisterDialogResource(module, kKeypadTemplate, KeypadTemplate());
  gui::RegisterDialogResource(module, kFilterTemplate, FilterTemplate());
  gui::RegisterDialogResource(module, kExportTemplate, ExportTemplate());
  gui::RegisterMenuBarResource(module, kFilterMenuBar, FilterMenuBar());
  gui::RegisterDialogResource(module, kFindTemplate, FindTemplate());
  gui::RegisterDialogResource(module, kFoundTemplate, FoundTemplate());
  editor_res::RegisterEditorResources(module);
  RegisterStringTable(module, {
                                  {kStrPasswordRow, u"Password"},
                                  {kStrConfirmDeletesRow, u"Confirm Deletes"},
                                  {kStrSubjectsRow, u"Subjects"},
                                  {kStrEditCategories, u"<Edit Categories>"},
                                  {kStrEditQuickSubjects, u"<Edit Quick Subjects>"},
                                  {kStrCategoriesRow, u"Categories"},
                                  {kStrNoPassword, u"<No Password>"},
                              });
  gui::RegisterBitmapResource(module, contact_picker::kCheckBoxBitmap, contact_picker::CheckBoxImages());
  ui::RegisterFrameworkResources(module);
}

}  // namespace res
