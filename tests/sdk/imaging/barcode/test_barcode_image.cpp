// The rendering frame: sizes, colours, the rows below row 0, the ITF-14
// bearer frame and the capacity checks.
#include "imaging/BarcodeEncoder.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Checks the frame around the bars: the reported sizes, the caller's two colours, the rows below
// row 0, the ITF-14 bearer frame, and the refusal of short buffers and bad sizes. Render queries
// the width, allocates width x height pixels, and draws with two distinctive colours. On each
// refusal the tests also check that the caller's buffer and size outputs were left as they were.
constexpr uint32_t kBackground = 0x12345678u;  // any values: stored unchanged
constexpr uint32_t kBar = 0x9ABCDEF0u;

// Pixels are row-major; at() indexes y * width + x in size_t, so large images do not overflow int.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Sizes the buffer from the requested height but reads width and height back from the export.
// EXPECT rather than ASSERT lets this helper still return a value on failure.
Image Render(int32_t type, int32_t u, int32_t height, const char* text) {
  Image image;
  const int32_t width = Lyr_Barcode_GetBarcodeWidth(type, u, text);
  image.pixels.assign(size_t(width) * size_t(height), 0);
  EXPECT_EQ(1, Lyr_Barcode_GetBarcodeRGBAData(type, u, height, kBackground, kBar, text,
                                              image.pixels.data(),
                                              uint32_t(image.pixels.size() * 4), &image.width,
                                              &image.height));
  return image;
}

TEST(BarcodeImageTest, Ean13WidthAtModuleWidthTwo) {
  // Worked example: 95 modules of 2 dots.
  EXPECT_EQ(190, Lyr_Barcode_GetBarcodeWidth(2, 2, "590123412345"));
  // The exported call and the internal one agree, which ties type number 2 to BarcodeType::Ean13.
  EXPECT_EQ(190, GetBarcodeWidth(int32_t(BarcodeType::Ean13), 2, "590123412345"));
}

TEST(BarcodeImageTest, EveryRowRepeatsTheBarsInTheCallersColours) {
  // 95 modules at 3 dots give a width of 285.
  const Image image = Render(2, 3, 7, "590123412345");
  ASSERT_EQ(285, image.width);
  ASSERT_EQ(7, image.height);
  // Guard 101 of EAN-13 (ISO/IEC 15420), 3 dots per module.
  const uint32_t guard[9] = {kBar, kBar, kBar, kBackground, kBackground, kBackground,
                             kBar, kBar, kBar};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(guard[x], image.at(x, 0)) << x;
  for (int y = 1; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) ASSERT_EQ(image.at(x, 0), image.at(x, y));
  }
  // Nothing except the two caller colours, such as blended edge pixels, may appear anywhere in the
  // image.
  for (uint32_t p : image.pixels) ASSERT_TRUE(p == kBar || p == kBackground);
}

TEST(BarcodeImageTest, Itf14IsFramedAndSixtyDotsWider) {
  // The same 14 digits as plain ITF.
  const int32_t plain = Lyr_Barcode_GetBarcodeWidth(5, 2, "15400141288763");
  ASSERT_GT(plain, 0);
  // The extra 60 dots are 30 per side at module width 2: a 10-dot bar and a 20-dot gap before the
  // ITF start.
  EXPECT_EQ(plain + 60, Lyr_Barcode_GetBarcodeWidth(28, 2, "1540014128876"));

  const Image image = Render(28, 2, 40, "1540014128876");
  ASSERT_EQ(plain + 60, image.width);
  for (int y = 0; y < image.height; ++y) {
    // Of 40 rows, 0 to 9 and 30 to 39 are frame; only rows 10 to 29 show bars between the side
    // frames.
    const bool frameRow = y < 10 || y >= 30;
    for (int x = 0; x < image.width; ++x) {
      const bool frame = frameRow || x < 10 || x >= image.width - 10;
      if (frame) {
        ASSERT_EQ(kBar, image.at(x, y)) << x << "," << y;
      } else if (x < 30 || x >= image.width - 30) {
        ASSERT_EQ(kBackground, image.at(x, y)) << x << "," << y;
      }
    }
  }
  // ITF start: narrow bar, narrow space from dot 30.
  EXPECT_EQ(kBar, image.at(30, 20));
  EXPECT_EQ(kBar, image.at(31, 20));
  EXPECT_EQ(kBackground, image.at(32, 20));
}

