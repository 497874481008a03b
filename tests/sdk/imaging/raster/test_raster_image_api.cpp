// The Lyr_Image_ exports.
#include <gtest/gtest.h>

#include <chrono>

#include "RasterTestUtil.h"
#include "imaging/Jbig85.h"
#include "slipforge.h"

using namespace rastertest;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kInk = 0xFF102030;

// A 37 x 11 picture, its JBIG form from JBIG-KIT's encoder.
struct Sample {
  Pbm pbm{37, 11, RandomRaster(37, 11, 21, 40)};
  Bytes jbig = PbmToJbig(pbm);
};

}  // namespace

TEST(RasterImageApi, SizeAndPixelsOfJbigKitsEncoding) {
  // With the library's parameters, and with pbmtojbg85's defaults (typical
  // prediction, 8-dot window).
  for (const char* options : {"-p 0 -m 127 -s 128", ""}) {
    SCOPED_TRACE(options);
    Sample s;
    s.jbig = PbmToJbig(s.pbm, options);
    int32_t width = -1, height = -1;
    EXPECT_EQ(Lyr_Image_DecodeImageSizeFromJBIGData(s.jbig.data(), int32_t(s.jbig.size()), &width,
                                                    &height),
              1);
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 11);
    std::vector<uint32_t> pixels(size_t(width * height), 0);
    width = height = -1;
    ASSERT_EQ(Lyr_Image_DecodeRGBAImageFromJBIGData(s.jbig.data(), int32_t(s.jbig.size()), kWhite,
                                                    kInk, pixels.data(), &width, &height),
              1);
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 11);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x) {
        bool black = s.pbm.bits[size_t(y * 5 + x / 8)] & (0x80 >> (x % 8));
        EXPECT_EQ(pixels[size_t(y * 37 + x)], black ? kInk : kWhite) << x << "," << y;
      }
  }
}

