// Page mode through a memory-buffer port: the bytes of the Lyr_Page_
// exports, and a whole page laid out by a small printer of the page
// commands whose barcodes a real decoder reads.
#include "BarcodeDecoders.h"
#include "CommandTestUtil.h"
#include "PageInterpreter.h"
#include "ShortWritePort.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace commandtest;

namespace {

// 1B 24 then 1D 24: the print position sent before an object.
std::string Position(int x, int y) {
  // Each coordinate goes out low byte first, x then y, wrapped to 16 bits;
  // DirectionChangesWhichExtentPositionsUse passes 0xFFFE for -2, which comes out as FE FF.
  return ToHex({0x1B, 0x24, uint8_t(x), uint8_t(x >> 8), 0x1D, 0x24, uint8_t(y),
                uint8_t(y >> 8)});
}

// Unlike Position, the corners go high byte first. x2 and y2 are the last dots included, so a
// 100-wide rectangle at 284 ends at 383. The trailing 01 is the same for every rectangle built
// here.
std::string Rect(int x1, int y1, int x2, int y2, int colour) {
  return ToHex({0x1F, 0x28, 0x52, 0x0A, 0x00, uint8_t(x1 >> 8), uint8_t(x1), uint8_t(y1 >> 8),
                uint8_t(y1), uint8_t(x2 >> 8), uint8_t(x2), uint8_t(y2 >> 8), uint8_t(y2),
                uint8_t(colour), 0x01});
}

// Puts one space between hex groups and none next to an empty part, so Join({"", "41"}) is just
// "41".
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() || p.empty() ? "" : " ") + p;
  return out;
}

// Reads the page-mode state the exports keep on the handle's context, so a test can check what a
// setter stored.
const ZukPageFormatState& PageState(const MemoryPort& port) {
  return HandleRef(port.get()).get()->page;
}

// A table row: the export called on a handle and the exact hex it must write.
struct Case {
  const char* what;
  std::function<int32_t(LyrHandle)> call;
  std::string hex;
};

// Area values go low byte first: 10, 20, 384 and 500 become 0A 00, 14 00, 80 01 and F4 01. The
// defaults row sends its whole sequence, ending with the area 384 by 600 from y 8.
std::vector<Case> ModeRows() {
  return {
      {"select", [](LyrHandle h) { return Lyr_Page_SelectPageMode(h); }, "1B 4C"},
      {"exit", [](LyrHandle h) { return Lyr_Page_ExitPageMode(h); }, "1B 53"},
      {"print", [](LyrHandle h) { return Lyr_Page_PrintPage(h); }, "1B 0C"},
      {"clear", [](LyrHandle h) { return Lyr_Page_ClearPage(h); }, "18"},
      {"area", [](LyrHandle h) { return Lyr_Page_SetPageArea(h, 10, 20, 384, 500); },
       "1B 57 0A 00 14 00 80 01 F4 01"},
      {"direction", [](LyrHandle h) { return Lyr_Page_SetPageDrawDirection(h, 3); }, "1B 54 03"},
      {"defaults", [](LyrHandle h) { return Lyr_Page_SelectPageModeEx(h, 180, 360, 0, 8, 384, 600); },
       "1D 50 B4 68 1B 4C 1B 57 00 00 08 00 80 01 58 02 1B 54 00 1B 33 20 1B 20 00 1C 53 00 00 "
       "1D 21 00 1D 77 02 1D 68 3C 1D 48 02 1D 66 00"},
  };
}

// The area every object below is placed in.
int32_t SetObjectArea(LyrHandle h) { return Lyr_Page_SetPageArea(h, 0, 0, 384, 200); }

// 128 bytes, one per pixel, matching the length 128, width 16, height 8 and stride 16 passed
// below.
const uint8_t kWhitePixels[16 * 8] = {};  // white, 16 x 8 gray

