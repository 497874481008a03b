// Built with -ffp-contract=off like the rest of the imaging code: the
// weights and sums round exactly as written.
#include "imaging/Resample.h"

#include <cmath>
#include <vector>

namespace {

// The kernel is 1 at 0 and 0 at 1 and 2. At d = 0.5 the four weights are -0.125, 0.625, 0.625 and
// -0.125, which sum to 1.
double CubicWeight(double t) {
  double a = std::fabs(t);
  if (a <= 1) return a * a * a - 2 * (a * a) + 1;
  if (a <= 2) return -(a * a * a) + 5 * (a * a) - 8 * a + 4;
  return 0;
}

// The four source indices (clamped into the image) and weights of one
// target column or row.
struct Taps {
  int32_t index[4];
  double weight[4];
};

std::vector<Taps> MakeTaps(int32_t sourceSize, int32_t targetSize) {
  std::vector<Taps> taps(static_cast<size_t>(targetSize));
  for (int32_t j = 0; j < targetSize; ++j) {
    // Maps the target dot's centre, nudged just below it, into source coordinates. When the sizes
    // are equal, pos = j - 1e-7, so c = j - 1 and d is nearly 1. The third tap, at index j, then
    // gets weight nearly 1, and the others get about 0.
    double pos = (j + 0.4999999) * sourceSize / targetSize - 0.5;
    double c = std::floor(pos);
    double d = pos - c;
    const double w[4] = {CubicWeight(d + 1), CubicWeight(d), CubicWeight(1 - d),
                         CubicWeight(2 - d)};
    for (int k = 0; k < 4; ++k) {
      double index = c - 1 + k;
      // Clamping repeats the edge pixels for taps that fall outside the image.
      if (index < 0) index = 0;
      if (index > sourceSize - 1) index = sourceSize - 1;
      taps[size_t(j)].index[k] = int32_t(index);
      taps[size_t(j)].weight[k] = w[k];
    }
  }
  return taps;
}

// Rounds half up and saturates; the kernel's negative lobes can push sums below 0 or above 255.
uint8_t ToByte(double value) {
  double v = value + 0.5;
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return uint8_t(v);
}

}  // namespace

std::optional<RgbImage> ResampleImageBicubic(const RgbImage& source, int32_t width,
                                             int32_t height) {
  if (source.empty() || width <= 0 || height <= 0) return std::nullopt;
  uint64_t bytes = uint64_t(width) * uint64_t(height) * 3;
  // The byte count is checked before it is converted to size_t for the allocation.
  if (bytes > uint64_t(PTRDIFF_MAX)) return std::nullopt;
  std::vector<Taps> columns = MakeTaps(source.width, width);
  std::vector<Taps> rows = MakeTaps(source.height, height);
  RgbImage out;
  out.width = width;
  out.height = height;
  // bitsPerPixel is copied from the source, but every output pixel is 3 bytes.
  out.bitsPerPixel = source.bitsPerPixel;
  out.pixels = ImageBuffer::Allocate(size_t(bytes));
  const uint8_t* src = source.pixels.data();
  const size_t srcStride = size_t(source.width) * 3;
  uint8_t* dst = out.pixels.data();
  for (int32_t i = 0; i < height; ++i) {
    const Taps& row = rows[size_t(i)];
    for (int32_t j = 0; j < width; ++j) {
      const Taps& column = columns[size_t(j)];
      double sum[3] = {0, 0, 0};
      for (int m = 0; m < 4; ++m) {
        // Indices were clamped in MakeTaps, so each read stays inside the source.
        const uint8_t* line = src + size_t(row.index[m]) * srcStride;
        for (int n = 0; n < 4; ++n) {
          double w = row.weight[m] * column.weight[n];
          const uint8_t* p = line + size_t(column.index[n]) * 3;
          sum[0] += w * p[0];
          sum[1] += w * p[1];
          sum[2] += w * p[2];
        }
      }
      *dst++ = ToByte(sum[0]);
      *dst++ = ToByte(sum[1]);
      *dst++ = ToByte(sum[2]);
    }
  }
  return out;
}
