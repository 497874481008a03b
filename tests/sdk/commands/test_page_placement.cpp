// Page-mode layout: where each kind of object is put and which print
// position is sent for it, from the page-mode state alone.
#include "commands/PagePlacement.h"

#include <gtest/gtest.h>

namespace {

// Sets only the area and the direction; every other field keeps its default, and the text and
// barcode sizes below depend on those defaults.
ZukPageFormatState Area(int32_t width, int32_t height, int32_t direction = 0) {
  ZukPageFormatState s;
  s.pageAreaWidth = width;
  s.pageAreaHeight = height;
  s.drawDirection = direction;
  return s;
}

TEST(PagePlacement, SpecialPositionsResolveAgainstTheAreaAndDirection) {
  struct Case {
    const char* what;
    ZukPageFormatState state;
    int32_t x, y, w, h;
    int32_t px, py;
  } cases[] = {
      {"no area yet: every size clips to 0", ZukPageFormatState{}, -2, -3, 100, 50, 0, 0},
      {"end of a 384 area", Area(384, 200), -3, -3, 100, 50, 284, 150},
      {"centre, halves truncated", Area(384, 201), -2, -2, 101, 50, 141, 75},
      {"start", Area(384, 200), -1, -1, 100, 50, 0, 0},
      {"as given", Area(384, 200), 17, -40, 100, 50, 17, -40},
      {"turned: x along the area's height", Area(384, 200, 1), -3, -3, 100, 50, 100, 334},
      {"turned the other way", Area(384, 200, 3), -2, -2, 100, 50, 50, 167},
      {"upside down keeps the axes", Area(384, 200, 2), -3, -2, 100, 50, 284, 75},
      {"larger than the area clips to it", Area(384, 200), -3, -2, 1000, 1000, 0, 0},
      {"unknown direction: centre and end stay", Area(384, 200, 4), -2, -3, 100, 50, -2, -3},
      {"unknown direction: start still 0", Area(384, 200, 4), -1, -1, 100, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Worked: centring 101 by 50 in 384 by 201 gives (384-101)/2 = 141 and (201-50)/2 = 75. Under
    // direction 1 or 3, x is measured along the height 200 and y along the width 384, so end gives
    // 200-100 = 100 and 384-50 = 334. A size larger than the area is clipped to it, which puts end
    // and centre at 0.
    const PagePosition p = PlaceInPageArea(c.state, c.x, c.y, c.w, c.h);
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
  }
}

TEST(PagePlacement, TextIsMeasuredByItsCellsUpToTheFirstControlCharacter) {
  ZukPageFormatState scaled;
  scaled.widthScale = 1;
  scaled.heightScale = 2;
  struct Case {
    const char* what;
    ZukPageFormatState state;
    const char16_t* text;
    int32_t width, height;
  } cases[] = {
      {"two single-byte characters", ZukPageFormatState{}, u"AB", 24, 24},
      {"below and above U+0100, width scale 1", scaled, u"\u00E4\u4E2D", 72, 72},
      {"stops at a line feed", ZukPageFormatState{}, u"AB\nCD", 24, 24},
      {"begins with a line feed", ZukPageFormatState{}, u"\nAB", 0, 24},
      {"empty", ZukPageFormatState{}, u"", 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Single cells are 12 dots wide and characters from U+0100 up are 24. A scale of n multiplies
    // by n+1, so 12+24 at width scale 1 is 72, and the 24-dot height at height scale 2 is 72. Text
    // that ends at once still measures one line high.
    const PageSize s = MeasurePageText(c.state, c.text);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
  }
}

// The vertical position sent is the text's baseline: its top plus the cell
// height less the baseline offset.
TEST(PagePlacement, TextIsSentAtItsBaseline) {
  const ZukPageFormatState area = Area(384, 200);
  struct Case {
    const char* what;
    const char* text;
    int32_t x, y;
    int32_t px, py;
  } cases[] = {
      {"two characters at y 100", "AB", 5, 100, 5, 121},
      {"UTF-8 widened: one single, one multi-byte cell", "\xC3\xA4\xE4\xB8\xAD", -2, -1, 174, 21},
      {"bytes that are not UTF-8 count one cell each", "\xFF\xFE", -3, -3, 360, 197},
      {"negative position goes out unchanged", "AB", 0, -7, 0, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Worked: the two non-UTF-8 bytes are two 12-dot cells, so end x is 384-24 = 360, and end y is
    // 200-24 = 176 plus 21 to the baseline, 197. A y of -7 is not one of the special values and is
    // sent without the baseline shift.
    const PagePosition p = PlacePageText(area, c.x, c.y, c.text);
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
  }
}

// Sent at the bars' bottom row, below the readable text above them.
TEST(PagePlacement, BarcodeIsSentAtTheBottomOfItsBars) {
  // EAN-13 is 95 modules wide (published standard), here 2 dots each.
  ZukPageFormatState s = Area(384, 400);
  struct Case {
    const char* what;
    int32_t position, font, type;
    int32_t px, py;  // placed at the end of the area
  } cases[] = {
      {"text below, font 0", 2, 0, 2, 384 - 190, 400 - 84 + 59},
      {"GS k type 67 is EAN-13 too", 2, 0, 67, 384 - 190, 400 - 84 + 59},
      {"no text", 0, 0, 2, 384 - 190, 400 - 60 + 59},
      {"text above and below, font 1", 3, 1, 2, 384 - 190, 400 - 96 + 18 + 59},
      {"text above, font 0", 1, 0, 2, 384 - 190, 400 - 84 + 24 + 59},
      {"unmeasured type", 2, 0, 9, 384, 400 - 84 + 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.readableTextPosition = c.position;
    s.readableTextFont = c.font;
    // Heights are 60 of bars plus a readable-text line of 24 rows for font 0 or 18 for font 1,
    // above, below or both. The y sent is the block's top, plus any text above, plus 59 for the
    // bars' last row. Type 9 is not measured, so a width of 0 puts end x at 384.
    const PagePosition p = PlacePageBarcode(s, -3, -3, c.type, "590123412345");
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
  }
  s.readableTextPosition = 3;
  s.readableTextFont = 1;
  // At y 10 with font-1 text above, the bars' bottom row is 10+18+59.
  EXPECT_EQ(PlacePageBarcode(s, 0, 10, 2, "590123412345").y, 10 + 18 + 59);
}

TEST(PagePlacement, QrCodeIsASquareSentAtItsTop) {
  // Version 1 is 21 modules a side (published standard).
  ZukPageFormatState s = Area(384, 200);
  s.barcodeUnitWidth = 3;
  // A unit width of 3 gives 21 x 3 = 63 dots a side.
  PagePosition p = PlacePageQRCode(s, -3, -3, 1, 1, "HELLO");
  EXPECT_EQ(p.x, 384 - 63);
  EXPECT_EQ(p.y, 200 - 63);
  // A text that cannot be encoded measures 0 and is still placed.
  p = PlacePageQRCode(s, -3, -2, 1, 1, "");
  // With size 0, end x is 384 and centre y is 200/2 = 100.
  EXPECT_EQ(p.x, 384);
  EXPECT_EQ(p.y, 100);
}

TEST(PagePlacement, RasterImageIsSentAtItsBottomRow) {
  const PagePosition p = PlacePageRasterImage(Area(384, 200), -2, -3, 100, 40);
  // Centre x is (384-100)/2 = 142; end y is 200-40 = 160, and the position sent is the bottom row,
  // 160+39.
  EXPECT_EQ(p.x, 142);
  EXPECT_EQ(p.y, 160 + 39);
}

}  // namespace
