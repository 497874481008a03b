#pragma once
// The image vocabulary shared by the imaging code and the receipt, page and
// label command layers that call it. Where to look:
// - imaging/ImageDecoding.h: encoded images in memory or files (probe,
//   1-bit raster of a chosen size, column bitmap for logos);
// - imaging/Binarization.h: raw pixel buffers to rasters, and the padding
//   and bit-order copies;
// - imaging/RasterCommands.h: rasters to GS v 0 bands, run-length lines,
//   JBIG blocks and page mode's GS 8 L;
// - imaging/Jbig85.h: JBIG encoding and decoding.
// A receipt image goes: probe, choose the size, decode to a MonoRaster,
// clear the padding past its width (SetRasterPaddingBits), build the
// command, write it once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"

// No image command of the library carries more dots or rows than this, and
// decoding time grows with the size a header claims: encoded images that
// claim more are refused before they are decoded.
constexpr uint32_t kMaxImageSide = 65535;

// Layout of a caller's raw pixel buffer; every row starts stride bytes after
// the previous one.
enum class PixelFormat : int32_t {
  Mono1Msb = 1,  // 1 bit, most significant bit = leftmost dot, 1 = black
  Mono1Lsb = 2,  // 1 bit, least significant bit = leftmost dot, 1 = black
  Gray8 = 3,
  Rgb24 = 4,  // red, green, blue
  Bgr24 = 5,
  Argb32 = 6,  // alpha, red, green, blue
  Rgba32 = 7,
  Abgr32 = 8,
  Bgra32 = 9,
};

enum class BinarizationMethod : int32_t {
  OrderedDither = 0,  // 16 x 16 Bayer matrix
  MeanThreshold = 1,  // below the image's mean gray is black
  ErrorDiffusion = 2,
};

// How the receipt layer sends a raster (label mode takes 0 and 2).
enum class ImageCompressionMethod : int32_t {
  RasterBands = 0,  // GS v 0 bands
  RunLength = 1,    // run-length line commands
  Jbig = 2,         // JBIG block commands
};

// A 1-bit raster: rows top to bottom, bytesPerRow bytes each; the most
// significant bit is the leftmost dot; 1 = dot printed (black).
struct MonoRaster {
  std::vector<uint8_t> bits;
  int32_t bytesPerRow = 0;
  int32_t width = 0;   // dots
  int32_t height = 0;  // rows
  size_t TotalBytes() const { return bits.size(); }
};

// 8-bit red, green, blue per pixel, rows top to bottom, width x 3 bytes per
// row, no padding.
struct RgbImage {
  ImageBuffer pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 24;  // of the file it came from
  bool empty() const {
    return pixels.empty() || width <= 0 || height <= 0 ||
           pixels.size() / 3 / size_t(width) < size_t(height);
  }
};

// What a probe reports of an image file.
struct ImageSize {
  int32_t bitsPerPixel = 0;
  int32_t width = 0;
  int32_t height = 0;
};
