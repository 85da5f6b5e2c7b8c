/*
 * Loads a bitmap resource into a window-system image list of equally wide images and draws them by
 * index. After any Load the object is either empty or holds at least one image.
 */
#include "ui/image_list.h"

#include "platform/gui/shell/resources.h"

ImageList::~ImageList() { Destroy(); }

void ImageList::Destroy() {
  if (list_ != 0) ImageList_Destroy(list_);
  list_ = 0;
}

BOOL ImageList::Load(HINSTANCE module, UINT bitmap_id, int image_width, COLORREF mask) {
  Destroy();
  // Destroy has already run, so each failure path leaves the object empty.
  if (image_width <= 0) return FALSE;
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(bitmap_id));
  if (bitmap == 0) return FALSE;
  BITMAP info;
  int added = -1;
  if (GetObjectW(bitmap, sizeof(info), &info) != 0 && info.bmWidth >= image_width && info.bmHeight > 0) {
    const bool masked = mask != CLR_NONE;
    list_ = ImageList_Create(image_width, info.bmHeight, ILC_COLOR32 | (masked ? ILC_MASK : 0),
                             info.bmWidth / image_width, 0);
    if (list_ != 0) added = masked ? ImageList_AddMasked(list_, bitmap, mask) : ImageList_Add(list_, bitmap, 0);
  }
  // The list keeps its own copy of the pixels.
  DeleteObject(bitmap);
  // A failed add or an empty list is released, so GetCount and Draw then report an empty object.
  if (added < 0 || GetCount() == 0) {
    Destroy();
    return FALSE;
  }
  return TRUE;
}

BOOL ImageList::Draw(int index, HDC dc, int x, int y, UINT style) const {
  // The index is checked here, so a bad one returns FALSE without reaching the image list.
  if (list_ == 0 || index < 0 || index >= GetCount()) return FALSE;
  return ImageList_Draw(list_, index, dc, x, y, style);
}

int ImageList::GetCount() const { return list_ != 0 ? ImageList_GetImageCount(list_) : 0; }

BOOL ImageList::GetImageSize(int* width, int* height) const {
  if (list_ == 0) return FALSE;
  return ImageList_GetIconSize(list_, width, height);
}
