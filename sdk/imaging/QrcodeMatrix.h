#pragma once
#include <cstddef>
#include <cstdint>

// QR codes: the module matrix that libqrencode computes from an 8-bit
// encoding of the whole text, and the images drawn from it. The receipt
// layer prints QR codes through GetQrcodeMonoPixels, page mode measures them
// with GetQrcodeWidth, and the Lyr_Qrcode_ exports forward to the first two.
//
// version: 0 for the smallest that fits, else 1 to 40 (libqrencode may pick
// a larger one when the text does not fit). level: 0 L, 1 M, 2 Q, 3 H.
// Texts are zero-terminated; an empty text is refused.

// The matrix of one symbol, freed with the object.
class QrcodeMatrix {
 public:
  QrcodeMatrix(const char* text, int32_t version, int32_t level);
  ~QrcodeMatrix();
  QrcodeMatrix(const QrcodeMatrix&) = delete;
  QrcodeMatrix& operator=(const QrcodeMatrix&) = delete;

  // Modules per side; 0 when the text could not be encoded.
  int32_t width() const { return width_; }
  const uint8_t* Row(int32_t row) const { return modules_ + size_t(row) * size_t(width_); }
  // A module byte of Row(): bit 0 set for a dark module.
  static bool IsDark(uint8_t module) { return module & 1; }

 private:
  void* code_ = nullptr;
  const uint8_t* modules_ = nullptr;
  int32_t width_ = 0;
};

// Modules per side of the symbol, or 0.
int32_t GetQrcodeWidth(const char* text, int32_t version, int32_t level);

// One 32-bit pixel per module, rows top to bottom, no quiet zone; colours are
// stored unchanged. capacity is in bytes. On failure nothing is written;
// outWidth and outHeight may be null.
bool GetQrcodeRGBAData(const char* text, int32_t version, int32_t level, uint32_t lightColour,
                       uint32_t darkColour, uint32_t* pixels, size_t capacity, int32_t* outWidth,
                       int32_t* outHeight);

// 8-bit pixels, each module a square of scale x scale: 00 dark, FF light.
// The side (scale x modules) squared must fit length bytes. On failure
// nothing is written; outWidth and outHeight may be null.
bool GetQrcodeMonoPixels(const char* text, int32_t version, int32_t level, int32_t scale,
                         uint8_t* buffer, size_t length, int32_t* outWidth, int32_t* outHeight);
// The same from a matrix already encoded (measured first without encoding
// the text twice).
bool GetQrcodeMonoPixels(const QrcodeMatrix& matrix, int32_t scale, uint8_t* buffer,
                         size_t length, int32_t* outWidth, int32_t* outHeight);
