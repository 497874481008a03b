/*
 * Maps each barcode type number to a preprocessor that turns text into symbol values and to an
 * encoder that draws them as a row of bars, then reports that row as a width or renders it as RGBA
 * pixels. Types with no preprocessor are refused, as is text that is empty, longer than 200 bytes
 * or rejected by its preprocessor. ITF-14 gets a 30-dot margin on each side and a 10-dot frame.
 */
#include "imaging/BarcodeEncoder.h"

#include "imaging/BarcodeSymbologies.h"

#include <algorithm>
#include <cstring>

// Both tables are indexed by type number and must stay aligned; EncodeBarcodeRow refuses the types
// whose entry here is null.
const BarcodePreprocessor BarcodePreprocessorTable[kBarcodeTypeCount] = {
    PreprocessUpcA,          PreprocessUpcE,
    PreprocessEan13,         PreprocessEan8,
    PreprocessCode39,        PreprocessItf,
    PreprocessCodabar,       PreprocessCode93,
    PreprocessCode128Auto,   PreprocessCode11,
    PreprocessMsi,           PreprocessCode128Manual,
    PreprocessGs1_128,       PreprocessItfCheck,
    PreprocessCode39FullAsciiCheck, PreprocessCode39FullAscii,
    PreprocessEan13AddOn2,   PreprocessEan13AddOn5,
    PreprocessEan8AddOn2,    PreprocessEan8AddOn5,
    nullptr,                 PreprocessUpcAAddOn2,
    PreprocessUpcAAddOn5,    PreprocessUpcEAddOn2,
    PreprocessUpcEAddOn5,    nullptr,
    PreprocessMsiCheck,      nullptr,
    PreprocessItf14,         PreprocessEan14,
};

const BarcodeEncoder BarcodeEncoderTable[kBarcodeTypeCount] = {
    EncodeEan13,   EncodeUpcE,    EncodeEan13,   EncodeEan8,    EncodeCode39,  EncodeItf,
    EncodeCodabar, EncodeCode93,  EncodeCode128, EncodeCode11,  EncodeMsi,     EncodeCode128,
    EncodeCode128, EncodeItf,     EncodeCode39,  EncodeCode39,  EncodeEan13,   EncodeEan13,
    EncodeEan8,    EncodeEan8,    nullptr,       EncodeEan13,   EncodeEan13,   EncodeUpcE,
    EncodeUpcE,    nullptr,       EncodeMsi,     nullptr,       EncodeItf,     EncodeCode128,
};

bool AllBarcodeDigits(const uint8_t* text, int count) {
  return std::all_of(text, text + count, IsBarcodeDigit);
}

int Mod10WeightedCheckDigit(const uint8_t* digits, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    // Weight 3 falls on the last ASCII digit and alternates leftward: "123" sums 3 + 2 + 9 = 14,
    // giving check 6.
    const int weight = ((count - 1 - i) % 2 == 0) ? 3 : 1;
    sum += (digits[i] - '0') * weight;
  }
  return (10 - sum % 10) % 10;
}

int CyclicWeightedCheck(const uint8_t* values, int count, int maxWeight, int modulus) {
  int sum = 0;
  // Weights run from 1 at the last value up to maxWeight, then restart at 1: values 1, 2, 3 with
  // maxWeight 10 weigh 3, 2, 1 and sum to 10.
  for (int i = 0; i < count; ++i) sum += values[i] * ((count - 1 - i) % maxWeight + 1);
  return sum % modulus;
}

namespace {

constexpr int kMaxTextLength = 200;
constexpr int kTextArea = 220;
// ITF-14 is drawn 30 dots in from each side, inside a frame 10 dots thick.
constexpr int kItf14Margin = 30;
constexpr int kItf14Frame = 10;

// The rendering frame: the bars of text as type, or 0.
int EncodeBarcodeRow(int32_t type, int32_t moduleWidth, const char* text, BarcodeBarRow& row) {
  if (type < 0 || type >= kBarcodeTypeCount || !BarcodePreprocessorTable[type]) return 0;
  if (moduleWidth < 1 || moduleWidth > kMaxModuleWidth || !text) return 0;
  const size_t length = strnlen(text, kMaxTextLength + 1);
  if (length == 0 || length > size_t(kMaxTextLength)) return 0;
  // The copy is zeroed and larger than any accepted text, so preprocessors that read one byte past
  // the end see 0.
  uint8_t area[kTextArea] = {};
  std::memcpy(area, text, length);
  BarcodeSymbolSequence sequence;
  if (BarcodePreprocessorTable[type](area, sequence, int(length)) != 0) return 0;
  if (sequence.overflowed()) return 0;
  const int width = BarcodeEncoderTable[type](0, sequence, row, moduleWidth);
  // The encoder starts at dot 0, so its result is the symbol's width; 0 or anything beyond the row
  // counts as failure.
  return width > 0 && width <= BarcodeBarRow::kDots ? width : 0;
}

}  // namespace

int32_t GetBarcodeWidth(int32_t type, int32_t moduleWidth, const char* text) {
  BarcodeBarRow row;
  const int width = EncodeBarcodeRow(type, moduleWidth, text, row);
  if (width == 0) return 0;
  // ITF-14's margins add 60 dots, so a 200-dot bar row reports 260, matching GetBarcodeRGBAData.
  return type == int32_t(BarcodeType::Itf14) ? width + 2 * kItf14Margin : width;
}

bool GetBarcodeRGBAData(int32_t type, int32_t moduleWidth, int32_t height, uint32_t background,
                        uint32_t barColour, const char* text, uint32_t* pixels, size_t capacity,
                        int32_t* outWidth, int32_t* outHeight) {
  BarcodeBarRow row;
  const int bars = EncodeBarcodeRow(type, moduleWidth, text, row);
  if (bars == 0 || height <= 0 || !pixels) return false;
  const bool framed = type == int32_t(BarcodeType::Itf14);
  const int offset = framed ? kItf14Margin : 0;
  const int width = bars + 2 * offset;
  // capacity is in bytes, four per pixel, and the product is taken in 64 bits so it cannot wrap:
  // 260 by 100 needs 104000 bytes.
  if (uint64_t(width) * uint64_t(height) * 4 > uint64_t(capacity)) return false;

  uint32_t* first = pixels;
  std::fill(first, first + width, background);
  for (int x = 0; x < bars; ++x) {
    if (row.IsBar(x)) first[offset + x] = barColour;
  }
  // The frame is drawn only after this copy, so the filled top lines are not copied into every
  // line.
  for (int32_t y = 1; y < height; ++y) {
    std::memcpy(pixels + size_t(y) * size_t(width), first, size_t(width) * sizeof(uint32_t));
  }
  if (framed) {
    // The top band is cut to the height, and the bottom band is drawn only when the height holds
    // it. The side bands always fit, since the width is at least 60 dots more than the bars.
    const int32_t top = std::min<int32_t>(kItf14Frame, height);
    std::fill(pixels, pixels + size_t(top) * size_t(width), barColour);
    if (height >= kItf14Frame) {
      uint32_t* bottom = pixels + size_t(height - kItf14Frame) * size_t(width);
      std::fill(bottom, bottom + size_t(kItf14Frame) * size_t(width), barColour);
    }
    for (int32_t y = 0; y < height; ++y) {
      uint32_t* line = pixels + size_t(y) * size_t(width);
      std::fill(line, line + kItf14Frame, barColour);
      std::fill(line + width - kItf14Frame, line + width, barColour);
    }
  }
  if (outWidth) *outWidth = width;
  if (outHeight) *outHeight = height;
  return true;
}
