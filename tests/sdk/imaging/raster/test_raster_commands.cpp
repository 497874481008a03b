// 1-bit rasters to printer commands: exact bytes, and rasters that do not
// fit a command's fields.
#include <gtest/gtest.h>

#include "RasterTestUtil.h"
#include "imaging/Jbig85.h"
#include "imaging/RasterCommands.h"

using namespace rastertest;

namespace {

Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
  return b;
}

Bytes Slice(const Bytes& b, size_t from, size_t n) {
  return Bytes(b.begin() + long(from), b.begin() + long(from + n));
}

}  // namespace

TEST(RasterCommands, RasterBitImageInBands) {
  // 50 rows in bands of 24: 24, 24 and 2 rows; length 2 x 50 + 8 x 3.
  const Bytes raster = Counting(2 * 50);
  Bytes cmd = BuildRasterBitImageCommand(2, 50, raster.data(), kRasterBandRows);
  ASSERT_EQ(cmd.size(), 124u);
  size_t at = 0;
  for (int rows : {24, 24, 2}) {
    EXPECT_EQ(Slice(cmd, at, 8), (Bytes{0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, uint8_t(rows), 0x00}));
    at += 8 + size_t(rows) * 2;
  }
  EXPECT_EQ(Slice(cmd, 8, 48), Slice(raster, 0, 48));
  EXPECT_EQ(Slice(cmd, 56 + 8, 48), Slice(raster, 48, 48));
  EXPECT_EQ(Slice(cmd, 112 + 8, 4), Slice(raster, 96, 4));
  EXPECT_TRUE(BuildRasterBitImageCommand(2, 50, raster.data(), 0).empty());
  EXPECT_TRUE(BuildRasterBitImageCommand(2, 0, raster.data(), 24).empty());
  EXPECT_TRUE(BuildRasterBitImageCommand(2, 50, nullptr, 24).empty());
}

TEST(RasterCommands, RunLengthRows) {
  // The first two rows are the definition's examples; the others show the
  // choice at k = n and the one-byte limit of 127 row bytes.
  struct Case {
    Bytes row;
    Bytes encoded;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}, {0x04, 0x00, 0x05, 0xFF, 0x03}},
      {{1, 2, 3, 4}, {0x00, 0x01, 0x02, 0x03, 0x04}},
      {{0, 0, 1, 1}, {0x00, 0x00, 0x00, 0x01, 0x01}},  // pairs 4 bytes, not fewer than 4
      {{9}, {0x00, 0x09}},
      {Bytes(127, 0xAB), {0x02, 0xAB, 0x7F}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeRleRow(c.row.data(), int32_t(c.row.size())), c.encoded);
  Bytes wide(128, 0);
  EXPECT_TRUE(EncodeRleRow(wide.data(), 128).empty());
  EXPECT_TRUE(BuildRleRasterCommand(128, 1, wide.data()).empty());
}

TEST(RasterCommands, RunLengthCommandPerRow) {
  const Bytes raster = {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,  // pairs
                        1, 2, 3, 4, 5, 6,    7,    8};    // plain
  Bytes cmd = BuildRleRasterCommand(8, 2, raster.data());
  const Bytes expected = {0x1F, 0x28, 0x50, 0x05, 0x00, 0x04, 0x00, 0x05, 0xFF, 0x03, 0x1F, 0x28,
                          0x50, 0x09, 0x00, 0x00, 1,    2,    3,    4,    5,    6,    7,    8};
  EXPECT_EQ(cmd, expected);
}

TEST(RasterCommands, GraphicsBufferPadsToMultipleOfEightRows) {
  // 10 rows of 2 bytes: h = 16, k = 32, p = 42, length 58; 6 zero rows.
  const Bytes raster = Counting(20);
  Bytes cmd = BuildGraphicsBufferRasterCommand(2, 10, raster.data());
  Bytes expected = {0x1D, 0x38, 0x4C, 0x2A, 0x00, 0x00, 0x00, 0x30, 0x70,
                    0x30, 0x01, 0x01, 0x31, 0x10, 0x00, 0x10, 0x00};
  expected.insert(expected.end(), raster.begin(), raster.end());
  expected.insert(expected.end(), 12, 0x00);
  const Bytes print = {0x1D, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02};
  expected.insert(expected.end(), print.begin(), print.end());
  EXPECT_EQ(cmd, expected);
  EXPECT_EQ(cmd.size(), 58u);
  // Eight rows need no padding.
  EXPECT_EQ(BuildGraphicsBufferRasterCommand(2, 8, raster.data()).size(), 16u + 26u);
  // w = bytes per row x 8 and h must fit 16 bits.
  Bytes big(8192 * 8, 0);
  EXPECT_TRUE(BuildGraphicsBufferRasterCommand(8192, 1, big.data()).empty());
  EXPECT_EQ(BuildGraphicsBufferRasterCommand(8191, 1, big.data()).size(), 8191u * 8 + 26);
}

TEST(RasterCommands, JbigBlocksDecodeWithJbigKitToTheirRows) {
  // 600 rows of 72 bytes: blocks of 255, 255 and 90 rows; each block's data
  // decoded by jbgtopbm85 give back exactly its rows.
  const int32_t bpr = 72, rows = 600;
  Bytes raster = RandomRaster(bpr * 8, rows, 3, 8);
  Bytes cmd = BuildJbigRasterCommand(bpr, rows, raster.data(), kJbigBlockRows);
  ASSERT_FALSE(cmd.empty());
  size_t at = 0;
  int32_t first = 0;
  for (int32_t blockRows : {255, 255, 90}) {
    ASSERT_LE(at + 8, cmd.size());
    EXPECT_EQ(Slice(cmd, at, 3), (Bytes{0x1F, 0x28, 0x4A}));
    size_t p = cmd[at + 3] | size_t(cmd[at + 4]) << 8;
    EXPECT_EQ(cmd[at + 5] | cmd[at + 6] << 8, bpr * 8);
    EXPECT_EQ(cmd[at + 7], blockRows);
    ASSERT_LE(at + 5 + p, cmd.size());
    Bytes jbig = Slice(cmd, at + 8, p - 3);
    Pbm decoded = JbigToPbm(jbig);
    EXPECT_EQ(decoded.width, bpr * 8);
    EXPECT_EQ(decoded.height, blockRows);
    EXPECT_EQ(decoded.bits, Slice(raster, size_t(first) * bpr, size_t(blockRows) * bpr));
    at += 5 + p;
    first += blockRows;
  }
  EXPECT_EQ(at, cmd.size());
}

TEST(RasterCommands, JbigBlocksThatDoNotFitTheirFieldsAreRefused) {
  // Noise of 300 x 8 dots and 255 rows encodes to more than 65532 bytes.
  Bytes noise = RandomRaster(2400, 255, 5, 50);
  size_t length = 0;
  EncodeJbig85(300, 2400, 255, noise.data(), nullptr, 0, &length);
  ASSERT_GT(length, 65532u);
  EXPECT_TRUE(BuildJbigRasterCommand(300, 255, noise.data(), 255).empty());
  // A width of 8192 x 8 dots does not fit 16 bits; blocks of 0 or 256 rows
  // do not fit the row byte.
  Bytes row(8192, 0);
  EXPECT_TRUE(BuildJbigRasterCommand(8192, 1, row.data(), 255).empty());
  EXPECT_TRUE(BuildJbigRasterCommand(2, 1, row.data(), 0).empty());
  EXPECT_TRUE(BuildJbigRasterCommand(2, 1, row.data(), 256).empty());
}
