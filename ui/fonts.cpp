#include "ui/fonts.h"

namespace ui {

HFONT TahomaFont(int pixels, int weight) {
  // A negative height asks for the character height rather than the cell's.
  return CreateFontW(-pixels, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
}

}  // namespace ui
