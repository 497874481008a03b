// Image files to 1-bit rasters: the BMP reader, stb_image, probing and the
// refusal of corrupt, truncated and oversized files.
#include <gtest/gtest.h>

#include "RasterTestUtil.h"
#include "TestSupport.h"
#include "imaging/BmpReader.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageDecoding.h"

using namespace rastertest;

namespace {

const BinarizationMethod kMethods[] = {BinarizationMethod::OrderedDither,
                                       BinarizationMethod::MeanThreshold,
                                       BinarizationMethod::ErrorDiffusion};
const char* const kMethodNames[] = {"ordered", "mean", "diffusion"};

struct GoldenCase {
  const char* file;
  int32_t width, height;  // asked for; 0 = the image's own
  const char* golden;     // "<name>.pbm" for every method, or "<name>" + ".<method>.pbm"
  int32_t bitsPerPixel;   // what the probe reports
};

// Expected rasters and their sources: make_fixtures.py. blocks.pbm: black
// squares by construction; colors, colors_1bit, gradient and
// colors_resampled: Pillow's decoding of the file, then the gray formula and
// the methods written out in that script. Bits per pixel: the file's header
// for the BMP reader's files; 8 x the channel count Pillow gives the file
// (RGB 3, RGBA 4, L 1) for stb_image's.
const GoldenCase kGoldenCases[] = {
    {"blocks_1bit.bmp", 0, 0, "blocks.pbm", 1},
    {"blocks_4bit.bmp", 0, 0, "blocks.pbm", 4},
    {"blocks_8bit_topdown.bmp", 0, 0, "blocks.pbm", 8},
    {"blocks_24bit.bmp", 0, 0, "blocks.pbm", 24},
    {"blocks_32bit.bmp", 0, 0, "blocks.pbm", 32},
    {"blocks.png", 0, 0, "blocks.pbm", 24},
    {"blocks.jpg", 0, 0, "blocks.pbm", 8},
    {"colors_1bit.bmp", 0, 0, "colors_1bit", 1},
    {"colors_4bit.bmp", 0, 0, "colors", 4},
    {"colors_8bit.bmp", 0, 0, "colors", 8},
    {"colors_24bit_topdown.bmp", 0, 0, "colors", 24},
    {"colors_32bit.bmp", 0, 0, "colors", 32},
    {"colors.png", 0, 0, "colors", 24},
    {"gradient.png", 0, 0, "gradient", 8},
    {"colors.png", 30, 20, "colors_resampled", 24},
};

std::string GoldenFile(const GoldenCase& c, int method) {
  std::string golden = c.golden;
  if (golden.size() > 4 && golden.compare(golden.size() - 4, 4, ".pbm") == 0) return golden;
  return golden + "." + kMethodNames[method] + ".pbm";
}

}  // namespace

TEST(RasterDecode, FixturesGiveTheirGoldenRasterByEveryMethod) {
  for (const GoldenCase& c : kGoldenCases) {
    Bytes data = ReadBytes(Fixture(c.file));
    ASSERT_FALSE(data.empty()) << c.file;
    auto size = GetImageSizeFromData(data.data(), data.size());
    ASSERT_TRUE(size) << c.file;
    EXPECT_EQ(size->bitsPerPixel, c.bitsPerPixel) << c.file;
    int32_t width = c.width ? c.width : size->width;
    int32_t height = c.height ? c.height : size->height;
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(std::string(c.file) + " " + kMethodNames[m]);
      Pbm golden = ReadPbm(Fixture(GoldenFile(c, m)));
      ASSERT_EQ(golden.width, width);
      ASSERT_EQ(golden.height, height);
      auto fromFile =
          DecodeImageFileToMonoRaster(Fixture(c.file).c_str(), width, height, kMethods[m]);
      ASSERT_TRUE(fromFile);
      EXPECT_EQ(fromFile->bytesPerRow, (width + 7) / 8);
      EXPECT_EQ(fromFile->TotalBytes(), size_t(fromFile->bytesPerRow) * size_t(height));
      EXPECT_EQ(Picture(*fromFile), Picture(golden));
      auto fromData =
          DecodeImageDataToMonoRaster(data.data(), data.size(), width, height, kMethods[m]);
      ASSERT_TRUE(fromData);
      EXPECT_EQ(fromData->bits, fromFile->bits);
    }
  }
}

TEST(RasterDecode, ProbeReportsSizeOfFilesAndMemory) {
  // 40 x 24 and 21 x 13: the sizes make_fixtures.py drew.
  auto blocks = GetImageSizeFromFile(Fixture("blocks.jpg").c_str());
  ASSERT_TRUE(blocks);
  EXPECT_EQ(blocks->width, 40);
  EXPECT_EQ(blocks->height, 24);
  auto colors = GetImageSizeFromFile(Fixture("colors_8bit.bmp").c_str());
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->width, 21);
  EXPECT_EQ(colors->height, 13);
  EXPECT_FALSE(GetImageSizeFromFile("/nonexistent/image.png"));
  EXPECT_FALSE(GetImageSizeFromFile(nullptr));
}

