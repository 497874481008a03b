/*
 * Turns 1-bit rasters into printer command streams, each built whole in one vector. Numbers go out
 * little-endian through Put16 and Put32. The run-length builders share AppendRleRow. The JBIG
 * builder encodes each block through CompressMonoRasterToJbig and fills in the block's length
 * field afterwards. The graphics-buffer builder pads the raster's height to a multiple of 8. Every
 * builder checks its arguments and field limits before it appends anything, and it returns an
 * empty vector on failure.
 */
#include "imaging/RasterCommands.h"

#include <cstring>

#include "imaging/Jbig85.h"

namespace {

// Run counts and the pair-byte count go out as single bytes. Capping the row at 127 bytes keeps
// both within 255, and keeps the worst case, 2 x 127 pair bytes, inside AppendRleRow's buffer.
constexpr int32_t kMaxRleRowBytes = 127;
constexpr size_t kMaxJbigBlockBytes = 65532;  // the block's length field holds it + 3

// Low byte first; bits above 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

bool ValidRaster(int32_t bytesPerRow, int32_t rows, const uint8_t* raster) {
  return raster && bytesPerRow > 0 && rows > 0;
}

// Appends the run-length form of one row; the pair count k (< n) or 0 first.
void AppendRleRow(std::vector<uint8_t>& out, const uint8_t* row, size_t n) {
  // Row 00 00 00 00 gives pairs 00 04, k = 2, so it is sent as 02 00 04. Row 00 00 00 05 gives 00
  // 03 05 01, k = 4, which is not below n = 4, so it is sent as 00 followed by the plain row.
  uint8_t pairs[2 * kMaxRleRowBytes];
  size_t k = 0;
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && row[i + run] == row[i]) ++run;
    pairs[k++] = row[i];
    pairs[k++] = uint8_t(run);
    i += run;
  }
  if (k < n) {
    out.push_back(uint8_t(k));
    out.insert(out.end(), pairs, pairs + k);
  } else {
    out.push_back(0);
    out.insert(out.end(), row, row + n);
  }
}

}  // namespace

std::vector<uint8_t> BuildRasterBitImageCommand(int32_t bytesPerRow, int32_t rows,
                                                const uint8_t* raster, int32_t bandRows) {
  // bytesPerRow must fit the 16-bit width field. The band height is clamped to the 16-bit
  // row-count field.
  if (!ValidRaster(bytesPerRow, rows, raster) || bytesPerRow > 0xFFFF || bandRows <= 0) return {};
  if (bandRows > 0xFFFF) bandRows = 0xFFFF;
  // The band count sizes the reservation, 8 header bytes per band. For example, 50 rows in bands
  // of 24 give 3 bands of 24, 24 and 2 rows.
  const size_t bands = size_t((int64_t(rows) + bandRows - 1) / bandRows);
  std::vector<uint8_t> out;
  out.reserve(size_t(bytesPerRow) * size_t(rows) + 8 * bands);
  for (int32_t first = 0; first < rows; first += bandRows) {
    int32_t count = rows - first < bandRows ? rows - first : bandRows;
    const uint8_t head[4] = {0x1D, 0x76, 0x30, 0x00};
    out.insert(out.end(), head, head + 4);
    Put16(out, uint32_t(bytesPerRow));
    Put16(out, uint32_t(count));
    const uint8_t* start = raster + size_t(first) * size_t(bytesPerRow);
    out.insert(out.end(), start, start + size_t(count) * size_t(bytesPerRow));
  }
  return out;
}

std::vector<uint8_t> EncodeRleRow(const uint8_t* row, int32_t length) {
  if (!row || length <= 0 || length > kMaxRleRowBytes) return {};
  std::vector<uint8_t> out;
  AppendRleRow(out, row, size_t(length));
  return out;
}

