// Pixel buffers and gray images to 1-bit rasters.
#include <gtest/gtest.h>

#include <random>

#include "RasterTestUtil.h"
#include "imaging/Binarization.h"
#include "imaging/Resample.h"

using namespace rastertest;

namespace {

const BinarizationMethod kMethods[] = {BinarizationMethod::OrderedDither,
                                       BinarizationMethod::MeanThreshold,
                                       BinarizationMethod::ErrorDiffusion};

struct Layout {
  PixelFormat format;
  int r, g, b, a;  // channel positions, a < 0: none
  int size;
};
// The channel orders of the PixelFormat table.
const Layout kColorLayouts[] = {
    {PixelFormat::Rgb24, 0, 1, 2, -1, 3}, {PixelFormat::Bgr24, 2, 1, 0, -1, 3},
    {PixelFormat::Argb32, 1, 2, 3, 0, 4}, {PixelFormat::Rgba32, 0, 1, 2, 3, 4},
    {PixelFormat::Abgr32, 3, 2, 1, 0, 4}, {PixelFormat::Bgra32, 2, 1, 0, 3, 4},
};

// A width x height buffer of one colour in the layout, rows stride bytes
// apart (the padding filled with 0x77 to show it is not read as pixels).
Bytes Fill(const Layout& l, int32_t width, int32_t height, int32_t stride, uint8_t r, uint8_t g,
           uint8_t b, uint8_t a) {
  Bytes px(size_t(stride) * size_t(height), 0x77);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = px.data() + size_t(y) * size_t(stride) + size_t(x) * size_t(l.size);
      p[l.r] = r;
      p[l.g] = g;
      p[l.b] = b;
      if (l.a >= 0) p[l.a] = a;
    }
  return px;
}

// The error diffusion written out literally: a full array of doubles,
// shares e x weight / 44 added pixel by pixel in scan order.
Bytes LiteralDiffusion(const Bytes& gray, int32_t w, int32_t h) {
  std::vector<double> a(gray.begin(), gray.end());
  for (int32_t y = 0; y < h; ++y) {
    int d = y % 2 == 0 ? 1 : -1;
    for (int32_t k = 0; k < w; ++k) {
      int32_t x = d > 0 ? k : w - 1 - k;
      double& v = a[size_t(y * w + x)];
      double e = v < 128 ? v : v - 255;
      v = v < 128 ? 0 : 255;
      const int shares[12][3] = {{d, 0, 6},  {2 * d, 0, 4}, {-2, 1, 3}, {-1, 1, 5},
                                 {0, 1, 6},  {1, 1, 5},     {2, 1, 3},  {-2, 2, 1},
                                 {-1, 2, 3}, {0, 2, 4},     {1, 2, 3},  {2, 2, 1}};
      for (const auto& s : shares) {
        int32_t xx = x + s[0], yy = y + s[1];
        if (xx >= 0 && xx < w && yy < h) a[size_t(yy * w + xx)] += e * s[2] / 44;
      }
    }
  }
  int32_t bpr = (w + 7) / 8;
  Bytes bits(size_t(bpr * h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (a[size_t(y * w + x)] <= 127) bits[size_t(y * bpr + x / 8)] |= uint8_t(0x80 >> (x % 8));
  return bits;
}

}  // namespace

TEST(RasterBinarization, WhitePrintsNoDotInEveryFormatAndMethod) {
  // Odd widths and strides longer than a row: white is 255 after the gray
  // formula (and over white for any alpha), so no method may print a dot.
  for (const Layout& l : kColorLayouts) {
    for (uint8_t alpha : {uint8_t(255), uint8_t(0), uint8_t(77)}) {
      Bytes px = Fill(l, 13, 17, 13 * l.size + 3, 255, 255, 255, alpha);
      for (BinarizationMethod m : kMethods) {
        auto raster =
            ConvertPixelsToMonoRaster(px.data(), px.size(), 13, 17, 13 * l.size + 3, l.format, m);
        ASSERT_TRUE(raster);
        EXPECT_EQ(raster->bits, Bytes(raster->TotalBytes(), 0))
            << "format " << int(l.format) << " alpha " << int(alpha) << " method " << int(m);
      }
    }
  }
  Bytes gray(40 * 40, 255);
  for (BinarizationMethod m : kMethods) {
    auto raster = ConvertGrayToMonoRaster(gray.data(), gray.size(), 40, 40, 40, m);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->bits, Bytes(raster->TotalBytes(), 0));
  }
}

