// The Lyr_Pos_ receipt exports (the two status queries live with the
// status code). Each builds its whole command and writes it once through
// the context's receipt holder; the few of several writes say so.
#include <climits>
#include <cstring>
#include <memory>

#include "commands/PortContextCall.h"
#include "imaging/QrcodeMatrix.h"
#include "slipforge.h"

namespace {

// A one-byte field takes the low 8 bits; a two-byte field goes B(v), Hi(v).
uint8_t B(int32_t value) { return uint8_t(value); }
// Shifting as unsigned keeps a negative value's bits: -1 gives 0xFF here, and 300 gives 0x01,
// which follows B(300) = 0x2C.
uint8_t Hi(int32_t value) { return uint8_t(uint32_t(value) >> 8); }

// A null text returns 0 before the handle is looked at. The charset name is passed as written to
// the holder's PrintTextInCharset, which does the encoding and the write.
int32_t PrintInCharset(LyrHandle handle, const LyrWChar* text, const char* charset) {
  if (!text) return 0;
  return WithPortContext(
      handle, [&](ZukPortContext& c) { return c.posPrinter.PrintTextInCharset(text, charset); });
}

}  // namespace

extern "C" {

LYR_API int32_t Lyr_Pos_ResetPrinter(LyrHandle handle) {
  // A fixed two-byte command with no parameter.
  return SendPosCommand(handle, {0x1B, 0x40});
}
LYR_API int32_t Lyr_Pos_SetAlignment(LyrHandle handle, int32_t n) {
  // Only the low 8 bits of n are sent, so 257 arrives as 1. The same narrowing applies to every
  // B(n) field below.
  return SendPosCommand(handle, {0x1B, 0x61, B(n)});
}
LYR_API int32_t Lyr_Pos_SetAsciiTextCharRightSpacing(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x20, B(n)});
}
LYR_API int32_t Lyr_Pos_SetAsciiTextFontType(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x4D, B(n)});
}
LYR_API int32_t Lyr_Pos_SetKanjiTextCharSpacing(LyrHandle handle, int32_t left, int32_t right) {
  // Left and right spacing are separate one-byte fields, in that order.
  return SendPosCommand(handle, {0x1C, 0x53, B(left), B(right)});
}
LYR_API int32_t Lyr_Pos_SetCharacterCodepage(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x74, B(n)});
}
LYR_API int32_t Lyr_Pos_SetCharacterSet(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x52, B(n)});
}
LYR_API int32_t Lyr_Pos_SetMultiByteEncoding(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x39, B(n)});
}
LYR_API int32_t Lyr_Pos_SetMultiByteMode(LyrHandle handle) {
  // This command and the single-byte one below take no parameter and leave the page-mode state
  // alone.
  return SendPosCommand(handle, {0x1C, 0x26});
}
LYR_API int32_t Lyr_Pos_SetSingleByteMode(LyrHandle handle) {
  return SendPosCommand(handle, {0x1C, 0x2E});
}
LYR_API int32_t Lyr_Pos_SetTextBold(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x45, B(n)});
}
LYR_API int32_t Lyr_Pos_SetTextLineHeight(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x33, B(n)});
}
LYR_API int32_t Lyr_Pos_SetTextRotate(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x56, B(n)});
}
LYR_API int32_t Lyr_Pos_SetTextUpsideDown(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1B, 0x7B, B(n)});
}
LYR_API int32_t Lyr_Pos_SetTextWhiteOnBlack(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1D, 0x42, B(n)});
}

// Two commands, single-byte and multi-byte underline, in two writes; both
// are always sent and both must be written whole.
LYR_API int32_t Lyr_Pos_SetTextUnderline(LyrHandle handle, int32_t n) {
  // The two results are kept in separate variables so that the second write is made even when the
  // first fails; folding them into one && would skip it.
  return WithPortContext(handle, [&](ZukPortContext& c) {
    const uint8_t ascii[3] = {0x1B, 0x2D, B(n)};
    const uint8_t kanji[3] = {0x1C, 0x2D, B(n)};
    const bool first = c.posPrinter.WriteCommand(ascii, sizeof ascii);
    const bool second = c.posPrinter.WriteCommand(kanji, sizeof kanji);
    return first && second;
  });
}

