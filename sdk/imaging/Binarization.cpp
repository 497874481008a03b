// Pixels to gray, gray to 1-bit rasters (ordered dither, mean threshold,
// serpentine error diffusion) and raster copies. Built with
// -ffp-contract=off: the gray formulas must round exactly as written so
// that white gives exactly 255 and prints no dot.
#include "imaging/Binarization.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/Resample.h"

namespace {

constexpr uint64_t kMaxBytes = uint64_t(PTRDIFF_MAX);

// The Bayer index matrix, each level built from the half-size one as the
// quadrants 4M, 4M + 2 / 4M + 3, 4M + 1.
constexpr DitherMatrix MakeDitherMatrix() {
  DitherMatrix d{};
  d.m[0][0] = 0;
  for (int n = 1; n < 16; n *= 2) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        int v = 4 * d.m[y][x];
        d.m[y][x] = uint8_t(v);
        d.m[y][x + n] = uint8_t(v + 2);
        d.m[y + n][x] = uint8_t(v + 3);
        d.m[y + n][x + n] = uint8_t(v + 1);
      }
  }
  d.m[15][0] = 254;
  return d;
}

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Gray8:
      return 1;
    case PixelFormat::Rgb24:
    case PixelFormat::Bgr24:
      return 3;
    case PixelFormat::Argb32:
    case PixelFormat::Rgba32:
    case PixelFormat::Abgr32:
    case PixelFormat::Bgra32:
      return 4;
    default:
      return 0;
  }
}

bool ValidMethod(BinarizationMethod method) {
  auto m = static_cast<int32_t>(method);
  return m >= 0 && m <= 2;
}

// The terms of the gray formulas, each computed exactly as the formula
// writes it, so that table lookups round the same as the formula.
struct GrayTables {
  double red[256], green[256], blue[256];
  double alpha[256], white[256];  // A / 255 and (1 - A / 255) x 255
  GrayTables() {
    for (int i = 0; i < 256; ++i) {
      double v = i;
      red[i] = 0.299 * v;
      green[i] = 0.587 * v;
      blue[i] = 0.114 * v;
      alpha[i] = v / 255;
      white[i] = (1 - alpha[i]) * 255;
    }
  }
};

const GrayTables& Tables() {
  static const GrayTables tables;
  return tables;
}

// Produces the gray values of one row, converting into scratch when needed.
class GrayRows {
 public:
  virtual ~GrayRows() = default;
  virtual const uint8_t* Row(int32_t y, uint8_t* scratch) const = 0;
};

class GrayBufferRows : public GrayRows {
 public:
  GrayBufferRows(const uint8_t* gray, int32_t stride) : gray_(gray), stride_(stride) {}
  const uint8_t* Row(int32_t y, uint8_t*) const override {
    return gray_ + size_t(y) * size_t(stride_);
  }

 private:
  const uint8_t* gray_;
  int32_t stride_;
};

// Channel positions within a pixel; A < 0 means no alpha.
template <int R, int G, int B, int A, int Size>
void ConvertRow(const uint8_t* src, int32_t width, uint8_t* out) {
  const GrayTables& t = Tables();
  for (int32_t x = 0; x < width; ++x, src += Size) {
    double gray = t.red[src[R]] + t.green[src[G]] + t.blue[src[B]];
    int g = int(gray);
    if (A >= 0) {
      uint8_t a = src[A < 0 ? 0 : A];
      g = int(g * t.alpha[a] + t.white[a] + 0.5);
    }
    out[x] = uint8_t(g);
  }
}

using RowConverter = void (*)(const uint8_t*, int32_t, uint8_t*);

RowConverter ConverterFor(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb24:
      return ConvertRow<0, 1, 2, -1, 3>;
    case PixelFormat::Bgr24:
      return ConvertRow<2, 1, 0, -1, 3>;
    case PixelFormat::Argb32:
      return ConvertRow<1, 2, 3, 0, 4>;
    case PixelFormat::Rgba32:
      return ConvertRow<0, 1, 2, 3, 4>;
    case PixelFormat::Abgr32:
      return ConvertRow<3, 2, 1, 0, 4>;
    case PixelFormat::Bgra32:
      return ConvertRow<2, 1, 0, 3, 4>;
    default:
      return nullptr;
  }
}

class PixelRows : public GrayRows {
 public:
  PixelRows(const uint8_t* pixels, int32_t width, int32_t stride, RowConverter convert)
      : pixels_(pixels), width_(width), stride_(stride), convert_(convert) {}
  const uint8_t* Row(int32_t y, uint8_t* scratch) const override {
    convert_(pixels_ + size_t(y) * size_t(stride_), width_, scratch);
    return scratch;
  }

 private:
  const uint8_t* pixels_;
  int32_t width_;
  int32_t stride_;
  RowConverter convert_;
};

