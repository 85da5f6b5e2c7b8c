// Registers the journal program's resources (strings, images, menus, menu
// bars and dialog templates) under its module handle, so that the resource
// calls of the window system find them.
#pragma once

#include "platform/base/win_types.h"

namespace res {

void RegisterAppResources(HINSTANCE module);

}  // namespace res
