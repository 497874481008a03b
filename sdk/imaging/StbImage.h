#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/ImageTypes.h"

// Decodes any format stb_image knows to RGB; bitsPerPixel is 8 x the
// file's component count. Nothing when it declines the data.
std::optional<RgbImage> DecodeWithStbImage(const uint8_t* data, size_t length);
