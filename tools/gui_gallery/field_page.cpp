/*
 * Builds one FieldListView over the parent's client area, fills it with two header rows and ten
 * label-and-value rows, and keeps it in a file-level pointer so the parent's owner-draw handlers
 * can reach it. The parent routes WM_MEASUREITEM to MeasureFieldRow and WM_DRAWITEM to
 * DrawFieldRow while the list lives, then calls DestroyFieldPage. Because the list and its id live
 * in globals, a second BuildFieldPage replaces the kept list and id.
 */
#include "tools/gui_gallery/field_page.h"

#include <memory>

#include "platform/gui/core/window.h"
#include "ui/controls/field_list_view.h"

namespace gallery {
namespace {

// MeasureFieldRow answers each request for this list with this one height, header rows included.
constexpr int kRowHeight = 20;
// The Duration row's item data; DrawFieldRow compares each row's itemData with it to pick the
// blue.
constexpr LPARAM kDurationRow = 5;
constexpr COLORREF kLabelColour = RGB(125, 125, 60);
constexpr COLORREF kRunningColour = RGB(0, 0, 255);

// Set by BuildFieldPage and read by the draw handler; while it is null, DrawFieldRow declines
// every record.
std::unique_ptr<FieldListView> g_fields;
// The child id given to BuildFieldPage; a WM_MEASUREITEM record names its control only by this id.
int g_id = 0;

HFONT Tahoma(int height, int weight) {
  // A negative height asks GDI for a character height of that many units rather than a cell
  // height.
  return CreateFontW(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
}

}  // namespace

HWND BuildFieldPage(HWND parent, int id) {
  g_id = id;
  RECT client;
  GetClientRect(parent, &client);
  const int width = client.right - client.left;
  auto fields = std::make_unique<FieldListView>();
  // The entry editor's layout: a third of the width for the labels.
  if (!fields->CreateFieldList(client, parent, static_cast<UINT>(id), width / 3, 2 * (width / 3), WS_VSCROLL)) {
    return 0;
  }
  fields->SetLabelFont(Tahoma(11, FW_THIN));
  fields->SetValueFont(Tahoma(12, FW_NORMAL));
  fields->SetHeaderFont(Tahoma(11, FW_BOLD));
  fields->SetLabelColor(kLabelColour);
  fields->AddHeaderRow(u"Journal Entry");
  fields->AddFieldRow(u"Subject", u"Quarterly review", 1);
  fields->AddFieldRow(u"Date", u"3/7/26", 2);
  fields->AddFieldRow(u"Time", u"9:30 AM", 3);
  fields->AddFieldRow(u"Duration", u"2 hours 15 minutes", kDurationRow);
  fields->AddFieldRow(u"Type", u"Meeting", 6);
  fields->AddFieldRow(u"Company", u"Tessaly Trading and Shipping Company of the Northern Coast", 7);
  fields->AddFieldRow(u"Note", u"Bring the figures\r\nand the slides for the board", 8);
  fields->AddHeaderRow(u"Options");
  fields->AddFieldRow(u"Priority", u"Normal", 9);
  fields->AddFieldRow(u"Sensitivity", u"Private", 10);
  fields->AddFieldRow(u"Categories", u"<None>", 11);
  // Moved into the global only once it is fully built, so the draw handler never sees a
  // half-filled list.
  g_fields = std::move(fields);
  return g_fields->GetHwnd();
}

bool MeasureFieldRow(MEASUREITEMSTRUCT* measure) {
  // The record carries no window handle, so the list is matched by control type and by the id
  // saved at build time.
  if (measure == nullptr || measure->CtlType != ODT_LISTVIEW || static_cast<int>(measure->CtlID) != g_id) return false;
  measure->itemHeight = kRowHeight;
  return true;
}

bool DrawFieldRow(const DRAWITEMSTRUCT* draw) {
  if (g_fields == nullptr || draw == nullptr || draw->hwndItem != g_fields->GetHwnd()) return false;
  // The Duration row shows a running stopwatch: its value in blue.
  g_fields->SetValueColor(static_cast<LPARAM>(draw->itemData) == kDurationRow ? kRunningColour : RGB(0, 0, 0));
  g_fields->DrawItem(draw);
  return true;
}

void DestroyFieldPage() { g_fields.reset(); }

}  // namespace gallery
