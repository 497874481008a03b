// JBIG data from outside through the two decoding exports.
#include <cstdlib>
#include <vector>

#include "slipforge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The exports take an int32_t length, so inputs that would not fit are skipped rather than cut
  // by the cast.
  if (size > size_t(INT32_MAX)) return 0;
  int32_t width = -1, height = -1;
  int32_t ok = Lyr_Image_DecodeImageSizeFromJBIGData(data, int32_t(size), &width, &height);
  if (!ok) {
    // A failed probe must leave both sizes at zero, not at the -1 they start with.
    if (width != 0 || height != 0) std::abort();
    return 0;
  }
  if (width <= 0 || height <= 0) std::abort();
  // More than 4194304 pixels is skipped to bound the buffer and the decoding time.
  if (int64_t(width) * height > (int64_t(1) << 22)) return 0;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  int32_t w = 0, h = 0;
  if (Lyr_Image_DecodeRGBAImageFromJBIGData(data, int32_t(size), 0, 1, pixels.data(), &w, &h) !=
          1 ||
      w != width || h != height)
    std::abort();
  return 0;
}