TEST(RasterBinarization, BlackPrintsEveryDotByDitherAndDiffusion) {
  for (BinarizationMethod m :
       {BinarizationMethod::OrderedDither, BinarizationMethod::ErrorDiffusion}) {
    for (const Layout& l : kColorLayouts) {
      Bytes px = Fill(l, 16, 9, 16 * l.size, 0, 0, 0, 255);
      auto raster =
          ConvertPixelsToMonoRaster(px.data(), px.size(), 16, 9, 16 * l.size, l.format, m);
      ASSERT_TRUE(raster);
      EXPECT_EQ(raster->bits, Bytes(raster->TotalBytes(), 0xFF)) << int(l.format);
    }
  }
}

TEST(RasterBinarization, GrayFormulaTruncatesAndLaysAlphaOverWhite) {
  // Expected grays worked by hand from the formulas: 0.299 R + 0.587 G +
  // 0.114 B truncated; with alpha, g x a + (1 - a) x 255 + 0.5 truncated,
  // a = A / 255.
  struct Case {
    uint8_t r, g, b, a;
    uint8_t withoutAlpha, withAlpha;
  };
  const Case cases[] = {
      {255, 255, 255, 255, 255, 255}, {255, 0, 0, 255, 76, 76},  // 76.245
      {0, 255, 0, 255, 149, 149},                                // 149.685
      {0, 0, 255, 255, 29, 29},                                  // 29.07
      {10, 20, 30, 255, 18, 18},                                 // 18.15
      {0, 0, 0, 0, 0, 255},                                      // 0 + 255 + 0.5
      {0, 0, 0, 128, 0, 127},                                    // (1 - 128/255) x 255 = 127, + 0.5
      {200, 100, 50, 51, 124, 229},  // 124.2; 124 x 0.2 + 204 + 0.5 = 229.3
      {255, 255, 255, 0, 255, 255},
  };
  for (const Layout& l : kColorLayouts) {
    for (const Case& c : cases) {
      Bytes px = Fill(l, 3, 2, 3 * l.size, c.r, c.g, c.b, c.a);
      auto gray = ConvertPixelsToGray(px.data(), px.size(), 3, 2, 3 * l.size, l.format);
      ASSERT_TRUE(gray);
      uint8_t expected = l.a >= 0 ? c.withAlpha : c.withoutAlpha;
      EXPECT_EQ(Bytes(gray->data(), gray->data() + gray->size()), Bytes(6, expected))
          << "format " << int(l.format) << " rgba " << int(c.r) << "," << int(c.g) << ","
          << int(c.b) << "," << int(c.a);
    }
  }
}

TEST(RasterBinarization, DitherMatrixIsBayerWithoutTwoHundredFiftyFive) {
  // First row as the definition lists it; one entry of every value 0-253,
  // 254 twice (row 7 column 8, and row 15 column 0 in place of 255).
  const uint8_t firstRow[16] = {0, 128, 32, 160, 8,  136, 40, 168,
                                2, 130, 34, 162, 10, 138, 42, 170};
  for (int x = 0; x < 16; ++x) EXPECT_EQ(kOrderedDither.m[0][x], firstRow[x]);
  int count[256] = {};
  for (auto& row : kOrderedDither.m)
    for (uint8_t v : row) ++count[v];
  for (int v = 0; v < 254; ++v) EXPECT_EQ(count[v], 1) << v;
  EXPECT_EQ(count[254], 2);
  EXPECT_EQ(count[255], 0);
  EXPECT_EQ(kOrderedDither.m[7][8], 254);
  EXPECT_EQ(kOrderedDither.m[15][0], 254);
}

