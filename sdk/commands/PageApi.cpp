// The exported page-mode functions. Drawing functions place the object in
// the page area from the page-mode state, send the print position through
// the receipt exports, then the object itself.
#include "slipforge.h"

#include "commands/PagePlacement.h"
#include "commands/PortContextCall.h"
#include "imaging/ImageDecoding.h"

#include <optional>

namespace {

// Both print positions, stopping at the first that fails.
bool SendPosition(LyrHandle handle, PagePosition p) {
  // The x position is sent first; if that fails, the y call is never made.
  return Lyr_Pos_SetHorizontalAbsolutePrintPosition(handle, p.x) == 1 &&
         Lyr_Pos_SetVerticalAbsolutePrintPosition(handle, p.y) == 1;
}

// Text, barcodes and QR codes: the position, then the object, both through
// their exports; place() reads the page-mode state.
template <typename Place, typename Draw>
int32_t DrawPlaced(LyrHandle handle, Place&& place, Draw&& draw) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // place() reads c.page before any write. The draw runs only when both positions went out, and
    // its result must be exactly 1.
    return SendPosition(handle, place(c.page)) && draw() == 1;
  });
}

template <typename Print>
int32_t DrawWideText(LyrHandle handle, int32_t x, int32_t y, const LyrWChar* text, Print print) {
  // A null text returns 0 before the handle is looked at, because measuring reads the text.
  if (!text) return 0;
  return DrawPlaced(
      handle, [&](const ZukPageFormatState& s) { return PlacePageWideText(s, x, y, text); },
      [&] { return print(handle, text); });
}

// Images: the positions go out unchecked; the graphics command decides.
template <typename Draw>
int32_t DrawRasterImage(LyrHandle handle, int32_t x, int32_t y, int32_t width, int32_t height,
                        Draw&& draw) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // Non-positive sizes stop here before any position goes out; after that, only draw's result
    // decides the return.
    if (width <= 0 || height <= 0) return false;
    const PagePosition p = PlacePageRasterImage(c.page, x, y, width, height);
    Lyr_Pos_SetHorizontalAbsolutePrintPosition(handle, p.x);
    Lyr_Pos_SetVerticalAbsolutePrintPosition(handle, p.y);
    return draw(c.posPrinter);
  });
}

}  // namespace

extern "C" {

LYR_API int32_t Lyr_Page_SelectPageMode(LyrHandle handle) {
  // The page-mode switches, print and clear are fixed byte commands handed to SendPosCommand.
  return SendPosCommand(handle, {0x1B, 0x4C});
}

LYR_API int32_t Lyr_Page_ExitPageMode(LyrHandle handle) {
  return SendPosCommand(handle, {0x1B, 0x53});
}

LYR_API int32_t Lyr_Page_PrintPage(LyrHandle handle) {
  return SendPosCommand(handle, {0x1B, 0x0C});
}

LYR_API int32_t Lyr_Page_ClearPage(LyrHandle handle) { return SendPosCommand(handle, {0x18}); }

LYR_API int32_t Lyr_Page_SetPageArea(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    // The page state changes only after the printer accepted the area. x and y are not stored,
    // because placement measures from the area's own origin.
    if (!c.posPrinter.SetPageArea(x, y, width, height)) return false;
    c.page.pageAreaWidth = width;
    c.page.pageAreaHeight = height;
    return true;
  });
}

LYR_API int32_t Lyr_Page_SetPageDrawDirection(LyrHandle handle, int32_t direction) {
  // The stored direction is what PlaceInPageArea uses to decide which area extent each axis runs
  // along.
  return SendPosCommandAndStore(handle, {0x1B, 0x54, uint8_t(direction)},
                                [&](ZukPageFormatState& page) { page.drawDirection = direction; });
}