TEST(RasterImageApi, FailuresWriteZeroSizes) {
  Sample s;
  Bytes truncated(s.jbig.begin(), s.jbig.begin() + long(s.jbig.size() / 2));
  std::vector<uint32_t> pixels(37 * 11, 0xABABABAB);
  struct Case {
    const char* what;
    const uint8_t* data;
    int32_t length;
  };
  const Case cases[] = {{"null", nullptr, 10},
                        {"zero length", s.jbig.data(), 0},
                        {"negative length", s.jbig.data(), -5},
                        {"header only", s.jbig.data(), 20},
                        {"truncated", truncated.data(), int32_t(truncated.size())}};
  for (const Case& c : cases) {
    int32_t width = 7, height = 7;
    EXPECT_EQ(Lyr_Image_DecodeImageSizeFromJBIGData(c.data, c.length, &width, &height), 0)
        << c.what;
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    width = height = 7;
    EXPECT_EQ(Lyr_Image_DecodeRGBAImageFromJBIGData(c.data, c.length, kWhite, kInk, pixels.data(),
                                                    &width, &height),
              0)
        << c.what;
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
  }
  int32_t width = 7, height = 7;
  EXPECT_EQ(Lyr_Image_DecodeRGBAImageFromJBIGData(s.jbig.data(), int32_t(s.jbig.size()), kWhite,
                                                  kInk, nullptr, &width, &height),
            0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(pixels, std::vector<uint32_t>(37 * 11, 0xABABABAB)) << "failed calls wrote pixels";
}

TEST(RasterImageApi, PixelCountLimitIsInt32) {
  // INT32_MAX = 2147483647: 46340^2 = 2147395600 fits, 46341^2 = 2147488281
  // does not; 65536 x 32767 = 2^31 - 65536 fits, 65536 x 32768 = 2^31 not.
  EXPECT_TRUE(JbigPixelCountFits(46340, 46340));
  EXPECT_FALSE(JbigPixelCountFits(46341, 46341));
  EXPECT_TRUE(JbigPixelCountFits(65536, 32767));
  EXPECT_FALSE(JbigPixelCountFits(65536, 32768));
  EXPECT_FALSE(JbigPixelCountFits(0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_TRUE(JbigPixelCountFits(0xFFFFFFFFu, 0));
}

TEST(RasterImageApi, ImagesWhosePixelCountOverflowsAreRefused) {
  // Headers (bytes 4-11, big-endian) claiming 65536 x 65536 and 46341 x
  // 46341 pixels, more than an int32_t count: refused at once, before any
  // decoding, with the caller's four-value room untouched.
  Sample s;
  for (uint32_t side : {65536u, 46341u}) {
    Bytes data = s.jbig;
    for (int i = 0; i < 2; ++i) {
      data[size_t(4 + 4 * i)] = uint8_t(side >> 24);
      data[size_t(5 + 4 * i)] = uint8_t(side >> 16);
      data[size_t(6 + 4 * i)] = uint8_t(side >> 8);
      data[size_t(7 + 4 * i)] = uint8_t(side);
    }
    uint32_t room[4] = {1, 2, 3, 4};
    int32_t width = 7, height = 7;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Lyr_Image_DecodeRGBAImageFromJBIGData(data.data(), int32_t(data.size()), kWhite, kInk,
                                                    room, &width, &height),
              0);
    EXPECT_EQ(
        Lyr_Image_DecodeImageSizeFromJBIGData(data.data(), int32_t(data.size()), &width, &height),
        0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(room[0], 1u);
    EXPECT_EQ(room[3], 4u);
  }
}

TEST(RasterImageApi, CompressPixelsToJbig) {
  // 8-bit gray, 21 x 6, stride 24: black where (x + y) % 3 == 0, else
  // white; every method prints exactly those dots (no error to spread, 0
  // and 255 on the right side of every threshold), so jbgtopbm85 must give
  // them back at the caller's width of 21.
  const int32_t w = 21, h = 6, stride = 24;
  Bytes px(size_t(stride * h), 0x33);
  Bytes expected(size_t(3 * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool black = (x + y) % 3 == 0;
      px[size_t(y * stride + x)] = black ? 0 : 255;
      if (black) expected[size_t(y * 3 + x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
  const int32_t length = int32_t(px.size()) - (stride - w);  // up to the last pixel
  for (int32_t method : {0, 1, 2}) {
    int32_t n = Lyr_Image_GetCompressToJBIGDataLength(px.data(), length, w, h, stride, 3, method);
    ASSERT_GT(n, 20);
    Bytes out(size_t(n) + 10, 0);
    EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataBytes(px.data(), length, w, h, stride, 3, method,
                                                   out.data(), int32_t(out.size())),
              n);
    out.resize(size_t(n));
    Pbm decoded = JbigToPbm(out);
    EXPECT_EQ(decoded.width, w);
    EXPECT_EQ(decoded.height, h);
    EXPECT_EQ(Picture(decoded), Picture(w, h, 3, expected.data())) << method;
    // One byte short of the encoding: 0.
    EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataBytes(px.data(), length, w, h, stride, 3, method,
                                                   out.data(), n - 1),
              0);
  }
  // A buffer shorter than width, height and stride need; bad codes; nulls.
  EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataLength(px.data(), length - 1, w, h, stride, 3, 0), 0);
  Bytes out(4096);
  EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataBytes(px.data(), length - 1, w, h, stride, 3, 0,
                                                 out.data(), 4096),
            0);
  EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataLength(px.data(), length, w, h, stride, 3, 3), 0);
  EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataLength(px.data(), length, w, h, stride, 0, 0), 0);
  EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataLength(px.data(), length, w, h, stride, 10, 0), 0);
  EXPECT_EQ(Lyr_Image_GetCompressToJBIGDataLength(nullptr, length, w, h, stride, 3, 0), 0);
  EXPECT_EQ(
      Lyr_Image_GetCompressToJBIGDataBytes(px.data(), length, w, h, stride, 3, 0, nullptr, 10), 0);
}

TEST(RasterImageApi, OneBitPixelsAtTheCallersWidth) {
  // Format 1, 10 dots wide in rows of 2 bytes with the padding bits set:
  // the encoding is 10 dots wide and the padding does not print.
  const Bytes px = {0xFF, 0xFF, 0x80, 0x7F, 0x00, 0xC0};
  int32_t n = Lyr_Image_GetCompressToJBIGDataLength(px.data(), 6, 10, 3, 2, 1, 0);
  ASSERT_GT(n, 0);
  Bytes out(static_cast<size_t>(n));
  ASSERT_EQ(Lyr_Image_GetCompressToJBIGDataBytes(px.data(), 6, 10, 3, 2, 1, 0, out.data(), n), n);
  Pbm decoded = JbigToPbm(out);
  EXPECT_EQ(decoded.width, 10);
  EXPECT_EQ(decoded.bits, (Bytes{0xFF, 0xC0, 0x80, 0x40, 0x00, 0xC0}));
}
