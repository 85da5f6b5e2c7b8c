// Handles: creation, selection, deletion, dead ids, stock objects.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gui/gfx/gdi.h"
#include "tests/gfx/canvas.h"

namespace {

using gfx_test::Canvas;

// Deleting a brush must make its id invalid for every kind of call. A type lookup, a second
// delete, selection, GetObjectW, drawing with it and using it as a pattern source all report
// failure.
TEST(Handles, DeadIdsLookUpAsNullEverywhere) {
  Canvas c(10, 10);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_NE(brush, 0u);
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(c.dc(), brush), 0u);
  LOGBRUSH lb;
  EXPECT_EQ(GetObjectW(brush, sizeof(lb), &lb), 0);
  RECT r{0, 0, 5, 5};
  EXPECT_FALSE(FillRect(c.dc(), &r, brush));
  EXPECT_EQ(CreatePatternBrush(brush), 0u) << "not a bitmap";
}

// Each call on a deleted DC reports failure through its own failure value: false, 0 or
// CLR_INVALID.
TEST(Handles, DeadDcFailsEveryCall) {
  HDC dc = CreateCompatibleDC(0);
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  RECT r{0, 0, 1, 1};
  SIZE s;
  TEXTMETRICW tm;
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), 0u);
  EXPECT_FALSE(FillRect(dc, &r, GetStockObject(BLACK_BRUSH)));
  EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
  EXPECT_FALSE(GetTextExtentPoint32W(dc, u"x", 1, &s));
  EXPECT_FALSE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(DrawTextW(dc, u"x", 1, &r, 0), 0);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SaveDC(dc), 0);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

// An id of one kind is rejected where another kind is expected. A failed cross-kind call must
// leave both objects alive, which the final deletes check.
TEST(Handles, KindsAreNotInterchangeable) {
  HDC dc = CreateCompatibleDC(0);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(SelectObject(dc, dc), 0u);
  EXPECT_FALSE(DeleteObject(dc)) << "a DC is deleted with DeleteDC";
  EXPECT_FALSE(DeleteDC(pen));
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  RECT r{0, 0, 1, 1};
  EXPECT_FALSE(FillRect(dc, &r, pen)) << "a pen is no brush";
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteDC(dc));
}

// SelectObject returns the object it replaced, here the stock black pen a fresh DC starts with. A
// selected pen refuses deletion and keeps drawing. DeleteObject succeeds only after the old pen is
// put back.
TEST(Handles, SelectedObjectCannotBeDeletedUntilDeselected) {
  Canvas c(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN) << "still alive";
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 5, 0);
  EXPECT_EQ(c.at(2, 0), RGB(255, 0, 0)) << "and still drawing";
  EXPECT_EQ(SelectObject(c.dc(), old), pen);
  EXPECT_TRUE(DeleteObject(pen));
}

// A state pushed by SaveDC still refers to the brush after it is deselected. Deletion is therefore
// refused until RestoreDC has brought the brush back and it has been deselected again.
TEST(Handles, ObjectKeptInASavedStateCannotBeDeleted) {
  Canvas c(10, 10);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(c.dc(), brush);
  SaveDC(c.dc());
  SelectObject(c.dc(), old);
  EXPECT_FALSE(DeleteObject(brush)) << "RestoreDC would bring it back";
  RestoreDC(c.dc(), -1);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), brush);
  SelectObject(c.dc(), old);
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(Handles, DeletingADcReleasesItsObjects) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bmp = CreateCompatibleBitmap(0, 4, 4);
  // The stock GUI font serves only as a source of a LOGFONTW. GetObjectW must fill the whole
  // structure for the copy made from it to be valid.
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW lf;
  ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  HFONT mine = CreateFontIndirectW(&lf);
  SelectObject(dc, bmp);
  SelectObject(dc, mine);
  EXPECT_FALSE(DeleteObject(bmp));
  // DeleteDC deselects its bitmap and font, which is what lets both deletes below succeed.
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_TRUE(DeleteObject(mine));
}