MonoRaster NewRaster(int32_t width, int32_t height) {
  MonoRaster raster;
  raster.width = width;
  raster.height = height;
  raster.bytesPerRow = int32_t((int64_t(width) + 7) / 8);
  raster.bits.assign(size_t(raster.bytesPerRow) * size_t(height), 0);
  return raster;
}

inline void SetDot(uint8_t* row, int32_t x) { row[x >> 3] |= uint8_t(0x80u >> (x & 7)); }

// Dot (x, y) is black when gray <= matrix[y mod 16][x mod 16].
MonoRaster BinarizeOrderedDither(const GrayRows& rows, int32_t width, int32_t height) {
  MonoRaster raster = NewRaster(width, height);
  std::unique_ptr<uint8_t[]> scratch(new uint8_t[size_t(width)]);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* gray = rows.Row(y, scratch.get());
    const uint8_t* thresholds = kOrderedDither.m[y & 15];
    uint8_t* out = raster.bits.data() + size_t(y) * size_t(raster.bytesPerRow);
    for (int32_t x = 0; x < width; ++x)
      if (gray[x] <= thresholds[x & 15]) SetDot(out, x);
  }
  return raster;
}

// Black below the mean of all gray values (in double precision).
MonoRaster BinarizeMeanThreshold(const GrayRows& rows, int32_t width, int32_t height) {
  std::unique_ptr<uint8_t[]> scratch(new uint8_t[size_t(width)]);
  uint64_t sum = 0;  // exact: at most 255 x 2^62
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* gray = rows.Row(y, scratch.get());
    uint64_t rowSum = 0;
    for (int32_t x = 0; x < width; ++x) rowSum += gray[x];
    sum += rowSum;
  }
  double mean = double(sum) / width / height;
  bool black[256];
  for (int g = 0; g < 256; ++g) black[g] = g < mean;
  MonoRaster raster = NewRaster(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* gray = rows.Row(y, scratch.get());
    uint8_t* out = raster.bits.data() + size_t(y) * size_t(raster.bytesPerRow);
    for (int32_t x = 0; x < width; ++x)
      if (black[gray[x]]) SetDot(out, x);
  }
  return raster;
}

// The shares of an error e: e x weight / 44 for the weights 1, 3, 4, 5, 6.
struct Shares {
  double s1, s3, s4, s5, s6;
};

inline Shares ComputeShares(double e) {
  Shares s;
  if (std::fabs(e) >= 0x1p-1000) {
    // Bit for bit the same as dividing each product: e x 4 is exact, 6e is
    // 2 x 3e exactly, and halving or quartering commutes with rounding
    // while nothing is subnormal. Two of five divisions are saved, and the
    // next pixel's share (6) comes straight from a division.
    s.s4 = e * 4 / 44;
#if defined(__SSE2__)
    // Two divisions in one instruction; each lane rounds as if alone.
    __m128d q = _mm_div_pd(_mm_set_pd(e * 5, e * 6), _mm_set1_pd(44));
    s.s6 = _mm_cvtsd_f64(q);
    s.s5 = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
    s.s6 = e * 6 / 44;
    s.s5 = e * 5 / 44;
#endif
    s.s3 = s.s6 * 0.5;
    s.s1 = s.s4 * 0.25;
  } else {
    s.s1 = e * 1 / 44;
    s.s3 = e * 3 / 44;
    s.s4 = e * 4 / 44;
    s.s5 = e * 5 / 44;
    s.s6 = e * 6 / 44;
  }
  return s;
}

// One row of the serpentine scan. r0 is the row being visited, r1 and r2
// the next two; each has two cells of margin on both sides that absorb the
// shares falling outside the image. Shares are added to every cell in the
// order a pixel-by-pixel scatter would add them, so the values are exactly
// those of the full-array algorithm: the pixels' own running values and the
// five cells of each lower row around the pixel are carried in registers.
template <int Dir>
void DiffuseRow(const double* r0, double* r1, double* r2, int32_t width, uint8_t* out) {
  int32_t x = Dir > 0 ? 0 : width - 1;
  double cur = r0[x];
  double pend = r0[x + Dir];
  double a0 = r1[x - 2 * Dir], a1 = r1[x - Dir], a2 = r1[x], a3 = r1[x + Dir];
  double b0 = r2[x - 2 * Dir], b1 = r2[x - Dir], b2 = r2[x], b3 = r2[x + Dir];
  for (int32_t k = 0; k < width; ++k, x += Dir) {
    double a4 = r1[x + 2 * Dir], b4 = r2[x + 2 * Dir];
    double after = r0[x + 2 * Dir];
    double v = cur;
    double e;
    if (v < 128) {
      e = v;
      SetDot(out, x);
    } else {
      e = v - 255;
    }
    if (e != 0) {
      Shares s = ComputeShares(e);
      cur = pend + s.s6;
      pend = after + s.s4;
      a0 += s.s3;
      a1 += s.s5;
      a2 += s.s6;
      a3 += s.s5;
      a4 += s.s3;
      b0 += s.s1;
      b1 += s.s3;
      b2 += s.s4;
      b3 += s.s3;
      b4 += s.s1;
    } else {
      cur = pend;
      pend = after;
    }
    r1[x - 2 * Dir] = a0;
    r2[x - 2 * Dir] = b0;
    a0 = a1;
    a1 = a2;
    a2 = a3;
    a3 = a4;
    b0 = b1;
    b1 = b2;
    b2 = b3;
    b3 = b4;
  }
  r1[x - 2 * Dir] = a0;
  r1[x - Dir] = a1;
  r1[x] = a2;
  r1[x + Dir] = a3;
  r2[x - 2 * Dir] = b0;
  r2[x - Dir] = b1;
  r2[x] = b2;
  r2[x + Dir] = b3;
}

