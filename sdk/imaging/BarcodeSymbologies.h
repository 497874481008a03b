#pragma once
#include "imaging/BarcodeBarRow.h"

#include <cstdint>

// The symbology families behind the barcode encoder. Each type index has a
// preprocessor (text to symbol sequence) and an encoder (sequence to bars),
// looked up in two tables; types of one family share them.

// text: the caller's text in a zero-filled area, so text[length] is 0 and a
// preprocessor may read that one byte past the text. 0, or -1 when the text
// is refused.
using BarcodePreprocessor = int (*)(const uint8_t* text, BarcodeSymbolSequence& sequence,
                                    int length);
// Draws from dot start; the width in dots from dot 0, or 0 on failure.
using BarcodeEncoder = int (*)(int start, const BarcodeSymbolSequence& sequence,
                               BarcodeBarRow& row, int moduleWidth);

constexpr int kBarcodeTypeCount = 30;
// Null for the unassigned indices 20, 25 and 27.
extern const BarcodePreprocessor BarcodePreprocessorTable[kBarcodeTypeCount];
extern const BarcodeEncoder BarcodeEncoderTable[kBarcodeTypeCount];

inline bool IsBarcodeDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// True when the first count bytes are all digits.
bool AllBarcodeDigits(const uint8_t* text, int count);
// The check digit of the GTIN family (EAN, UPC, ITF, EAN-14): weights 3 and 1
// alternate from the rightmost digit (weight 3); (10 - sum mod 10) mod 10.
// digits are ASCII.
int Mod10WeightedCheckDigit(const uint8_t* digits, int count);
// Sum of value x weight, weights 1 to maxWeight from the right, repeating,
// mod modulus (the check characters of Code 11 and Code 93).
int CyclicWeightedCheck(const uint8_t* values, int count, int maxWeight, int modulus);

// Encoder of the two-width symbologies whose characters stand apart: each
// value drawn as elements (bar first, 1 in patterns = wide, 3 modules), then
// a narrow space. Fails for values past the table and for modules too wide.
template <typename Pattern, int kValues>
int EncodeDiscreteTwoWidth(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                           int moduleWidth, const Pattern (&patterns)[kValues], int elements) {
  if (moduleWidth > kMaxWideModuleWidth) return 0;
  BarcodeBarWriter writer(row, start, moduleWidth);
  for (uint8_t value : sequence) {
    if (value >= kValues) return 0;
    writer.TwoWidths(patterns[value], elements);
    writer.Space(1);
  }
  return writer.Width();
}

// Code 128 (types 8, 11, 12, 29).
int PreprocessCode128Auto(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessCode128Manual(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessGs1_128(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan14(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeCode128(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                  int moduleWidth);

// EAN and UPC with their add-ons (types 0 to 3, 16 to 19, 21 to 24).
int PreprocessUpcA(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessUpcE(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan13(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan8(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan13AddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan13AddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan8AddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessEan8AddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessUpcAAddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessUpcAAddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessUpcEAddOn2(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessUpcEAddOn5(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeEan13(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                int moduleWidth);
int EncodeEan8(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
               int moduleWidth);
int EncodeUpcE(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
               int moduleWidth);

// Code 39 (types 4, 14, 15).
int PreprocessCode39(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessCode39FullAscii(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessCode39FullAsciiCheck(const uint8_t* text, BarcodeSymbolSequence& sequence,
                                   int length);
int EncodeCode39(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                 int moduleWidth);

// Code 93 (type 7).
int PreprocessCode93(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeCode93(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                 int moduleWidth);

// Codabar (type 6).
int PreprocessCodabar(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeCodabar(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                  int moduleWidth);

// Code 11 (type 9).
int PreprocessCode11(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeCode11(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
                 int moduleWidth);

// Interleaved 2 of 5 (types 5, 13, 28).
int PreprocessItf(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessItfCheck(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessItf14(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeItf(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
              int moduleWidth);

// MSI (types 10, 26).
int PreprocessMsi(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int PreprocessMsiCheck(const uint8_t* text, BarcodeSymbolSequence& sequence, int length);
int EncodeMsi(int start, const BarcodeSymbolSequence& sequence, BarcodeBarRow& row,
              int moduleWidth);