TEST(RasterBinarization, UniformGraysByMethod) {
  // Gray 254 by ordered dither: two dots in every 16 x 16 tile, at row 7
  // column 8 and row 15 column 0. Any uniform gray by the mean threshold:
  // nothing (no dot lies below the mean).
  Bytes gray(32 * 32, 254);
  auto dither = ConvertGrayToMonoRaster(gray.data(), gray.size(), 32, 32, 32,
                                        BinarizationMethod::OrderedDither);
  ASSERT_TRUE(dither);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool dot = dither->bits[size_t(y * 4 + x / 8)] & (0x80 >> (x % 8));
      bool expected = (y % 16 == 7 && x % 16 == 8) || (y % 16 == 15 && x % 16 == 0);
      EXPECT_EQ(dot, expected) << x << "," << y;
    }
  for (int g : {0, 1, 127, 128, 200, 254, 255}) {
    Bytes uniform(21 * 5, uint8_t(g));
    auto raster = ConvertGrayToMonoRaster(uniform.data(), uniform.size(), 21, 5, 21,
                                          BinarizationMethod::MeanThreshold);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->bits, Bytes(raster->TotalBytes(), 0)) << g;
  }
  // Two or three levels: only values strictly below the mean are black.
  struct Row {
    Bytes gray;
    uint8_t bits;
  };
  for (const Row& r : {Row{{10, 20}, 0x80}, Row{{10, 20, 30}, 0x80}, Row{{0, 0, 255}, 0xC0},
                       Row{{100, 101, 101, 101}, 0x80}}) {
    auto raster =
        ConvertGrayToMonoRaster(r.gray.data(), r.gray.size(), int32_t(r.gray.size()), 1,
                                int32_t(r.gray.size()), BinarizationMethod::MeanThreshold);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->bits[0], r.bits);
  }
}

TEST(RasterBinarization, TenDotsWideGivesTwoBytesWithClearPadding) {
  Bytes black(10 * 3, 0);
  for (BinarizationMethod m : kMethods) {
    auto raster = ConvertGrayToMonoRaster(black.data(), black.size(), 10, 3, 10, m);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->bytesPerRow, 2);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(raster->bits[size_t(y * 2 + 1)] & 0x3F, 0) << int(m);
  }
}

TEST(RasterBinarization, ErrorDiffusionMatchesTheFullArrayAlgorithm) {
  // Against the literal algorithm above, on shapes where the margins, the
  // serpentine turns and rows shorter than the window all matter.
  const std::pair<int32_t, int32_t> shapes[] = {{1, 1}, {1, 9}, {9, 1},   {2, 2},
                                                {3, 7}, {7, 5}, {33, 20}, {64, 3}};
  std::mt19937 random(7);
  for (auto [w, h] : shapes) {
    for (int kind = 0; kind < 3; ++kind) {
      Bytes gray(size_t(w * h));
      for (auto& g : gray) {
        uint32_t r = random();
        g = kind == 0   ? uint8_t(r)
            : kind == 1 ? uint8_t(r % 2 ? 255 : r % 64)
                        : uint8_t(120 + r % 16);
      }
      auto raster = ConvertGrayToMonoRaster(gray.data(), gray.size(), w, h, w,
                                            BinarizationMethod::ErrorDiffusion);
      ASSERT_TRUE(raster);
      Bytes expected = LiteralDiffusion(gray, w, h);
      EXPECT_EQ(Picture(*raster), Picture(w, h, (w + 7) / 8, expected.data()))
          << w << "x" << h << " kind " << kind;
    }
  }
}

