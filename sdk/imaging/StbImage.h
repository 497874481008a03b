#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/ImageTypes.h"

// Decodes any format stb_image knows to RGB; bitsPerPixel is 8 x the
// file's component count. Nothing when it declines the data, and, before it
// decodes anything, nothing for images that claim more than kMaxImageSide
// dots or rows or 32 Mi pixels, for a TGA whose pixels are not all in the
// data, and for JPEG Huffman tables that would overflow stb_image's own.
std::optional<RgbImage> DecodeWithStbImage(const uint8_t* data, size_t length);
