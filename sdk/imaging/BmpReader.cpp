/*
 * Turns BMP bytes into top-row-first RGB, and checks whether a BMP's pixel rows are all present in
 * the data. Header fields are read little-endian, at fixed offsets from the start of the data and
 * from the info header that follows the 14-byte file header. DecodeBmpImage accepts only
 * uncompressed 1, 4, 8 and 24-bit images, expanding palette indices or blue-green-red triples to
 * red-green-blue. BmpPixelArrayPresent also reads the 12-byte core header and any bit depth,
 * answering true whenever it cannot judge. Both compare the row span with the bytes left after the
 * pixel offset before touching any pixel.
 */
#include "imaging/BmpReader.h"

#include <cstring>

namespace {

// Little-endian: the byte at p is the least significant.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint64_t kFileHeaderBytes = 14;

}  // namespace

std::optional<RgbImage> DecodeBmpImage(const uint8_t* data, size_t length) {
  // The 14-byte minimum also covers the pixel offset read from bytes 10 to 13.
  if (!data || length < kFileHeaderBytes || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const uint64_t pixelOffset = U32(data + 10);
  // Header size, width, height, planes, bits per pixel, compression.
  if (length < kFileHeaderBytes + 20) return std::nullopt;
  const uint8_t* info = data + kFileHeaderBytes;
  const uint64_t headerSize = U32(info);
  const int32_t width = int32_t(U32(info + 4));
  const int32_t rawHeight = int32_t(U32(info + 8));
  const uint16_t bits = U16(info + 14);
  const uint32_t compression = U32(info + 16);
  if (width <= 0 || rawHeight == 0 || compression != 0) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
  const bool bottomUp = rawHeight > 0;
  // Negative heights mean rows stored top first; negating in 64 bits keeps INT32_MIN from
  // overflowing, and its 2^31 rows are then refused by the next check.
  const uint64_t height = bottomUp ? uint64_t(rawHeight) : uint64_t(-int64_t(rawHeight));
  if (height > uint64_t(INT32_MAX)) return std::nullopt;

  // Rows are padded to a multiple of 4 bytes: width 10 at 4 bits is 40 bits, (40 + 31) / 32 = 2
  // words, 8 bytes.
  const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
  uint8_t palette[256][3] = {};
  if (bits <= 8) {
    // The palette starts right after the info header and must hold all 2^bits entries of 4 bytes
    // each, whatever the file's own colour count says.
    const uint64_t entries = uint64_t(1) << bits;
    const uint64_t start = kFileHeaderBytes + headerSize;
    if (start + entries * 4 > length) return std::nullopt;
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = data + start + i * 4;  // blue, green, red, reserved
      palette[i][0] = e[2];
      palette[i][1] = e[1];
      palette[i][2] = e[0];
    }
  }
  // Every row must be in the data before anything is allocated.
  if (pixelOffset > length || rowBytes > (length - pixelOffset) / height) return std::nullopt;

  RgbImage image;
  image.width = width;
  image.height = int32_t(height);
  image.bitsPerPixel = bits;
  const size_t outStride = size_t(width) * 3;
  image.pixels = ImageBuffer::Allocate(outStride * size_t(height));
  for (uint64_t row = 0; row < height; ++row) {
    const uint8_t* src = data + pixelOffset + row * rowBytes;
    // In a bottom-up file the first stored row is the bottom one, so file row 0 lands in output
    // row height - 1.
    const uint64_t outRow = bottomUp ? height - 1 - row : row;
    uint8_t* out = image.pixels.data() + size_t(outRow) * outStride;
    auto put = [&out](const uint8_t* rgb) {
      std::memcpy(out, rgb, 3);
      out += 3;
    };
    switch (bits) {
      case 24:
        for (int32_t x = 0; x < width; ++x, src += 3) {
          const uint8_t rgb[3] = {src[2], src[1], src[0]};
          put(rgb);
        }
        break;
      case 8:
        for (int32_t x = 0; x < width; ++x) put(palette[src[x]]);
        break;
      case 4:
        // Even columns take the high nibble: x = 3 reads byte 1, low nibble.
        for (int32_t x = 0; x < width; ++x) put(palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F]);
        break;
      case 1:
        // The most significant bit is the leftmost pixel: x = 10 reads byte 1, shifted right by 5.
        for (int32_t x = 0; x < width; ++x) put(palette[(src[x / 8] >> (7 - x % 8)) & 1]);
        break;
    }
  }
  return image;
}

bool BmpPixelArrayPresent(const uint8_t* data, size_t length) {
  // Data that are not BMP are not this check's business, so they pass.
  if (!data || length < 2 || data[0] != 'B' || data[1] != 'M') return true;
  if (length < kFileHeaderBytes + 16) return false;
  const uint64_t pixelOffset = U32(data + 10);
  const uint8_t* info = data + kFileHeaderBytes;
  const uint32_t headerSize = U32(info);
  int64_t width, height;
  uint32_t bits, compression = 0;
  // The core header keeps width and height in 16 bits and has no compression field, which is then
  // taken as plain.
  if (headerSize == 12) {  // the OS/2 core header: 16-bit fields
    width = U16(info + 4);
    height = int16_t(U16(info + 6));
    bits = U16(info + 10);
  } else {
    if (length < kFileHeaderBytes + 20) return false;
    width = int32_t(U32(info + 4));
    height = int32_t(U32(info + 8));
    bits = U16(info + 14);
    compression = U32(info + 16);
  }
  constexpr uint32_t kPlain = 0, kBitFields = 3, kAlphaBitFields = 6;
  if (compression != kPlain && compression != kBitFields && compression != kAlphaBitFields)
    return true;  // run-length data: its decoder finds out
  if (width <= 0 || height == 0 || bits == 0 || bits > 64) return true;  // not ours to judge
  const uint64_t rows = uint64_t(height < 0 ? -height : height);
  const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
  // The same overflow-free row check as the decoder's, with the height's sign dropped.
  return pixelOffset <= length && rowBytes <= (length - pixelOffset) / rows;
}
