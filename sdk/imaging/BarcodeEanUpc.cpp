// EAN-13, EAN-8, UPC-A and UPC-E, alone or with a 2- or 5-digit add-on.
// Sequences hold digit values: the main symbol's digits with its check digit,
// then the add-on's digits. UPC-A is drawn as EAN-13 with a leading 0.
#include "imaging/BarcodeSymbologies.h"

namespace {

// Left-hand digits of number set A (L, odd parity), 7 modules each, space
// first (ISO/IEC 15420). Set B (G) is set C (R) reversed; set C is
// set A inverted.
constexpr uint8_t kSetA[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};

uint8_t SetC(int digit) { return uint8_t(~kSetA[digit] & 0x7F); }
uint8_t SetB(int digit) {
  uint8_t c = SetC(digit), b = 0;
  for (int i = 0; i < 7; ++i) b = uint8_t((b << 1) | ((c >> i) & 1));
  return b;
}

// Set B positions of the six left-hand digits of EAN-13 by the leading digit,
// bit 5 the first (ISO/IEC 15420).
constexpr uint8_t kEan13Parity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
// Set B positions of UPC-E's six digits for number system 0 by the check
// digit, bit 5 the first (ISO/IEC 15420).
constexpr uint8_t kUpcEParity[10] = {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25};
// Set B positions of a 5-digit add-on by its check value, bit 4 the first
// (ISO/IEC 15420).
constexpr uint8_t kAddOn5Parity[10] = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};

void DrawDigit(BarcodeBarWriter& writer, int digit, bool setB) {
  writer.Modules(setB ? SetB(digit) : kSetA[digit], 7);
}
void DrawRight(BarcodeBarWriter& writer, int digit) { writer.Modules(SetC(digit), 7); }

// The add-on after a main symbol: 10 modules of gap, guard 1011, digits
// separated by 01.
void DrawAddOn(BarcodeBarWriter& writer, const uint8_t* digits, int count) {
  uint8_t parity;  // set B positions, bit count-1 the first digit
  if (count == 2) {
    parity = uint8_t((digits[0] * 10 + digits[1]) % 4);
  } else {
    const int check = (3 * (digits[0] + digits[2] + digits[4]) + 9 * (digits[1] + digits[3])) % 10;
    parity = kAddOn5Parity[check];
  }
  writer.Space(10);
  writer.Modules(0xB, 4);
  for (int i = 0; i < count; ++i) {
    if (i > 0) writer.Modules(0x1, 2);
    DrawDigit(writer, digits[i], (parity >> (count - 1 - i)) & 1);
  }
}

// Draws the add-on after mainDigits digits, if the sequence has one.
int FinishWithAddOn(BarcodeBarWriter& writer, const BarcodeSymbolSequence& sequence,
                    int mainDigits) {
  const int addOn = sequence.size() - mainDigits;
  if (addOn != 0 && addOn != 2 && addOn != 5) return 0;
  if (addOn) DrawAddOn(writer, sequence.begin() + mainDigits, addOn);
  return writer.Width();
}

bool AllDigitValues(const BarcodeSymbolSequence& sequence) {
  for (uint8_t d : sequence) {
    if (d > 9) return false;
  }
  return true;
}

// Pushes the main symbol's digits and their check digit (computed over
// digits, which may start with the implied 0 of UPC-A).
void PushWithCheck(BarcodeSymbolSequence& sequence, const uint8_t* digits, int count) {
  for (int i = 0; i < count; ++i) sequence.Push(digits[i] - '0');
  sequence.Push(Mod10WeightedCheckDigit(digits, count));
}

void PushAddOn(BarcodeSymbolSequence& sequence, const uint8_t* digits, int count) {
  for (int i = 0; i < count; ++i) sequence.Push(digits[i] - '0');
}

// UPC-A's 11 digits behind the implied number-system 0 of EAN-13.
void PushUpcA(BarcodeSymbolSequence& sequence, const uint8_t* text) {
  uint8_t digits[12] = {'0'};
  for (int i = 0; i < 11; ++i) digits[i + 1] = text[i];
  PushWithCheck(sequence, digits, 12);
}

// UPC-E: number system 0, d1 to d6, and the check digit of the UPC-A number
// that zero suppression gives (ISO/IEC 15420).
void PushUpcE(BarcodeSymbolSequence& sequence, const uint8_t* d) {
  uint8_t a[11];
  const uint8_t* z = reinterpret_cast<const uint8_t*>("00000");
  auto put = [&a](int at, const uint8_t* from, int count) {
    for (int i = 0; i < count; ++i) a[at + i] = from[i];
  };
  a[0] = '0';
  switch (d[5]) {
    case '0':
    case '1':
    case '2':  // 0 d1 d2 d6 0000 d3 d4 d5
      put(1, d, 2);
      a[3] = d[5];
      put(4, z, 4);
      put(8, d + 2, 3);
      break;
    case '3':  // 0 d1 d2 d3 00000 d4 d5
      put(1, d, 3);
      put(4, z, 5);
      put(9, d + 3, 2);
      break;
    case '4':  // 0 d1 d2 d3 d4 00000 d5
      put(1, d, 4);
      put(5, z, 5);
      a[10] = d[4];
      break;
    default:  // 0 d1 d2 d3 d4 d5 0000 d6
      put(1, d, 5);
      put(6, z, 4);
      a[10] = d[5];
      break;
  }
  sequence.Push(0);
  for (int i = 0; i < 6; ++i) sequence.Push(d[i] - '0');
  sequence.Push(Mod10WeightedCheckDigit(a, 11));
}

