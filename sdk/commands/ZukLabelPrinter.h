#pragma once
#include "port/ZukIOHolder.h"

#include <cstddef>
#include <cstdint>

class CommandBuffer;

// The label printer's command holder: builds the label command set (1A
// opcodes) and writes each command whole, in one Write with the holder's
// time-out. Every builder returns true when Write took the whole command.
// Coordinates and sizes go out as the low 16 bits of the caller's values,
// one-byte parameters as the low byte; texts end with one 00.
class ZukLabelPrinter : public ZukPrinter {
 public:
  using ZukPrinter::ZukPrinter;

  bool WriteCommand(const uint8_t* data, size_t length);

  bool PageBegin(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pageByte);
  // Exactly length bytes of data (which may hold 00 bytes).
  bool DrawText(int32_t x, int32_t y, int32_t t1, int32_t t2, const uint8_t* data,
                int32_t length);
  // The UTF-16 text in the printer character set named (see
  // ConvertWideStringToCharset); false when it does not convert whole.
  bool DrawTextInCharset(int32_t x, int32_t y, int32_t t1, int32_t t2, const char16_t* text,
                         const char* charset);
  bool DrawBarcode(int32_t x, int32_t y, int32_t b1, int32_t b2, int32_t b3, int32_t b4,
                   const char* text);
  bool DrawQRCode(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3, int32_t q4,
                  const uint8_t* data, int32_t length);
  bool DrawQRCodeInUTF8(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3, int32_t q4,
                        const char16_t* text);
  bool DrawPDF417Code(int32_t x, int32_t y, int32_t d1, int32_t d2, int32_t d3, int32_t d4,
                      int32_t d5, const char* text);
  bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k, int32_t style);
  bool DrawBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k, int32_t style);
  bool DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t style);

  // Images: the size is chosen as for receipt images (ChoosePrintedImageSize).
  // Compression 0 sends the plain raster, 2 JBIG; anything else, and a
  // binarization method outside 0 to 2, is refused.
  bool DrawImageFromData(int32_t x, int32_t y, const uint8_t* data, int32_t length,
                         int32_t width, int32_t height, int32_t binarizationMethod,
                         int32_t compressionMethod);
  bool DrawImageFromFile(int32_t x, int32_t y, const char* path, int32_t width, int32_t height,
                         int32_t binarizationMethod, int32_t compressionMethod);
  // pixelsLength bytes are there to read.
  bool DrawImageFromPixels(int32_t x, int32_t y, const uint8_t* pixels, int32_t pixelsLength,
                           int32_t width, int32_t height, int32_t stride, int32_t pixelFormat,
                           int32_t binarizationMethod, int32_t compressionMethod);
  // rows x bytesPerRow raster bytes; the bits past width print white. The
  // command's 16-bit fields hold at most 65535 rows of 8191 bytes.
  bool DrawRasterImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width, int32_t rows,
                       const uint8_t* raster);
  bool DrawJbigImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width, int32_t rows,
                     const uint8_t* raster);

 private:
  bool WriteCommand(const CommandBuffer& command);
};