TEST(Handles, ABitmapIsSelectedIntoOneDcAtATime) {
  HDC a = CreateCompatibleDC(0);
  HDC b = CreateCompatibleDC(0);
  HBITMAP bmp = CreateCompatibleBitmap(0, 4, 4);
  // A memory DC accepts the bitmap while no other DC holds it, so b is refused until a is deleted.
  EXPECT_NE(SelectObject(a, bmp), 0u);
  EXPECT_EQ(SelectObject(b, bmp), 0u);
  Canvas surface_dc(4, 4);
  EXPECT_EQ(SelectObject(surface_dc.dc(), bmp), 0u) << "only memory DCs take bitmaps";
  DeleteDC(a);
  EXPECT_NE(SelectObject(b, bmp), 0u);
  DeleteDC(b);
  DeleteObject(bmp);
}

// Three hundred create/delete cycles must never hand out an id twice. After that, a new brush may
// sit in a reused slot, and deleting every old id must fail and leave that brush alive.
TEST(Handles, ReusedSlotsNeverRevivedOldIds) {
  std::vector<HBRUSH> dead;
  std::set<HBRUSH> seen;
  for (int round = 0; round < 300; ++round) {
    HBRUSH b = CreateSolidBrush(RGB(round % 256, 0, 0));
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(seen.insert(b).second) << "id handed out twice";
    ASSERT_TRUE(DeleteObject(b));
    dead.push_back(b);
  }
  HBRUSH live = CreateSolidBrush(RGB(0, 0, 1));
  for (HBRUSH d : dead) {
    EXPECT_EQ(GetObjectType(d), 0u);
    EXPECT_FALSE(DeleteObject(d));
  }
  EXPECT_EQ(GetObjectType(live), OBJ_BRUSH) << "deleting dead ids touched nothing live";
  DeleteObject(live);
}

// The expected rise of three counts the font, the region and one object held by the Canvas.
// Leaving the block destroys the Canvas, so the count must return exactly to its start value.
TEST(Handles, CountReturnsToWhereItWas) {
  const int before = GetGdiObjectCount();
  {
    Canvas c(5, 5);
    HFONT f = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetGdiObjectCount(), before + 3);
    DeleteObject(f);
    DeleteObject(r);
  }
  EXPECT_EQ(GetGdiObjectCount(), before);
}

// Stock objects report a successful DeleteObject yet stay alive. GetStockObject must return 0 for
// the indexes 9, -1 and 99.
TEST(StockObjects, SurviveDeleteObjectAndAreTheDcDefaults) {
  for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN, SYSTEM_FONT,
                    DEFAULT_GUI_FONT}) {
    HGDIOBJ o = GetStockObject(index);
    ASSERT_NE(o, 0u) << index;
    EXPECT_TRUE(DeleteObject(o));
    EXPECT_NE(GetObjectType(o), 0u) << "stock object " << index << " still alive";
  }
  EXPECT_EQ(GetStockObject(9), 0u);
  EXPECT_EQ(GetStockObject(-1), 0u);
  EXPECT_EQ(GetStockObject(99), 0u);
  // A fresh Canvas DC starts with the system font, the white brush and the black pen, drawing
  // black text on an opaque white background.
  Canvas c(2, 2);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(c.dc()), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
}

TEST(StockObjects, DescribeThemselves) {
  LOGPEN lp;
  ASSERT_GT(GetObjectW(GetStockObject(WHITE_PEN), sizeof(lp), &lp), 0);
  EXPECT_EQ(lp.lopnColor, RGB(255, 255, 255));
  LOGBRUSH lb;
  ASSERT_GT(GetObjectW(GetStockObject(NULL_BRUSH), sizeof(lb), &lb), 0);
  EXPECT_EQ(lb.lbStyle, BS_NULL);
  LOGFONTW lf;
  ASSERT_GT(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf), 0);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");
  // A 4-byte buffer is too small for a LOGFONTW and gets 0. A size of 0 with no buffer asks for
  // the size needed, which is the full structure.
  EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), 4, &lf), 0) << "too small";
  EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), 0, nullptr), static_cast<int>(sizeof(LOGFONTW)));
}

