/*
 * Builds the tap-and-hold popup with three owner-drawn commands, shows it at the tap, and posts
 * the choice back to the window as WM_COMMAND.
 */
#include "app/main_window/context_menu.h"

#include "app/resources/resource_ids.h"
#include "platform/gui/core/window.h"
#include "ui/popup_menu.h"

namespace context_menu {

UINT AlignmentFor(POINT point, const RECT& client) {
  // The client midpoint splits the area into quadrants. In a 240 by 268 client, a tap at (200, 50)
  // is right and top, so the menu opens to the left of and below the point.
  const bool right = point.x >= (client.left + client.right) / 2;
  const bool bottom = point.y >= (client.top + client.bottom) / 2;
  return (right ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | (bottom ? TPM_BOTTOMALIGN : TPM_TOPALIGN);
}

UINT Run(HWND window, POINT screen_point, MenuLook* look) {
  PopupMenu menu;
  if (!menu.Create()) return 0;
  menu.SetFont(CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma"));
  menu.AppendOwnerDrawn(res::kCmdCopy, u"Copy");
  menu.AppendOwnerDrawn(res::kCmdDelete, u"Delete");
  menu.AppendOwnerDrawn(res::kCmdExportSelected, u"Export Selected");

  RECT client{};
  GetClientRect(window, &client);
  POINT client_point = screen_point;
  // The quadrant test works in client coordinates while Show takes the screen point, so both forms
  // are kept.
  ScreenToClient(window, &client_point);
  look->font = menu.GetFont();
  const UINT chosen = menu.Show(screen_point.x, screen_point.y, window, AlignmentFor(client_point, client));
  look->font = 0;
  // Posting rather than sending lets the command run after the menu has gone.
  if (chosen != 0) PostMessageW(window, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen;
}

}  // namespace context_menu