// All 8 requested rows fall inside the 10-row top frame, so every pixel is the bar colour.
TEST(BarcodeImageTest, Itf14LowerThanTheFrameIsAllTopFrame) {
  // Worked example: height 8 draws rows 0 to 7 of the top frame only.
  const Image image = Render(28, 2, 8, "1540014128876");
  for (uint32_t p : image.pixels) ASSERT_EQ(kBar, p);
}

TEST(BarcodeImageTest, CapacityMustHoldEveryPixel) {
  const int32_t width = Lyr_Barcode_GetBarcodeWidth(8, 2, "SLIP");
  // Exact capacity in bytes: width x 5 rows x 4 bytes per pixel.
  const uint32_t exact = uint32_t(width) * 5 * 4;
  std::vector<uint32_t> pixels(size_t(width) * 5, 7);
  int32_t w = -1, h = -1;
  // One byte short is refused before anything is written: the pixels keep their 7s and w stays -1.
  EXPECT_EQ(0, Lyr_Barcode_GetBarcodeRGBAData(8, 2, 5, 0, 1, "SLIP", pixels.data(), exact - 1,
                                              &w, &h));
  EXPECT_EQ(std::vector<uint32_t>(pixels.size(), 7), pixels);
  EXPECT_EQ(-1, w);
  EXPECT_EQ(1, Lyr_Barcode_GetBarcodeRGBAData(8, 2, 5, 0, 1, "SLIP", pixels.data(), exact, &w,
                                              &h));
  EXPECT_EQ(width, w);
  EXPECT_EQ(5, h);
}

TEST(BarcodeImageTest, SizeProductIsCheckedIn64Bits) {
  // 190 x (2^31 - 1) x 4 wraps to 2^32 - 760 in 32 bits, which a 32-bit
  // check would take as fitting a capacity of 2^32 - 1.
  std::vector<uint32_t> pixels(16, 7);
  EXPECT_EQ(0, Lyr_Barcode_GetBarcodeRGBAData(2, 2, INT32_MAX, 0, 1, "590123412345",
                                              pixels.data(), UINT32_MAX, nullptr, nullptr));
  EXPECT_EQ(std::vector<uint32_t>(16, 7), pixels);
}

TEST(BarcodeImageTest, BadHeightOrPixelsAreRefused) {
  std::vector<uint32_t> pixels(4096, 7);
  // Zero and negative heights are refused, including INT32_MIN, whose negation would not fit in 32
  // bits.
  for (int32_t height : {0, -1, INT32_MIN}) {
    EXPECT_EQ(0, Lyr_Barcode_GetBarcodeRGBAData(2, 2, height, 0, 1, "590123412345",
                                                pixels.data(), 4096 * 4, nullptr, nullptr));
  }
  EXPECT_EQ(std::vector<uint32_t>(4096, 7), pixels);
  // A null pixel buffer is refused even when the stated capacity is large enough.
  EXPECT_EQ(0, Lyr_Barcode_GetBarcodeRGBAData(2, 2, 1, 0, 1, "590123412345", nullptr, 4096 * 4,
                                              nullptr, nullptr));
}

TEST(BarcodeImageTest, SizesMayBeLeftOut) {
  std::vector<uint32_t> pixels(190);
  // 190 pixels is exactly 190 x 1; null width and height pointers are allowed.
  EXPECT_EQ(1, Lyr_Barcode_GetBarcodeRGBAData(2, 2, 1, 0, 1, "590123412345", pixels.data(),
                                              190 * 4, nullptr, nullptr));
}

}  // namespace
