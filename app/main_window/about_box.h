// The About box (template 104): the product and version, the build, the
// system's version and the legal notice.
#pragma once

#include "ui/dialog_base.h"

class AboutBox : public DialogBase {
 public:
  ~AboutBox() override;
  // Runs the box modally over `owner`.
  static INT_PTR Show(HINSTANCE module, HWND owner);

  BOOL OnInitDialog(void* data) override;

 private:
  HFONT product_font_ = 0;
  HFONT build_font_ = 0;
  HINSTANCE module_ = 0;
};