// Each in the area of SetObjectArea.
std::vector<Case> ObjectRows() {
  // Worked numbers in the 384 by 200 area. The rectangle at end x is 384-100 = 284 to 383, y 10 to
  // 10+20-1 = 29. The box's inside is inset by its line width 2, and colour 0x100 acts as 0. Text
  // at y 100 goes out at 100+24-3 = 121. The GBK text is one 12-dot and one 24-dot cell, 36 dots,
  // ending at 348. The UTF-8 text is centred at (384-36)/2 = 174. The EAN-13 is 190 dots wide,
  // centred at (384-190)/2 = 97, with its bars' bottom row at 10+60-1.
  return {
      {"rectangle at the end", [](LyrHandle h) { return Lyr_Page_DrawRect(h, -3, 10, 100, 20, 1); },
       Rect(284, 10, 383, 29, 1)},
      {"box: the frame, then its inside in the other colour",
       [](LyrHandle h) { return Lyr_Page_DrawBox(h, 0, 0, 100, 50, 2, 1); },
       Join({Rect(0, 0, 99, 49, 1), Rect(2, 2, 97, 47, 0)})},
      {"box in colour 0 has a colour-1 inside",
       [](LyrHandle h) { return Lyr_Page_DrawBox(h, 0, 0, 10, 10, 1, 0x100); },
       Join({Rect(0, 0, 9, 9, 0), Rect(1, 1, 8, 8, 1)})},
      {"text at its baseline", [](LyrHandle h) { return Lyr_Page_DrawText(h, 5, 100, "AB"); },
       Join({Position(5, 121), "41 42"})},
      {"GBK text measured by its characters",
       [](LyrHandle h) { return Lyr_Page_DrawTextInGBK(h, -3, -1, u"A\u4E2D"); },
       Join({Position(384 - 36, 21), "41 D6 D0"})},
      {"UTF-8 byte text measured as UTF-8",
       [](LyrHandle h) { return Lyr_Page_DrawText(h, -2, 0, "\xC3\xA4\xE4\xB8\xAD"); },
       Join({Position(174, 21), "C3 A4 E4 B8 AD"})},
      {"EAN-13 at the bottom row of its bars, centred",
       [](LyrHandle h) { return Lyr_Page_DrawBarcode(h, -2, 10, 67, "590123412345"); },
       Join({Position(97, 10 + 60 - 1), "1D 6B 43 0C 35 39 30 31 32 33 34 31 32 33 34 35"})},
      {"QR code at its top, 21 modules of 2 dots",
       [](LyrHandle h) { return Lyr_Page_DrawQRCode(h, -3, -3, 1, 2, "HELLO"); },
       Join({Position(384 - 42, 200 - 42), "1D 6B 61 01 02 05 00 48 45 4C 4C 4F"})},
      {"graphics ending at the position",
       [](LyrHandle h) {
         // The 16 by 8 image is centred at (384-16)/2 = 184 and ends at the area's bottom, so the
         // position sent is its bottom row, 192+7 = 199.
         return Lyr_Page_DrawRasterImageFromPixels(h, -2, -3, kWhitePixels, 128, 16, 8, 16, 3, 1);
       },
       Join({Position(184, 199), "1D 38 4C 1A 00 00 00 30 70 30 01 01 31 10 00 08 00",
             ToHex(Bytes(16, 0x00)), "1D 38 4C 02 00 00 00 30 02"})},
  };
}

// The rows run in order on one port, so the state checked after the loop is what the defaults row
// left: the area 384 by 600, direction 0 and a barcode height of 60.
TEST(PageCommands, ModeAreaAndDirectionCommands) {
  MemoryPort port;
  for (const Case& c : ModeRows()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(port.get()), 1);
    EXPECT_EQ(ToHex(port.Take()), ToHex(Hex(c.hex)));
  }
  const ZukPageFormatState& s = PageState(port);
  EXPECT_EQ(s.pageAreaWidth, 384);
  EXPECT_EQ(s.pageAreaHeight, 600);
  EXPECT_EQ(s.drawDirection, 0);
  EXPECT_EQ(s.barcodeHeight, 60);
}

