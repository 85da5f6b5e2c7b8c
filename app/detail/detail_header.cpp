/*
 * Implements the header child window, whose class procedure and icon subclass reach the single
 * live header through the static running_ pointer. CreateHeader sets that pointer and creates the
 * window, and OnCreate then makes the fonts, the static controls that borrow them and the icon
 * strips. Show takes prepared content, gets rectangles for the current width from detail_layout,
 * fills and places the controls, and resizes the header to the layout height. Taps arrive as
 * STN_CLICKED and are forwarded unchanged to the parent.
 */
#include "app/detail/detail_header.h"

#include <algorithm>

#include "app/resources/resource_ids.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/paint.h"
#include "ui/fonts.h"

namespace {

using namespace detail_layout;

constexpr int kSubjectFontHeight = 12;
constexpr int kSubjectFontWeight = 700;
constexpr int kSmallFontHeight = 11;
constexpr int kSmallFontWeight = 400;
// Only this many characters of a subject are measured and shown.
constexpr size_t kSubjectMaxChars = 239;
constexpr std::u16string_view kEllipsis = u"...";

constexpr const WCHAR* kLabelTexts[kExtraCount] = {u"Company:", u"Contacts:", u"Categories:"};
constexpr UINT kValueIds[kExtraCount] = {detail_ids::kCompany, detail_ids::kContacts, detail_ids::kCategories};
// Labels are decoration: taps on them fall through to the header.
constexpr UINT kLabelId = 0xFFFF;

}  // namespace

DetailHeader::~DetailHeader() {
  // The controls go with the header window, before the fonts they borrow.
  Destroy();
  if (subject_font_ != 0) DeleteObject(subject_font_);
  if (small_font_ != 0) DeleteObject(small_font_);
  // Cleared only while it still points here, so a newer header is not unhooked.
  if (running_ == this) running_ = nullptr;
}

bool DetailHeader::RegisterWindowClass(HINSTANCE module) {
  WNDCLASSW wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &DetailHeader::Procedure;
  wc.hInstance = module;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  // RegisterClassW fails when the class already exists; GetClassInfoW then tells an existing class
  // apart from a real failure.
  if (RegisterClassW(&wc) != 0) return true;
  WNDCLASSW existing;
  return GetClassInfoW(module, kClassName, &existing) != FALSE;
}

void DetailHeader::UnregisterWindowClass(HINSTANCE module) { UnregisterClassW(kClassName, module); }

BOOL DetailHeader::CreateHeader(HINSTANCE module, HWND parent, const RECT& rect) {
  module_ = module;
  // Set before Create so that later messages to the new window, such as those from its controls,
  // find this object; reset when creation fails.
  running_ = this;
  if (Create(kClassName, u"", WS_CHILD | WS_BORDER, rect, parent, detail_ids::kHeader)) return TRUE;
  running_ = nullptr;
  return FALSE;
}

LRESULT DetailHeader::OnCreate(CREATESTRUCTW* /*create*/) {
  white_ = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // The fonts come first because CreateControls hands them to the controls, which only borrow them
  // (FALSE), so the destructor deletes them.
  subject_font_ = ui::TahomaFont(kSubjectFontHeight, kSubjectFontWeight);
  small_font_ = ui::TahomaFont(kSmallFontHeight, kSmallFontWeight);
  CreateControls();
  // Each strip is cut into images kIconWidth pixels wide, and the priority and sensitivity indices
  // pick one of them.
  priority_images_.Load(module_, res::kBitmapPriority, kIconWidth, CLR_NONE);
  sensitivity_images_.Load(module_, res::kBitmapSensitivity, kIconWidth, CLR_NONE);
  return 0;
}