LYR_API int32_t Lyr_Page_SelectPageModeEx(LyrHandle handle, int32_t xUnit, int32_t yUnit,
                                          int32_t x, int32_t y, int32_t width, int32_t height) {
  // A fixed setup order: units, page mode, area, direction 0, then the text and barcode defaults.
  // && stops at the first call that returns 0, leaving the later settings unsent, and the whole
  // call returns 0.
  return Lyr_Pos_SetMovementUnit(handle, xUnit, yUnit) && Lyr_Page_SelectPageMode(handle) &&
                 Lyr_Page_SetPageArea(handle, x, y, width, height) &&
                 Lyr_Page_SetPageDrawDirection(handle, 0) &&
                 Lyr_Pos_SetTextLineHeight(handle, 32) &&
                 Lyr_Pos_SetAsciiTextCharRightSpacing(handle, 0) &&
                 Lyr_Pos_SetKanjiTextCharSpacing(handle, 0, 0) &&
                 Lyr_Pos_SetTextScale(handle, 0, 0) && Lyr_Pos_SetBarcodeUnitWidth(handle, 2) &&
                 Lyr_Pos_SetBarcodeHeight(handle, 60) &&
                 Lyr_Pos_SetBarcodeReadableTextPosition(handle, 2) &&
                 Lyr_Pos_SetBarcodeReadableTextFontType(handle, 0)
             ? 1
             : 0;
}

LYR_API int32_t Lyr_Page_DrawText(LyrHandle handle, int32_t x, int32_t y, const char* text) {
  // A null text fails before measuring; the UTF-8 bytes are converted to 16-bit only to measure
  // them.
  if (!text) return 0;
  return DrawPlaced(
      handle, [&](const ZukPageFormatState& s) { return PlacePageText(s, x, y, text); },
      [&] { return Lyr_Pos_PrintText(handle, text); });
}

LYR_API int32_t Lyr_Page_DrawTextInBIG5(LyrHandle handle, int32_t x, int32_t y,
                                        const LyrWChar* text) {
  // Each charset variant measures the 16-bit text before any conversion, so the placement does not
  // depend on the charset chosen.
  return DrawWideText(handle, x, y, text, &Lyr_Pos_PrintTextInBIG5);
}

LYR_API int32_t Lyr_Page_DrawTextInEUCKR(LyrHandle handle, int32_t x, int32_t y,
                                         const LyrWChar* text) {
  return DrawWideText(handle, x, y, text, &Lyr_Pos_PrintTextInEUCKR);
}

LYR_API int32_t Lyr_Page_DrawTextInGBK(LyrHandle handle, int32_t x, int32_t y,
                                       const LyrWChar* text) {
  return DrawWideText(handle, x, y, text, &Lyr_Pos_PrintTextInGBK);
}

LYR_API int32_t Lyr_Page_DrawTextInShiftJIS(LyrHandle handle, int32_t x, int32_t y,
                                            const LyrWChar* text) {
  return DrawWideText(handle, x, y, text, &Lyr_Pos_PrintTextInShiftJIS);
}

LYR_API int32_t Lyr_Page_DrawTextInUTF8(LyrHandle handle, int32_t x, int32_t y,
                                        const LyrWChar* text) {
  return DrawWideText(handle, x, y, text, &Lyr_Pos_PrintTextInUTF8);
}

LYR_API int32_t Lyr_Page_DrawBarcode(LyrHandle handle, int32_t x, int32_t y, int32_t type,
                                     const char* text) {
  // The type is passed unchanged to both the measuring and the print; MeasurePosBarcode accepts
  // both numbering ranges.
  if (!text) return 0;
  return DrawPlaced(
      handle, [&](const ZukPageFormatState& s) { return PlacePageBarcode(s, x, y, type, text); },
      [&] { return Lyr_Pos_PrintBarcode(handle, type, text); });
}

LYR_API int32_t Lyr_Page_DrawQRCode(LyrHandle handle, int32_t x, int32_t y, int32_t version,
                                    int32_t level, const char* text) {
  if (!text) return 0;
  // The level is passed on as given; PlacePageQRCode subtracts one itself before asking for the
  // matrix width.
  return DrawPlaced(
      handle,
      [&](const ZukPageFormatState& s) { return PlacePageQRCode(s, x, y, version, level, text); },
      [&] { return Lyr_Pos_PrintQRCode(handle, version, level, text); });
}

