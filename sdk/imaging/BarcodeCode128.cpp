// Code 128: automatic code sets (types 8, 12 GS1-128, 29 EAN-14) and code
// sets given in the text (type 11), one encoder for all four.
#include "imaging/BarcodeSymbologies.h"

namespace {

// Bar and space widths of symbol values 0 to 106 (ISO/IEC 15417).
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111",
};

// Values 98 to 102 are pushed as shift, code-set switches and FNC1 between data values. 103 to 105
// are the three starts that StartValue picks, and 106 is the stop, which is also the largest value
// EncodeCode128 will draw.
constexpr int kShift = 98;
constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kCodeA = 101;
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStop = 106;

enum class CodeSet { A = 0, B = 1, C = 2 };

int StartValue(CodeSet set) { return kStartA + int(set); }
// Set A: control bytes and 20-5F hex; set B: 20-7F hex.
int ValueInA(uint8_t c) { return c < 0x20 ? c + 64 : c - 32; }
int ValueInB(uint8_t c) { return c - 32; }
// Turns two ASCII digits into one set C value, so "47" gives 47; the caller checks that both are
// digits.
int PairValue(const uint8_t* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

int CountDigits(const uint8_t* text, int from, int length) {
  int n = 0;
  while (from + n < length && IsBarcodeDigit(text[from + n])) ++n;
  return n;
}

// The check value, the stop; the terminator is the sequence's own.
void AppendCheckAndStop(BarcodeSymbolSequence& sequence) {
  // Position weights equal the sequence indices because entry 0 is the start, which itself weighs
  // 1: start B (104) then A (33) sums to 137, giving check 34. This must run after the last data
  // value and before the stop is pushed.
  int sum = sequence[0];
  for (int i = 1; i < sequence.size(); ++i) sum += i * sequence[i];
  sequence.Push(sum % 103);
  sequence.Push(kStop);
}

int EncodeAutomatic(const uint8_t* text, BarcodeSymbolSequence& sequence, int length, bool gs1) {
  for (int i = 0; i < length; ++i) {
    if (text[i] >= 0x80) return -1;
  }
  const int leading = CountDigits(text, 0, length);
  // The start set is A for a leading control byte, B for other non-digits and C for four or more
  // leading digits. An all-digit text of one to three digits starts in C unless gs1; a short digit
  // run followed by other bytes starts in the set its first non-digit needs.
  CodeSet set;
  if (text[0] < 0x20) {
    set = CodeSet::A;
  } else if (!IsBarcodeDigit(text[0])) {
    set = CodeSet::B;
  } else if (leading >= 4) {
    set = CodeSet::C;
  } else if (leading == length) {
    set = gs1 ? CodeSet::B : CodeSet::C;
  } else {
    set = text[leading] < 0x20 ? CodeSet::A : CodeSet::B;
  }
  sequence.Push(StartValue(set));
  if (gs1) sequence.Push(kFnc1);

  int i = 0;
  while (i < length && !sequence.overflowed()) {
    const uint8_t c = text[i];
    // Reading one past the last byte relies on the caller padding the text with a zero byte, which
    // both callers' zeroed buffers provide; the tests below count that zero as a control byte.
    const uint8_t next = text[i + 1];  // 0 past the end
    if (set == CodeSet::C) {
      // A lone last byte cannot form a pair, so set C is left for B. The switching branches do not
      // advance i, so the next pass encodes the same byte in the new set.
      if (length - i == 1) {
        sequence.Push(kCodeB);
        set = CodeSet::B;
      } else if (IsBarcodeDigit(c) && IsBarcodeDigit(next)) {
        sequence.Push(PairValue(text + i));
        i += 2;
      } else if (c < 0x20 && next < 0x20) {
        sequence.Push(kCodeA);
        set = CodeSet::A;
      } else {
        sequence.Push(kCodeB);
        set = CodeSet::B;
      }
      continue;
    }
    const int digits = CountDigits(text, i, length);
    if (digits >= 4) {
      // An odd run first encodes one digit in the current set so the rest splits into pairs:
      // "12345" in set B gives 1, Code C, 23, 45.
      if (digits % 2 == 1) {
        sequence.Push(set == CodeSet::A ? ValueInA(c) : ValueInB(c));
        ++i;
      }
      sequence.Push(kCodeC);
      set = CodeSet::C;
    } else if (set == CodeSet::A && c >= 0x60) {
      // A byte that set A lacks is shifted when the next byte is a control byte, which includes
      // the padding zero at the end; otherwise the encoding switches to set B.
      if (next < 0x20) {
        sequence.Push(kShift);
        sequence.Push(ValueInB(c));
        ++i;
      } else {
        sequence.Push(kCodeB);
        set = CodeSet::B;
      }
    } else if (set == CodeSet::B && c < 0x20) {
      if (next >= 0x60 && next <= 0x7F) {
        sequence.Push(kShift);
        sequence.Push(ValueInA(c));
        ++i;
      } else {
        sequence.Push(kCodeA);
        set = CodeSet::A;
      }
    } else {
      sequence.Push(set == CodeSet::A ? ValueInA(c) : ValueInB(c));
      ++i;
    }
  }
  // If the loop stopped on overflow, these pushes change nothing, and EncodeBarcodeRow rejects the
  // sequence.
  AppendCheckAndStop(sequence);
  return 0;
}

}  // namespace

