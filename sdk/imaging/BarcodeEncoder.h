#pragma once
#include <cstddef>
#include <cstdint>

// The one-dimensional barcode encoder: a text becomes a row of bars, drawn as
// a pixel image or measured. The receipt, page and label command layers call
// these directly; the Lyr_Barcode_ exports forward to them.
//
// Every operation uses stack buffers and constant tables only and may run on
// any thread at once.

// The type index callers pass (20, 25 and 27 are unassigned).
enum class BarcodeType : int32_t {
  UpcA = 0,
  UpcE = 1,
  Ean13 = 2,
  Ean8 = 3,
  Code39 = 4,
  Itf = 5,
  Codabar = 6,
  Code93 = 7,
  Code128Auto = 8,
  Code11 = 9,
  Msi = 10,
  Code128Manual = 11,  // code sets and functions given as bytes 90-99 hex
  Gs1_128 = 12,
  ItfCheck = 13,
  Code39FullAsciiCheck = 14,
  Code39FullAscii = 15,
  Ean13AddOn2 = 16,
  Ean13AddOn5 = 17,
  Ean8AddOn2 = 18,
  Ean8AddOn5 = 19,
  UpcAAddOn2 = 21,
  UpcAAddOn5 = 22,
  UpcEAddOn2 = 23,
  UpcEAddOn5 = 24,
  MsiCheck = 26,
  Itf14 = 28,  // drawn inside a 10-dot bearer frame, 60 dots wider
  Ean14 = 29,
};

// Width in dots of text (zero-terminated, 1 to 200 bytes) drawn as the given
// type with modules of moduleWidth dots: 1 to 255, at most 85 for the
// symbologies with wide elements (Code 39, ITF, Codabar, Code 11, MSI).
// ITF-14 counts its frame. 0 when the text cannot be drawn.
int32_t GetBarcodeWidth(int32_t type, int32_t moduleWidth, const char* text);

// Draws the barcode into pixels, one 32-bit value per dot, rows top to bottom,
// GetBarcodeWidth x height of them; colours are stored unchanged. capacity is
// in bytes. On failure (any refusal above, height not above 0, too small a
// capacity, null pixels) nothing is written. outWidth and outHeight may be
// null.
bool GetBarcodeRGBAData(int32_t type, int32_t moduleWidth, int32_t height, uint32_t background,
                        uint32_t barColour, const char* text, uint32_t* pixels, size_t capacity,
                        int32_t* outWidth, int32_t* outHeight);