// Exactly count digits, or at least that many when further characters are
// ignored.
bool TakeDigits(const uint8_t* text, int length, int count, bool ignoreRest) {
  if (ignoreRest ? length < count : length != count) return false;
  return AllBarcodeDigits(text, count);
}

enum class MainSymbol { Ean13, Ean8, UpcA, UpcE };

// The main symbol's digits without check digit, the check digit inserted,
// then the add-on's digits. Only UPC-A ignores characters after them.
int PreprocessWithAddOn(const uint8_t* text, BarcodeSymbolSequence& sequence, int length,
                        MainSymbol main, int addOn) {
  static constexpr int kMainDigits[] = {12, 7, 11, 6};
  const int digits = kMainDigits[int(main)];
  if (!TakeDigits(text, length, digits + addOn, main == MainSymbol::UpcA)) return -1;
  switch (main) {
    case MainSymbol::Ean13:
    case MainSymbol::Ean8:
      PushWithCheck(sequence, text, digits);
      break;
    case MainSymbol::UpcA:
      PushUpcA(sequence, text);
      break;
    case MainSymbol::UpcE:
      PushUpcE(sequence, text);
      break;
  }
  PushAddOn(sequence, text + digits, addOn);
  return 0;
}

}  // namespace

int PreprocessEan13(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if ((length != 12 && length != 13) || !AllBarcodeDigits(text, length)) return -1;
  PushWithCheck(sequence, text, 12);
  return 0;
}

int PreprocessEan8(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if ((length != 7 && length != 8) || !AllBarcodeDigits(text, length)) return -1;
  PushWithCheck(sequence, text, 7);
  return 0;
}

int PreprocessUpcA(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (!TakeDigits(text, length, 11, true)) return -1;
  PushUpcA(sequence, text);
  return 0;
}

int PreprocessUpcE(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (!TakeDigits(text, length, 6, true)) return -1;
  PushUpcE(sequence, text);
  return 0;
}

int PreprocessEan13AddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::Ean13, 2);
}
int PreprocessEan13AddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::Ean13, 5);
}
int PreprocessEan8AddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::Ean8, 2);
}
int PreprocessEan8AddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::Ean8, 5);
}
int PreprocessUpcAAddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::UpcA, 2);
}
int PreprocessUpcAAddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::UpcA, 5);
}
int PreprocessUpcEAddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::UpcE, 2);
}
int PreprocessUpcEAddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return PreprocessWithAddOn(text, sequence, length, MainSymbol::UpcE, 5);
}

int EncodeEan13(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                int moduleWidth) {
  if (sequence.size() < 13 || !AllDigitValues(sequence)) return 0;
  const uint8_t* d = sequence.begin();
  const uint8_t parity = kEan13Parity[d[0]];
  BarcodeBarWriter writer(row, start, moduleWidth);
  writer.Modules(0x5, 3);
  for (int i = 0; i < 6; ++i) DrawDigit(writer, d[1 + i], (parity >> (5 - i)) & 1);
  writer.Modules(0x0A, 5);
  for (int i = 0; i < 6; ++i) DrawRight(writer, d[7 + i]);
  writer.Modules(0x5, 3);
  return FinishWithAddOn(writer, sequence, 13);
}

int EncodeEan8(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
               int moduleWidth) {
  if (sequence.size() < 8 || !AllDigitValues(sequence)) return 0;
  const uint8_t* d = sequence.begin();
  BarcodeBarWriter writer(row, start, moduleWidth);
  writer.Modules(0x5, 3);
  for (int i = 0; i < 4; ++i) DrawDigit(writer, d[i], false);
  writer.Modules(0x0A, 5);
  for (int i = 0; i < 4; ++i) DrawRight(writer, d[4 + i]);
  writer.Modules(0x5, 3);
  return FinishWithAddOn(writer, sequence, 8);
}

int EncodeUpcE(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
               int moduleWidth) {
  if (sequence.size() < 8 || !AllDigitValues(sequence)) return 0;
  const uint8_t* d = sequence.begin();
  const uint8_t parity = kUpcEParity[d[7]];
  BarcodeBarWriter writer(row, start, moduleWidth);
  writer.Modules(0x5, 3);
  for (int i = 0; i < 6; ++i) DrawDigit(writer, d[1 + i], (parity >> (5 - i)) & 1);
  writer.Modules(0x15, 6);
  return FinishWithAddOn(writer, sequence, 8);
}
