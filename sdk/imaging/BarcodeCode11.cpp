// Code 11 (type 9): digits and -, check character C, and K as well from 10
// data characters on.
#include "imaging/BarcodeSymbologies.h"

namespace {

constexpr int kDash = 10;
constexpr int kStartStop = 11;

// Wide elements, bar first, bit 4 the first element (Intermec Code 11):
// 0 to 9, -, then start/stop.
constexpr uint8_t kPatterns[12] = {0x01, 0x11, 0x09, 0x18, 0x05, 0x14,
                                   0x0C, 0x03, 0x12, 0x10, 0x04, 0x06};

}  // namespace

int PreprocessCode11(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  uint8_t values[202];
  for (int i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c == '-') {
      values[i] = kDash;
    } else if (IsBarcodeDigit(c)) {
      values[i] = uint8_t(c - '0');
    } else {
      return -1;
    }
  }
  int count = length;
  values[count] = uint8_t(CyclicWeightedCheck(values, count, 10, 11));
  ++count;
  if (length >= 10) {
    values[count] = uint8_t(CyclicWeightedCheck(values, count, 9, 11));
    ++count;
  }
  sequence.Push(kStartStop);
  for (int i = 0; i < count; ++i) sequence.Push(values[i]);
  sequence.Push(kStartStop);
  return 0;
}

int EncodeCode11(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                 int moduleWidth) {
  return EncodeDiscreteTwoWidth(start, sequence, row, moduleWidth, kPatterns, 5);
}