// A setter keeps its value only once its command went out whole; the
// defaults sequence stops at the first command that does not.
TEST(PageCommands, StateChangesOnlyAfterACompleteWrite) {
  // This port takes at most 12 bytes until Take empties it, so the 10-byte area fits and the
  // 3-byte direction after it does not.
  MemoryPort port(12);
  LyrHandle h = port.get();
  ASSERT_EQ(Lyr_Page_SetPageArea(h, 0, 0, 384, 500), 1);
  EXPECT_EQ(Lyr_Page_SetPageDrawDirection(h, 1), 0);  // 13 bytes would not fit
  // The second area is refused as well, and neither failed setter changes the stored width or
  // direction.
  EXPECT_EQ(Lyr_Page_SetPageArea(h, 0, 0, 100, 100), 0);
  EXPECT_EQ(PageState(port).pageAreaWidth, 384);
  EXPECT_EQ(PageState(port).drawDirection, 0);
  port.Take();
  // After Take, the sequence writes its first 6 bytes whole. Its 10-byte area would pass 12, so
  // the sequence stops there and the stored width stays 384.
  EXPECT_EQ(Lyr_Page_SelectPageModeEx(h, 0, 0, 0, 0, 200, 200), 0);
  EXPECT_EQ(ToHex(port.Take()), "1D 50 00 00 1B 4C");
  EXPECT_EQ(PageState(port).pageAreaWidth, 384);
}

// All rows share one port after a single 384 by 200 area. Its 10 bytes are checked and taken
// first, so each row sees only its own output.
TEST(PageCommands, ObjectsGoWhereTheLayoutPutsThem) {
  MemoryPort port;
  ASSERT_EQ(SetObjectArea(port.get()), 1);
  EXPECT_EQ(ToHex(port.Take()), "1B 57 00 00 00 00 80 01 C8 00");
  for (const Case& c : ObjectRows()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(port.get()), 1);
    EXPECT_EQ(ToHex(port.Take()), ToHex(Hex(c.hex)));
  }
}

// A port that takes none of what an export writes, or all but its last
// byte, and says so: the export reports 0. Objects are sent after their
// position commands, so the cut falls in the object itself.
TEST(PageCommands, PartOfTheCommandFailsTheCall) {
  for (const Case& c : ModeRows()) {
    SCOPED_TRACE(c.what);
    ExpectShortWritesFail(c.call, Hex(c.hex));
  }
  // Each object row needs the area set on the short-write port first, or its placement would not
  // match the expected hex; this lambda is passed to ExpectShortWritesFail as that setup.
  const auto area = [](LyrHandle h) { ASSERT_EQ(SetObjectArea(h), 1); };
  for (const Case& c : ObjectRows()) {
    SCOPED_TRACE(c.what);
    ExpectShortWritesFail(c.call, Hex(c.hex), area);
  }
}

TEST(PageCommands, DirectionChangesWhichExtentPositionsUse) {
  MemoryPort port;
  LyrHandle h = port.get();
  ASSERT_EQ(Lyr_Page_SetPageArea(h, 0, 0, 384, 200), 1);
  ASSERT_EQ(Lyr_Page_SetPageDrawDirection(h, 1), 1);
  port.Take();
  // With direction 1, an end x is measured along the area's height: 200-100 = 100, so the
  // rectangle spans 100 to 199.
  EXPECT_EQ(Lyr_Page_DrawRect(h, -3, 0, 100, 20, 1), 1);
  EXPECT_EQ(ToHex(port.Take()), Rect(100, 0, 199, 19, 1));
  // An unknown direction is sent and kept; centre and end then stay as given.
  ASSERT_EQ(Lyr_Page_SetPageDrawDirection(h, 4), 1);
  EXPECT_EQ(ToHex(port.Take()), "1B 54 04");
  // Under the unknown direction, -2 and -3 reach the wire as given, 0xFFFE and 0xFFFD in 16 bits,
  // with no baseline shift added to y.
  EXPECT_EQ(Lyr_Page_DrawText(h, -2, -3, "A"), 1);
  EXPECT_EQ(ToHex(port.Take()), Join({Position(0xFFFE, 0xFFFD), "41"}));
}

