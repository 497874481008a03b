#pragma once
// Encoded images (in memory or in a file) to 1-bit rasters: the library's
// BMP reader first, then stb_image. Probing decodes the whole image; nothing
// is cached. Allocation failure throws std::bad_alloc.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/ImageTypes.h"

// The whole file, read in one piece; nothing when it cannot be opened or
// read in full, or is empty.
std::optional<std::vector<uint8_t>> ReadImageFile(const char* path);

// The image as RGB, from the BMP reader or else stb_image.
std::optional<RgbImage> DecodeImage(const uint8_t* data, size_t length);

std::optional<ImageSize> GetImageSizeFromData(const uint8_t* data, size_t length);
std::optional<ImageSize> GetImageSizeFromFile(const char* path);

// A raster of width x height (the image resampled when its size differs).
std::optional<MonoRaster> DecodeImageDataToMonoRaster(const uint8_t* data, size_t length,
                                                      int32_t width, int32_t height,
                                                      BinarizationMethod method);
std::optional<MonoRaster> DecodeImageFileToMonoRaster(const char* path, int32_t width,
                                                      int32_t height, BinarizationMethod method);

// Column-ordered bitmap for logo downloads: column x takes bytesPerColumn
// bytes from x x bytesPerColumn; byte k of a column holds rows 8k to 8k + 7,
// the top one in the most significant bit.
struct ColumnBitmap {
  std::vector<uint8_t> bytes;
  int32_t bytesPerColumn = 0;
  int32_t width = 0;
  int32_t bitsPerPixel = 0;  // as the probe reported it
};
std::optional<ColumnBitmap> ImageDataToColumnBitmap(const uint8_t* data, size_t length,
                                                    BinarizationMethod method);