std::vector<uint8_t> BuildRleRasterCommand(int32_t bytesPerRow, int32_t rows,
                                           const uint8_t* raster) {
  if (!ValidRaster(bytesPerRow, rows, raster) || bytesPerRow > kMaxRleRowBytes) return {};
  std::vector<uint8_t> out;
  out.reserve(size_t(rows) * (size_t(bytesPerRow) + 6));
  std::vector<uint8_t> encoded;
  encoded.reserve(2 * kMaxRleRowBytes + 1);
  for (int32_t y = 0; y < rows; ++y) {
    encoded.clear();
    AppendRleRow(encoded, raster + size_t(y) * size_t(bytesPerRow), size_t(bytesPerRow));
    const uint8_t head[3] = {0x1F, 0x28, 0x50};
    out.insert(out.end(), head, head + 3);
    // The encoded row is at most 1 + 254 bytes, so its length always fits the 16-bit field.
    Put16(out, uint32_t(encoded.size()));
    out.insert(out.end(), encoded.begin(), encoded.end());
  }
  return out;
}

std::vector<uint8_t> BuildJbigRasterCommand(int32_t bytesPerRow, int32_t rows,
                                            const uint8_t* raster, int32_t blockRows) {
  // The row count of a block goes out in one byte, and the dot width in two bytes.
  if (!ValidRaster(bytesPerRow, rows, raster) || blockRows <= 0 || blockRows > 255 ||
      int64_t(bytesPerRow) * 8 > 0xFFFF)
    return {};
  const int32_t width = bytesPerRow * 8;
  std::vector<uint8_t> out;
  // Each block is encoded once, straight after its header; the length field
  // is filled in afterwards.
  for (int32_t first = 0; first < rows; first += blockRows) {
    int32_t count = rows - first < blockRows ? rows - first : blockRows;
    const size_t headerAt = out.size();
    // Bytes 3 and 4 stay 0 until the block's length is known.
    const uint8_t head[8] = {0x1F,          0x28, 0x4A, 0, 0, uint8_t(width), uint8_t(width >> 8),
                             uint8_t(count)};
    out.insert(out.end(), head, head + 8);
    std::vector<uint8_t> block = CompressMonoRasterToJbig(
        bytesPerRow, width, count, raster + size_t(first) * size_t(bytesPerRow));
    // A block that fails or is too long discards the whole stream, including the blocks already
    // built.
    if (block.empty() || block.size() > kMaxJbigBlockBytes) return {};
    // For example, a 1000-byte block gives 1003 = 0x03EB, stored as EB 03.
    const uint32_t p = uint32_t(block.size() + 3);
    out[headerAt + 3] = uint8_t(p);
    out[headerAt + 4] = uint8_t(p >> 8);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

std::vector<uint8_t> BuildGraphicsBufferRasterCommand(int32_t bytesPerRow, int32_t rows,
                                                      const uint8_t* raster) {
  if (!ValidRaster(bytesPerRow, rows, raster)) return {};
  const int64_t w = int64_t(bytesPerRow) * 8;
  // The height is rounded up: 13 rows become 16.
  const int64_t h = (int64_t(rows) + 7) / 8 * 8;
  if (w > 0xFFFF || h > 0xFFFF) return {};
  // For example, 48 bytes a row and 16 rows give w = 384 and k = 768 bytes.
  const uint64_t k = uint64_t(w) * uint64_t(h) / 8;
  std::vector<uint8_t> out;
  out.reserve(size_t(k) + 26);
  const uint8_t store[3] = {0x1D, 0x38, 0x4C};
  out.insert(out.end(), store, store + 3);
  // The 32-bit length covers the raster plus the 10 bytes before it: 6 parameter bytes, then 2
  // bytes of width and 2 of height.
  Put32(out, uint32_t(k + 10));
  const uint8_t params[6] = {0x30, 0x70, 0x30, 0x01, 0x01, 0x31};
  out.insert(out.end(), params, params + 6);
  Put16(out, uint32_t(w));
  Put16(out, uint32_t(h));
  out.insert(out.end(), raster, raster + size_t(rows) * size_t(bytesPerRow));
  // The added rows are zero bytes, that is, white.
  out.resize(out.size() + size_t(h - rows) * size_t(bytesPerRow), 0);
  const uint8_t print[9] = {0x1D, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02};
  out.insert(out.end(), print, print + 9);
  return out;
}
