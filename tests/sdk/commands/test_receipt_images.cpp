// Receipt images read back by real decoders: JBIG blocks by JBIG-KIT's
// jbgtopbm85, QR codes drawn as images by zbarimg, and raster bands against
// the imaging fixtures' golden rasters.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BarcodeDecoders.h"
#include "CommandTestUtil.h"
#include "RasterTestUtil.h"
#include "TestSupport.h"
#include "slipforge.h"

using namespace commandtest;
using rastertest::Pbm;

namespace {

// A raster command stream read back into one raster.
struct Raster {
  int32_t bytesPerRow = 0;
  int32_t rows = 0;
  Bytes bits;
  int blocks = 0;
};

uint32_t Le16(const Bytes& b, size_t at) { return b[at] | uint32_t(b[at + 1]) << 8; }

// GS v 0 bands: 1D 76 30 00 xL xH yL yH, then the rows.
Raster ReadBands(const Bytes& stream) {
  Raster r;
  size_t at = 0;
  while (at < stream.size()) {
    EXPECT_GE(stream.size() - at, 8u);
    if (stream.size() - at < 8) break;
    EXPECT_EQ(ToHex(Bytes(stream.begin() + long(at), stream.begin() + long(at) + 4)),
              "1D 76 30 00");
    const int32_t x = int32_t(Le16(stream, at + 4)), y = int32_t(Le16(stream, at + 6));
    if (r.blocks++ == 0) r.bytesPerRow = x;
    EXPECT_EQ(x, r.bytesPerRow);
    const size_t n = size_t(x) * size_t(y);
    EXPECT_LE(at + 8 + n, stream.size());
    if (at + 8 + n > stream.size()) break;
    r.bits.insert(r.bits.end(), stream.begin() + long(at + 8), stream.begin() + long(at + 8 + n));
    r.rows += y;
    at += 8 + n;
  }
  return r;
}

// JBIG blocks: 1F 28 4A pL pH wL wH rows, then p - 3 bytes of JBIG, each
// decoded by jbgtopbm85.
Raster ReadJbigBlocks(const Bytes& stream) {
  Raster r;
  size_t at = 0;
  while (at < stream.size()) {
    EXPECT_GE(stream.size() - at, 8u);
    if (stream.size() - at < 8) break;
    EXPECT_EQ(ToHex(Bytes(stream.begin() + long(at), stream.begin() + long(at) + 3)), "1F 28 4A");
    const size_t p = Le16(stream, at + 3);
    const int32_t width = int32_t(Le16(stream, at + 5));
    const int32_t rows = stream[at + 7];
    EXPECT_LE(at + 5 + p, stream.size());
    if (p < 3 || at + 5 + p > stream.size()) break;
    const Pbm block = rastertest::JbigToPbm(
        Bytes(stream.begin() + long(at + 8), stream.begin() + long(at + 5 + p)));
    EXPECT_EQ(block.width, width);
    EXPECT_EQ(block.height, rows);
    if (r.blocks++ == 0) r.bytesPerRow = (width + 7) / 8;
    r.bits.insert(r.bits.end(), block.bits.begin(), block.bits.end());
    r.rows += block.height;
    at += 5 + p;
  }
  return r;
}

// The raster's first width dots of each row, as a PBM of that width.
Pbm Crop(const Raster& r, int32_t width) {
  Pbm out;
  out.width = width;
  out.height = r.rows;
  const int32_t outBytes = (width + 7) / 8;
  out.bits.assign(size_t(outBytes) * size_t(r.rows), 0);
  for (int32_t y = 0; y < r.rows; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (r.bits[size_t(y) * size_t(r.bytesPerRow) + size_t(x / 8)] & (0x80 >> (x % 8)))
        out.bits[size_t(y) * size_t(outBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return out;
}

// Dots past width in every row.
bool PaddingClear(const Raster& r, int32_t width) {
  for (int32_t y = 0; y < r.rows; ++y)
    for (int32_t x = width; x < r.bytesPerRow * 8; ++x)
      if (r.bits[size_t(y) * size_t(r.bytesPerRow) + size_t(x / 8)] & (0x80 >> (x % 8)))
        return false;
  return true;
}

// A PBM made into a PNG by netpbm, as an application would hand it over.
Bytes PngOf(const Pbm& pbm) {
  testsupport::TempDir dir;
  rastertest::WritePbm(dir / "in.pbm", pbm.width, pbm.height, pbm.bits);
  int status = -1;
  testsupport::RunCommand("pnmtopng '" + (dir / "in.pbm") + "' > '" + (dir / "out.png") + "'",
                          &status);
  EXPECT_EQ(status, 0) << "pnmtopng failed";
  return rastertest::ReadBytes(dir / "out.png");
}

Pbm RandomPbm(int32_t width, int32_t height, uint32_t seed) {
  return Pbm{width, height, rastertest::RandomRaster(width, height, seed, 30)};
}

// A receipt image of more than one JBIG block, its width not a whole number
// of bytes, decodes to the image's bits.
TEST(ReceiptJbigImage, DecodesWithJbigKitToTheImageBits) {
  const Pbm image = RandomPbm(203, 300, 7);
  const Bytes png = PngOf(image);
  MemoryPort port;
  ASSERT_EQ(
      Lyr_Pos_PrintRasterImageFromData(port.get(), 0, 0, png.data(), int32_t(png.size()), 1, 2), 1);
  const Raster printed = ReadJbigBlocks(port.Written());
  EXPECT_EQ(printed.blocks, 2);  // 255 rows, then 45
  ASSERT_EQ(printed.rows, 300);
  EXPECT_EQ(printed.bytesPerRow, 26);
  EXPECT_TRUE(PaddingClear(printed, 203));
  EXPECT_EQ(rastertest::Picture(Crop(printed, 203)), rastertest::Picture(image));
}

// The imaging fixtures and their golden rasters, from the file and from its
// bytes, in bands of 24 rows.
TEST(ReceiptRasterImage, FixturesPrintTheirGoldenRasters) {
  struct Golden {
    const char* image;
    int32_t method;
    const char* raster;
  };
  const Golden goldens[] = {
      {"blocks.png", 0, "blocks.pbm"},          {"blocks.png", 1, "blocks.pbm"},
      {"blocks.png", 2, "blocks.pbm"},          {"colors.png", 0, "colors.ordered.pbm"},
      {"colors.png", 1, "colors.mean.pbm"},     {"colors.png", 2, "colors.diffusion.pbm"},
      {"gradient.png", 1, "gradient.mean.pbm"},
  };
  for (const Golden& g : goldens) {
    SCOPED_TRACE(std::string(g.image) + " method " + std::to_string(g.method));
    const Pbm expected = rastertest::ReadPbm(rastertest::Fixture(g.raster));
    const std::string path = rastertest::Fixture(g.image);
    const Bytes data = rastertest::ReadBytes(path);
    MemoryPort fromFile, fromData;
    ASSERT_EQ(Lyr_Pos_PrintRasterImageFromFile(fromFile.get(), 0, 0, path.c_str(), g.method, 0), 1);
    ASSERT_EQ(Lyr_Pos_PrintRasterImageFromData(fromData.get(), 0, 0, data.data(),
                                               int32_t(data.size()), g.method, 0),
              1);
    EXPECT_EQ(fromFile.Written(), fromData.Written());
    const Raster printed = ReadBands(fromFile.Written());
    EXPECT_EQ(printed.blocks, (expected.height + 23) / 24);
    ASSERT_EQ(printed.rows, expected.height);
    EXPECT_EQ(printed.bytesPerRow, (expected.width + 7) / 8);
    EXPECT_EQ(rastertest::Picture(Crop(printed, expected.width)), rastertest::Picture(expected));
  }
}

// The printed size from the requested one and the image's 200 x 50.
TEST(ReceiptRasterImage, MissingSideFollowsTheImageProportions) {
  struct Size {
    int32_t width, height;
    int32_t printedWidth, printedHeight;
  };
  const Size sizes[] = {
      {100, 0, 100, 25}, {0, 100, 400, 100}, {0, 0, 200, 50},
      {-5, -5, 200, 50}, {64, 64, 64, 64},   {1, 0, 1, 0},  // 50 / 200 rows: nothing to print
  };
  const Bytes png = PngOf(RandomPbm(200, 50, 3));
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    MemoryPort port;
    const int32_t result = Lyr_Pos_PrintRasterImageFromData(port.get(), s.width, s.height,
                                                            png.data(), int32_t(png.size()), 1, 0);
    if (s.printedHeight == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(port.Written().empty());
      continue;
    }
    ASSERT_EQ(result, 1);
    const Raster printed = ReadBands(port.Written());
    EXPECT_EQ(printed.bytesPerRow, (s.printedWidth + 7) / 8);
    EXPECT_EQ(printed.rows, s.printedHeight);
  }
}

// A QR code drawn as an image, by bands and by JBIG, read by zbarimg.
TEST(ReceiptQrImage, ZbarimgReadsTheTextBack) {
  const std::string texts[] = {"https://slipforge.example/r?id=42&total=12.50",
                               "Gr\xc3\xbc\xc3\x9f"
                               "e \xe4\xb8\x96\xe7\x95\x8c"};
  for (const std::string& text : texts) {
    for (int32_t compression : {0, 2}) {
      SCOPED_TRACE(text + " compression " + std::to_string(compression));
      MemoryPort port;
      ASSERT_EQ(Lyr_Pos_PrintQRCodeUseImageCmd(port.get(), text.c_str(), 0, 4, 2, compression), 1);
      const Raster printed =
          compression == 0 ? ReadBands(port.Written()) : ReadJbigBlocks(port.Written());
      const int32_t side = Lyr_Qrcode_GetQrcodeWidth(text.c_str(), 0, 1) * 4;
      ASSERT_EQ(printed.rows, side);
      const Pbm symbol = Crop(printed, side);
      std::vector<uint8_t> gray(size_t(side) * size_t(side));
      for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
          gray[size_t(y) * size_t(side) + size_t(x)] =
              (symbol.bits[size_t(y) * size_t((side + 7) / 8) + size_t(x / 8)] & (0x80 >> (x % 8)))
                  ? 0x00
                  : 0xFF;
      testsupport::TempDir dir;
      ASSERT_TRUE(barcodetest::WritePgm(barcodetest::ToGray(gray.data(), side, side, 1, 16),
                                        dir / "qr.pgm"));
      EXPECT_EQ(barcodetest::ZbarRawBytes(dir / "qr.pgm"), text);
    }
  }
}

// Out-of-range arguments are brought into range: level 0 is level 1, 9 is
// 4, module size 0 is 1, a negative version is automatic.
TEST(ReceiptQrImage, ArgumentsAreNormalised) {
  struct Pair {
    int32_t version, moduleSize, level;
    int32_t sameVersion, sameModuleSize, sameLevel;
  };
  const Pair pairs[] = {
      {0, 3, 0, 0, 3, 1}, {0, 3, 9, 0, 3, 4}, {0, 0, 2, 0, 1, 2}, {-3, 2, 2, 0, 2, 2}};
  const char* text = "normalise me";
  for (const Pair& p : pairs) {
    MemoryPort a, b;
    ASSERT_EQ(Lyr_Pos_PrintQRCodeUseImageCmd(a.get(), text, p.version, p.moduleSize, p.level, 0),
              1);
    ASSERT_EQ(Lyr_Pos_PrintQRCodeUseImageCmd(b.get(), text, p.sameVersion, p.sameModuleSize,
                                             p.sameLevel, 0),
              1);
    EXPECT_EQ(a.Written(), b.Written()) << p.version << " " << p.moduleSize << " " << p.level;
  }
  // The levels really differ: H needs more modules than L for this text.
  MemoryPort low, high;
  Lyr_Pos_PrintQRCodeUseImageCmd(low.get(), text, 0, 1, 1, 0);
  Lyr_Pos_PrintQRCodeUseImageCmd(high.get(), text, 0, 1, 4, 0);
  EXPECT_LT(ReadBands(low.Written()).rows, ReadBands(high.Written()).rows);
  // Module size 1: one dot a module.
  EXPECT_EQ(ReadBands(low.Written()).rows, Lyr_Qrcode_GetQrcodeWidth(text, 0, 0));
}

// Every image goes out in one write, whatever its compression: the
// recorder sees one line, holding what the memory port holds.
TEST(ReceiptImageWrites, OneWritePerImage) {
  const std::string path = rastertest::Fixture("colors.png");
  const Bytes data = rastertest::ReadBytes(path);
  for (int32_t compression : {0, 1, 2}) {
    const std::function<int32_t(LyrHandle)> calls[] = {
        [&](LyrHandle h) {
          return Lyr_Pos_PrintQRCodeUseImageCmd(h, "one write", 0, 3, 2, compression);
        },
        [&](LyrHandle h) {
          return Lyr_Pos_PrintRasterImageFromFile(h, 0, 300, path.c_str(), 2, compression);
        },
        [&](LyrHandle h) {
          return Lyr_Pos_PrintRasterImageFromData(h, 0, 0, data.data(), int32_t(data.size()), 0,
                                                  compression);
        },
    };
    for (const auto& call : calls) {
      SCOPED_TRACE("compression " + std::to_string(compression));
      MemoryPort memory;
      ASSERT_EQ(call(memory.get()), 1);
      LyrHandle recorder = Lyr_Port_OpenHexCmdGenerator(1 << 22);
      ASSERT_NE(recorder, nullptr);
      ASSERT_EQ(call(recorder), 1);
      const std::vector<Bytes> writes = RecordedWrites(recorder);
      ASSERT_EQ(writes.size(), 1u);
      EXPECT_EQ(writes[0], memory.Written());
      Lyr_Port_Close(recorder);
    }
  }
}

}  // namespace