// Serpentine error diffusion: even rows left to right, odd rows right to
// left; a pixel becomes 0 below 128, else 255, and its error goes to the
// unvisited neighbours with the weights 6 4 / 3 5 6 5 3 / 1 3 4 3 1 (of
// 44). Only three rows are live at a time, so three rows of doubles stand
// in for the whole width x height array with the same values.
MonoRaster DiffuseErrorSerpentine(const GrayRows& rows, int32_t width, int32_t height) {
  constexpr int32_t kMargin = 2;
  const size_t rowCells = size_t(width) + 2 * kMargin;
  std::unique_ptr<uint8_t[]> scratch(new uint8_t[size_t(width)]);
  std::unique_ptr<double[]> cells(new double[3 * rowCells]);
  double* line[3] = {cells.get() + kMargin, cells.get() + rowCells + kMargin,
                     cells.get() + 2 * rowCells + kMargin};
  auto load = [&](double* cellsOfRow, int32_t y) {
    std::fill(cellsOfRow - kMargin, cellsOfRow + width + kMargin, 0.0);
    if (y >= height) return;
    const uint8_t* gray = rows.Row(y, scratch.get());
    for (int32_t x = 0; x < width; ++x) cellsOfRow[x] = gray[x];
  };
  load(line[0], 0);
  load(line[1], 1);
  load(line[2], 2);
  MonoRaster raster = NewRaster(width, height);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = raster.bits.data() + size_t(y) * size_t(raster.bytesPerRow);
    if (y % 2 == 0)
      DiffuseRow<1>(line[0], line[1], line[2], width, out);
    else
      DiffuseRow<-1>(line[0], line[1], line[2], width, out);
    double* done = line[0];
    line[0] = line[1];
    line[1] = line[2];
    line[2] = done;
    load(line[2], y + 3);
  }
  return raster;
}

std::optional<MonoRaster> Binarize(const GrayRows& rows, int32_t width, int32_t height,
                                   BinarizationMethod method) {
  switch (method) {
    case BinarizationMethod::OrderedDither:
      return BinarizeOrderedDither(rows, width, height);
    case BinarizationMethod::MeanThreshold:
      return BinarizeMeanThreshold(rows, width, height);
    case BinarizationMethod::ErrorDiffusion:
      return DiffuseErrorSerpentine(rows, width, height);
  }
  return std::nullopt;
}

bool RasterSizeFits(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  return (uint64_t(width) + 7) / 8 * uint64_t(height) <= kMaxBytes;
}

}  // namespace

constexpr DitherMatrix kOrderedDither = MakeDitherMatrix();

std::optional<uint64_t> PixelBufferBytesNeeded(int32_t width, int32_t height, int32_t stride,
                                               PixelFormat format) {
  if (width <= 0 || height <= 0 || stride <= 0) return std::nullopt;
  uint64_t rowBytes;
  if (format == PixelFormat::Mono1Msb || format == PixelFormat::Mono1Lsb) {
    if ((uint64_t(width) + 7) / 8 > uint64_t(stride)) return std::nullopt;
    rowBytes = uint64_t(stride);  // whole rows are copied
  } else {
    int size = BytesPerPixel(format);
    if (size == 0) return std::nullopt;
    rowBytes = uint64_t(width) * uint64_t(size);
    if (rowBytes > uint64_t(stride)) return std::nullopt;
  }
  uint64_t need = uint64_t(height - 1) * uint64_t(stride) + rowBytes;
  if (need > kMaxBytes) return std::nullopt;
  return need;
}

