// The About box's dialog template (104): the product, build and system
// lines and the legal notice.
#pragma once

#include "platform/gui/shell/dialog.h"

namespace res {

inline constexpr int kAboutProductLine = 1001;
inline constexpr int kAboutBuildLine = 1002;
inline constexpr int kAboutSystemLine = 1003;
inline constexpr int kAboutNotice = 1004;

DialogTemplate AboutTemplate();

}  // namespace res