LYR_API int32_t Lyr_Pos_SetTextScale(LyrHandle handle, int32_t widthScale, int32_t heightScale) {
  // Width goes in the high nibble and height in the low one, each cut to 3 bits: width 2 and
  // height 3 give 0x23, and width 9 is sent as 1. The page state keeps the values as passed, not
  // the masked ones.
  return SendPosCommandAndStore(handle,
                                {0x1D, 0x21, uint8_t((widthScale & 7) << 4 | (heightScale & 7))},
                                [&](ZukPageFormatState& page) {
                                  page.widthScale = widthScale;
                                  page.heightScale = heightScale;
                                });
}
// As with each SendPosCommandAndStore call here, the page field is set only when the write
// succeeds, and it stores the full int n while the command carries only B(n).
LYR_API int32_t Lyr_Pos_SetBarcodeUnitWidth(LyrHandle handle, int32_t n) {
  return SendPosCommandAndStore(handle, {0x1D, 0x77, B(n)},
                                [&](ZukPageFormatState& page) { page.barcodeUnitWidth = n; });
}
LYR_API int32_t Lyr_Pos_SetBarcodeHeight(LyrHandle handle, int32_t n) {
  return SendPosCommandAndStore(handle, {0x1D, 0x68, B(n)},
                                [&](ZukPageFormatState& page) { page.barcodeHeight = n; });
}
LYR_API int32_t Lyr_Pos_SetBarcodeReadableTextFontType(LyrHandle handle, int32_t n) {
  return SendPosCommandAndStore(handle, {0x1D, 0x66, B(n)},
                                [&](ZukPageFormatState& page) { page.readableTextFont = n; });
}
LYR_API int32_t Lyr_Pos_SetBarcodeReadableTextPosition(LyrHandle handle, int32_t n) {
  return SendPosCommandAndStore(handle, {0x1D, 0x48, B(n)},
                                [&](ZukPageFormatState& page) { page.readableTextPosition = n; });
}

// Negative offsets travel as offset + 65536, which the low 16 bits are.
LYR_API int32_t Lyr_Pos_SetHorizontalAbsolutePrintPosition(LyrHandle handle, int32_t position) {
  // Position 300 goes out as 0x2C, 0x01.
  return SendPosCommand(handle, {0x1B, 0x24, B(position), Hi(position)});
}
LYR_API int32_t Lyr_Pos_SetHorizontalRelativePrintPosition(LyrHandle handle, int32_t offset) {
  // An offset of -1 goes out as 0xFF, 0xFF, which is 65535, or -1 + 65536.
  return SendPosCommand(handle, {0x1B, 0x5C, B(offset), Hi(offset)});
}
LYR_API int32_t Lyr_Pos_SetVerticalAbsolutePrintPosition(LyrHandle handle, int32_t position) {
  return SendPosCommand(handle, {0x1D, 0x24, B(position), Hi(position)});
}
LYR_API int32_t Lyr_Pos_SetVerticalRelativePrintPosition(LyrHandle handle, int32_t offset) {
  return SendPosCommand(handle, {0x1D, 0x5C, B(offset), Hi(offset)});
}
LYR_API int32_t Lyr_Pos_SetMovementUnit(LyrHandle handle, int32_t x, int32_t y) {
  // x and y are one byte each, unlike the two-byte position fields around them.
  return SendPosCommand(handle, {0x1D, 0x50, B(x), B(y)});
}
LYR_API int32_t Lyr_Pos_SetPrintAreaLeftMargin(LyrHandle handle, int32_t n) {
  // Margin and width below are both two-byte fields, low byte first.
  return SendPosCommand(handle, {0x1D, 0x4C, B(n), Hi(n)});
}
LYR_API int32_t Lyr_Pos_SetPrintAreaWidth(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x1D, 0x57, B(n), Hi(n)});
}
LYR_API int32_t Lyr_Pos_SetPrintDensity(LyrHandle handle, int32_t n) {
  return SendPosCommand(handle, {0x12, 0x23, B(n)});
}
LYR_API int32_t Lyr_Pos_SetPrintSpeed(LyrHandle handle, int32_t speed) {
  // Five fixed bytes precede the speed, which goes as a two-byte field, low byte first.
  return SendPosCommand(handle, {0x1F, 0x28, 0x73, 0x02, 0x00, B(speed), Hi(speed)});
}