// After the round trip through CreateFontIndirectW and GetObjectW, the test checks only the
// height, weight, underline and face name set here. A null LOGFONTW creates nothing.
TEST(Fonts, LogfontComesBackAsGiven) {
  LOGFONTW lf;
  lf.lfHeight = -11;
  lf.lfWeight = FW_THIN;
  lf.lfUnderline = 1;
  const char16_t name[] = u"Tahoma";
  std::copy(std::begin(name), std::end(name), lf.lfFaceName);
  HFONT f = CreateFontIndirectW(&lf);
  ASSERT_NE(f, 0u);
  LOGFONTW back;
  GetObjectW(f, sizeof(back), &back);
  EXPECT_EQ(back.lfHeight, -11);
  EXPECT_EQ(back.lfWeight, FW_THIN);
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Tahoma");
  EXPECT_EQ(CreateFontIndirectW(nullptr), 0u);
  DeleteObject(f);
}

// One row of the palette table: a system colour index and the colour it must map to.
struct SysColorCase {
  int index;
  COLORREF colour;
};

class SysColors : public testing::TestWithParam<SysColorCase> {};

// Each index must give the same colour with or without SYS_COLOR_INDEX_FLAG set. Its brush must
// carry that colour and survive DeleteObject, like a stock object.
TEST_P(SysColors, ColourAndBrushAgree) {
  const SysColorCase& c = GetParam();
  EXPECT_EQ(GetSysColor(c.index), c.colour);
  EXPECT_EQ(GetSysColor(c.index | SYS_COLOR_INDEX_FLAG), c.colour);
  HBRUSH b = GetSysColorBrush(c.index);
  LOGBRUSH lb;
  ASSERT_GT(GetObjectW(b, sizeof(lb), &lb), 0);
  EXPECT_EQ(lb.lbColor, c.colour);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(GetObjectType(b), OBJ_BRUSH) << "system colour brushes stay";
}

INSTANTIATE_TEST_SUITE_P(Palette, SysColors,
                         testing::Values(SysColorCase{COLOR_WINDOW, RGB(255, 255, 255)},
                                         SysColorCase{COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                                         SysColorCase{COLOR_HIGHLIGHT, RGB(0, 0, 128)},
                                         SysColorCase{COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
                                         SysColorCase{COLOR_BTNFACE, RGB(192, 192, 192)},
                                         SysColorCase{COLOR_BTNTEXT, RGB(0, 0, 0)},
                                         SysColorCase{COLOR_GRAYTEXT, RGB(128, 128, 128)},
                                         SysColorCase{COLOR_3DSHADOW, RGB(128, 128, 128)},
                                         SysColorCase{COLOR_STATIC, RGB(255, 255, 255)}));

// Unknown indexes, above or below the table, read as black (0) but yield no brush.
TEST(SysColors, UnknownIndexIsBlackAndHasNoBrush) {
  EXPECT_EQ(GetSysColor(200), 0u);
  EXPECT_EQ(GetSysColor(-3), 0u);
  EXPECT_EQ(GetSysColorBrush(200), 0u);
}

// CreateRectRgn swaps reversed corners, so (10,10,2,4) becomes the box 2,4 to 10,10. SetRectRgn
// with zero width gives an empty region, and a deleted region reports ERROR.
TEST(Regions, RectangleRegionsNormaliseAndReport) {
  HRGN r = CreateRectRgn(10, 10, 2, 4);
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{2, 4, 10, 10}));
  SetRectRgn(r, 0, 0, 0, 5);
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  EXPECT_EQ(GetObjectType(r), OBJ_REGION);
  EXPECT_TRUE(DeleteObject(r));
  EXPECT_EQ(GetRgnBox(r, &box), ERROR);
}

}  // namespace
