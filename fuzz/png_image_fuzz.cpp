// Feeds arbitrary bytes to the PNG bitmap loader; whatever decodes is drawn
// through an image list and a stretched blit, as resources are.
#include <cstdint>

#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/image_list.h"
#include "platform/gui/gfx/surface_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  HBITMAP bitmap = gfx::CreateBitmapFromPngBytes(data, size);
  if (bitmap == 0) return 0;
  BITMAP bm;
  if (GetObjectW(bitmap, sizeof(bm), &bm) == static_cast<int>(sizeof(bm)) && bm.bmWidth <= 4096 &&
      bm.bmHeight <= 4096) {
    auto screen = gfx::Surface::Create(32, 32);
    HDC dc = gfx::CreateSurfaceDC(screen, POINT{0, 0}, screen->Bounds());
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK, 1, 1);
    ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
    ImageList_Draw(list, 0, dc, 1, 1, ILD_NORMAL);
    ImageList_Destroy(list);
    HDC mem = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mem, bitmap);
    StretchBlt(dc, 0, 0, 32, 32, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    gfx::ReleaseSurfaceDC(dc);
  }
  DeleteObject(bitmap);
  return 0;
}