LYR_API int32_t Lyr_Pos_FeedLine(LyrHandle handle, int32_t lines) {
  // Only the low 8 bits of lines are sent.
  return SendPosCommand(handle, {0x1B, 0x64, B(lines)});
}

// ESC J feeds at most 255 dots: one full command per 255, then the rest,
// each its own write. Every piece is sent; all must be written whole.
LYR_API int32_t Lyr_Pos_FeedDot(LyrHandle handle, int32_t dots) {
  // Negative counts are refused before the handle is looked at.
  if (dots < 0) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    const uint8_t full[3] = {0x1B, 0x4A, 0xFF};
    // For 600 dots, 600 / 255 = 2 full commands give 510 dots and this one carries the remaining
    // 90. When dots is a multiple of 255 it still goes out, with 0.
    const uint8_t rest[3] = {0x1B, 0x4A, uint8_t(dots % 255)};
    bool all = true;
    // The write is placed before && all so that it runs on every pass, even after an earlier piece
    // failed.
    for (int32_t i = 0; i < dots / 255; ++i) all = c.posPrinter.WriteCommand(full, 3) && all;
    return c.posPrinter.WriteCommand(rest, 3) && all;
  });
}

LYR_API int32_t Lyr_Pos_FullCutPaper(LyrHandle handle) {
  return SendPosCommand(handle, {0x1B, 0x69});
}
LYR_API int32_t Lyr_Pos_HalfCutPaper(LyrHandle handle) {
  return SendPosCommand(handle, {0x1B, 0x6D});
}
LYR_API int32_t Lyr_Pos_FeedAndHalfCutPaper(LyrHandle handle) {
  return SendPosCommand(handle, {0x1D, 0x56, 0x42, 0x00});
}
LYR_API int32_t Lyr_Pos_KickOutDrawer(LyrHandle handle, int32_t pin, int32_t onTime,
                                      int32_t offTime) {
  // Pin, on time and off time are each cut to one byte.
  return SendPosCommand(handle, {0x1B, 0x70, B(pin), B(onTime), B(offTime)});
}
LYR_API int32_t Lyr_Pos_Beep(LyrHandle handle, int32_t count, int32_t durationMs) {
  // The duration is sent in whole hundreds of milliseconds, truncated: 250 ms becomes 2, and then
  // only the low 8 bits of that.
  return SendPosCommand(handle, {0x1B, 0x42, B(count), B(durationMs / 100)});
}
LYR_API int32_t Lyr_Pos_PrintSelfTestPage(LyrHandle handle) {
  return SendPosCommand(handle, {0x12, 0x54});
}

