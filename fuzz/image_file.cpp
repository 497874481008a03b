// Image files from outside: the BMP reader's header and row checks, the
// truncated-BMP guard and stb_image, then binarization at the image's size.
#include <cstdlib>

#include "imaging/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto probe = GetImageSizeFromData(data, size);
  if (!probe) return 0;
  if (probe->width <= 0 || probe->height <= 0) std::abort();
  // Keep each run small: the conversion costs work in proportion to pixels.
  if (int64_t(probe->width) * probe->height > (int64_t(1) << 22)) return 0;
  auto method = static_cast<BinarizationMethod>(size % 3);
  auto raster = DecodeImageDataToMonoRaster(data, size, probe->width, probe->height, method);
  if (!raster || raster->TotalBytes() != size_t(raster->bytesPerRow) * size_t(probe->height))
    std::abort();
  return 0;
}