int PreprocessCode128Auto(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return EncodeAutomatic(text, sequence, length, false);
}

int PreprocessGs1_128(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  return EncodeAutomatic(text, sequence, length, true);
}

int PreprocessEan14(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  constexpr int kMinDigits = 13;
  constexpr int kMaxDigits = 100;
  if (length < kMinDigits) return -1;
  // At least 13 digits are required, and only the first 100 are checked and encoded. The check
  // digit, computed over the first 13, is appended after them, so a 13-digit text becomes 14
  // digits that start in set C.
  const int taken = length < kMaxDigits ? length : kMaxDigits;
  if (!AllBarcodeDigits(text, taken)) return -1;
  uint8_t digits[kMaxDigits + 2] = {};
  for (int i = 0; i < taken; ++i) digits[i] = text[i];
  digits[taken] = uint8_t('0' + Mod10WeightedCheckDigit(text, kMinDigits));
  return EncodeAutomatic(digits, sequence, taken + 1, false);
}

int PreprocessCode128Manual(const uint8_t* text, BarcodeSymbolSequence& sequence, int length) {
  if (text[0] == 0) return -1;
  for (int i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    // Above 7F only 90 to 99 hex pass. 97 to 99 hex may only open the text and select start A, B
    // or C; without one, the text starts in set B.
    if (c >= 0x80 && (c < 0x90 || c > 0x99)) return -1;
  }
  CodeSet set = CodeSet::B;
  int i = 0;
  if (text[0] >= 0x97) {  // 97, 98, 99 hex: start A, B, C
    set = CodeSet(text[0] - 0x97);
    i = 1;
  }
  sequence.Push(StartValue(set));
  while (i < length && !sequence.overflowed()) {
    const uint8_t c = text[i];
    if (c >= 0x97) return -1;
    if (c >= 0x90) {
      switch (c) {
        case 0x93:
          sequence.Push(kCodeC);
          set = CodeSet::C;
          break;
        case 0x94:
          sequence.Push(kCodeB);
          set = CodeSet::B;
          break;
        case 0x95:
          sequence.Push(kCodeA);
          set = CodeSet::A;
          break;
        case 0x96:
          sequence.Push(kFnc1);
          break;
        default:  // 90-92 hex: FNC3, FNC2, shift, which set C does not have
          if (set == CodeSet::C) return -1;
          sequence.Push(96 + (c - 0x90));
          break;
      }
      ++i;
      continue;
    }
    switch (set) {
      case CodeSet::A:
        if (c >= 0x60) return -1;
        sequence.Push(ValueInA(c));
        ++i;
        break;
      case CodeSet::B:
        if (c < 0x20) return -1;
        sequence.Push(ValueInB(c));
        ++i;
        break;
      case CodeSet::C:
        // Set C takes digit pairs only, so an odd digit fails, since the byte after it is a
        // non-digit or the padding zero.
        if (!IsBarcodeDigit(c) || !IsBarcodeDigit(text[i + 1])) return -1;
        sequence.Push(PairValue(text + i));
        i += 2;
        break;
    }
  }
  AppendCheckAndStop(sequence);
  return 0;
}

int EncodeCode128(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                  int moduleWidth) {
  BarcodeBarWriter writer(row, start, moduleWidth);
  // Each value draws 11 modules, and the extra bar makes the stop 13: start B, A, check and stop
  // give 46 modules, which is 92 dots at module width 2. A value above 106 fails with 0.
  for (uint8_t value : sequence) {
    if (value > kStop) return 0;
    writer.Widths(kPatterns[value]);
  }
  writer.Bar(2);  // the stop's final bar
  return writer.Width();
}
