#pragma once
// Pixels and gray images to 1-bit rasters, and the raster copies the
// printer commands need. Sizes are checked in 64 bits before anything is
// allocated or read; a buffer shorter than its width, height and stride
// need is refused. Allocation failure throws std::bad_alloc.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/ImageTypes.h"

// The ordered-dither thresholds: the 16 x 16 Bayer matrix, except that the
// entry at row 15, column 0 is 254, so gray 255 never prints a dot.
struct DitherMatrix {
  uint8_t m[16][16];  // [row][column]
};
extern const DitherMatrix kOrderedDither;

// Bytes a pixel buffer must hold for the layout (formats 1 and 2: whole
// rows of stride bytes; others: up to the last pixel). Nothing when the
// layout is invalid (sizes not above 0, stride shorter than a row, unknown
// format) or its size overflows.
std::optional<uint64_t> PixelBufferBytesNeeded(int32_t width, int32_t height, int32_t stride,
                                               PixelFormat format);

// Formats 3 to 9 to width x height packed gray bytes.
std::optional<ImageBuffer> ConvertPixelsToGray(const uint8_t* pixels, size_t length, int32_t width,
                                               int32_t height, int32_t stride, PixelFormat format);

// Any format to a raster. Formats 1 and 2 keep the caller's stride as bytes
// per row (the method is not used); the others give (width + 7) / 8.
std::optional<MonoRaster> ConvertPixelsToMonoRaster(const uint8_t* pixels, size_t length,
                                                    int32_t width, int32_t height, int32_t stride,
                                                    PixelFormat format, BinarizationMethod method);

// Gray rows stride bytes apart (length bytes available) to a raster.
std::optional<MonoRaster> ConvertGrayToMonoRaster(const uint8_t* gray, size_t length, int32_t width,
                                                  int32_t height, int32_t stride,
                                                  BinarizationMethod method);

// An RGB image to a raster of width x height, resampled when the sizes
// differ.
std::optional<MonoRaster> ConvertRgbToMonoRaster(const RgbImage& image, int32_t width,
                                                 int32_t height, BinarizationMethod method);

// A copy with the bit order of every byte reversed (rows x stride bytes).
std::vector<uint8_t> ReverseRasterBitOrder(const uint8_t* pixels, int32_t rows, int32_t stride);

// A copy of rows x bytesPerRow bytes with every bit from startColumn to the
// end of each row set (set) or cleared: the padding past a raster's width.
std::vector<uint8_t> SetRasterPaddingBits(int32_t bytesPerRow, int32_t startColumn, int32_t rows,
                                          const uint8_t* raster, bool set);
