// Interleaved 2 of 5: plain (type 5), with check digit (type 13) and ITF-14
// (type 28, whose bearer frame the rendering frame draws). Sequences hold an
// even number of digit values.
#include "imaging/BarcodeSymbologies.h"

namespace {

// Wide elements of each digit, bit 4 the first (ISO/IEC 16390).
constexpr uint8_t kPatterns[10] = {0x06, 0x11, 0x09, 0x18, 0x05, 0x14, 0x0C, 0x03, 0x12, 0x0A};

void PushDigits(BarcodeSymbolSequence& sequence, const uint8_t* text, int count) {
  for (int i = 0; i < count; ++i) sequence.Push(text[i] - '0');
}

}  // namespace

int PreprocessItf(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (!AllBarcodeDigits(text, length)) return -1;
  if (length % 2 == 1) sequence.Push(0);
  PushDigits(sequence, text, length);
  return 0;
}

int PreprocessItfCheck(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (!AllBarcodeDigits(text, length)) return -1;
  if (length % 2 == 0) sequence.Push(0);
  PushDigits(sequence, text, length);
  sequence.Push(Mod10WeightedCheckDigit(text, length));
  return 0;
}

// Always the 14 digits of the standard: the first 13 and their check digit;
// digits past the 13th are not part of the symbol.
int PreprocessItf14(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  constexpr int kDataDigits = 13;
  if (length < kDataDigits || !AllBarcodeDigits(text, length)) return -1;
  PushDigits(sequence, text, kDataDigits);
  sequence.Push(Mod10WeightedCheckDigit(text, kDataDigits));
  return 0;
}

int EncodeItf(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
              int moduleWidth) {
  if (moduleWidth > kMaxWideModuleWidth || sequence.size() % 2 != 0) return 0;
  BarcodeBarWriter writer(row, start, moduleWidth);
  writer.Modules(0xA, 4);  // start: narrow bar, space, bar, space
  for (int i = 0; i < sequence.size(); i += 2) {
    if (sequence[i] > 9 || sequence[i + 1] > 9) return 0;
    writer.Interleaved(kPatterns[sequence[i]], kPatterns[sequence[i + 1]]);
  }
  writer.TwoWidths(0x8, 4);  // stop: wide bar, narrow space, narrow bar, space
  return writer.Width();
}