TEST(RasterDecode, BmpReaderTakesOnlyUncompressedOneToTwentyFourBits) {
  // 32 bits and bit-field compression go to stb_image (the fixture above
  // still decodes); a compression field of 1 (run-length) is declined.
  Bytes bmp32 = ReadBytes(Fixture("blocks_32bit.bmp"));
  EXPECT_FALSE(DecodeBmpImage(bmp32.data(), bmp32.size()));
  Bytes bmp24 = ReadBytes(Fixture("blocks_24bit.bmp"));
  auto image = DecodeBmpImage(bmp24.data(), bmp24.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bitsPerPixel, 24);
  // Top-left pixel: black in blocks (BLOCK_GRID "1" at row 0, column 0).
  EXPECT_EQ(image->pixels.data()[0], 0);
  Bytes rle = bmp24;
  rle[30] = 1;
  EXPECT_FALSE(DecodeBmpImage(rle.data(), rle.size()));
}

// Every way an image file can be broken: each must be refused (nothing
// returned), never decoded into a raster of invented dots.
TEST(RasterDecode, CorruptTruncatedAndOversizedImagesAreRefused) {
  testsupport::TempDir dir;
  struct Broken {
    const char* name;
    Bytes data;
  };
  std::vector<Broken> cases;
  auto cut = [](const Bytes& b, size_t keep) { return Bytes(b.begin(), b.begin() + long(keep)); };
  for (const char* f :
       {"blocks_1bit.bmp", "blocks_4bit.bmp", "blocks_8bit_topdown.bmp", "blocks_24bit.bmp",
        "blocks_32bit.bmp", "colors.png", "gradient.png", "blocks.jpg"}) {
    Bytes b = ReadBytes(Fixture(f));
    cases.push_back({f, cut(b, b.size() * 3 / 4)});  // rows or compressed data missing
    cases.push_back({f, cut(b, 20)});                // only the start of the header
  }
  cases.push_back({"empty", {}});
  cases.push_back({"garbage", Bytes(300, 0x5A)});
  // BMP headers that promise far more than the data hold: 100000 x 100000
  // at 24 bits, and a height of INT32_MIN; each must fail before anything
  // of that size is allocated.
  // A fixture with 32-bit little-endian header fields replaced.
  auto patched = [](const char* file, std::initializer_list<std::pair<size_t, uint32_t>> fields) {
    Bytes b = ReadBytes(Fixture(file));
    for (auto [at, value] : fields)
      for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
  };
  cases.push_back({"huge 24-bit bmp", patched("blocks_24bit.bmp", {{18, 100000}, {22, 100000}})});
  cases.push_back(
      {"INT32_MIN height", patched("blocks_24bit.bmp", {{18, 100000}, {22, 0x80000000u}})});
  cases.push_back(
      {"header size past the data", patched("blocks_8bit_topdown.bmp", {{14, 0x7FFFFFFF}})});
  cases.push_back({"pixel offset past the data", patched("blocks_1bit.bmp", {{10, 0xFFFFFFFF}})});

  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name + std::string(" of ") + std::to_string(c.data.size()) + " bytes");
    EXPECT_FALSE(GetImageSizeFromData(c.data.data(), c.data.size()));
    EXPECT_FALSE(DecodeImageDataToMonoRaster(c.data.data(), c.data.size(), 40, 24,
                                             BinarizationMethod::OrderedDither));
    std::string path = dir / "broken";
    WriteBytes(path, c.data);
    EXPECT_FALSE(GetImageSizeFromFile(path.c_str()));
    EXPECT_FALSE(
        DecodeImageFileToMonoRaster(path.c_str(), 40, 24, BinarizationMethod::ErrorDiffusion));
    EXPECT_FALSE(
        ImageDataToColumnBitmap(c.data.data(), c.data.size(), BinarizationMethod::OrderedDither));
  }
}

TEST(RasterDecode, WhiteImageFilePrintsNoDot) {
  // A white PNG and a white BMP drawn here; 255 must stay white through the
  // decoders, resampling and every method.
  testsupport::TempDir dir;
  std::string png = dir / "white.png", bmp = dir / "white.bmp";
  int status = -1;
  testsupport::RunCommand(
      "/usr/bin/python3 -c \"from PIL import Image; "
      "im = Image.new('RGB', (50, 30), 'white'); im.save('" +
          png +
          "'); "
          "im.save('" +
          bmp + "')\"",
      &status);
  ASSERT_EQ(status, 0);
  for (const std::string& path : {png, bmp}) {
    for (BinarizationMethod m : kMethods) {
      for (auto size : {std::pair<int32_t, int32_t>{50, 30}, {77, 13}, {8, 200}}) {
        auto raster = DecodeImageFileToMonoRaster(path.c_str(), size.first, size.second, m);
        ASSERT_TRUE(raster) << path;
        EXPECT_EQ(raster->bits, Bytes(raster->TotalBytes(), 0)) << path << " " << int(m);
      }
    }
  }
}

