#pragma once
// The receipt printer's command holder: every command it builds goes to the
// held port in one write with the holder's write time-out, and an operation
// is true only when the whole command was written.
#include <cstddef>
#include <cstdint>

#include "imaging/ImageTypes.h"
#include "port/ZukIOHolder.h"

class CommandBuffer;

class ZukPosPrinter : public ZukPrinter {
 public:
  using ZukPrinter::ZukPrinter;

  bool WriteCommand(const uint8_t* data, size_t length);
  bool WriteCommand(const CommandBuffer& command);

  // GS k type n data: n is one byte, so data of more than 255 bytes is
  // refused.
  bool PrintBarcode(uint8_t type, const uint8_t* data, size_t length);
  // GS k 73 with the code sets chosen automatically.
  bool PrintBarcodeCode128Auto(const uint8_t* text, size_t length);
  // GS k 61 version level nL nH text.
  bool PrintQRCode(uint8_t version, uint8_t level, const char* text);
  // The GS ( k store-and-print sequences; level 1-4.
  bool PrintQRCodeUseEpsonCmd(uint8_t moduleSize, int32_t level, const char* text);
  bool PrintPDF417BarcodeUseEpsonCmd(uint8_t columns, uint8_t rows, uint8_t moduleWidth,
                                     uint8_t rowHeight, int32_t level, uint8_t options,
                                     const char* text);
  // 1F 51 02: two codes side by side, 16-bit values high byte first.
  bool PrintDoubleQRCode(uint8_t setting, int32_t x1, uint8_t setting1a, uint8_t setting1b,
                         const char* text1, int32_t x2, uint8_t setting2a, uint8_t setting2b,
                         const char* text2);
  // thickness rows of GS ' 1 x1 x2; a thickness below 1 is refused.
  bool PrintHorizontalLines(int32_t x1, int32_t x2, int32_t thickness);
  // GS ' count, then each line's start and end; count 0 to 255.
  bool PrintLinesAtOneRow(int32_t count, const int32_t* starts, const int32_t* ends);
  bool PrintTextInCharset(const char16_t* text, const char* charset);

  // A raster (rows bytesPerRow apart) as GS v 0 bands, run-length lines or
  // JBIG blocks (ImageCompressionMethod); the padding past width is sent
  // cleared.
  bool PrintMonoRaster(const uint8_t* raster, int32_t bytesPerRow, int32_t width, int32_t height,
                       int32_t compression);
  bool PrintMonoRaster(const MonoRaster& raster, int32_t compression);
  // An image file's bytes, or a file, printed width x height (see
  // ChoosePrintedImageSize).
  bool PrintRasterImageFromData(int32_t width, int32_t height, const uint8_t* data, size_t length,
                                int32_t binarization, int32_t compression);
  bool PrintRasterImageFromFile(int32_t width, int32_t height, const char* path,
                                int32_t binarization, int32_t compression);
  // A caller's pixel buffer in the layouts of PixelFormat; length bytes are
  // there to read.
  bool PrintRasterImageFromPixels(const uint8_t* pixels, size_t length, int32_t width,
                                  int32_t height, int32_t stride, int32_t pixelFormat,
                                  int32_t binarization, int32_t compression);
  // GS ( F selector sign nL nH: selector 1 print position, 2 cut position.
  bool SetBlackMarkPosition(uint8_t selector, int32_t distance);

  // Page mode (ZukPosPrinterPageMode.cpp): ESC W; the 1F 28 52 rectangle
  // from (x1, y1) to (x2, y2); a width x height image as GS 8 L graphics.
  bool SetPageArea(int32_t x, int32_t y, int32_t width, int32_t height);
  bool DrawPageRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
  bool DrawPageMonoRaster(const MonoRaster& raster);
  bool DrawPageRasterImageFromData(int32_t width, int32_t height, const uint8_t* data,
                                   size_t length, int32_t binarization);
  bool DrawPageRasterImageFromFile(int32_t width, int32_t height, const char* path,
                                   int32_t binarization);
  bool DrawPageRasterImageFromPixels(const uint8_t* pixels, size_t length, int32_t width,
                                     int32_t height, int32_t stride, int32_t pixelFormat,
                                     int32_t binarization);
};

// The printed size of an image from the requested width and height: both
// when both are above 0, the missing one in proportion when only one is, the
// image's own size when neither is (the request as given when the probe
// found no size). False when the result is not above 0 or does not fit.
bool ChoosePrintedImageSize(const ImageSize& image, int32_t width, int32_t height,
                            int32_t* outWidth, int32_t* outHeight);
