/*
 * Fills the About dialog as it initialises: a bold product-and-version line, a small build line,
 * the system version when it can be read, and the fixed legal notice. Show runs the dialog modally
 * through DialogRoute with the box on its stack. The two fonts made in OnInitDialog therefore live
 * until Show returns, and the destructor then deletes them.
 */
#include "app/main_window/about_box.h"

#include <string>

#include "app/resources/about_template.h"
#include "app/resources/resource_ids.h"
#include "platform/base/system_version.h"
#include "platform/base/wide_text.h"
#include "ui/dialog_route.h"

namespace {

constexpr const char16_t* kLegalNotice =
    u"Orvan Journal\r\n"
    u"Copyright \u00A9 Tessaly. All rights reserved.\r\n\r\n"
    u"This program is provided as is, without warranty of any kind. "
    u"Your journal entries stay on this device and on the desktop you "
    u"synchronize it with; nothing is sent anywhere else.";

// Deletes the font only if one was made, then zeroes the handle, so a box that never initialised,
// or a second call, does nothing.
void ReleaseFont(HFONT* font) {
  if (*font != 0) DeleteObject(*font);
  *font = 0;
}

}  // namespace

AboutBox::~AboutBox() {
  ReleaseFont(&product_font_);
  ReleaseFont(&build_font_);
}

INT_PTR AboutBox::Show(HINSTANCE module, HWND owner) {
  AboutBox box;
  // module_ must be set before Run, because OnInitDialog loads its strings from it.
  box.module_ = module;
  InitBlock init{&box, nullptr};
  return DialogRoute<AboutBox>::Run(module, res::kAboutTemplate, owner, &init);
}

BOOL AboutBox::OnInitDialog(void* /*data*/) {
  MenuBar(1, 0, 0, 0, 0, 1);  // an empty menu bar
  WString product;
  WString version;
  product.LoadResource(module_, res::kStrProduct);
  version.LoadResource(module_, res::kStrVersion);
  std::u16string line = std::u16string(product.CStr()) + u" " + version.CStr();
  SetItemText(res::kAboutProductLine, line.c_str());
  // A negative height asks for a character height in logical units rather than a cell height.
  product_font_ = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  // WM_SETFONT does not hand the font to the control, which is why the handle is kept in a member
  // until the box is destroyed.
  SendMessageW(GetItem(res::kAboutProductLine), WM_SETFONT, static_cast<WPARAM>(product_font_), FALSE);

  WString build;
  build.LoadResource(module_, res::kStrBuild);
  line = u"Build (" + std::u16string(build.CStr()) + u")";
  SetItemText(res::kAboutBuildLine, line.c_str());
  build_font_ = CreateFontW(-9, 0, 0, 0, FW_THIN, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  SendMessageW(GetItem(res::kAboutBuildLine), WM_SETFONT, static_cast<WPARAM>(build_font_), FALSE);

  OSVERSIONINFOW version_info;
  // When the version cannot be read, the system line keeps whatever the template gave it.
  if (GetVersionExW(&version_info)) {
    line = FormatWide(u"Windows\u00AE CE %d.%-2d", static_cast<int>(version_info.dwMajorVersion),
                      static_cast<int>(version_info.dwMinorVersion));
    SetItemText(res::kAboutSystemLine, line.c_str());
  }
  SetItemText(res::kAboutNotice, kLegalNotice);
  return TRUE;
}
