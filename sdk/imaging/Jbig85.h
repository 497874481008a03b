#pragma once
// JBIG (ITU-T T.85) coding of 1-bit rasters through JBIG-KIT: no typical
// prediction, fixed length, the three-line template, stripes of 128 rows
// and an adaptive-template window of 127.
#include <cstddef>
#include <cstdint>
#include <vector>

// A destination of fixed capacity: a chunk is copied only when it fits
// whole, and the total counts every chunk, so total != position means that
// something did not fit. A null destination with capacity 0 only counts.
struct BoundedSink {
  uint8_t* destination = nullptr;
  size_t capacity = 0;
  size_t position = 0;
  size_t total = 0;
  void Put(const uint8_t* chunk, size_t length);
  bool Fitted() const { return total == position; }
};

// Encodes rows x width dots (rows bytesPerRow bytes apart; width at most
// bytesPerRow x 8) into out. True when the whole encoding fitted; *length
// receives its full length either way. The raster is not modified.
bool EncodeJbig85(int32_t bytesPerRow, int32_t width, int32_t rows, const uint8_t* raster,
                  uint8_t* out, size_t capacity, size_t* length);

// The encoding in a buffer of its exact length, made in one pass; empty on
// failure.
std::vector<uint8_t> CompressMonoRasterToJbig(int32_t bytesPerRow, int32_t width, int32_t rows,
                                              const uint8_t* raster);

struct JbigDecodeResult {
  bool complete = false;  // the data held a whole image
  uint32_t width = 0;     // taken from the header of a complete image
  uint32_t height = 0;
  size_t bytesPerRow = 0;  // total / height
  size_t total = 0;        // bytes of all decoded rows, whether they fitted or not
  bool fitted = false;
  bool ok() const { return complete && fitted; }
};

// Decodes into out (capacity bytes; null and 0 only measure). Images wider
// than the 4096-byte working buffer allows (three rows) do not decode, nor
// do images whose header claims more than kMaxImageSide rows or columns.
JbigDecodeResult DecodeJbig85(const uint8_t* data, size_t length, uint8_t* out, size_t capacity);

// Whether width x height pixels can be counted in an int32_t, as callers of
// the RGBA decoding size their room.
bool JbigPixelCountFits(uint64_t width, uint64_t height);

// Width and height from a JBIG header (the first 20 bytes); false when the
// data are shorter.
bool ReadJbigHeaderSize(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height);
