// The fonts the screens draw their texts with.
#pragma once

#include "platform/gui/gfx/gdi.h"

namespace ui {

// A "Tahoma" font `pixels` high (character height) of the weight given
// (FW_NORMAL, FW_BOLD, 100 for thin...). The caller owns it (DeleteObject,
// or a WindowBase that takes it with SetFont).
HFONT TahomaFont(int pixels, int weight);

}  // namespace ui