TEST(RasterBinarization, ColorPixelsBinarizeAsTheirGray) {
  // Formats 4 to 9 equal format 3 fed with the grays ConvertPixelsToGray
  // gives (the gray values themselves are checked above).
  std::mt19937 random(11);
  for (const Layout& l : kColorLayouts) {
    const int32_t w = 19, h = 11, stride = w * l.size + 5;
    Bytes px(size_t(stride * h));
    for (auto& b : px) b = uint8_t(random());
    auto gray = ConvertPixelsToGray(px.data(), px.size(), w, h, stride, l.format);
    ASSERT_TRUE(gray);
    for (BinarizationMethod m : kMethods) {
      auto fromPixels = ConvertPixelsToMonoRaster(px.data(), px.size(), w, h, stride, l.format, m);
      auto fromGray = ConvertGrayToMonoRaster(gray->data(), gray->size(), w, h, w, m);
      ASSERT_TRUE(fromPixels && fromGray);
      EXPECT_EQ(fromPixels->bits, fromGray->bits) << int(l.format) << " " << int(m);
    }
  }
}

TEST(RasterBinarization, OneBitFormatsKeepStrideAndClearPadding) {
  // Width 10 in rows of 3 bytes: bits 10 to 23 of each row are padding.
  const Bytes msb = {0xFF, 0xFF, 0xFF, 0x81, 0x7F, 0xAA};
  auto raster = ConvertPixelsToMonoRaster(msb.data(), msb.size(), 10, 2, 3, PixelFormat::Mono1Msb,
                                          BinarizationMethod::OrderedDither);
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->bytesPerRow, 3);
  EXPECT_EQ(raster->bits, (Bytes{0xFF, 0xC0, 0x00, 0x81, 0x40, 0x00}));
  // Least significant bit leftmost: each byte's bits reversed (padding kept
  // as the caller gave it, as the reversal does).
  const Bytes lsb = {0x01, 0xF0, 0x35, 0x80};
  auto reversed = ConvertPixelsToMonoRaster(lsb.data(), lsb.size(), 16, 2, 2, PixelFormat::Mono1Lsb,
                                            BinarizationMethod::OrderedDither);
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->bits, (Bytes{0x80, 0x0F, 0xAC, 0x01}));
}