LYR_API int32_t Lyr_Pos_PrintText(LyrHandle handle, const char* text) {
  // The text is written raw, its bytes up to the terminator, with no charset conversion.
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.WriteCommand(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  });
}
LYR_API int32_t Lyr_Pos_PrintTextInBytes(LyrHandle handle, const uint8_t* data, int32_t length) {
  // A length of 0 with non-null data is accepted and passes an empty write to the holder.
  if (!data || length < 0) return 0;
  return WithPortContext(
      handle, [&](ZukPortContext& c) { return c.posPrinter.WriteCommand(data, size_t(length)); });
}
LYR_API int32_t Lyr_Pos_PrintTextInBIG5(LyrHandle handle, const LyrWChar* text) {
  return PrintInCharset(handle, text, "BIG5");
}
LYR_API int32_t Lyr_Pos_PrintTextInEUCKR(LyrHandle handle, const LyrWChar* text) {
  return PrintInCharset(handle, text, "EUC-KR");
}
LYR_API int32_t Lyr_Pos_PrintTextInGBK(LyrHandle handle, const LyrWChar* text) {
  return PrintInCharset(handle, text, "GBK");
}
LYR_API int32_t Lyr_Pos_PrintTextInShiftJIS(LyrHandle handle, const LyrWChar* text) {
  return PrintInCharset(handle, text, "SHIFT-JIS");
}
LYR_API int32_t Lyr_Pos_PrintTextInUTF8(LyrHandle handle, const LyrWChar* text) {
  return PrintInCharset(handle, text, "UTF-8");
}

LYR_API int32_t Lyr_Pos_PrintBarcode(LyrHandle handle, int32_t type, const char* text) {
  // Type is cut to one byte; the text bytes up to the terminator are the barcode content.
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintBarcode(B(type), reinterpret_cast<const uint8_t*>(text),
                                     std::strlen(text));
  });
}
LYR_API int32_t Lyr_Pos_PrintBarcode_Code128Auto(LyrHandle handle, const char* text) {
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintBarcodeCode128Auto(reinterpret_cast<const uint8_t*>(text),
                                                std::strlen(text));
  });
}
LYR_API int32_t Lyr_Pos_PrintQRCode(LyrHandle handle, int32_t version, int32_t level,
                                    const char* text) {
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // Version and level are cut to one byte each, and the holder receives the text itself rather
    // than a length.
    return c.posPrinter.PrintQRCode(B(version), B(level), text);
  });
}
LYR_API int32_t Lyr_Pos_PrintQRCodeUseEpsonCmd(LyrHandle handle, int32_t moduleSize, int32_t level,
                                               const char* text) {
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // Unlike moduleSize, level is passed whole here, and likewise in the PDF417 call below.
    return c.posPrinter.PrintQRCodeUseEpsonCmd(B(moduleSize), level, text);
  });
}
LYR_API int32_t Lyr_Pos_PrintPDF417BarcodeUseEpsonCmd(LyrHandle handle, int32_t columns,
                                                      int32_t rows, int32_t moduleWidth,
                                                      int32_t rowHeight, int32_t level,
                                                      int32_t options, const char* text) {
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintPDF417BarcodeUseEpsonCmd(B(columns), B(rows), B(moduleWidth),
                                                      B(rowHeight), level, B(options), text);
  });
}
LYR_API int32_t Lyr_Pos_PrintDoubleQRCode(LyrHandle handle, int32_t setting, int32_t x1,
                                          int32_t setting1a, int32_t setting1b, const char* text1,
                                          int32_t x2, int32_t setting2a, int32_t setting2b,
                                          const char* text2) {
  // Both texts must be present; nothing is sent when either is null.
  if (!text1 || !text2) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // Each settings value is cut to a byte, while x1 and x2 are passed at full width.
    return c.posPrinter.PrintDoubleQRCode(B(setting), x1, B(setting1a), B(setting1b), text1, x2,
                                          B(setting2a), B(setting2b), text2);
  });
}

