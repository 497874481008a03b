// JBIG coding against JBIG-KIT's own command-line tools.
#include <gtest/gtest.h>

#include "RasterTestUtil.h"
#include "TestSupport.h"
#include "imaging/Jbig85.h"

using namespace rastertest;

namespace {

// One test picture: its size in dots and the blackPercent handed to RandomRaster.
struct Shape {
  int32_t width, height, blackPercent;
};
// Widths on and off byte boundaries, one row, one column, stripes of 128
// rows crossed, nearly white and noisy content.
const Shape kShapes[] = {{1, 1, 50},     {8, 1, 50},   {37, 11, 30}, {576, 300, 5},
                         {100, 129, 50}, {1, 200, 40}, {333, 2, 90}};

}  // namespace

// Each shape is copied into rows one byte wider than it needs, with the padding bits and the spare
// byte set to 1. The encoder must read exactly width dots per row at the caller's stride.
// JBIG-KIT's decoder must then give back the clean picture, and JBIG-KIT's encoder must write the
// same bytes.
TEST(RasterJbig, EncodingDecodesWithJbigKitToTheSameBits) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // Example: width 37 needs (37 + 7) / 8 = 5 bytes, so bpr is 6.
    const int32_t bpr = (s.width + 7) / 8 + 1;  // a spare byte of rubbish per row
    Bytes clean = RandomRaster(s.width, s.height, uint32_t(s.width), s.blackPercent);
    Bytes raster(size_t(bpr) * size_t(s.height), 0xFF);
    for (int32_t y = 0; y < s.height; ++y) {
      std::copy_n(clean.begin() + y * ((s.width + 7) / 8), (s.width + 7) / 8,
                  raster.begin() + y * bpr);
      // Sets the unused low bits of the last picture byte. For width 37, byte 4 holds 37 % 8 = 5
      // dots, and 0xFF >> 5 = 0x07 sets its three padding bits.
      if (s.width % 8) raster[size_t(y * bpr + s.width / 8)] |= uint8_t(0xFF >> (s.width % 8));
    }
    const Bytes before = raster;
    std::vector<uint8_t> jbig = CompressMonoRasterToJbig(bpr, s.width, s.height, raster.data());
    ASSERT_FALSE(jbig.empty());
    EXPECT_EQ(raster, before) << "the caller's raster was modified";
    Pbm decoded = JbigToPbm(jbig);
    EXPECT_EQ(decoded.width, s.width);
    EXPECT_EQ(decoded.height, s.height);
    // Compared with clean rather than raster, so neither padding bits nor spare bytes may reach
    // the decoded picture.
    EXPECT_EQ(decoded.bits, clean);
    // JBIG-KIT's own encoder with the same parameters writes the same bytes.
    Pbm pbm{s.width, s.height, clean};
    EXPECT_EQ(jbig, PbmToJbig(pbm));
  }
}

// pbmtojbg85 encodes one seeded picture per shape under several option sets: the library's
// parameters, the tool's defaults and other values of -p, -s and -m. DecodeJbig85 must return its
// bits under each.
TEST(RasterJbig, DecodesWhatJbigKitEncoded) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Pbm pbm{s.width, s.height, RandomRaster(s.width, s.height, 99, s.blackPercent)};
    for (const char* options : {"-p 0 -m 127 -s 128", "", "-p 8 -s 3 -m 0", "-p 64 -s 1000"}) {
      testsupport::TempDir dir;
      WritePbm(dir / "in.pbm", pbm.width, pbm.height, pbm.bits);
      int status = -1;
      testsupport::RunCommand(std::string("pbmtojbg85 ") + options + " '" + (dir / "in.pbm") +
                                  "' '" + (dir / "out.jbg") + "'",
                              &status);
      ASSERT_EQ(status, 0) << options;
      Bytes jbig = ReadBytes(dir / "out.jbg");
      // A first call with no buffer only measures: it is complete but not fitted, and total is the
      // byte count to allocate for the second call.
      JbigDecodeResult measure = DecodeJbig85(jbig.data(), jbig.size(), nullptr, 0);
      ASSERT_TRUE(measure.complete) << options;
      EXPECT_FALSE(measure.fitted);
      Bytes out(measure.total);
      JbigDecodeResult result = DecodeJbig85(jbig.data(), jbig.size(), out.data(), out.size());
      ASSERT_TRUE(result.ok()) << options;
      EXPECT_EQ(result.width, uint32_t(s.width));
      EXPECT_EQ(result.height, uint32_t(s.height));
      // Rows come back packed at (width + 7) / 8 bytes, with no spare byte per row.
      EXPECT_EQ(result.bytesPerRow, size_t((s.width + 7) / 8));
      EXPECT_EQ(out, pbm.bits) << options;
    }
  }
}

// EncodeJbig85 reports the full encoded length even when it returns false for a missing or short
// buffer, so a caller can size its buffer in two calls.
TEST(RasterJbig, BoundedOutputReportsWhatDidNotFit) {
  Bytes raster = RandomRaster(64, 40, 1, 30);
  size_t length = 0;
  EXPECT_FALSE(EncodeJbig85(8, 64, 40, raster.data(), nullptr, 0, &length));
  ASSERT_GT(length, 20u);  // at least the 20-byte header
  Bytes exact(length);
  size_t written = 0;
  EXPECT_TRUE(EncodeJbig85(8, 64, 40, raster.data(), exact.data(), exact.size(), &written));
  EXPECT_EQ(written, length);
  EXPECT_EQ(exact, CompressMonoRasterToJbig(8, 64, 40, raster.data()));
  Bytes shortBuffer(length - 1, 0xEE);
  EXPECT_FALSE(
      EncodeJbig85(8, 64, 40, raster.data(), shortBuffer.data(), shortBuffer.size(), &written));
  EXPECT_EQ(written, length);

  // Decoding into one byte less than the image: the image is complete but
  // does not fit.
  JbigDecodeResult result = DecodeJbig85(exact.data(), exact.size(), shortBuffer.data(), 319);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.total, 320u);
  EXPECT_FALSE(result.ok());
}

TEST(RasterJbig, InvalidRastersAndTruncatedDataFail) {
  Bytes raster(16, 0);
  // 9 dots need 2 bytes, but each row has only 1.
  EXPECT_TRUE(CompressMonoRasterToJbig(1, 9, 2, raster.data()).empty());  // width past the row
  EXPECT_TRUE(CompressMonoRasterToJbig(1, 8, 0, raster.data()).empty());
  EXPECT_TRUE(CompressMonoRasterToJbig(1, 0, 2, raster.data()).empty());
  EXPECT_TRUE(CompressMonoRasterToJbig(1, 8, 2, nullptr).empty());

  Bytes jbig = CompressMonoRasterToJbig(8, 64, 40, RandomRaster(64, 40, 2, 30).data());
  // The cuts keep nothing, part of the 20-byte header, exactly the header, half, and all but the
  // last byte.
  for (size_t keep : {size_t(0), size_t(10), size_t(20), jbig.size() / 2, jbig.size() - 1}) {
    Bytes cut(jbig.begin(), jbig.begin() + long(keep));
    Bytes out(320);
    JbigDecodeResult result = DecodeJbig85(cut.data(), cut.size(), out.data(), out.size());
    EXPECT_FALSE(result.complete) << keep;
    EXPECT_FALSE(result.ok()) << keep;
  }
}