TEST(RasterBinarization, PaddingBitsSetOrClearedFromStartColumn) {
  const Bytes row = {0xA5, 0x5A};
  struct Case {
    int32_t start;
    bool set;
    Bytes expected;
  };
  const Case cases[] = {
      {0, false, {0x00, 0x00}},  {0, true, {0xFF, 0xFF}},  {5, false, {0xA0, 0x00}},
      {5, true, {0xA7, 0xFF}},   {8, false, {0xA5, 0x00}}, {13, true, {0xA5, 0x5F}},
      {16, false, {0xA5, 0x5A}}, {40, true, {0xA5, 0x5A}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SetRasterPaddingBits(2, c.start, 1, row.data(), c.set), c.expected)
        << c.start << " " << c.set;
}

TEST(RasterBinarization, ShortOrInvalidPixelBuffersAreRefused) {
  // Each buffer is exactly as long as its length says, so a read past it
  // shows under AddressSanitizer.
  struct Case {
    const char* what;
    int32_t w, h, stride;
    PixelFormat format;
    size_t length;
    bool accepted;
  };
  const Case cases[] = {
      {"gray, exactly (h-1) x stride + w", 10, 4, 12, PixelFormat::Gray8, 46, true},
      {"gray, one byte short", 10, 4, 12, PixelFormat::Gray8, 45, false},
      {"rgb, exactly", 5, 3, 16, PixelFormat::Rgb24, 47, true},
      {"rgb, one byte short", 5, 3, 16, PixelFormat::Rgb24, 46, false},
      {"bgra, exactly", 5, 3, 20, PixelFormat::Bgra32, 60, true},
      {"bgra, short", 5, 3, 20, PixelFormat::Bgra32, 59, false},
      {"1-bit, whole rows", 10, 4, 2, PixelFormat::Mono1Msb, 8, true},
      {"1-bit, last row short", 10, 4, 2, PixelFormat::Mono1Lsb, 7, false},
      {"stride shorter than a row", 10, 4, 9, PixelFormat::Gray8, 400, false},
      {"1-bit stride shorter than a row", 10, 4, 1, PixelFormat::Mono1Msb, 400, false},
      {"zero width", 0, 4, 4, PixelFormat::Gray8, 400, false},
      {"negative height", 4, -1, 4, PixelFormat::Gray8, 400, false},
      {"negative stride", 4, 4, -4, PixelFormat::Gray8, 400, false},
      {"format 0", 4, 4, 4, PixelFormat(0), 400, false},
      {"format 10", 4, 4, 40, PixelFormat(10), 400, false},
      {"sizes whose product overflows", INT32_MAX, INT32_MAX, INT32_MAX, PixelFormat::Bgra32, 400,
       false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<uint8_t[]> px(new uint8_t[c.length]);
    std::fill(px.get(), px.get() + c.length, uint8_t(0x40));
    for (BinarizationMethod m : kMethods) {
      auto raster = ConvertPixelsToMonoRaster(px.get(), c.length, c.w, c.h, c.stride, c.format, m);
      EXPECT_EQ(bool(raster), c.accepted) << c.what;
    }
  }
  Bytes gray(16, 0);
  EXPECT_FALSE(ConvertGrayToMonoRaster(gray.data(), gray.size(), 4, 4, 4, BinarizationMethod(3)));
  EXPECT_FALSE(ConvertGrayToMonoRaster(gray.data(), gray.size(), 4, 4, 4, BinarizationMethod(-1)));
  EXPECT_FALSE(ConvertPixelsToMonoRaster(nullptr, 16, 4, 4, 4, PixelFormat::Gray8,
                                         BinarizationMethod::OrderedDither));
}

TEST(RasterBinarization, BicubicResampling) {
  // Two pixels 0 and 255 stretched to four, worked by hand from the kernel:
  // 255 x W(1.25) < 0 -> 0; 255 x (W(0.75) + W(1.75)) = 63.75 -> 64;
  // 255 x (W(0.25) + W(1.25)) = 191.25 -> 191; 255 x 1.140625 -> 255.
  RgbImage line;
  line.width = 2;
  line.height = 1;
  line.pixels = ImageBuffer::Allocate(6);
  const uint8_t src[6] = {0, 0, 0, 255, 255, 255};
  std::copy(src, src + 6, line.pixels.data());
  auto wide = ResampleImageBicubic(line, 4, 1);
  ASSERT_TRUE(wide);
  const uint8_t expected[4] = {0, 64, 191, 255};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(wide->pixels.data()[i * 3 + c], expected[i]) << i;

  // The kernel's weights sum to 1: a uniform image stays uniform.
  RgbImage uniform;
  uniform.width = 7;
  uniform.height = 5;
  uniform.pixels = ImageBuffer::Allocate(7 * 5 * 3);
  std::fill(uniform.pixels.data(), uniform.pixels.data() + 105, uint8_t(200));
  for (auto size : {std::pair<int32_t, int32_t>{23, 11}, {3, 2}, {1, 1}, {7, 40}}) {
    auto out = ResampleImageBicubic(uniform, size.first, size.second);
    ASSERT_TRUE(out);
    EXPECT_EQ(Bytes(out->pixels.data(), out->pixels.data() + out->pixels.size()),
              Bytes(size_t(size.first * size.second * 3), 200));
  }
  // Target rows of more than INT32_MAX bytes are refused before resampling.
  EXPECT_FALSE(ConvertRgbToMonoRaster(uniform, 800000000, 1, BinarizationMethod::OrderedDither));
  EXPECT_FALSE(ResampleImageBicubic(uniform, 0, 5));
  EXPECT_FALSE(ResampleImageBicubic(uniform, 5, -1));
}
