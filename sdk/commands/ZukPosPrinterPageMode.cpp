// Page mode's operations of the receipt holder, kept apart from the receipt
// commands: the page area, rectangles and GS 8 L graphics.
#include "commands/ZukPosPrinter.h"

#include "imaging/Binarization.h"
#include "imaging/ImageDecoding.h"
#include "imaging/RasterCommands.h"

#include <optional>
#include <vector>

// ESC W followed by x, y, width and height, each as two bytes low byte first and cut to 16 bits;
// for example, a width of 576 (0x0240) is sent as 40 02.
bool ZukPosPrinter::SetPageArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  const uint8_t command[10] = {0x1B, 0x57,
                               uint8_t(x), uint8_t(x >> 8),
                               uint8_t(y), uint8_t(y >> 8),
                               uint8_t(width), uint8_t(width >> 8),
                               uint8_t(height), uint8_t(height >> 8)};
  return WriteCommand(command, sizeof command);
}

// Corners high byte first, then the colour and a fixed 01.
bool ZukPosPrinter::DrawPageRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  // The 0A 00 after 1F 28 52 counts the ten bytes that follow: eight corner bytes, the colour and
  // the 01. Each corner is high byte first, so an x1 of 300 (0x012C) is sent as 01 2C.
  const uint8_t command[15] = {0x1F, 0x28, 0x52, 0x0A, 0x00,
                               uint8_t(x1 >> 8), uint8_t(x1),
                               uint8_t(y1 >> 8), uint8_t(y1),
                               uint8_t(x2 >> 8), uint8_t(x2),
                               uint8_t(y2 >> 8), uint8_t(y2),
                               uint8_t(colour), 0x01};
  return WriteCommand(command, sizeof command);
}

bool ZukPosPrinter::DrawPageMonoRaster(const MonoRaster& raster) {
  // Refuses a raster with no bytes per row or no rows, one whose width needs more bits than a row
  // holds, or one whose rows need more bytes than it holds. For example, width 385 with
  // bytesPerRow 48 (384 bits) is refused. The products are taken in 64 bits so they cannot
  // overflow.
  if (raster.bytesPerRow <= 0 || raster.height <= 0 || raster.width < 0 ||
      int64_t(raster.width) > int64_t(raster.bytesPerRow) * 8 ||
      uint64_t(raster.bytesPerRow) * uint64_t(raster.height) > raster.TotalBytes())
    return false;
  // The raster is sent from this copy, with the bits past width in each row cleared.
  const std::vector<uint8_t> cleared = SetRasterPaddingBits(
      raster.bytesPerRow, raster.width, raster.height, raster.bits.data(), false);
  const std::vector<uint8_t> command =
      BuildGraphicsBufferRasterCommand(raster.bytesPerRow, raster.height, cleared.data());
  // An empty command from the builder counts as failure, and nothing is written.
  return !command.empty() && WriteCommand(command.data(), command.size());
}

bool ZukPosPrinter::DrawPageRasterImageFromData(int32_t width, int32_t height,
                                                const uint8_t* data, size_t length,
                                                int32_t binarization) {
  // A null buffer is refused before any decoding.
  if (!data) return false;
  // No value here means the data could not be made into a raster at this size, and nothing is
  // written.
  const std::optional<MonoRaster> raster = DecodeImageDataToMonoRaster(
      data, length, width, height, static_cast<BinarizationMethod>(binarization));
  return raster && DrawPageMonoRaster(*raster);
}

bool ZukPosPrinter::DrawPageRasterImageFromFile(int32_t width, int32_t height, const char* path,
                                                int32_t binarization) {
  // A null path is refused before the file is read.
  if (!path) return false;
  const std::optional<MonoRaster> raster = DecodeImageFileToMonoRaster(
      path, width, height, static_cast<BinarizationMethod>(binarization));
  return raster && DrawPageMonoRaster(*raster);
}

bool ZukPosPrinter::DrawPageRasterImageFromPixels(const uint8_t* pixels, size_t length,
                                                  int32_t width, int32_t height, int32_t stride,
                                                  int32_t pixelFormat, int32_t binarization) {
  // A null pixel buffer is refused before conversion.
  if (!pixels) return false;
  // The pixelFormat and binarization integers are cast straight to their enums for the conversion.
  const std::optional<MonoRaster> raster = ConvertPixelsToMonoRaster(
      pixels, length, width, height, stride, static_cast<PixelFormat>(pixelFormat),
      static_cast<BinarizationMethod>(binarization));
  return raster && DrawPageMonoRaster(*raster);
}
