// The provider's own resources: the options dialog's template, its state
// and contact images and the provider's icon, registered under the
// provider's module handle when first needed.
#pragma once

#include "platform/gui/core/gui_types.h"

namespace hostsync {

// The module the provider's resources are registered under (the library's
// own, apart from the program that loaded it).
inline constexpr HINSTANCE kProviderModule = 0x00030000;

inline constexpr UINT kOptionsDialog = 102;
inline constexpr UINT kProviderIcon = 101;
inline constexpr UINT kStateImagesBitmap = 102;    // unchecked, checked
inline constexpr UINT kContactImageBitmap = 103;   // the contacts list's row image
inline constexpr int kListImageWidth = 14;

// Controls of the options dialog.
inline constexpr int kTitleText = 1001;
inline constexpr int kVersionText = 1000;
inline constexpr int kSyncAllRadio = 1002;
inline constexpr int kSyncLastPeriodRadio = 1003;
inline constexpr int kPeriodCombo = 1004;
inline constexpr int kSyncByCategoriesRadio = 1006;
inline constexpr int kCategoriesList = 1007;
inline constexpr int kApplyButton = 1008;
inline constexpr int kSyncByContactsRadio = 1009;
inline constexpr int kContactsList = 1010;

// Registers the resources once per process; later calls do nothing.
void RegisterProviderResources();

// The provider's icon at 32 (large) or 16 (small) pixels square; the caller
// destroys it with DestroyIcon. 0 for another size.
HICON LoadProviderIcon(int size);

}  // namespace hostsync
