#pragma once
#include "port/ZukIOHolder.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The label printer's command holder: builds the label command set (1A
// opcodes) and writes each command whole, in one Write with the holder's
// time-out. Every builder returns true when Write took the whole command.
// Coordinates and sizes go out as the low 16 bits of the caller's values,
// one-byte parameters as the low byte; texts end with one 00.
class ZukLabelPrinter : public ZukPrinter {
 public:
  using ZukPrinter::ZukPrinter;

  // A short fixed command.
  bool WriteFixed(std::initializer_list<uint8_t> command);

  bool PageBegin(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pageByte);
  // Exactly length bytes of data (which may hold 00 bytes).
  bool DrawText(int32_t x, int32_t y, int32_t t1, int32_t t2, const uint8_t* data,
                int32_t length);
  bool DrawBarcode(int32_t x, int32_t y, int32_t b1, int32_t b2, int32_t b3, int32_t b4,
                   const char* text);
  bool DrawQRCode(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3, int32_t q4,
                  const uint8_t* data, int32_t length);
  bool DrawPDF417Code(int32_t x, int32_t y, int32_t d1, int32_t d2, int32_t d3, int32_t d4,
                      int32_t d5, const char* text);
  bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k, int32_t style);
  bool DrawBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k, int32_t style);
  bool DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t style);

  // Images: the size is chosen from the image's own when the caller leaves
  // width or height at 0 or less. Compression 0 sends the plain raster,
  // 2 JBIG; anything else is refused.
  bool DrawImageFromData(int32_t x, int32_t y, const uint8_t* data, int32_t length,
                         int32_t width, int32_t height, int32_t binarizationMethod,
                         int32_t compressionMethod);
  bool DrawImageFromFile(int32_t x, int32_t y, const char* path, int32_t width, int32_t height,
                         int32_t binarizationMethod, int32_t compressionMethod);
  bool DrawImageFromPixels(int32_t x, int32_t y, const uint8_t* pixels, int32_t pixelsLength,
                           int32_t width, int32_t height, int32_t stride, int32_t pixelFormat,
                           int32_t binarizationMethod, int32_t compressionMethod);
  // rows x bytesPerRow raster bytes; the bits past width print white. The
  // command holds at most 65535 rows of 8191 bytes.
  bool DrawRasterImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width, int32_t rows,
                       const uint8_t* raster);
  bool DrawJbigImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width, int32_t rows,
                     const uint8_t* raster);

 private:
  bool WriteCommand(const std::vector<uint8_t>& command);
};