TEST(PageCommands, BadCallsWriteNothing) {
  MemoryPort port;
  LyrHandle h = port.get();
  // An int's address stands for a handle the registry never issued.
  int notAHandle = 0;
  const uint8_t pixels[64] = {};
  struct Case {
    const char* what;
    std::function<int32_t()> call;
  } cases[] = {
      {"null handle", [] { return Lyr_Page_SelectPageMode(nullptr); }},
      {"unknown handle", [&] { return Lyr_Page_DrawText(&notAHandle, 0, 0, "A"); }},
      {"null text", [&] { return Lyr_Page_DrawText(h, 0, 0, nullptr); }},
      {"null wide text", [&] { return Lyr_Page_DrawTextInUTF8(h, 0, 0, nullptr); }},
      {"null barcode", [&] { return Lyr_Page_DrawBarcode(h, 0, 0, 67, nullptr); }},
      {"null QR text", [&] { return Lyr_Page_DrawQRCode(h, 0, 0, 0, 1, nullptr); }},
      {"pixels of no width", [&] { return Lyr_Page_DrawRasterImageFromPixels(h, 0, 0, pixels, 64, 0, 8, 8, 3, 0); }},
      {"pixels of no height", [&] { return Lyr_Page_DrawRasterImageFromPixels(h, 0, 0, pixels, 64, 8, -1, 8, 3, 0); }},
      {"not an image", [&] { return Lyr_Page_DrawRasterImageFromData(h, 0, 0, 0, 0, pixels, 64, 0); }},
      {"missing file", [&] { return Lyr_Page_DrawRasterImageFromFile(h, 0, 0, 0, 0, "/nonexistent/a.png", 0); }},
  };
  // Each failing call must leave the port empty; Take also clears it for the next row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    EXPECT_TRUE(port.Take().empty());
  }
  // A text the encoding cannot hold fails after its position went out.
  EXPECT_EQ(Lyr_Page_DrawTextInGBK(h, 0, 0, u"\u0E01"), 0);
  // Position(0, 21) is the start of the area plus the 24-dot cell less 3, written before the
  // encoding fails.
  EXPECT_EQ(ToHex(port.Take()), Position(0, 21));
  // Pixels too few for their rows: the positions went, the graphics not.
  EXPECT_EQ(Lyr_Page_DrawRasterImageFromPixels(h, 0, 0, pixels, 63, 8, 8, 8, 3, 0), 0);
  // 63 bytes are one short of 8 rows at stride 8. The position has already gone out with y 0+8-1 =
  // 7, the image's bottom row.
  EXPECT_EQ(ToHex(port.Take()), Position(0, 7));
}

// --- A whole page ------------------------------------------------------------