TEST(RasterDecode, ColumnBitmapPacksColumnsTopDotFirst) {
  // blocks is 40 x 24: column x holds 3 bytes, row r of the picture in bit
  // 7 - r % 8 of byte r / 8; BLOCK_GRID of make_fixtures.py says which
  // squares are black.
  const char* grid[3] = {"10110", "01101", "11001"};
  Bytes data = ReadBytes(Fixture("blocks_4bit.bmp"));
  auto bitmap =
      ImageDataToColumnBitmap(data.data(), data.size(), BinarizationMethod::ErrorDiffusion);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, 40);
  EXPECT_EQ(bitmap->bytesPerColumn, 3);
  EXPECT_EQ(bitmap->bitsPerPixel, 4);
  ASSERT_EQ(bitmap->bytes.size(), 120u);
  for (int x = 0; x < 40; ++x)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(bitmap->bytes[size_t(x * 3 + k)], grid[k][x / 8] == '1' ? 0xFF : 0x00)
          << "column " << x << " byte " << k;

  // 13 rows: the last byte of each column has 3 rows, the 5 bits after them 0.
  Bytes colors = ReadBytes(Fixture("colors_8bit.bmp"));
  auto partial =
      ImageDataToColumnBitmap(colors.data(), colors.size(), BinarizationMethod::OrderedDither);
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->bytesPerColumn, 2);
  Pbm golden = ReadPbm(Fixture("colors.ordered.pbm"));
  for (int x = 0; x < 21; ++x) {
    for (int y = 0; y < 16; ++y) {
      bool expected = y < 13 && (golden.bits[size_t(y * 3 + x / 8)] & (0x80 >> (x % 8)));
      bool got = partial->bytes[size_t(x * 2 + y / 8)] & (0x80 >> (y % 8));
      EXPECT_EQ(got, expected) << x << "," << y;
    }
  }
}

TEST(RasterDecode, LargeImagesUseMappedBuffers) {
  // Buffers of a megabyte and more are mapped on their own (not under
  // AddressSanitizer): growing and shrinking keeps the contents.
  uint8_t* p = static_cast<uint8_t*>(AllocateImageMemory(3u << 20));
  ASSERT_NE(p, nullptr);
  for (size_t i = 0; i < (3u << 20); ++i) p[i] = uint8_t(i * 13);
  p = static_cast<uint8_t*>(ReallocateImageMemory(p, (3u << 20) + 1000));  // within the mapping
  ASSERT_NE(p, nullptr);
  p = static_cast<uint8_t*>(ReallocateImageMemory(p, 9u << 20));
  ASSERT_NE(p, nullptr);
  p = static_cast<uint8_t*>(ReallocateImageMemory(p, 1000));
  ASSERT_NE(p, nullptr);
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(p[i], uint8_t(i * 13)) << i;
  FreeImageMemory(p);

  // A 1280 x 1024 PNG (4 MB of pixels) of black and white squares of 64
  // dots, drawn here by Pillow: every method prints exactly the black ones.
  testsupport::TempDir dir;
  std::string png = dir / "large.png";
  int status = -1;
  testsupport::RunCommand(
      "/usr/bin/python3 -c \"from PIL import Image, ImageDraw; "
      "im = Image.new('RGB', (1280, 1024), 'white'); d = ImageDraw.Draw(im); "
      "[d.rectangle((x * 64, y * 64, x * 64 + 63, y * 64 + 63), fill='black') "
      "for x in range(20) for y in range(16) if (x + y) % 3 == 0]; "
      "im.save('" +
          png + "')\"",
      &status);
  ASSERT_EQ(status, 0);
  for (BinarizationMethod m : kMethods) {
    auto raster = DecodeImageFileToMonoRaster(png.c_str(), 1280, 1024, m);
    ASSERT_TRUE(raster);
    ASSERT_EQ(raster->bytesPerRow, 160);
    int wrong = 0;
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1280; x += 8) {
        uint8_t expected = (x / 64 + y / 64) % 3 == 0 ? 0xFF : 0x00;
        wrong += raster->bits[size_t(y) * 160 + size_t(x / 8)] != expected;
      }
    EXPECT_EQ(wrong, 0) << int(m);
  }
}
