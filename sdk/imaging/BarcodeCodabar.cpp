// Codabar (type 6): digits, six signs and the start/stop letters A to D; an A
// is added at either end that lacks a start/stop letter. No check character.
#include "imaging/BarcodeSymbologies.h"

#include <cstring>

namespace {

constexpr char kAlphabet[] = "0123456789-$:/.+ABCD";
constexpr int kFirstStartStop = 16;  // A

// Wide elements of each character, bar first, bit 6 the first element
// (ANSI/AIM BC3 Codabar).
constexpr uint8_t kPatterns[20] = {
    0x03, 0x06, 0x09, 0x60, 0x12, 0x42, 0x21, 0x24, 0x30, 0x48,
    0x0C, 0x18, 0x45, 0x51, 0x54, 0x15, 0x1A, 0x29, 0x0B, 0x0E,
};

int Value(uint8_t c) {
  if (c == 0) return -1;
  const char* at = std::strchr(kAlphabet, c);
  return at ? int(at - kAlphabet) : -1;
}

}  // namespace

int PreprocessCodabar(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  for (int i = 0; i < length; ++i) {
    if (Value(text[i]) < 0) return -1;
  }
  if (Value(text[0]) < kFirstStartStop) sequence.Push(kFirstStartStop);
  for (int i = 0; i < length; ++i) sequence.Push(Value(text[i]));
  if (Value(text[length - 1]) < kFirstStartStop) sequence.Push(kFirstStartStop);
  return 0;
}

int EncodeCodabar(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                  int moduleWidth) {
  return EncodeDiscreteTwoWidth(start, sequence, row, moduleWidth, kPatterns, 7);
}
