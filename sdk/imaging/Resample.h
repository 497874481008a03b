#pragma once
#include <optional>

#include "imaging/ImageTypes.h"

// Bicubic resampling (the Keys kernel with a = -1) in double precision.
// Nothing when a size is not above 0 or the result would not fit in memory.
std::optional<RgbImage> ResampleImageBicubic(const RgbImage& source, int32_t width, int32_t height);
