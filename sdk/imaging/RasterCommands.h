#pragma once
// 1-bit rasters to printer commands. Each builder returns the whole command
// stream (empty when the raster does not fit the command's fields or an
// argument is out of range). Allocation failure throws std::bad_alloc.
#include <cstddef>
#include <cstdint>
#include <vector>

// GS v 0 in bands of bandRows rows (the last band holds the rest).
std::vector<uint8_t> BuildRasterBitImageCommand(int32_t bytesPerRow, int32_t rows,
                                                const uint8_t* raster, int32_t bandRows);

// One row in the run-length form: (value, count) pairs when they are
// shorter than the row, else the row as it is; the first byte is the pair
// byte count, or 0 before a plain row. Rows of more than 127 bytes do not
// fit the one-byte counts and give an empty result.
std::vector<uint8_t> EncodeRleRow(const uint8_t* row, int32_t length);

// One 1F 28 50 command per row; rows of more than 127 bytes are refused.
std::vector<uint8_t> BuildRleRasterCommand(int32_t bytesPerRow, int32_t rows,
                                           const uint8_t* raster);

// 1F 28 4A JBIG blocks of blockRows rows (1 to 255), each encoded as an
// image bytesPerRow x 8 dots wide. Refused when the width does not fit 16
// bits or a block's encoding exceeds 65532 bytes.
std::vector<uint8_t> BuildJbigRasterCommand(int32_t bytesPerRow, int32_t rows,
                                            const uint8_t* raster, int32_t blockRows);

// Page mode's GS 8 L store-and-print of the raster, its height rounded up to
// a multiple of 8 with white rows.
std::vector<uint8_t> BuildGraphicsBufferRasterCommand(int32_t bytesPerRow, int32_t rows,
                                                      const uint8_t* raster);

// The receipt layer's band and block heights.
constexpr int32_t kRasterBandRows = 24;
constexpr int32_t kJbigBlockRows = 255;