void DetailHeader::CreateControls() {
  const HWND self = GetHwnd();
  const RECT none{};
  // SS_NOTIFY makes a tap send STN_CLICKED, and no word wrap keeps each text on one line.
  const DWORD tappable = WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX | SS_LEFTNOWORDWRAP;
  date_.Create(self, detail_ids::kDateLine, none, tappable);
  date_.BorrowFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), FALSE);
  priority_.Create(self, detail_ids::kPriorityIcon, none, WS_VISIBLE | SS_NOTIFY);
  sensitivity_.Create(self, detail_ids::kSensitivityIcon, none, WS_VISIBLE | SS_NOTIFY);
  // Subclassed so that IconProcedure paints them from the image strips instead of as static text.
  priority_.Subclass(&DetailHeader::IconProcedure);
  sensitivity_.Subclass(&DetailHeader::IconProcedure);
  subject_.Create(self, detail_ids::kSubject, none, tappable);
  subject_.BorrowFont(subject_font_, FALSE);
  type_.Create(self, detail_ids::kType, none, tappable);
  type_.BorrowFont(small_font_, FALSE);
  duration_.Create(self, detail_ids::kDuration, none, WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX | SS_RIGHT);
  duration_.BorrowFont(small_font_, FALSE);
  for (int extra = 0; extra < kExtraCount; ++extra) {
    // Labels lack WS_VISIBLE and SS_NOTIFY, so they stay hidden until Show needs them and never
    // report a tap. Values also start hidden.
    labels_[extra].Create(self, kLabelId, none, SS_NOPREFIX | SS_LEFTNOWORDWRAP, kLabelTexts[extra]);
    labels_[extra].BorrowFont(small_font_, FALSE);
    values_[extra].Create(self, kValueIds[extra], none, SS_NOTIFY | SS_NOPREFIX | SS_ENDELLIPSIS);
    values_[extra].BorrowFont(small_font_, FALSE);
  }
}

void DetailHeader::Place(StaticText& control, const RECT& rect) {
  control.Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

HeaderLayout DetailHeader::Show(const detail_content::HeaderContent& content) {
  const std::u16string* extras[kExtraCount] = {&content.company, &content.contacts, &content.categories};
  bool shown[kExtraCount] = {};
  // A line is laid out only for a non-empty text. For example, company set with contacts and
  // categories empty gives four lines and a height of 4 × 19 = 76.
  for (int extra = 0; extra < kExtraCount; ++extra) shown[extra] = !extras[extra]->empty();

  RECT client{};
  GetClientRect(&client);
  const HeaderLayout layout = LayOut(client.right - client.left, shown);

  date_.SetText(content.date_line.c_str());
  // Cut to the width of the subject box, which LayOut makes the client width minus 7.
  subject_.SetText(FittedSubject(content.subject, layout.subject.right - layout.subject.left).c_str());
  type_.SetText(content.type.c_str());
  duration_.SetText(content.duration.c_str());
  // Stored before the icons are invalidated, so their repaint draws the new images.
  priority_index_ = content.priority;
  sensitivity_index_ = content.sensitivity;
  Place(date_, layout.date);
  Place(priority_, layout.priority);
  Place(sensitivity_, layout.sensitivity);
  Place(subject_, layout.subject);
  Place(type_, layout.type);
  Place(duration_, layout.duration);
  duration_.Show();
  priority_.Invalidate();
  sensitivity_.Invalidate();

  for (int extra = 0; extra < kExtraCount; ++extra) {
    if (!shown[extra]) {
      labels_[extra].Hide();
      values_[extra].Hide();
      continue;
    }
    values_[extra].SetText(extras[extra]->c_str());
    Place(labels_[extra], layout.label[extra]);
    Place(values_[extra], layout.value[extra]);
    labels_[extra].Show();
    values_[extra].Show();
  }

  // The header keeps its place (one pixel beyond the parent's left, top and
  // right edges) and takes the height of its lines.
  RECT outer{};
  GetWindowRect(&outer);
  RECT in_parent = outer;
  // Converts the screen rectangle to the parent's client coordinates, so position and width stay
  // and only the height changes.
  MapWindowPoints(0, GetParentWindow(), reinterpret_cast<POINT*>(&in_parent), 2);
  Move(in_parent.left, in_parent.top, outer.right - outer.left, layout.height);
  Invalidate();
  return layout;
}

std::u16string DetailHeader::FittedSubject(const std::u16string& subject, int width) const {
  const std::u16string text = subject.substr(0, std::min(subject.size(), kSubjectMaxChars));
  HDC dc = GetDC();
  // The measurement must use the subject control's font; the old object is restored before the DC
  // is released.
  HGDIOBJ old = SelectObject(dc, subject_font_);
  SIZE whole{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &whole);
  std::u16string fitted = text;
  if (whole.cx > width) {
    SIZE dots{};
    GetTextExtentPoint32W(dc, kEllipsis.data(), static_cast<int>(kEllipsis.size()), &dots);
    INT fit = 0;
    SIZE used{};
    // The ellipsis width is reserved first. With width 100 and dots 12, fit counts the characters
    // within 88 pixels, and those characters plus the ellipsis form the text.
    GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), std::max(0, width - dots.cx), &fit, nullptr,
                          &used);
    fitted = text.substr(0, static_cast<size_t>(std::max(0, fit))) + std::u16string(kEllipsis);
  }
  SelectObject(dc, old);
  ReleaseDC(dc);
  return fitted;
}

