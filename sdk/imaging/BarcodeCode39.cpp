// Code 39, plain (type 4) and full ASCII without and with check character
// (types 15 and 14). Sequences hold character values with the start and stop
// character (value 43) around them.
#include "imaging/BarcodeFullAscii.h"
#include "imaging/BarcodeSymbologies.h"

namespace {

constexpr int kStartStop = 43;

// Wide elements of each character, bar first, bit 8 the first element
// (ISO/IEC 16388): values 0 to 42, then the start and stop character *.
constexpr uint16_t kPatterns[44] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, 0x109,
    0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, 0x103, 0x043,
    0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1, 0x1C0,
    0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094,
};

// Characters that full ASCII encodes as themselves: the alphabet without its
// four shift characters.
bool StandsForItself(uint8_t c) {
  const int v = BarcodeCode39Value(c);
  return v >= 0 && v <= 38;
}

int PushFullAscii(const uint8_t* text, BarcodeSymbolSequence& sequence, int length,
                  bool withCheck) {
  sequence.Push(kStartStop);
  int sum = 0;
  auto push = [&](int value) {
    sequence.Push(value);
    sum += value;
  };
  for (int i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c >= 0x80) return -1;
    if (StandsForItself(c)) {
      push(BarcodeCode39Value(c));
    } else {
      const char* pair = kBarcodeFullAsciiPairs[c];
      push(BarcodeCode39Value(uint8_t(pair[0])));
      push(BarcodeCode39Value(uint8_t(pair[1])));
    }
  }
  if (withCheck) sequence.Push(sum % 43);
  sequence.Push(kStartStop);
  return 0;
}

}  // namespace

int PreprocessCode39(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  sequence.Push(kStartStop);
  for (int i = 0; i < length; ++i) {
    const int value = BarcodeCode39Value(text[i]);
    if (value < 0) return -1;
    sequence.Push(value);
  }
  sequence.Push(kStartStop);
  return 0;
}

int PreprocessCode39FullAscii(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PushFullAscii(text, sequence, length, false);
}

int PreprocessCode39FullAsciiCheck(const uint8_t* text, BarcodeSymbolSequence& sequence,
                                   int length) {
  return PushFullAscii(text, sequence, length, true);
}

int EncodeCode39(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                 int moduleWidth) {
  return EncodeDiscreteTwoWidth(start, sequence, row, moduleWidth, kPatterns, 9);
}
