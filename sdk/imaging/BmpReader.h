#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/ImageTypes.h"

// The library's own reader of uncompressed 1, 4, 8 and 24-bit BMP images;
// anything else it declines (nothing), and callers hand the data to
// stb_image. The result is always top row first; bitsPerPixel is the
// file's.
std::optional<RgbImage> DecodeBmpImage(const uint8_t* data, size_t length);

// False for BMP data whose uncompressed pixel array (any bit depth, plain
// or bit fields) runs past the end of the data. stb_image would fill the
// missing rows with zeros, which print black, so such data are refused
// before they reach it. True for anything else.
bool BmpPixelArrayPresent(const uint8_t* data, size_t length);
