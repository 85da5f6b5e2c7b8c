// ImageList: a row of equally wide images cut from one bitmap resource,
// drawn by index, with one colour of the bitmap treated as transparent.
//
// The object owns its window-system image list; Destroy or the destructor
// releases it. A control given GetHandle() (a list view's state images)
// only borrows it, so the object must outlive the control's use of it.
//
// Used on the user-interface thread only.
#pragma once

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/image_list.h"
#include "platform/gui/core/gui_types.h"

class ImageList {
 public:
  ImageList() = default;
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;
  ~ImageList();

  // Replaces what the object holds by the bitmap resource `bitmap_id` of
  // `module`, cut into images `image_width` pixels wide and as high as the
  // bitmap (a remainder narrower than one image is dropped). Every pixel of
  // colour `mask` is transparent (CLR_NONE: no colour is), and so is every
  // pixel the bitmap itself leaves transparent.
  // TRUE when at least one image was loaded; FALSE (the object then holds
  // nothing) for a missing resource, a width that is not positive or a
  // bitmap narrower than one image.
  BOOL Load(HINSTANCE module, UINT bitmap_id, int image_width, COLORREF mask);
  // Draws image `index` with its top-left corner at (x, y) of `dc`, its
  // transparent pixels leaving what is there. FALSE for a bad index or an
  // empty object.
  BOOL Draw(int index, HDC dc, int x, int y, UINT style = ILD_TRANSPARENT) const;
  // Number of images; 0 when nothing is loaded.
  int GetCount() const;
  // Size of one image; FALSE when nothing is loaded.
  BOOL GetImageSize(int* width, int* height) const;
  void Destroy();
  HIMAGELIST GetHandle() const { return list_; }

 private:
  HIMAGELIST list_ = 0;
};
