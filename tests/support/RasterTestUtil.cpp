/*
 * Reads and writes binary P4 PBM files, renders rows of packed bits as '#' and '.' text, makes
 * seeded random rasters, and converts PBM to and from JBIG with the pbmtojbg85 and jbgtopbm85
 * tools. Each JBIG conversion writes its input into a fresh temporary directory, runs the tool
 * there and reads its output file back, so it builds on WriteBytes, WritePbm, ReadBytes and
 * ReadPbm. Problems are reported as gtest failures that let the test go on, and ReadPbm and
 * JbigToPbm then return an empty Pbm.
 */
#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "TestSupport.h"

namespace rastertest {

std::string Fixture(const std::string& name) {
  return std::string(RASTER_FIXTURES_DIR) + "/" + name;
}

Bytes ReadBytes(const std::string& path) {
  // A missing or unreadable file gives an empty result, since the two iterators then meet at once.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Pbm ReadPbm(const std::string& path) {
  Bytes data = ReadBytes(path);
  Pbm pbm;
  // "P4", whitespace, width, whitespace, height, one whitespace, bits.
  std::string head(data.begin(), data.begin() + std::min<size_t>(data.size(), 64));
  // Only the first 64 bytes are parsed as header text, so the magic, width and height must fit in
  // them.
  std::istringstream in(head);
  std::string magic;
  in >> magic >> pbm.width >> pbm.height;
  if (magic != "P4" || !in) {
    ADD_FAILURE() << "not a PBM: " << path;
    return {};
  }
  // tellg stands just after the height's digits, and the +1 skips the single whitespace byte
  // before the bits: for "P4\n8 2\n" tellg is 6, so the bits start at offset 7.
  size_t start = size_t(in.tellg()) + 1;
  // Rows are padded to whole bytes: width 10 and height 3 give 2 * 3 = 6 bytes.
  size_t bytes = size_t((pbm.width + 7) / 8) * size_t(pbm.height);
  if (data.size() < start + bytes) {
    ADD_FAILURE() << "short PBM: " << path;
    return {};
  }
  pbm.bits.assign(data.begin() + long(start), data.begin() + long(start + bytes));
  return pbm;
}

void WritePbm(const std::string& path, int32_t width, int32_t height, const Bytes& bits) {
  std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  Bytes out(head.begin(), head.end());
  out.insert(out.end(), bits.begin(), bits.end());
  WriteBytes(path, out);
}

std::string Picture(int32_t width, int32_t height, int32_t bytesPerRow, const uint8_t* bits) {
  std::string text;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      text +=
          (bits[size_t(y) * size_t(bytesPerRow) + size_t(x / 8)] & (0x80 >> (x % 8))) ? '#' : '.';
    text += '\n';
  }
  return text;
}

std::string Picture(const MonoRaster& raster) {
  return Picture(raster.width, raster.height, raster.bytesPerRow, raster.bits.data());
}

std::string Picture(const Pbm& pbm) {
  return Picture(pbm.width, pbm.height, (pbm.width + 7) / 8, pbm.bits.data());
}

Bytes RandomRaster(int32_t width, int32_t height, uint32_t seed, int blackPercent) {
  std::mt19937 random(seed);
  int32_t bytesPerRow = (width + 7) / 8;
  Bytes bits(size_t(bytesPerRow) * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (int(random() % 100) < blackPercent)
        bits[size_t(y) * size_t(bytesPerRow) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return bits;
}

Bytes PbmToJbig(const Pbm& pbm, const std::string& options) {
  testsupport::TempDir dir;
  WritePbm(dir / "in.pbm", pbm.width, pbm.height, pbm.bits);
  int status = -1;
  testsupport::RunCommand(
      "pbmtojbg85 " + options + " '" + (dir / "in.pbm") + "' '" + (dir / "out.jbg") + "' 2>&1",
      &status);
  // EXPECT only records the failure, so the bytes returned are whatever out.jbg holds, empty if
  // the tool never wrote it.
  EXPECT_EQ(status, 0) << "pbmtojbg85 failed";
  return ReadBytes(dir / "out.jbg");
}

Pbm JbigToPbm(const Bytes& jbig) {
  testsupport::TempDir dir;
  WriteBytes(dir / "in.jbg", jbig);
  int status = -1;
  std::string out = testsupport::RunCommand(
      "jbgtopbm85 '" + (dir / "in.jbg") + "' '" + (dir / "out.pbm") + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << "jbgtopbm85 failed: " << out;
  // Returning here keeps ReadPbm from adding a second failure about a missing file.
  if (status != 0) return {};
  return ReadPbm(dir / "out.pbm");
}

}  // namespace rastertest
