// Windows: classes, creation and destruction order, window values, texts,
// placement and relations.
#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using WindowTest = GuiTest;

// Hands every message to DefWindowProcW, so windows of a class registered with it get only default
// handling.
LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) { return DefWindowProcW(hwnd, msg, wparam, lparam); }

TEST_F(WindowTest, ClassNamesCompareWithoutCaseAndCannotBeRegisteredTwice) {
  WNDCLASSW wc;
  wc.lpszClassName = u"CaseClass";
  wc.lpfnWndProc = PlainProc;
  ASSERT_NE(RegisterClassW(&wc), 0);
  // Only the name changes, in case alone, so the second registration fails on the name by itself.
  wc.lpszClassName = u"CASECLASS";
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // A third spelling, all lower case, still finds the class.
  HWND w = CreateWindowExW(0, u"caseclass", u"x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0u);
  WCHAR name[32];
  GetClassNameW(w, name, 32);
  // The name reported is the spelling used at registration, not the one used at creation.
  EXPECT_EQ(std::u16string(name), u"CaseClass");
  // A class with windows cannot go; without them it can.
  EXPECT_FALSE(UnregisterClassW(u"CaseClass", 0));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"CaseClass", 0));

  // An unknown class gives a null handle together with ERROR_CANNOT_FIND_WND_CLASS.
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, CreationSendsNcCreateCreateSizeMoveWithTheCreationRecord) {
  int param = 42;
  const CREATESTRUCTW* seen = nullptr;
  LPVOID seen_param = nullptr;
  // The handler only inspects WM_CREATE and never supplies an answer of its own.
  rec().handler = [&](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (msg == WM_CREATE) {
      seen = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      seen_param = seen->lpCreateParams;
      EXPECT_EQ(seen->cx, 100);
      EXPECT_EQ(seen->cy, 50);
      EXPECT_EQ(seen->x, 5);
      EXPECT_EQ(seen->y, 40);
      EXPECT_EQ(std::u16string(seen->lpszName), u"Made");
    }
    return std::nullopt;
  };
  // Position (5,40), size 100x50, and &param as the last argument, which arrives as
  // lpCreateParams.
  HWND w = CreateWindowExW(0, kRecorder, u"Made", WS_POPUP, 5, 40, 100, 50, 0, 0, 0, &param);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(seen_param, &param);
  // WS_VISIBLE is absent, so no show message follows WM_MOVE and the window stays hidden.
  EXPECT_EQ(rec().Messages(w), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  const Logged* size = rec().Last(w, WM_SIZE);
  // WM_SIZE packs the width into the low word and the height into the high word: 100 and 50.
  EXPECT_EQ(LOWORD(size->lparam), 100);
  EXPECT_EQ(HIWORD(size->lparam), 50);
  EXPECT_EQ(driver().Text(w), u"Made");
  EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
  struct Case {
    UINT refuse_at;
    LRESULT answer;
    std::vector<UINT> expected;
  };
  // Refusing WM_NCCREATE skips WM_DESTROY because WM_CREATE never ran. Refusing WM_CREATE with -1
  // sends both destroy messages. WS_VISIBLE produces no show message in either case.
  const Case cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const auto& c : cases) {
    // The log is cleared for each case so Messages sees only this attempt.
    rec().log.clear();
    HWND created = 0;
    rec().handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // The handle is captured from the messages, since CreateWindowExW returns null.
      created = hwnd;
      if (msg == c.refuse_at) return c.answer;
      return std::nullopt;
    };
    EXPECT_EQ(CreateWindowExW(0, kRecorder, u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(rec().Messages(created), c.expected);
    EXPECT_FALSE(IsWindow(created));
  }
}

TEST_F(WindowTest, DestroyRunsParentThenChildrenAndOwnedWindowsGoFirst) {
  HWND top = TopLevel();
  HWND child = Child(top, 1, RECT{0, 0, 50, 50});
  HWND grandchild = Child(child, 2, RECT{0, 0, 10, 10});
  HWND owned = CreateWindowExW(0, kRecorder, u"owned", WS_POPUP, 0, 0, 10, 10, top, 0, 0, nullptr);
  rec().log.clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& l : rec().log)
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) order.emplace_back(l.hwnd, l.msg);
  // The owned popup goes completely first. Then WM_DESTROY runs from the top down through the
  // descendants, and WM_NCDESTROY from the bottom up.
  const std::vector<std::pair<HWND, UINT>> expected{
      {owned, WM_DESTROY},      {owned, WM_NCDESTROY},      {top, WM_DESTROY},   {child, WM_DESTROY},
      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
  // Destroying a handle that is already dead fails.
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowTest, ADeadHandleNeverNamesALaterWindow) {
  HWND first = TopLevel();
  DestroyWindow(first);
  // Across 200 create and destroy rounds, no new window gets the dead handle.
  for (int i = 0; i < 200; ++i) {
    HWND next = TopLevel();
    EXPECT_NE(next, first);
    DestroyWindow(next);
  }
  EXPECT_FALSE(IsWindow(first));
  // On a dead handle, GetWindowLongW returns 0 and sets ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_EQ(GetWindowLongW(first, GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, WindowValuesByIndex) {
  HWND top = TopLevel();
  HWND child = Child(top, 77, RECT{0, 0, 10, 10});
  // The id given to Child is what both GWL_ID and GetDlgCtrlID report.
  EXPECT_EQ(GetWindowLongW(child, GWL_ID), 77);
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & WS_CHILD, static_cast<LONG>(WS_CHILD));

  // User data keeps a pointer through the pointer-sized calls.
  int object = 0;
  SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrW(top, GWLP_USERDATA)), &object);

  // Extra window bytes: 4-byte and 8-byte slots, bounds checked.
  EXPECT_EQ(SetWindowLongW(top, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowLongW(top, 0), 0x12345678);
  // Offset 8 holds a full 8-byte value, after the 4-byte slot at 0.
  SetWindowLongPtrW(top, 8, static_cast<LONG_PTR>(0x1122334455667788LL));
  EXPECT_EQ(GetWindowLongPtrW(top, 8), static_cast<LONG_PTR>(0x1122334455667788LL));
  // The last error is cleared so the check below sees only what the failing read sets.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongW(top, 14), 0);  // 14 + 4 > 16 bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

  // A procedure does not fit a LONG: only the pointer form replaces it.
  EXPECT_EQ(SetWindowLongW(top, GWL_WNDPROC, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // The refused set left the procedure as RecorderProc.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(top, GWLP_WNDPROC)), &RecorderProc);
}

TEST_F(WindowTest, SubclassingReplacesAndRestoresTheProcedure) {
  HWND top = TopLevel();
  // The lambda must not capture to convert to WNDPROC through unary +, so it reaches `previous`
  // and `intercepted` as statics.
  static WNDPROC previous = nullptr;
  static int intercepted = 0;
  // The statics keep their values between runs of the test, so the counter is reset here.
  intercepted = 0;
  auto sub = [](HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (msg == WM_USER + 5) {
      ++intercepted;
      return 99;
    }
    // Every other message is passed to the procedure that was replaced.
    return CallWindowProcW(previous, hwnd, msg, wparam, lparam);
  };
  // SetWindowLongPtrW returns the procedure it replaced, which the lambda forwards to.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+sub)));
  EXPECT_EQ(previous, &RecorderProc);
  EXPECT_EQ(SendMessageW(top, WM_USER + 5, 0, 0), 99);
  rec().log.clear();
  SendMessageW(top, WM_USER + 6, 0, 0);
  EXPECT_EQ(rec().Count(top, WM_USER + 6), 1);  // passed on
  SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  // After the restore, WM_USER+5 reaches RecorderProc, which answers 0, and the counter stays at
  // 1.
  EXPECT_EQ(SendMessageW(top, WM_USER + 5, 0, 0), 0);
  EXPECT_EQ(intercepted, 1);
}

TEST_F(WindowTest, TextsGoThroughTheTextMessagesAndTruncate) {
  HWND top = TopLevel(u"Original");
  rec().log.clear();
  ASSERT_TRUE(SetWindowTextW(top, u"Journal Entry"));
  EXPECT_EQ(rec().Count(top, WM_SETTEXT), 1);
  // "Journal Entry" is 13 characters.
  EXPECT_EQ(GetWindowTextLengthW(top), 13);
  WCHAR small[8];
  // An 8-character buffer takes 7 characters plus the terminator; the result is the count copied.
  EXPECT_EQ(GetWindowTextW(top, small, 8), 7);
  EXPECT_EQ(std::u16string(small), u"Journal");
  WCHAR big[64];
  EXPECT_EQ(GetWindowTextW(top, big, 64), 13);
  EXPECT_EQ(std::u16string(big), u"Journal Entry");
  // An invalid handle yields 0 characters.
  EXPECT_EQ(GetWindowTextW(0x12345678, big, 64), 0);
}

TEST_F(WindowTest, PlacementAndCoordinates) {
  HWND top = TopLevel();  // (0,26) 240x268
  HWND bordered = Child(top, 1, RECT{10, 20, 110, 70}, WS_VISIBLE | WS_BORDER);
  RECT r;
  GetWindowRect(bordered, &r);
  // The child's rect is given in the parent's client coordinates; on screen it is offset by the
  // top window's client origin (0,26): 20+26=46.
  EXPECT_EQ(r, (RECT{10, 46, 110, 96}));
  GetClientRect(bordered, &r);
  // 100x50 less one pixel per side gives 98x48.
  EXPECT_EQ(r, (RECT{0, 0, 98, 48}));  // the border takes a pixel each side
  POINT p{0, 0};
  ClientToScreen(bordered, &p);
  // The client origin is the window origin (10,46) plus the one-pixel border: (11,47).
  EXPECT_EQ(p, (POINT{11, 47}));
  ScreenToClient(bordered, &p);
  EXPECT_EQ(p, (POINT{0, 0}));
  POINT q{5, 5};
  MapWindowPoints(bordered, top, &q, 1);
  // (5,5) in the child's client area is (16,52) on screen; less top's origin (0,26) gives (16,26).
  EXPECT_EQ(q, (POINT{16, 26}));

  rec().log.clear();
  // The same rect as at creation, so neither WM_SIZE nor WM_MOVE is sent.
  MoveWindow(bordered, 10, 20, 100, 50, TRUE);  // no change
  EXPECT_EQ(rec().Count(bordered, WM_SIZE) + rec().Count(bordered, WM_MOVE), 0);
  MoveWindow(bordered, 0, 0, 60, 30, TRUE);
  EXPECT_EQ(rec().Count(bordered, WM_SIZE), 1);
  EXPECT_EQ(rec().Count(bordered, WM_MOVE), 1);
  // A width of 60 minus two border pixels gives a client width of 58.
  EXPECT_EQ(LOWORD(rec().Last(bordered, WM_SIZE)->lparam), 58);
  // SWP_NOSIZE keeps 60x30; (5,5) in the parent lands at screen (5,31)-(65,61).
  SetWindowPos(bordered, 0, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  GetWindowRect(bordered, &r);
  EXPECT_EQ(r, (RECT{5, 31, 65, 61}));
}

TEST_F(WindowTest, RelationsAndItemsById) {
  HWND top = TopLevel();
  HWND a = Child(top, 10, RECT{0, 0, 10, 10});
  HWND b = Child(top, 11, RECT{0, 0, 10, 10});
  HWND inner = Child(b, 12, RECT{0, 0, 5, 5});
  HWND owned = CreateWindowExW(0, kRecorder, u"", WS_POPUP, 0, 0, 5, 5, a, 0, 0, nullptr);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetParent(owned), top);  // a child cannot own: its top-level window does
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  // Children are listed in creation order: a, then b.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), 0u);
  EXPECT_EQ(GetDlgItem(top, 11), b);
  // GetDlgItem finds the grandchild `inner` by its id 12, not only direct children.
  EXPECT_EQ(GetDlgItem(top, 12), inner);
  EXPECT_EQ(GetDlgItem(top, 99), 0u);
  EXPECT_TRUE(IsChild(top, inner));
  // a and b are siblings, so inner is not under a.
  EXPECT_FALSE(IsChild(a, inner));
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_EQ(FindWindowW(kRecorder, u"Top"), top);
  // The class name matches in any case, a null title matches any window, and the owned popup made
  // last is the one found.
  EXPECT_EQ(FindWindowW(u"recorder", nullptr), owned);  // the topmost of the class
  EXPECT_EQ(FindWindowW(kRecorder, u"Missing"), 0u);
}

TEST_F(WindowTest, ShowAndHideAffectVisibilityOfDescendants) {
  // Created without visibility, so the child starts hidden.
  HWND top = TopLevel(u"Top", 0);
  HWND child = Child(top, 1, RECT{0, 0, 10, 10});
  EXPECT_FALSE(IsWindowVisible(child));
  rec().log.clear();
  // ShowWindow returns whether the window was visible before: false here, true at the hide.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(rec().Count(top, WM_SHOWWINDOW), 1);
  EXPECT_EQ(GetForegroundWindow(), top);
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  // Hiding the window moves the foreground elsewhere.
  EXPECT_NE(GetForegroundWindow(), top);
}

}  // namespace
}  // namespace gui_test
