// The Lyr_Image_ exports: JBIG images to and from callers' buffers.
#include <climits>
#include <memory>

#include "ApiGuard.h"
#include "imaging/Binarization.h"
#include "imaging/Jbig85.h"
#include "slipforge.h"

namespace {

// Format and method are cast unchecked; a negative length is refused here, and the layout and
// buffer size are checked by ConvertPixelsToMonoRaster.
std::optional<MonoRaster> RasterFromPixels(const uint8_t* pixels, int32_t length, int32_t width,
                                           int32_t height, int32_t stride, int32_t pixelFormat,
                                           int32_t binarizationMethod) {
  if (!pixels || length < 0) return std::nullopt;
  return ConvertPixelsToMonoRaster(pixels, size_t(length), width, height, stride,
                                   static_cast<PixelFormat>(pixelFormat),
                                   static_cast<BinarizationMethod>(binarizationMethod));
}

// A length too large for the int32 return reads as 0, the same value as failure.
int32_t ClampLength(size_t length) { return length > size_t(INT32_MAX) ? 0 : int32_t(length); }

}  // namespace

extern "C" {

// Both sizes are zeroed before anything else, so every failure leaves 0 x 0. The header's claimed
// size is checked first, so an image whose pixel count passes INT32_MAX is refused before
// decoding; the full decode then supplies the sizes that are reported.
LYR_API int32_t Lyr_Image_DecodeImageSizeFromJBIGData(const uint8_t* data, int32_t length,
                                                      int32_t* width, int32_t* height) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!data || length <= 0) return 0;
    uint32_t headerWidth = 0, headerHeight = 0;
    if (!ReadJbigHeaderSize(data, size_t(length), &headerWidth, &headerHeight) ||
        !JbigPixelCountFits(headerWidth, headerHeight))
      return 0;
    // A null output with capacity 0 only counts the decoded bytes, nothing is stored.
    JbigDecodeResult result = DecodeJbig85(data, size_t(length), nullptr, 0);
    if (!result.complete || result.width == 0 || result.height == 0 ||
        !JbigPixelCountFits(result.width, result.height))
      return 0;
    if (width) *width = int32_t(result.width);
    if (height) *height = int32_t(result.height);
    return 1;
  });
}

// pixels must hold width x height entries, one per dot, rows packed with no gap; the size call
// above gives them. The image is decoded twice: once to measure its raster bytes, then into a
// buffer of exactly that size.
LYR_API int32_t Lyr_Image_DecodeRGBAImageFromJBIGData(const uint8_t* data, int32_t length,
                                                      uint32_t zeroColor, uint32_t oneColor,
                                                      uint32_t* pixels, int32_t* width,
                                                      int32_t* height) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!data || length <= 0 || !pixels) return 0;
    uint32_t headerWidth = 0, headerHeight = 0;
    if (!ReadJbigHeaderSize(data, size_t(length), &headerWidth, &headerHeight) ||
        !JbigPixelCountFits(headerWidth, headerHeight))
      return 0;
    JbigDecodeResult measure = DecodeJbig85(data, size_t(length), nullptr, 0);
    if (!measure.complete || measure.total == 0) return 0;
    std::unique_ptr<uint8_t[]> raster(new uint8_t[measure.total]);
    JbigDecodeResult result = DecodeJbig85(data, size_t(length), raster.get(), measure.total);
    // A row of bytesPerRow bytes must cover every dot of the width, or the loop below would read
    // past it.
    if (!result.ok() || result.width == 0 || result.height == 0 ||
        !JbigPixelCountFits(result.width, result.height) || result.bytesPerRow * 8 < result.width)
      return 0;
    for (uint32_t y = 0; y < result.height; ++y) {
      const uint8_t* row = raster.get() + size_t(y) * result.bytesPerRow;
      uint32_t* out = pixels + size_t(y) * result.width;
      for (uint32_t x = 0; x < result.width; ++x)
        out[x] = (row[x >> 3] & (0x80u >> (x & 7))) ? oneColor : zeroColor;
    }
    if (width) *width = int32_t(result.width);
    if (height) *height = int32_t(result.height);
    return 1;
  });
}

// Returns the JBIG length only when the whole stream fits in capacity, otherwise 0;
// GetCompressToJBIGDataLength gives the length needed. The encoder gets the caller's width and
// height with the raster's bytesPerRow.
LYR_API int32_t Lyr_Image_GetCompressToJBIGDataBytes(const uint8_t* pixels, int32_t pixelsLength,
                                                     int32_t width, int32_t height, int32_t stride,
                                                     int32_t pixelFormat,
                                                     int32_t binarizationMethod, uint8_t* buffer,
                                                     int32_t capacity) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    if (!buffer || capacity <= 0) return 0;
    auto raster = RasterFromPixels(pixels, pixelsLength, width, height, stride, pixelFormat,
                                   binarizationMethod);
    if (!raster) return 0;
    size_t length = 0;
    if (!EncodeJbig85(raster->bytesPerRow, width, height, raster->bits.data(), buffer,
                      size_t(capacity), &length))
      return 0;
    return ClampLength(length);
  });
}

LYR_API int32_t Lyr_Image_GetCompressToJBIGDataLength(const uint8_t* pixels, int32_t pixelsLength,
                                                      int32_t width, int32_t height, int32_t stride,
                                                      int32_t pixelFormat,
                                                      int32_t binarizationMethod) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    auto raster = RasterFromPixels(pixels, pixelsLength, width, height, stride, pixelFormat,
                                   binarizationMethod);
    if (!raster) return 0;
    size_t length = 0;
    // The result is ignored: with no buffer the encode reports false, but length still counts
    // every byte the encoder produced, and stays 0 when the raster is rejected.
    EncodeJbig85(raster->bytesPerRow, width, height, raster->bits.data(), nullptr, 0, &length);
    return ClampLength(length);
  });
}

}  // extern "C"