LYR_API int32_t Lyr_Page_DrawRect(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t colour) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    const PagePosition p = PlaceInPageArea(c.page, x, y, width, height);
    // Rectangle corners are inclusive: x 10 with width 100 ends at 109. The 64-bit sum keeps a
    // large width from overflowing before the cast.
    return c.posPrinter.DrawPageRect(p.x, p.y, int32_t(int64_t(p.x) + width - 1),
                                     int32_t(int64_t(p.y) + height - 1), colour);
  });
}

// An outer rectangle in the colour, an inner one in the other colour, the
// line width in from it.
LYR_API int32_t Lyr_Page_DrawBox(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                 int32_t height, int32_t lineWidth, int32_t colour) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    const PagePosition p = PlaceInPageArea(c.page, x, y, width, height);
    // The cast through uint16_t keeps a 16-bit far corner: p.x 65500 with width 100 gives 65599,
    // sent as 63.
    const int32_t x2 = uint16_t(int64_t(p.x) + width - 1);
    const int32_t y2 = uint16_t(int64_t(p.y) + height - 1);
    // Only the low byte of the line width is used; 3 insets the inner rectangle by 3 dots on every
    // side.
    const int32_t line = uint8_t(lineWidth);
    // The outer rectangle's result is ignored; only the inner one decides the return.
    c.posPrinter.DrawPageRect(p.x, p.y, x2, y2, colour);
    return c.posPrinter.DrawPageRect(int32_t(int64_t(p.x) + line), int32_t(int64_t(p.y) + line),
                                     x2 - line, y2 - line, uint8_t(colour) == 0 ? 1 : 0);
  });
}

LYR_API int32_t Lyr_Page_DrawRasterImageFromData(LyrHandle handle, int32_t x, int32_t y,
                                                 int32_t width, int32_t height,
                                                 const uint8_t* data, int32_t length,
                                                 int32_t binarization) {
  if (!data || length <= 0) return 0;
  const std::optional<ImageSize> probed = GetImageSizeFromData(data, size_t(length));
  int32_t w = 0, h = 0;
  // The image is probed for its own size first; ChoosePrintedImageSize then picks w and h from
  // that size and the requested one. A failure in either returns 0 before any position is sent.
  if (!probed || !ChoosePrintedImageSize(*probed, width, height, &w, &h)) return 0;
  return DrawRasterImage(handle, x, y, w, h, [&](ZukPosPrinter& p) {
    // The chosen size, not the requested one, is used both for placement and for the raster
    // command.
    return p.DrawPageRasterImageFromData(w, h, data, size_t(length), binarization);
  });
}

LYR_API int32_t Lyr_Page_DrawRasterImageFromFile(LyrHandle handle, int32_t x, int32_t y,
                                                 int32_t width, int32_t height, const char* path,
                                                 int32_t binarization) {
  if (!path) return 0;
  const std::optional<ImageSize> probed = GetImageSizeFromFile(path);
  int32_t w = 0, h = 0;
  // As for data, but the size comes from the file, which the raster command opens again by its
  // path.
  if (!probed || !ChoosePrintedImageSize(*probed, width, height, &w, &h)) return 0;
  return DrawRasterImage(handle, x, y, w, h, [&](ZukPosPrinter& p) {
    return p.DrawPageRasterImageFromFile(w, h, path, binarization);
  });
}

LYR_API int32_t Lyr_Page_DrawRasterImageFromPixels(LyrHandle handle, int32_t x, int32_t y,
                                                   const uint8_t* pixels, int32_t length,
                                                   int32_t width, int32_t height, int32_t stride,
                                                   int32_t pixelFormat, int32_t binarization) {
  if (!pixels || length < 0) return 0;
  // No probing here: the caller's width and height go to both placement and the printer. Length 0
  // is let through, and DrawRasterImage rejects non-positive sizes.
  return DrawRasterImage(handle, x, y, width, height, [&](ZukPosPrinter& p) {
    return p.DrawPageRasterImageFromPixels(pixels, size_t(length), width, height, stride,
                                           pixelFormat, binarization);
  });
}

}  // extern "C"