std::optional<ImageBuffer> ConvertPixelsToGray(const uint8_t* pixels, size_t length, int32_t width,
                                               int32_t height, int32_t stride, PixelFormat format) {
  if (!pixels || BytesPerPixel(format) == 0) return std::nullopt;
  auto need = PixelBufferBytesNeeded(width, height, stride, format);
  if (!need || *need > length) return std::nullopt;
  ImageBuffer gray = ImageBuffer::Allocate(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = pixels + size_t(y) * size_t(stride);
    uint8_t* dst = gray.data() + size_t(y) * size_t(width);
    if (format == PixelFormat::Gray8)
      std::memcpy(dst, src, size_t(width));
    else
      ConverterFor(format)(src, width, dst);
  }
  return gray;
}

std::optional<MonoRaster> ConvertGrayToMonoRaster(const uint8_t* gray, size_t length, int32_t width,
                                                  int32_t height, int32_t stride,
                                                  BinarizationMethod method) {
  if (!gray || !ValidMethod(method) || !RasterSizeFits(width, height)) return std::nullopt;
  auto need = PixelBufferBytesNeeded(width, height, stride, PixelFormat::Gray8);
  if (!need || *need > length) return std::nullopt;
  return Binarize(GrayBufferRows(gray, stride), width, height, method);
}

std::optional<MonoRaster> ConvertPixelsToMonoRaster(const uint8_t* pixels, size_t length,
                                                    int32_t width, int32_t height, int32_t stride,
                                                    PixelFormat format, BinarizationMethod method) {
  if (!pixels) return std::nullopt;
  auto need = PixelBufferBytesNeeded(width, height, stride, format);
  if (!need || *need > length) return std::nullopt;
  if (format == PixelFormat::Mono1Msb || format == PixelFormat::Mono1Lsb) {
    MonoRaster raster;
    raster.width = width;
    raster.height = height;
    raster.bytesPerRow = stride;
    raster.bits = format == PixelFormat::Mono1Msb
                      ? SetRasterPaddingBits(stride, width, height, pixels, false)
                      : ReverseRasterBitOrder(pixels, height, stride);
    return raster;
  }
  if (format == PixelFormat::Gray8)
    return ConvertGrayToMonoRaster(pixels, length, width, height, stride, method);
  if (!ValidMethod(method) || !RasterSizeFits(width, height)) return std::nullopt;
  // The gray values are made row by row as the binarizer asks for them, the
  // same values ConvertPixelsToGray gives, without a whole gray image.
  return Binarize(PixelRows(pixels, width, stride, ConverterFor(format)), width, height, method);
}

std::optional<MonoRaster> ConvertRgbToMonoRaster(const RgbImage& image, int32_t width,
                                                 int32_t height, BinarizationMethod method) {
  if (image.empty() || !ValidMethod(method) || !RasterSizeFits(width, height) ||
      int64_t(width) * 3 > INT32_MAX)
    return std::nullopt;
  const RgbImage* source = &image;
  std::optional<RgbImage> resampled;
  if (image.width != width || image.height != height) {
    resampled = ResampleImageBicubic(image, width, height);
    if (!resampled) return std::nullopt;
    source = &*resampled;
  }
  auto need = PixelBufferBytesNeeded(width, height, width * 3, PixelFormat::Rgb24);
  if (!need || *need > source->pixels.size()) return std::nullopt;
  return Binarize(
      PixelRows(source->pixels.data(), width, width * 3, ConverterFor(PixelFormat::Rgb24)), width,
      height, method);
}

std::vector<uint8_t> ReverseRasterBitOrder(const uint8_t* pixels, int32_t rows, int32_t stride) {
  static const auto kReversed = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      int r = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= 0x80 >> i;
      table[size_t(b)] = uint8_t(r);
    }
    return table;
  }();
  if (!pixels || rows <= 0 || stride <= 0) return {};
  size_t total = size_t(rows) * size_t(stride);
  std::vector<uint8_t> out(total);
  for (size_t i = 0; i < total; ++i) out[i] = kReversed[pixels[i]];
  return out;
}

std::vector<uint8_t> SetRasterPaddingBits(int32_t bytesPerRow, int32_t startColumn, int32_t rows,
                                          const uint8_t* raster, bool set) {
  if (!raster || bytesPerRow <= 0 || rows <= 0 || startColumn < 0) return {};
  std::vector<uint8_t> out(raster, raster + size_t(rows) * size_t(bytesPerRow));
  int64_t rowBits = int64_t(bytesPerRow) * 8;
  if (startColumn >= rowBits) return out;
  size_t firstByte = size_t(startColumn / 8);
  uint8_t partial = uint8_t(0xFFu >> (startColumn % 8));  // bits from startColumn on
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* row = out.data() + size_t(y) * size_t(bytesPerRow);
    if (set) {
      row[firstByte] |= partial;
      std::memset(row + firstByte + 1, 0xFF, size_t(bytesPerRow) - firstByte - 1);
    } else {
      row[firstByte] &= uint8_t(~partial);
      std::memset(row + firstByte + 1, 0, size_t(bytesPerRow) - firstByte - 1);
    }
  }
  return out;
}
