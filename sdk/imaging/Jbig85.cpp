/*
 * Wraps the JBIG-KIT jbg85 encoder and decoder around the library's 1-bit rasters. EncodeRows
 * feeds the raster row by row and the encoder's output goes to a sink: BoundedSink writes into a
 * fixed buffer while counting every byte, GrowingSink appends to a vector. DecodeJbig85 refuses
 * headers that claim a side above kMaxImageSide, then decodes in one call, its line callback
 * writing rows into a BoundedSink. A null output buffer turns either direction into a pure
 * measurement.
 */
#include "imaging/Jbig85.h"

#include "imaging/ImageTypes.h"

#include <climits>
#include <cstring>
#include <memory>

extern "C" {
#include <jbig85.h>
}

namespace {

constexpr unsigned long kStripeRows = 128;
constexpr int kAtMoveWindow = 127;
constexpr size_t kDecoderBufferBytes = 4096;

// JBIG-KIT clears the padding bits of the rows it is given, in place: it
// gets copies of the current row and the two before it, rotated.
template <typename Output>
bool EncodeRows(int32_t bytesPerRow, int32_t width, int32_t rows, const uint8_t* raster,
                Output* output) {
  // bytesPerRow may exceed the packed row, but must hold every dot of the width.
  if (!raster || width <= 0 || rows <= 0 || bytesPerRow <= 0 ||
      (int64_t(width) + 7) / 8 > bytesPerRow)
    return false;
  const size_t lineBytes = size_t((int64_t(width) + 7) / 8);
  // Zeroed, so the two earlier rows given with the first row are blank.
  std::unique_ptr<uint8_t[]> lines(new uint8_t[3 * lineBytes]());
  uint8_t* line[3] = {lines.get(), lines.get() + lineBytes, lines.get() + 2 * lineBytes};
  jbg85_enc_state state;
  auto sink = [](unsigned char* start, size_t length, void* file) {
    static_cast<Output*>(file)->Put(start, length);
  };
  jbg85_enc_init(&state, static_cast<unsigned long>(width), static_cast<unsigned long>(rows), sink,
                 output);
  // Rows per stripe and the adaptive-template move window are passed as the constants above.
  jbg85_enc_options(&state, 0, kStripeRows, kAtMoveWindow);
  for (int32_t y = 0; y < rows; ++y) {
    // After the rotation line[0] is the new row, line[1] the one before and line[2] the one before
    // that, each a private copy the encoder may clear.
    uint8_t* current = line[2];  // the oldest, no longer needed
    std::memcpy(current, raster + size_t(y) * size_t(bytesPerRow), lineBytes);
    line[2] = line[1];
    line[1] = line[0];
    line[0] = current;
    jbg85_enc_lineout(&state, line[0], line[1], line[2]);
  }
  // The encoder's own outcome is not examined; only the arguments decide the result.
  return true;
}

struct GrowingSink {
  std::vector<uint8_t>* bytes;
  void Put(const uint8_t* chunk, size_t length) {
    bytes->insert(bytes->end(), chunk, chunk + length);
  }
};

int LineOut(const jbg85_dec_state*, unsigned char* start, size_t length, unsigned long,
            void* file) {
  static_cast<BoundedSink*>(file)->Put(start, length);
  return 0;
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

void BoundedSink::Put(const uint8_t* chunk, size_t length) {
  total += length;
  // A chunk is copied whole or not at all, and the comparison is arranged so that it cannot wrap;
  // total keeps counting, so too small a buffer still learns the size it needs.
  if (length <= capacity && position <= capacity - length) {
    if (length) std::memcpy(destination + position, chunk, length);
    position += length;
  }
}

bool EncodeJbig85(int32_t bytesPerRow, int32_t width, int32_t rows, const uint8_t* raster,
                  uint8_t* out, size_t capacity, size_t* length) {
  BoundedSink sink;
  sink.destination = out;
  // With no buffer the capacity is 0, so nothing is written.
  sink.capacity = out ? capacity : 0;
  bool encoded = EncodeRows(bytesPerRow, width, rows, raster, &sink);
  // The length is reported even when encoding or fitting fails.
  if (length) *length = sink.total;
  return encoded && sink.Fitted();
}

std::vector<uint8_t> CompressMonoRasterToJbig(int32_t bytesPerRow, int32_t width, int32_t rows,
                                              const uint8_t* raster) {
  std::vector<uint8_t> bytes;
  GrowingSink sink{&bytes};
  if (!EncodeRows(bytesPerRow, width, rows, raster, &sink)) return {};
  return bytes;
}

bool JbigPixelCountFits(uint64_t width, uint64_t height) {
  // Checks width x height <= INT32_MAX by dividing, so the product is never formed; height 0
  // passes.
  return height == 0 || width <= uint64_t(INT32_MAX) / height;
}

bool ReadJbigHeaderSize(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height) {
  // Width and height are read big-endian from bytes 4 to 11 of the 20-byte header.
  if (!data || length < 20) return false;
  *width = BigEndian32(data + 4);
  *height = BigEndian32(data + 8);
  return true;
}

JbigDecodeResult DecodeJbig85(const uint8_t* data, size_t length, uint8_t* out, size_t capacity) {
  JbigDecodeResult result;
  if (!data || length == 0) return result;
  uint32_t claimedWidth = 0, claimedHeight = 0;
  // Only an oversized claim refuses here; data too short for a header still go to the decoder.
  if (ReadJbigHeaderSize(data, length, &claimedWidth, &claimedHeight) &&
      (claimedWidth > kMaxImageSide || claimedHeight > kMaxImageSide))
    return result;
  BoundedSink sink;
  sink.destination = out;
  sink.capacity = out ? capacity : 0;
  std::unique_ptr<unsigned char[]> work(new unsigned char[kDecoderBufferBytes]);
  jbg85_dec_state state;
  jbg85_dec_init(&state, work.get(), kDecoderBufferBytes, LineOut, &sink);
  size_t consumed = 0;
  // The decoder only reads its input.
  int status = jbg85_dec_in(&state, const_cast<unsigned char*>(data), length, &consumed);
  result.complete = status == JBG_EOK;
  if (result.complete) {
    jbg85_dec_end(&state);
    result.width = uint32_t(jbg85_dec_getwidth(&state));
    result.height = uint32_t(jbg85_dec_getheight(&state));
    // The row length is derived from the output: 125000 bytes over 1000 rows gives 125.
    result.bytesPerRow = result.height ? sink.total / result.height : 0;
  }
  // An incomplete image is not told that its input ended: that would make
  // the decoder pad out every missing row, a long wait for a header that
  // promises billions of rows, and the result is a failure either way.
  result.total = sink.total;
  result.fitted = sink.Fitted();
  return result;
}