LRESULT DetailHeader::OnControlColor(HDC dc, HWND control) {
  // Every label shares kLabelId, so one check colors them all; any other control gets black.
  const int id = GetDlgCtrlID(control);
  COLORREF color = RGB(0, 0, 0);
  if (id == static_cast<int>(detail_ids::kDateLine)) color = kDateColor;
  if (id == static_cast<int>(kLabelId)) color = kLabelColor;
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  // The white brush paints each static's background, and transparent mode lets it show behind the
  // text.
  return static_cast<LRESULT>(white_);
}

void DetailHeader::PaintIcon(HWND icon) {
  const bool priority = icon == priority_.GetHwnd();
  // Any window other than the priority icon is drawn as the sensitivity icon.
  const ImageList& images = priority ? priority_images_ : sensitivity_images_;
  const int index = priority ? priority_index_ : sensitivity_index_;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(icon, &ps);
  RECT area{};
  ::GetClientRect(icon, &area);
  FillRect(dc, &area, white_);
  int width = 0;
  int height = 0;
  // The image is centred vertically: a 16-pixel box and an image 12 high give y = (16 - 12) / 2 =
  // 2. When the strip reports no size, only the white fill remains.
  if (images.GetImageSize(&width, &height)) images.Draw(index, dc, 0, std::max(0, (area.bottom - height) / 2));
  EndPaint(icon, &ps);
}

LRESULT DetailHeader::IconProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  DetailHeader* header = running_;
  if (header == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  StaticText& icon = hwnd == header->priority_.GetHwnd() ? header->priority_ : header->sensitivity_;
  if (message == WM_PAINT) {
    header->PaintIcon(hwnd);
    return 0;
  }
  // Every other message goes to the static's own procedure, so tap notifications still reach the
  // header.
  return icon.CallPreviousProcedure(message, wparam, lparam);
}

LRESULT DetailHeader::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_CREATE goes to WindowBase's handler without the running_ check below.
  if (message == WM_CREATE) return WindowBase::HandleCreateMessage(hwnd, lparam);
  DetailHeader* header = running_;
  // Messages for any other window of this class, or sent while no header is alive, get default
  // handling.
  if (header == nullptr || header->GetHwnd() != hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_CTLCOLORSTATIC:
      return header->OnControlColor(static_cast<HDC>(wparam), static_cast<HWND>(lparam));
    case WM_COMMAND:
      // A tap on one of the texts or icons: the view decides what it means.
      if (HIWORD(wparam) == STN_CLICKED) return SendMessageW(GetParent(hwnd), message, wparam, lparam);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}
