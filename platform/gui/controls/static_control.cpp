// The static control: a text, an image or a filled or framed rectangle.
// With SS_NOTIFY it reports taps (STN_CLICKED, STN_DBLCLK); without it taps
// fall through to what lies below.
#include <memory>

#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/display/image_resources.h"

namespace gui_internal {
namespace {

struct StaticState {
  HFONT font = 0;
  // Paint never frees this handle, and STM_SETIMAGE hands the old one back to the caller.
  HANDLE image = 0;  // bitmap or icon (not owned)
  WPARAM image_type = IMAGE_BITMAP;
};

void Paint(HWND hwnd, StaticState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const DWORD type = style & SS_TYPEMASK;
  // This call gives the brush that the background cases fill with. The three solid rectangle types
  // ignore it and use system colours.
  HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      // Black, grey and white map to COLOR_WINDOWFRAME, COLOR_BTNSHADOW and COLOR_WINDOW.
      const int color = type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
      FillRect(dc, &r, GetSysColorBrush(color));
      break;
    }
    case SS_ETCHEDHORZ: {
      // A groove along the top: a shadow line over a highlight line.
      FillRect(dc, &r, background);
      // Only the top 2 pixels carry the edge. The rest of the control shows the background.
      RECT line{r.left, r.top, r.right, r.top + 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      break;
    }
    case SS_BLACKFRAME:
      FillRect(dc, &r, background);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_ICON:
    case SS_BITMAP: {
      FillRect(dc, &r, background);
      BITMAP bm{};
      // Nothing is drawn unless a handle is set and GetObjectW can describe it.
      if (s.image != 0 && GetObjectW(static_cast<HGDIOBJ>(s.image), sizeof bm, &bm) != 0) {
        int x = 0, y = 0;
        if ((style & SS_CENTERIMAGE) != 0) {
          // A 32-pixel image in a 100-pixel client starts at x = 34. Without SS_CENTERIMAGE it
          // sits at the top-left corner.
          x = (r.right - bm.bmWidth) / 2;
          y = (r.bottom - bm.bmHeight) / 2;
        }
        DrawIcon(dc, x, y, static_cast<HICON>(s.image));
      }
      break;
    }
    default: {
      FillRect(dc, &r, background);
      const std::u16string text = WindowText(hwnd);
      UINT format = DT_EXPANDTABS;
      if (type == SS_CENTER) format |= DT_CENTER;
      if (type == SS_RIGHT) format |= DT_RIGHT;
      // Any of these three styles draws one line. With SS_CENTERIMAGE the line is also centred
      // vertically. Without them the text wraps at words.
      if (type == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE) != 0 || (style & SS_ENDELLIPSIS) != 0) {
        format |= DT_SINGLELINE;
        if ((style & SS_CENTERIMAGE) != 0) format |= DT_VCENTER;
      } else {
        format |= DT_WORDBREAK;
      }
      if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
      if ((style & SS_ENDELLIPSIS) != 0) format |= DT_END_ELLIPSIS;
      // The disabled look only changes the text colour. WM_ENABLE repaints so that the change
      // shows.
      if ((style & WS_DISABLED) != 0) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      SetBkMode(dc, TRANSPARENT);
      HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
      SelectObject(dc, old);
      break;
    }
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Read before the switch, so it is null during WM_NCCREATE. That branch does not use it.
  auto* s = ControlState<StaticState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      SetControlState(hwnd, new StaticState());
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      // Taps pass through unless SS_NOTIFY is set. WM_STYLECHANGED checks this again so the rule
      // follows style changes.
      SetPassesTaps(hwnd, (static_cast<DWORD>(cs->style) & SS_NOTIFY) == 0);
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    case WM_NCDESTROY:
      delete s;
      // The pointer is cleared after the delete, so later messages see no state and take the null
      // checks.
      SetControlState<StaticState>(hwnd, nullptr);
      return 0;
    case WM_STYLECHANGED:
      SetPassesTaps(hwnd, (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) == 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      if (s != nullptr) Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      // The default handler stores the text first, then the repaint shows it.
      LRESULT r = DefWindowProcW(hwnd, msg, wparam, lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      if (s != nullptr) s->font = static_cast<HFONT>(wparam);
      if (lparam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s != nullptr ? static_cast<LRESULT>(s->font) : 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      if (s == nullptr) return 0;
      const HANDLE previous = s->image;
      // STM_SETICON carries the icon in wParam. STM_SETIMAGE carries the type in wParam and the
      // handle in lParam. Both return the old handle.
      s->image = static_cast<HANDLE>(msg == STM_SETICON ? wparam : static_cast<WPARAM>(lparam));
      s->image_type = msg == STM_SETICON ? IMAGE_ICON : wparam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return s != nullptr ? static_cast<LRESULT>(s->image) : 0;
    case WM_LBUTTONDOWN:
      // A tap is reported only with SS_NOTIFY. It is swallowed either way.
      if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) != 0) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) != 0) NotifyCommand(hwnd, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace gui_internal
