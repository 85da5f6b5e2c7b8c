// DetailHeader: the top part of the detail view, a child window of class
// "ZC_DETAIL" on a white background. It shows an entry's date and time,
// priority and sensitivity icons, subject, type and duration, and a line
// each for its company, contacts and categories when it has them. Every
// text and icon reports a tap; the header passes the tap on to its parent
// as the WM_COMMAND the static control sent (its id tells what was tapped).
//
// One header exists at a time: the class procedure reaches it through one
// application-wide pointer set while it lives.
#pragma once

#include "app/detail/detail_content.h"
#include "app/detail/detail_layout.h"
#include "ui/controls/static_text.h"
#include "ui/image_list.h"
#include "ui/window_base.h"

namespace detail_ids {
// The header window and its controls; the note control below it.
inline constexpr UINT kSubject = 124;
inline constexpr UINT kDateLine = 125;
inline constexpr UINT kDuration = 126;
inline constexpr UINT kCategories = 127;
inline constexpr UINT kContacts = 128;
inline constexpr UINT kType = 130;
inline constexpr UINT kPriorityIcon = 131;
inline constexpr UINT kSensitivityIcon = 132;
inline constexpr UINT kCompany = 133;
inline constexpr UINT kHeader = 134;
inline constexpr UINT kNote = 135;
}  // namespace detail_ids

class DetailHeader : public WindowBase {
 public:
  static constexpr const WCHAR* kClassName = u"ZC_DETAIL";
  static constexpr COLORREF kDateColor = RGB(0, 0, 255);
  static constexpr COLORREF kLabelColor = RGB(75, 75, 200);
  static constexpr int kIconWidth = 12;

  DetailHeader() = default;
  ~DetailHeader() override;

  // The window class, registered while a view is open. Registering when it
  // exists already counts as success.
  static bool RegisterWindowClass(HINSTANCE module);
  static void UnregisterWindowClass(HINSTANCE module);

  // Creates the header (bordered, hidden) with its controls and its two
  // icon strips. FALSE when the window could not be created.
  BOOL CreateHeader(HINSTANCE module, HWND parent, const RECT& rect);
  LRESULT OnCreate(CREATESTRUCTW* create) override;

  // Puts the entry's texts and icons into the controls, shows or hides the
  // optional lines and lays the header out for its width; the header's
  // height changes to fit the lines. Returns the layout used.
  detail_layout::HeaderLayout Show(const detail_content::HeaderContent& content);

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // The icon controls draw the current image of their strip themselves.
  static LRESULT IconProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void PaintIcon(HWND icon);
  LRESULT OnControlColor(HDC dc, HWND control);
  void CreateControls();
  // The subject as it fits `width` pixels in its font: cut, with "...",
  // when it is wider.
  std::u16string FittedSubject(const std::u16string& subject, int width) const;
  static void Place(StaticText& control, const RECT& rect);

  HINSTANCE module_ = 0;
  StaticText date_, subject_, type_, duration_, priority_, sensitivity_;
  StaticText labels_[detail_layout::kExtraCount];
  StaticText values_[detail_layout::kExtraCount];
  HFONT subject_font_ = 0, small_font_ = 0;
  ImageList priority_images_, sensitivity_images_;
  int priority_index_ = -1, sensitivity_index_ = -1;
  HBRUSH white_ = 0;

  static inline DetailHeader* running_ = nullptr;
};