bool Overlap(const PageItem& a, const PageItem& b) {
  // Edges are inclusive, so two items that only share a row or a column count as overlapping.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

TEST(PageLayout, PageReadsBackWithEveryItemInItsPlace) {
  MemoryPort port;
  LyrHandle h = port.get();
  const char* url = "https://example.com/r/42";
  ASSERT_EQ(Lyr_Page_SelectPageModeEx(h, 0, 0, 0, 0, 384, 560), 1);
  ASSERT_EQ(Lyr_Page_DrawText(h, -2, 10, "TOTAL 12.50"), 1);
  ASSERT_EQ(Lyr_Page_DrawBarcode(h, -2, 60, 67, "590123412345"), 1);
  ASSERT_EQ(Lyr_Page_DrawBox(h, 20, 180, 150, 60, 2, 1), 1);
  ASSERT_EQ(Lyr_Page_DrawQRCode(h, -3, -3, 0, 2, url), 1);
  ASSERT_EQ(Lyr_Page_PrintPage(h), 1);

  // RunPageCommands replays every byte written so far through the test's page interpreter. Bytes
  // it cannot parse go to unknown, which must stay empty.
  const Page page = RunPageCommands(port.Written());
  EXPECT_EQ(page.unknown, "");
  EXPECT_TRUE(page.pageMode);
  EXPECT_EQ(page.printed, 1);
  EXPECT_EQ(page.width, 384);
  EXPECT_EQ(page.height, 560);

  std::vector<PageItem> texts, barcodes, qrcodes, rects;
  // Sorts each item into the list of its kind; anything that is not text, barcode or QR code is
  // taken for a rectangle.
  for (const PageItem& i : page.items) {
    (i.kind == PageItem::Text      ? texts
     : i.kind == PageItem::Barcode ? barcodes
     : i.kind == PageItem::QrCode  ? qrcodes
                                   : rects)
        .push_back(i);
  }
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(barcodes.size(), 1u);
  ASSERT_EQ(qrcodes.size(), 1u);
  ASSERT_EQ(rects.size(), 2u);

  // Text of eleven 12-dot cells, centred, its top at 10.
  EXPECT_EQ(texts[0].data, "TOTAL 12.50");
  // Centred at (384-132)/2 = 126; 24 rows tall, so the bottom row is 10+24-1 = 33.
  EXPECT_EQ(texts[0].left, (384 - 132) / 2);
  EXPECT_EQ(texts[0].top, 10);
  EXPECT_EQ(texts[0].bottom, 33);
  // EAN-13: 95 modules of 2 dots, 60 dots of bars and a text line below.
  EXPECT_EQ(barcodes[0].left, (384 - 190) / 2);
  EXPECT_EQ(barcodes[0].right - barcodes[0].left + 1, 190);
  EXPECT_EQ(barcodes[0].top, 60);
  // 84 rows: 60 of bars plus the 24-row text line below them.
  EXPECT_EQ(barcodes[0].bottom, 60 + 84 - 1);
  // The QR code in the far corner.
  EXPECT_EQ(qrcodes[0].right, 383);
  EXPECT_EQ(qrcodes[0].bottom, 559);
  EXPECT_EQ(qrcodes[0].data, url);
  // The box's frame.
  EXPECT_EQ(rects[0].left, 20);
  EXPECT_EQ(rects[0].top, 180);
  EXPECT_EQ(rects[0].right, 169);
  EXPECT_EQ(rects[0].bottom, 239);

  // rects[1], the box's inside, lies within its frame, so it is left out of the overlap check.
  const std::vector<PageItem> placed = {texts[0], barcodes[0], qrcodes[0], rects[0]};
  for (size_t a = 0; a < placed.size(); ++a) {
    EXPECT_GE(placed[a].left, 0);
    EXPECT_GE(placed[a].top, 0);
    EXPECT_LT(placed[a].right, page.width);
    EXPECT_LT(placed[a].bottom, page.height);
    for (size_t b = a + 1; b < placed.size(); ++b)
      EXPECT_FALSE(Overlap(placed[a], placed[b])) << a << " and " << b;
  }

  testsupport::TempDir dir;
  const std::string image = dir / "page.pgm";
  // The page is rendered to a PGM image in a temporary directory and read back by zbar, so each
  // symbol must actually decode, not only land in its place.
  ASSERT_TRUE(WritePageImage(page, image));
  std::vector<std::string> symbols = barcodetest::ZbarSymbols(image);
  // The decoder's order is not fixed, so the list is sorted. EAN-13 comes back as 13 digits: the
  // given 12 plus the check digit.
  std::sort(symbols.begin(), symbols.end());
  EXPECT_EQ(symbols, (std::vector<std::string>{"EAN-13:5901234123457",
                                               std::string("QR-Code:") + url}));
}

}  // namespace
