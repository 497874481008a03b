// Code 93 (type 7): every byte below 80 hex, the others through the four
// shift characters, with the two check characters C and K.
#include "imaging/BarcodeFullAscii.h"
#include "imaging/BarcodeSymbologies.h"

namespace {

constexpr int kStartStop = 47;

// Nine modules per value, bit 8 the first, 1 = bar (ANSI/AIM BC5, USS Code 93):
// the 43 characters, the shifts ($) (%) (/) (+) as 43 to 46, then start/stop.
constexpr uint16_t kPatterns[48] = {
    0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A, 0x1A8, 0x1A4,
    0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134, 0x11A, 0x158, 0x14C, 0x146,
    0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6, 0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,
    0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE, 0x126, 0x1DA, 0x1D6, 0x132, 0x15E,
};

int ShiftValue(char shift) {
  switch (shift) {
    case '$':
      return 43;
    case '%':
      return 44;
    case '/':
      return 45;
    default:  // '+'
      return 46;
  }
}

}  // namespace

int PreprocessCode93(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  sequence.Push(kStartStop);
  for (int i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c >= 0x80) return -1;
    const int value = BarcodeCode39Value(c);
    if (value >= 0) {
      sequence.Push(value);
    } else {
      const char* pair = kBarcodeFullAsciiPairs[c];
      sequence.Push(ShiftValue(pair[0]));
      sequence.Push(BarcodeCode39Value(uint8_t(pair[1])));
    }
  }
  if (sequence.overflowed()) return 0;
  // C over the data, then K over the data and C.
  uint8_t values[BarcodeSymbolSequence::kCapacity + 1];
  const int count = sequence.size() - 1;
  for (int i = 0; i < count; ++i) values[i] = sequence[1 + i];
  values[count] = uint8_t(CyclicWeightedCheck(values, count, 20, 47));
  const int k = CyclicWeightedCheck(values, count + 1, 15, 47);
  sequence.Push(values[count]);
  sequence.Push(k);
  sequence.Push(kStartStop);
  return 0;
}

int EncodeCode93(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                 int moduleWidth) {
  BarcodeBarWriter writer(row, start, moduleWidth);
  for (uint8_t value : sequence) {
    if (value > kStartStop) return 0;
    writer.Modules(kPatterns[value], 9);
  }
  writer.Bar(1);  // termination bar
  return writer.Width();
}
