#pragma once
// Helpers of the tests that look at rasters (imaging and the receipt
// commands): PBM files (whose rows have the library's raster layout), the
// raster fixtures, and JBIG-KIT's command-line tools.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ImageTypes.h"

namespace rastertest {

using Bytes = std::vector<uint8_t>;

struct Pbm {
  int32_t width = 0;
  int32_t height = 0;
  Bytes bits;  // (width + 7) / 8 bytes a row
};

std::string Fixture(const std::string& name);
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
Pbm ReadPbm(const std::string& path);
void WritePbm(const std::string& path, int32_t width, int32_t height, const Bytes& bits);

// A raster's dots as text, one line a row ('#' black, '.' white), so that a
// failed comparison shows where the rasters differ.
std::string Picture(int32_t width, int32_t height, int32_t bytesPerRow, const uint8_t* bits);
std::string Picture(const MonoRaster& raster);
std::string Picture(const Pbm& pbm);

// Random bits with the padding past width cleared.
Bytes RandomRaster(int32_t width, int32_t height, uint32_t seed, int blackPercent = 50);

// Runs JBIG-KIT's pbmtojbg85 (by default with the library's parameters), or
// jbgtopbm85.
Bytes PbmToJbig(const Pbm& pbm, const std::string& options = "-p 0 -m 127 -s 128");
Pbm JbigToPbm(const Bytes& jbig);

}  // namespace rastertest