LYR_API int32_t Lyr_Pos_PrintQRCodeUseImageCmd(LyrHandle handle, const char* text, int32_t version,
                                               int32_t moduleSize, int32_t level,
                                               int32_t compression) {
  if (!text) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // A negative version becomes 0 and a module size below 1 becomes 1, so the side computed below
    // can only be zero or less if the matrix width is.
    if (version < 0) version = 0;
    if (moduleSize < 1) moduleSize = 1;
    // Caller levels 1 to 4 map to encoder levels 0 to 3. Anything at or below 1 gives 0 and
    // anything at or above 4 gives 3, so level 3 becomes 2.
    const int32_t encoderLevel = level <= 1 ? 0 : level >= 4 ? 3 : level - 1;
    const QrcodeMatrix matrix(text, version, encoderLevel);
    // One byte per pixel: a 25-module matrix at module size 4 gives a side of 100 and a
    // 10,000-byte buffer. The product is taken in 64 bits so it cannot wrap before the check.
    const int64_t side = int64_t(matrix.width()) * moduleSize;
    // Pixel buffers past 2 GiB are refused rather than attempted.
    if (side <= 0 || uint64_t(side) * uint64_t(side) > uint64_t(INT32_MAX)) return false;
    const size_t bytes = size_t(side) * size_t(side);
    // The unique_ptr frees the buffer on every return path, including a failed render.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
    int32_t width = 0, height = 0;
    // The renderer reports the actual width and height. Width is then passed as the stride because
    // Gray8 rows are one byte per pixel with no padding.
    if (!GetQrcodeMonoPixels(matrix, moduleSize, pixels.get(), bytes, &width, &height))
      return false;
    return c.posPrinter.PrintRasterImageFromPixels(
        pixels.get(), bytes, width, height, width, int32_t(PixelFormat::Gray8),
        int32_t(BinarizationMethod::OrderedDither), compression);
  });
}

LYR_API int32_t Lyr_Pos_PrintHorizontalLine(LyrHandle handle, int32_t x1, int32_t x2) {
  // x1 and x2 are two-byte fields, low byte first, after a fixed third byte.
  return SendPosCommand(handle, {0x1D, 0x27, 0x01, B(x1), Hi(x1), B(x2), Hi(x2)});
}
LYR_API int32_t Lyr_Pos_PrintHorizontalLineSpecifyThickness(LyrHandle handle, int32_t x1,
                                                            int32_t x2, int32_t thickness) {
  // A thickness of zero or less is refused before the handle is looked at.
  if (thickness <= 0) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintHorizontalLines(x1, x2, thickness);
  });
}
LYR_API int32_t Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(LyrHandle handle, int32_t count,
                                                             const int32_t* starts,
                                                             const int32_t* ends) {
  // The count must lie in 0 to 255 so that it fits one byte. Null arrays are accepted only when
  // count is 0.
  if (count < 0 || count > 0xFF || (count > 0 && (!starts || !ends))) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintLinesAtOneRow(count, starts, ends);
  });
}

LYR_API int32_t Lyr_Pos_PrintRasterImageFromData(LyrHandle handle, int32_t width, int32_t height,
                                                 const uint8_t* data, int32_t length,
                                                 int32_t binarization, int32_t compression) {
  // Null data or a negative length is refused before the handle is looked at; width, height and
  // the mode values go through unchecked.
  if (!data || length < 0) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintRasterImageFromData(width, height, data, size_t(length), binarization,
                                                 compression);
  });
}
LYR_API int32_t Lyr_Pos_PrintRasterImageFromFile(LyrHandle handle, int32_t width, int32_t height,
                                                 const char* path, int32_t binarization,
                                                 int32_t compression) {
  // Only a null path is refused here; opening and reading the file is left to the holder.
  if (!path) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintRasterImageFromFile(width, height, path, binarization, compression);
  });
}
LYR_API int32_t Lyr_Pos_PrintRasterImageFromPixels(LyrHandle handle, const uint8_t* pixels,
                                                   int32_t length, int32_t width, int32_t height,
                                                   int32_t stride, int32_t pixelFormat,
                                                   int32_t binarization, int32_t compression) {
  // As above, only a null buffer or a negative length is refused at this level.
  if (!pixels || length < 0) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.PrintRasterImageFromPixels(pixels, size_t(length), width, height, stride,
                                                   pixelFormat, binarization, compression);
  });
}

LYR_API int32_t Lyr_Pos_SetExitQueryCmd(LyrHandle handle, int32_t flag) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // The flag is stored as given, nothing is written to the port, and success is reported once
    // the context is found.
    c.exitQuery.store(flag);
    return true;
  });
}

}  // extern "C"
