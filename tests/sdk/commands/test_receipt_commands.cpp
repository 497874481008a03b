// Every receipt and black-mark export through a memory-buffer port, byte for
// byte, and through the hexadecimal recorder, write for write. Expected
// bytes are the command layouts of the printer's command set as the
// receipt layer documents them, its worked examples, and, for text, the
// published code tables of each character set.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "CommandTestUtil.h"
#include "ShortWritePort.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/ZukMemoryIO.h"
#include "slipforge.h"

using namespace commandtest;

namespace {

// One row of the table: a label, the export to run on a handle, the value it must return (1 for
// success and 0 for failure in every row here), the expected bytes and the write count. Each row
// feeds the three parameterized tests, and the two loops further down filter kCases for
// themselves.
struct Case {
  const char* name;
  // ROW builds this as a lambda whose parameter is the handle. The tests hand it a live port, a
  // recorder, nullptr or a closed handle.
  std::function<int32_t(LyrHandle)> call;
  int32_t result;
  const char* bytes;  // hex; empty: nothing written
  int writes;         // writes the recorder sees
};

// gtest finds this overload by argument-dependent lookup in the same unnamed namespace. A failing
// parameter then prints as its row name instead of raw struct bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Pixel buffers of the raster rows.
const uint8_t kChecker1Bit[] = {0xAA, 0x55};  // 8 x 2, 1 = black
// Each 8-byte row alternates 0x00 and 0xFF. With gray 0 printing black, row one becomes bits
// 10101010 = 0xAA and row two 01010101 = 0x55, the same bytes as kChecker1Bit. That is why the
// Bands and Gray rows expect identical output.
const uint8_t kChecker8Bit[] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
// A width of 10 with stride 2 gives two bytes per row (the 02 00 in the expected header). The
// second byte may keep only its top two bits, so its 0xFF must go out as 0xC0.
const uint8_t kTenBlackDots[] = {0xFF, 0xFF};  // 10 dots: the 6 bits past them are padding
// 64 dots at one bit each fill exactly 8 bytes, and all of them are zero, so every dot is white.
const uint8_t kWhiteRow64[8] = {};
// Paired with kEnds by index, so line one spans 0 to 50 and line two spans 100 to 200. The
// expected bytes give each start and then its end as two bytes, low byte first: 00 00 32 00 64 00
// C8 00.
const int32_t kStarts[] = {0, 100};
const int32_t kEnds[] = {50, 200};
// The zero in the middle checks that the byte-array export sends all 3 bytes instead of stopping
// at the NUL. The raster-from-data rows reuse the same 3 bytes as input that is not an image.
const uint8_t kWithNul[] = {'A', 0x00, 'B'};

// ROW wraps the call expression in a captureless lambda whose parameter is named h. Each row's
// expression must therefore use that name, and it can reach only namespace-scope data such as the
// arrays above. A temporary built inside the expression, like the std::string of 256 digits, lives
// until the call returns.
#define ROW(name, call, result, bytes, writes)                               \
  Case {                                                                     \
    name, [](LyrHandle h) -> int32_t { return call; }, result, bytes, writes \
  }

// Worked traces for the Code128Auto rows. For "12345", digit pairs 12 and 34 go out as 0x0C and
// 0x22 after the same "{C" text the plain row shows as 7B 43. The odd 5 follows after "{B" as
// 0x35, which makes 7 bytes. For "a12345", the a and 1 stay in B, then 23 and 45 become 0x17 and
// 0x2D. For "A123B", three digits stay in B. For 254 letters, the "{B" prefix pushes the data to
// 256 bytes, one past the count byte, so the row fails. For FeedDot, 600 splits as 255 + 255 + 90
// (5A), and 255 ends with a zero piece.
const Case kCases[] = {
    ROW("ResetPrinter", Lyr_Pos_ResetPrinter(h), 1, "1B 40", 1),
    ROW("SetAlignment", Lyr_Pos_SetAlignment(h, 1), 1, "1B 61 01", 1),
    ROW("SetAlignmentLowByte", Lyr_Pos_SetAlignment(h, 0x102), 1, "1B 61 02", 1),
    ROW("SetAsciiTextCharRightSpacing", Lyr_Pos_SetAsciiTextCharRightSpacing(h, 5), 1, "1B 20 05",
        1),
    ROW("SetAsciiTextFontType", Lyr_Pos_SetAsciiTextFontType(h, 1), 1, "1B 4D 01", 1),
    ROW("SetKanjiTextCharSpacing", Lyr_Pos_SetKanjiTextCharSpacing(h, 2, 3), 1, "1C 53 02 03", 1),
    ROW("SetCharacterCodepage", Lyr_Pos_SetCharacterCodepage(h, 255), 1, "1B 74 FF", 1),
    ROW("SetCharacterSet", Lyr_Pos_SetCharacterSet(h, 15), 1, "1B 52 0F", 1),
    ROW("SetMultiByteEncoding", Lyr_Pos_SetMultiByteEncoding(h, 1), 1, "1B 39 01", 1),
    ROW("SetMultiByteMode", Lyr_Pos_SetMultiByteMode(h), 1, "1C 26", 1),
    ROW("SetSingleByteMode", Lyr_Pos_SetSingleByteMode(h), 1, "1C 2E", 1),
    ROW("SetTextBold", Lyr_Pos_SetTextBold(h, 1), 1, "1B 45 01", 1),
    ROW("SetTextLineHeight", Lyr_Pos_SetTextLineHeight(h, 32), 1, "1B 33 20", 1),
    ROW("SetTextRotate", Lyr_Pos_SetTextRotate(h, 1), 1, "1B 56 01", 1),
    ROW("SetTextUpsideDown", Lyr_Pos_SetTextUpsideDown(h, 1), 1, "1B 7B 01", 1),
    ROW("SetTextWhiteOnBlack", Lyr_Pos_SetTextWhiteOnBlack(h, 1), 1, "1D 42 01", 1),
    ROW("SetTextUnderline", Lyr_Pos_SetTextUnderline(h, 2), 1, "1B 2D 02 1C 2D 02", 2),
    ROW("SetTextScale", Lyr_Pos_SetTextScale(h, 1, 2), 1, "1D 21 12", 1),
    ROW("SetTextScaleLowThreeBits", Lyr_Pos_SetTextScale(h, 8, 9), 1, "1D 21 01", 1),
    ROW("SetBarcodeUnitWidth", Lyr_Pos_SetBarcodeUnitWidth(h, 3), 1, "1D 77 03", 1),
    ROW("SetBarcodeHeight", Lyr_Pos_SetBarcodeHeight(h, 80), 1, "1D 68 50", 1),
    ROW("SetBarcodeReadableTextFontType", Lyr_Pos_SetBarcodeReadableTextFontType(h, 1), 1,
        "1D 66 01", 1),
    ROW("SetBarcodeReadableTextPosition", Lyr_Pos_SetBarcodeReadableTextPosition(h, 3), 1,
        "1D 48 03", 1),
    ROW("SetHorizontalAbsolutePrintPosition", Lyr_Pos_SetHorizontalAbsolutePrintPosition(h, 300), 1,
        "1B 24 2C 01", 1),
    ROW("SetHorizontalRelativePrintPositionBack", Lyr_Pos_SetHorizontalRelativePrintPosition(h, -1),
        1, "1B 5C FF FF", 1),
    ROW("SetHorizontalRelativePrintPosition", Lyr_Pos_SetHorizontalRelativePrintPosition(h, 300), 1,
        "1B 5C 2C 01", 1),
    ROW("SetVerticalAbsolutePrintPosition", Lyr_Pos_SetVerticalAbsolutePrintPosition(h, 513), 1,
        "1D 24 01 02", 1),
    ROW("SetVerticalRelativePrintPositionBack", Lyr_Pos_SetVerticalRelativePrintPosition(h, -2), 1,
        "1D 5C FE FF", 1),
    ROW("SetMovementUnit", Lyr_Pos_SetMovementUnit(h, 180, 360), 1, "1D 50 B4 68", 1),
    ROW("SetPrintAreaLeftMargin", Lyr_Pos_SetPrintAreaLeftMargin(h, 260), 1, "1D 4C 04 01", 1),
    ROW("SetPrintAreaWidth", Lyr_Pos_SetPrintAreaWidth(h, 576), 1, "1D 57 40 02", 1),
    ROW("SetPrintDensity", Lyr_Pos_SetPrintDensity(h, 3), 1, "12 23 03", 1),
    ROW("SetPrintSpeed", Lyr_Pos_SetPrintSpeed(h, 300), 1, "1F 28 73 02 00 2C 01", 1),
    ROW("FeedLine", Lyr_Pos_FeedLine(h, 3), 1, "1B 64 03", 1),
    ROW("FeedDotZero", Lyr_Pos_FeedDot(h, 0), 1, "1B 4A 00", 1),
    ROW("FeedDot255", Lyr_Pos_FeedDot(h, 255), 1, "1B 4A FF 1B 4A 00", 2),
    ROW("FeedDot600", Lyr_Pos_FeedDot(h, 600), 1, "1B 4A FF 1B 4A FF 1B 4A 5A", 3),
    ROW("FeedDotNegative", Lyr_Pos_FeedDot(h, -1), 0, "", 0),
    ROW("FullCutPaper", Lyr_Pos_FullCutPaper(h), 1, "1B 69", 1),
    ROW("HalfCutPaper", Lyr_Pos_HalfCutPaper(h), 1, "1B 6D", 1),
    ROW("FeedAndHalfCutPaper", Lyr_Pos_FeedAndHalfCutPaper(h), 1, "1D 56 42 00", 1),
    ROW("KickOutDrawer", Lyr_Pos_KickOutDrawer(h, 0, 100, 100), 1, "1B 70 00 64 64", 1),
    ROW("Beep", Lyr_Pos_Beep(h, 3, 250), 1, "1B 42 03 02", 1),
    ROW("BeepShorterThanAUnit", Lyr_Pos_Beep(h, 1, 99), 1, "1B 42 01 00", 1),
    ROW("PrintSelfTestPage", Lyr_Pos_PrintSelfTestPage(h), 1, "12 54", 1),

    ROW("PrintText", Lyr_Pos_PrintText(h, "Total 12.50\n"), 1,
        "54 6F 74 61 6C 20 31 32 2E 35 30 0A", 1),
    ROW("PrintTextEmpty", Lyr_Pos_PrintText(h, ""), 1, "", 1),
    ROW("PrintTextNull", Lyr_Pos_PrintText(h, nullptr), 0, "", 0),
    ROW("PrintTextInBytesWithNul", Lyr_Pos_PrintTextInBytes(h, kWithNul, 3), 1, "41 00 42", 1),
    ROW("PrintTextInBytesNull", Lyr_Pos_PrintTextInBytes(h, nullptr, 3), 0, "", 0),
    ROW("PrintTextInBytesNegativeLength", Lyr_Pos_PrintTextInBytes(h, kWithNul, -1), 0, "", 0),
    // GB 2312 row-column codes; Big5; JIS X 0208 in Shift_JIS; KS X 1001 in EUC-KR; RFC 3629.
    ROW("PrintTextInGBK", Lyr_Pos_PrintTextInGBK(h, u"中文A"), 1, "D6 D0 CE C4 41", 1),
    ROW("PrintTextInBIG5", Lyr_Pos_PrintTextInBIG5(h, u"中文"), 1, "A4 A4 A4 E5", 1),
    ROW("PrintTextInShiftJIS", Lyr_Pos_PrintTextInShiftJIS(h, u"日本"), 1, "93 FA 96 7B", 1),
    ROW("PrintTextInEUCKR", Lyr_Pos_PrintTextInEUCKR(h, u"한글"), 1, "C7 D1 B1 DB", 1),
    ROW("PrintTextInUTF8", Lyr_Pos_PrintTextInUTF8(h, u"€1"), 1, "E2 82 AC 31", 1),
    ROW("PrintTextInGBKNotInTheSet", Lyr_Pos_PrintTextInGBK(h, u"A한"), 0, "", 0),
    ROW("PrintTextInUTF8Null", Lyr_Pos_PrintTextInUTF8(h, nullptr), 0, "", 0),

    ROW("PrintBarcode", Lyr_Pos_PrintBarcode(h, 73, "{B12"), 1, "1D 6B 49 04 7B 42 31 32", 1),
    ROW("PrintBarcodeNull", Lyr_Pos_PrintBarcode(h, 73, nullptr), 0, "", 0),
    ROW("PrintBarcodeLongerThanItsCount",
        Lyr_Pos_PrintBarcode(h, 73, std::string(256, '1').c_str()), 0, "", 0),
    ROW("PrintBarcodeCode128AutoDigits", Lyr_Pos_PrintBarcode_Code128Auto(h, "12345"), 1,
        "1D 6B 49 07 7B 43 0C 22 7B 42 35", 1),
    ROW("PrintBarcodeCode128AutoLetterFirst", Lyr_Pos_PrintBarcode_Code128Auto(h, "a12345"), 1,
        "1D 6B 49 08 7B 42 61 31 7B 43 17 2D", 1),
    ROW("PrintBarcodeCode128AutoShortRunStaysInB", Lyr_Pos_PrintBarcode_Code128Auto(h, "A123B"), 1,
        "1D 6B 49 07 7B 42 41 31 32 33 42", 1),
    ROW("PrintBarcodeCode128AutoEmpty", Lyr_Pos_PrintBarcode_Code128Auto(h, ""), 1, "1D 6B 49 00",
        1),
    ROW("PrintBarcodeCode128AutoNull", Lyr_Pos_PrintBarcode_Code128Auto(h, nullptr), 0, "", 0),
    // 254 letters encode to 256 bytes, past the one-byte count.
    ROW("PrintBarcodeCode128AutoLongerThanItsCount",
        Lyr_Pos_PrintBarcode_Code128Auto(h, std::string(254, 'x').c_str()), 0, "", 0),
    ROW("PrintQRCode", Lyr_Pos_PrintQRCode(h, 0, 1, "ABC"), 1, "1D 6B 61 00 01 03 00 41 42 43", 1),
    ROW("PrintQRCodeNull", Lyr_Pos_PrintQRCode(h, 0, 1, nullptr), 0, "", 0),
    ROW("PrintQRCodeUseEpsonCmd", Lyr_Pos_PrintQRCodeUseEpsonCmd(h, 6, 2, "AB"), 1,
        "1D 28 6B 03 00 31 43 06  1D 28 6B 03 00 31 45 31  1D 28 6B 05 00 31 50 30 41 42"
        "1D 28 6B 03 00 31 51 30",
        1),
    ROW("PrintQRCodeUseEpsonCmdNull", Lyr_Pos_PrintQRCodeUseEpsonCmd(h, 6, 2, nullptr), 0, "", 0),
    ROW("PrintPDF417BarcodeUseEpsonCmd",
        Lyr_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 3, 10, 2, 4, 1, 0, "AB"), 1,
        "1D 28 6B 03 00 30 41 03  1D 28 6B 03 00 30 42 0A  1D 28 6B 03 00 30 43 02"
        "1D 28 6B 03 00 30 44 04  1D 28 6B 04 00 30 45 30 31  1D 28 6B 03 00 30 46 00"
        "1D 28 6B 05 00 30 50 30 41 42  1D 28 6B 03 00 30 51 30",
        1),
    ROW("PrintPDF417BarcodeUseEpsonCmdNull",
        Lyr_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 3, 10, 2, 4, 1, 0, nullptr), 0, "", 0),
    ROW("PrintDoubleQRCode",
        Lyr_Pos_PrintDoubleQRCode(h, 0x11, 0x0102, 3, 4, "AB", 0x0203, 5, 6, "C"), 1,
        "1F 51 02 11  01 02 00 02 04 03 41 42  02 03 00 01 06 05 43", 1),
    ROW("PrintDoubleQRCodeNullSecond",
        Lyr_Pos_PrintDoubleQRCode(h, 0, 0, 0, 0, "AB", 0, 0, 0, nullptr), 0, "", 0),
    ROW("PrintQRCodeUseImageCmdNull", Lyr_Pos_PrintQRCodeUseImageCmd(h, nullptr, 0, 4, 1, 0), 0, "",
        0),
    ROW("PrintQRCodeUseImageCmdEmptyText", Lyr_Pos_PrintQRCodeUseImageCmd(h, "", 0, 4, 1, 0), 0, "",
        0),
    ROW("PrintQRCodeUseImageCmdCompression3", Lyr_Pos_PrintQRCodeUseImageCmd(h, "AB", 0, 4, 1, 3),
        0, "", 0),

    ROW("PrintHorizontalLine", Lyr_Pos_PrintHorizontalLine(h, 10, 300), 1, "1D 27 01 0A 00 2C 01",
        1),
    ROW("PrintHorizontalLineSpecifyThickness",
        Lyr_Pos_PrintHorizontalLineSpecifyThickness(h, 10, 300, 3), 1,
        "1D 27 01 0A 00 2C 01 1D 27 01 0A 00 2C 01 1D 27 01 0A 00 2C 01", 1),
    ROW("PrintHorizontalLineThicknessZero",
        Lyr_Pos_PrintHorizontalLineSpecifyThickness(h, 10, 300, 0), 0, "", 0),
    ROW("PrintHorizontalLineThicknessNegative",
        Lyr_Pos_PrintHorizontalLineSpecifyThickness(h, 10, 300, -1), 0, "", 0),
    ROW("PrintMultipleHorizontalLinesAtOneRow",
        Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 2, kStarts, kEnds), 1,
        "1D 27 02 00 00 32 00 64 00 C8 00", 1),
    ROW("PrintMultipleHorizontalLinesNone",
        Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 0, nullptr, nullptr), 1, "1D 27 00", 1),
    ROW("PrintMultipleHorizontalLinesNegativeCount",
        Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(h, -1, kStarts, kEnds), 0, "", 0),
    ROW("PrintMultipleHorizontalLinesCountPastItsByte",
        Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 256, kStarts, kEnds), 0, "", 0),
    ROW("PrintMultipleHorizontalLinesNullArrays",
        Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 2, nullptr, nullptr), 0, "", 0),

    // 1-bit pixels (format 1), 8-bit gray (format 3, ordered dither: gray 0
    // always prints, 255 never).
    ROW("PrintRasterImageFromPixelsBands",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker1Bit, 2, 8, 2, 1, 1, 0, 0), 1,
        "1D 76 30 00 01 00 02 00 AA 55", 1),
    ROW("PrintRasterImageFromPixelsGray",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker8Bit, 16, 8, 2, 8, 3, 0, 0), 1,
        "1D 76 30 00 01 00 02 00 AA 55", 1),
    ROW("PrintRasterImageFromPixelsPaddingCleared",
        Lyr_Pos_PrintRasterImageFromPixels(h, kTenBlackDots, 2, 10, 1, 2, 1, 0, 0), 1,
        "1D 76 30 00 02 00 01 00 FF C0", 1),
    ROW("PrintRasterImageFromPixelsRunLength",
        Lyr_Pos_PrintRasterImageFromPixels(h, kWhiteRow64, 8, 64, 1, 8, 1, 0, 1), 1,
        "1F 28 50 03 00 02 00 08", 1),
    ROW("PrintRasterImageFromPixelsRunLengthPlainRows",
        Lyr_Pos_PrintRasterImageFromPixels(h, kTenBlackDots, 2, 10, 1, 2, 1, 0, 1), 1,
        "1F 28 50 03 00 00 FF C0", 1),
    ROW("PrintRasterImageFromPixelsCompression3",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker1Bit, 2, 8, 2, 1, 1, 0, 3), 0, "", 0),
    ROW("PrintRasterImageFromPixelsShortBuffer",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker8Bit, 15, 8, 2, 8, 3, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromPixelsNegativeLength",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker8Bit, -1, 8, 2, 8, 3, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromPixelsNull",
        Lyr_Pos_PrintRasterImageFromPixels(h, nullptr, 16, 8, 2, 8, 3, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromPixelsZeroWidth",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker8Bit, 16, 0, 2, 8, 3, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromPixelsUnknownBinarization",
        Lyr_Pos_PrintRasterImageFromPixels(h, kChecker8Bit, 16, 8, 2, 8, 3, 7, 0), 0, "", 0),
    ROW("PrintRasterImageFromDataNull",
        Lyr_Pos_PrintRasterImageFromData(h, 0, 0, nullptr, 10, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromDataNegativeLength",
        Lyr_Pos_PrintRasterImageFromData(h, 0, 0, kWithNul, -1, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromDataNotAnImage",
        Lyr_Pos_PrintRasterImageFromData(h, 0, 0, kWithNul, 3, 0, 0), 0, "", 0),
    ROW("PrintRasterImageFromFileNull", Lyr_Pos_PrintRasterImageFromFile(h, 0, 0, nullptr, 0, 0), 0,
        "", 0),
    ROW("PrintRasterImageFromFileMissing",
        Lyr_Pos_PrintRasterImageFromFile(h, 0, 0, "/nonexistent/logo.png", 0, 0), 0, "", 0),

    ROW("SetExitQueryCmd", Lyr_Pos_SetExitQueryCmd(h, 1), 1, "", 0),

    ROW("EnableBlackMarkMode", Lyr_BlackMark_EnableBlackMarkMode(h), 1, "1F 1B 1F 80 04 05 06 44",
        1),
    ROW("DisableBlackMarkMode", Lyr_BlackMark_DisableBlackMarkMode(h), 1, "1F 1B 1F 80 04 05 06 66",
        1),
    ROW("SetBlackMarkMaxFindLength", Lyr_BlackMark_SetBlackMarkMaxFindLength(h, 500), 1,
        "1F 1B 1F 81 04 05 06 F4 01", 1),
    ROW("FindNextBlackMark", Lyr_BlackMark_FindNextBlackMark(h), 1, "1D 0C", 1),
    ROW("SetBlackMarkPaperPrintPositionBefore",
        Lyr_BlackMark_SetBlackMarkPaperPrintPosition(h, -300), 1, "1D 28 46 04 00 01 01 2C 01", 1),
    ROW("SetBlackMarkPaperPrintPositionZero", Lyr_BlackMark_SetBlackMarkPaperPrintPosition(h, 0), 1,
        "1D 28 46 04 00 01 00 00 00", 1),
    ROW("SetBlackMarkPaperCutPosition", Lyr_BlackMark_SetBlackMarkPaperCutPosition(h, 300), 1,
        "1D 28 46 04 00 02 00 2C 01", 1),
    ROW("FullCutBlackMarkPaper", Lyr_BlackMark_FullCutBlackMarkPaper(h), 1, "1D 56 00", 1),
    ROW("HalfCutBlackMarkPaper", Lyr_BlackMark_HalfCutBlackMarkPaper(h), 1, "1D 56 01", 1),
};

#undef ROW

// The test parameter is a whole Case, so the three TEST_P bodies below see the same row.
class ReceiptCommand : public testing::TestWithParam<Case> {};

// Runs the export on a default MemoryPort and compares the hex text of everything written, so a
// mismatch prints both byte strings readably. A row with empty bytes, including each failing row,
// requires that nothing at all reached the buffer.
TEST_P(ReceiptCommand, MemoryBufferHoldsTheExactBytes) {
  const Case& c = GetParam();
  MemoryPort port;
  EXPECT_EQ(c.call(port.get()), c.result);
  EXPECT_EQ(ToHex(port.Written()), ToHex(Hex(c.bytes)));
}

// The same bytes must arrive through the hexadecimal recorder, and the number of recorded writes
// must equal writes. This separates how a command is split from what it contains. PrintTextEmpty
// counts one empty write, while SetExitQueryCmd succeeds with none.
TEST_P(ReceiptCommand, RecorderSeesOneLinePerWrite) {
  const Case& c = GetParam();
  LyrHandle h = Lyr_Port_OpenHexCmdGenerator(1 << 20);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(c.call(h), c.result);
  const std::vector<Bytes> writes = RecordedWrites(h);
  EXPECT_EQ(int(writes.size()), c.writes);
  Bytes all;
  // The recorded writes are joined in order, so only the concatenation has to match c.bytes. Where
  // each write boundary falls is checked only through the count.
  for (const Bytes& w : writes) all.insert(all.end(), w.begin(), w.end());
  EXPECT_EQ(ToHex(all), ToHex(Hex(c.bytes)));
  Lyr_Port_Close(h);
}

// Every row, even those that succeed on a live port, must return 0 for a null handle and for a
// closed one.
TEST_P(ReceiptCommand, NullAndClosedHandlesFail) {
  const Case& c = GetParam();
  EXPECT_EQ(c.call(nullptr), 0);
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(64);
  ASSERT_NE(h, nullptr);
  // Close must report 1 first, so the second call really runs on a handle that has been closed.
  ASSERT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_EQ(c.call(h), 0);
}

// The name generator uses Case::name for each instance, so every row needs a unique name made only
// of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Exports, ReceiptCommand, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// One byte short: the port takes none of a command, and a setter leaves the
// page-mode state as it was. Every row of one whole write.
TEST(ReceiptCommandTooSmallBuffer, PortTakesNothingAndStateStays) {
  int tried = 0;
  for (const Case& c : kCases) {
    const Bytes expected = Hex(c.bytes);
    // Only single-write rows that succeed and send at least two bytes are tried, so the capacity
    // of one byte less than the command stays at least 1.
    if (c.writes != 1 || c.result != 1 || expected.size() < 2) continue;
    SCOPED_TRACE(c.name);
    ++tried;
    MemoryPort port(uint32_t(expected.size() - 1));
    // The page-mode state is copied by value here and again after the failed call. The two copies
    // are then compared byte for byte.
    const ZukPageFormatState before = HandleRef(port.get()).get()->page;
    EXPECT_EQ(c.call(port.get()), 0);
    // The port must accept no prefix of a command that does not fit; the buffer has to stay empty.
    EXPECT_TRUE(port.Written().empty());
    const ZukPageFormatState after = HandleRef(port.get()).get()->page;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  }
  // The lower bound stops the filter above from quietly skipping most of the table.
  EXPECT_GT(tried, 60);
}

// A port that takes only part of a command and says how much: none of it,
// or all but its last byte. Every export that writes must report 0, and a
// setter of one write keeps the page-mode state as it was.
TEST(ReceiptCommandShortWrite, PartOfTheCommandFailsTheCall) {
  int tried = 0;
  for (const Case& c : kCases) {
    const Bytes expected = Hex(c.bytes);
    // Every successful row that writes something is tried, multi-write rows included. Only
    // single-write rows also get their page-mode state checked, through the last argument.
    if (c.result != 1 || expected.empty()) continue;
    SCOPED_TRACE(c.name);
    ++tried;
    ExpectShortWritesFail(c.call, expected, nullptr, c.writes == 1);
  }
  // The lower bound makes sure most of the table is actually exercised.
  EXPECT_GT(tried, 70);
}

// The setters keep their whole arguments for page mode once written.
TEST(ReceiptPageState, SettersStoreWholeValuesAfterTheWrite) {
  // The table expects SetTextScale(8, 9) to send only 01, the low three bits of each value. This
  // test checks that the stored state still holds 8 and 9, and that the barcode unit width keeps
  // 300 although a single byte cannot hold it.
  MemoryPort port;
  ASSERT_EQ(Lyr_Pos_SetTextScale(port.get(), 8, 9), 1);
  ASSERT_EQ(Lyr_Pos_SetBarcodeUnitWidth(port.get(), 300), 1);
  ASSERT_EQ(Lyr_Pos_SetBarcodeHeight(port.get(), 120), 1);
  ASSERT_EQ(Lyr_Pos_SetBarcodeReadableTextPosition(port.get(), 0), 1);
  ASSERT_EQ(Lyr_Pos_SetBarcodeReadableTextFontType(port.get(), 1), 1);
  // A reference, not a copy, read after all five setters have returned 1.
  const ZukPageFormatState& page = HandleRef(port.get()).get()->page;
  EXPECT_EQ(page.widthScale, 8);
  EXPECT_EQ(page.heightScale, 9);
  EXPECT_EQ(page.barcodeUnitWidth, 300);
  EXPECT_EQ(page.barcodeHeight, 120);
  EXPECT_EQ(page.readableTextPosition, 0);
  EXPECT_EQ(page.readableTextFont, 1);
}

// SetExitQueryCmd writes nothing to the port, as its table row shows, but it stores its whole
// argument. So 7 stays 7 rather than becoming 1, and 0 clears it again.
TEST(ReceiptExitQuery, FlagReachesTheContext) {
  MemoryPort port;
  auto* context = HandleRef(port.get()).get();
  EXPECT_EQ(Lyr_Pos_SetExitQueryCmd(port.get(), 7), 1);
  EXPECT_EQ(context->exitQuery.load(), 7);
  EXPECT_EQ(Lyr_Pos_SetExitQueryCmd(port.get(), 0), 1);
  EXPECT_EQ(context->exitQuery.load(), 0);
}

// A memory port whose chosen writes (counted from 0) fail.
class FailingWritesPort : public ZukMemoryIO {
 public:
  // The set holds write indices, counted from 0 across every call to BaseWrite on this port.
  FailingWritesPort(uint32_t capacity, std::set<int> failing)
      : ZukMemoryIO(capacity), failing_(std::move(failing)) {}
  // index_ advances on every attempt, failed or not. A chosen index returns -1 without passing the
  // data on; every other write goes to ZukMemoryIO unchanged.
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override {
    if (failing_.count(index_++)) return -1;
    return ZukMemoryIO::BaseWrite(data, length, timeoutMs);
  }
  // The number of write attempts, successful and failed.
  int Writes() const { return index_; }

 private:
  std::set<int> failing_;
  int index_ = 0;
};

// One scenario: which write indices fail, how many attempts the export must make anyway, and the
// hex of the bytes that still reached the buffer.
struct SeveralWritesCase {
  const char* name;
  std::function<int32_t(LyrHandle)> call;
  std::set<int> failing;
  int writes;
  const char* delivered;
};

// The exports of several writes send every piece even after a failed one,
// and report success only when every piece went out.
TEST(ReceiptSeveralWrites, AFailedPieceFailsTheCall) {
  // FeedDot(600) goes out as FF, FF and 5A. Failing attempt 1 drops the middle piece and leaves 1B
  // 4A FF 1B 4A 5A after all three attempts. FeedDot(300) splits as 255 + 45 (2D), so losing
  // attempt 0 leaves only 1B 4A 2D. For underline, whichever of the two commands did not fail is
  // the one delivered.
  const SeveralWritesCase cases[] = {
      {"underline, first fails",
       [](LyrHandle h) { return Lyr_Pos_SetTextUnderline(h, 1); },
       {0},
       2,
       "1C 2D 01"},
      {"underline, second fails",
       [](LyrHandle h) { return Lyr_Pos_SetTextUnderline(h, 1); },
       {1},
       2,
       "1B 2D 01"},
      {"feed, middle piece fails",
       [](LyrHandle h) { return Lyr_Pos_FeedDot(h, 600); },
       {1},
       3,
       "1B 4A FF 1B 4A 5A"},
      {"feed, first piece fails",
       [](LyrHandle h) { return Lyr_Pos_FeedDot(h, 300); },
       {0},
       2,
       "1B 4A 2D"},
  };
  for (const SeveralWritesCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPort port;
    auto* context = HandleRef(port.get()).get();
    // A capacity of 4096 holds every delivered string here, so any missing bytes come only from
    // the chosen failures.
    FailingWritesPort failing(4096, c.failing);
    // The call still goes through port's handle, but the printer's IO now points at the failing
    // port. All writes land there, and port's own buffer stays unused.
    context->posPrinter.SetIO(&failing);
    EXPECT_EQ(c.call(port.get()), 0);
    // Restored before the checks and before the iteration ends. failing is declared after port and
    // is destroyed first, so the context would otherwise keep a pointer to it.
    context->posPrinter.SetIO(context->Current());
    EXPECT_EQ(failing.Writes(), c.writes);
    const uint8_t* data = failing.GetDataPointer();
    // Reads back only what the successful attempts stored in failing's buffer.
    EXPECT_EQ(ToHex(Bytes(data, data + failing.GetDataLength())), ToHex(Hex(c.delivered)));
  }
}

}  // namespace
