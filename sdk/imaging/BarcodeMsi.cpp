// MSI (types 10 and 26, the latter with the modulo-10 check digit): each
// digit as four bits, most significant first.
#include "imaging/BarcodeSymbologies.h"

namespace {

// The check digit keeps to 18 digits of data.
constexpr int kMaxCheckedDigits = 18;

// MSI modulo 10: the digits in odd places from the right form a number that
// is doubled; its digits and the other digits are summed.
int Mod10CheckDigit(const uint8_t* text, int length) {
  int sum = 0;
  for (int i = 0; i < length; ++i) {
    const int d = text[length - 1 - i] - '0';
    if (i % 2 == 0) {
      sum += 2 * d >= 10 ? 2 * d - 9 : 2 * d;  // digits of the doubled number
    } else {
      sum += d;
    }
  }
  return (10 - sum % 10) % 10;
}

void PushDigits(BarcodeSymbolSequence& sequence, const uint8_t* text, int count) {
  for (int i = 0; i < count; ++i) sequence.Push(text[i] - '0');
}

}  // namespace

int PreprocessMsi(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (!AllBarcodeDigits(text, length)) return -1;
  PushDigits(sequence, text, length);
  return 0;
}

int PreprocessMsiCheck(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (length > kMaxCheckedDigits || !AllBarcodeDigits(text, length)) return -1;
  PushDigits(sequence, text, length);
  sequence.Push(Mod10CheckDigit(text, length));
  return 0;
}

int EncodeMsi(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
              int moduleWidth) {
  if (moduleWidth > kMaxWideModuleWidth) return 0;
  BarcodeBarWriter writer(row, start, moduleWidth);
  // Bit 1: wide bar, narrow space; bit 0: narrow bar, wide space.
  auto bit = [&writer](bool one) { writer.TwoWidths(one ? 0x2 : 0x1, 2); };
  bit(true);
  for (uint8_t digit : sequence) {
    if (digit > 9) return 0;
    for (int b = 3; b >= 0; --b) bit((digit >> b) & 1);
  }
  bit(false);
  writer.Bar(1);
  return writer.Width();
}
