/*
 * Builds a QR module matrix and draws images from it. The constructor has libqrencode encode the
 * text; the matrix object owns the QRcode, reads its module bytes and width, and frees it when
 * destroyed. A matrix that failed keeps width 0, and every function here treats that as failure.
 * GetQrcodeRGBAData writes one pixel per module. The matrix form of GetQrcodeMonoPixels fills one
 * row of scale-wide squares, then copies that row to make squares scale rows tall. Both check
 * their room before they write anything.
 */
#include "imaging/QrcodeMatrix.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <qrencode.h>

namespace {
// The highest level accepted; only 0 to this value are cast to QRecLevel.
constexpr int32_t kMaxLevel = QR_ECLEVEL_H;
}

QrcodeMatrix::QrcodeMatrix(const char* text, int32_t version, int32_t level) {
  // Out-of-range levels never reach the enum; libqrencode checks the rest.
  if (!text || !*text || level < 0 || level > kMaxLevel) return;
  // The QRcode is kept behind void* in code_; the destructor casts it back to free it.
  QRcode* code = QRcode_encodeString8bit(text, version, QRecLevel(level));
  if (!code) return;
  code_ = code;
  modules_ = code->data;
  width_ = code->width;
}

QrcodeMatrix::~QrcodeMatrix() {
  if (code_) QRcode_free(static_cast<QRcode*>(code_));
}

int32_t GetQrcodeWidth(const char* text, int32_t version, int32_t level) {
  return QrcodeMatrix(text, version, level).width();
}

bool GetQrcodeRGBAData(const char* text, int32_t version, int32_t level, uint32_t lightColour,
                       uint32_t darkColour, uint32_t* pixels, size_t capacity, int32_t* outWidth,
                       int32_t* outHeight) {
  QrcodeMatrix matrix(text, version, level);
  const int32_t width = matrix.width();
  if (width == 0 || !pixels) return false;
  // Four bytes a module pixel, counted in 64 bits so the product cannot wrap: 21 modules need 21 x
  // 21 x 4 = 1764 bytes.
  if (uint64_t(width) * uint64_t(width) * 4 > uint64_t(capacity)) return false;
  for (int32_t r = 0; r < width; ++r) {
    const uint8_t* modules = matrix.Row(r);
    uint32_t* line = pixels + size_t(r) * size_t(width);
    for (int32_t c = 0; c < width; ++c) {
      line[c] = QrcodeMatrix::IsDark(modules[c]) ? darkColour : lightColour;
    }
  }
  if (outWidth) *outWidth = width;
  if (outHeight) *outHeight = width;
  return true;
}

bool GetQrcodeMonoPixels(const char* text, int32_t version, int32_t level, int32_t scale,
                         uint8_t* buffer, size_t length, int32_t* outWidth, int32_t* outHeight) {
  if (scale <= 0 || !buffer) return false;
  return GetQrcodeMonoPixels(QrcodeMatrix(text, version, level), scale, buffer, length, outWidth,
                             outHeight);
}

bool GetQrcodeMonoPixels(const QrcodeMatrix& matrix, int32_t scale, uint8_t* buffer,
                         size_t length, int32_t* outWidth, int32_t* outHeight) {
  if (scale <= 0 || !buffer) return false;
  const int32_t modules = matrix.width();
  const int64_t side = int64_t(scale) * int64_t(modules);
  // The side must fit the int32_t outputs. For example, scale 4 and 25 modules give a side of 100,
  // which needs 10000 bytes.
  if (side == 0 || side > INT32_MAX) return false;
  if (uint64_t(side) * uint64_t(side) > uint64_t(length)) return false;
  const size_t stride = size_t(side);
  for (int32_t r = 0; r < modules; ++r) {
    const uint8_t* row = matrix.Row(r);
    // Module row r starts at dot row r x scale.
    uint8_t* first = buffer + size_t(r) * size_t(scale) * stride;
    for (int32_t c = 0; c < modules; ++c) {
      std::memset(first + size_t(c) * size_t(scale), QrcodeMatrix::IsDark(row[c]) ? 0x00 : 0xFF,
                  size_t(scale));
    }
    // Repeats the filled row scale - 1 times, so each module covers scale rows.
    for (int32_t copy = 1; copy < scale; ++copy) std::memcpy(first + copy * stride, first, stride);
  }
  if (outWidth) *outWidth = int32_t(side);
  if (outHeight) *outHeight = int32_t(side);
  return true;
}
