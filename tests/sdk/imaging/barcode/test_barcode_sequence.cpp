// Symbol sequences where the decoders cannot tell a fault (the code sets
// Code 128 chooses, the check digits it appends) and the texts every type
// refuses.
#include "imaging/BarcodeSymbologies.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The preprocessor's sequence for text, without the check value and stop
// (which the decoders verify); empty when the text is refused.
std::vector<int> Code128Symbols(int type, const std::string& text) {
  // Tests cover what decoders cannot check. Code128Symbols calls the internal Code 128
  // preprocessor table directly, comparing the symbols it chooses before the check value and stop.
  // The refusal cases require both exported calls to return 0, leaving the pixel buffer and size
  // outputs untouched. The last test shows that values just inside those limits still draw. The
  // zero-filled 220-byte area holds the text, whose length is passed separately; the texts used
  // here are short.
  uint8_t area[220] = {};
  std::memcpy(area, text.data(), text.size());
  BarcodeSymbolSequence sequence;
  // A nonzero return means the text was refused. The empty vector then matches no expected
  // sequence, so such a refusal fails the test.
  if (BarcodePreprocessorTable[type](area, sequence, int(text.size())) != 0) return {};
  // The last symbol is the stop (106) and the one before it is the check value. Dropping both
  // leaves the start symbol and the data.
  EXPECT_EQ(106, sequence[sequence.size() - 1]);
  return std::vector<int>(sequence.begin(), sequence.end() - 2);
}

struct SequenceCase {
  const char* name;
  int type;
  const char* text;
  std::vector<int> symbols;  // start A 103, B 104, C 105; code B 100, code C 99
  const char* source;
};

// Trace for "AB12345": start B 104, then A = 33 and B = 34. The odd run of five digits puts 1 in
// set B as 17, then code C 99 with pairs 23 and 45. For Ean14CheckZero the 14 digits
// 50000000000050 pair up as 50, 00, 00, 00, 00, 00, 50.
const SequenceCase kSequences[] = {
    {"OneDigit", 8, "5", {105, 100, 21}, "worked example: start C, code B, 5 in set B"},
    {"TwoDigits", 8, "12", {105, 12}, "worked example: start C and the pair 12"},
    {"DigitsThenLetter", 8, "1234A", {105, 12, 34, 100, 33},
     "worked example: start C, 12, 34, code B, A"},
    {"OddDigitRun", 8, "AB12345", {104, 33, 34, 17, 99, 23, 45},
     "worked example: start B, A, B, 1 in set B, code C, 23, 45"},
    {"Gs1ShortDigits", 12, "12", {104, 102, 17, 18},
     "worked example: start B, FNC1, then both digits in set B"},
    {"Gs1LongDigits", 12, "0109501101530003", {105, 102, 1, 9, 50, 11, 1, 53, 0, 3},
     "GS1-128 form of AI 01: start C, FNC1, digit pairs"},
    {"Ean14CheckZero", 29, "5000000000005", {105, 50, 0, 0, 0, 0, 0, 50},
     "weighted sum 5x3 + 5x3 = 30, a multiple of 10: check digit 0 (worked example)"},
    {"ManualStartC", 11, "\x99" "1234\x94" "A", {105, 12, 34, 100, 33},
     "99 hex selects start C; 94 hex emits code B"},
    {"ManualStartA", 11, "\x97" "\x01" "A\x95", {103, 65, 33, 101},
     "97 hex selects start A; 01 hex is 65 in set A; 95 hex emits 101"},
    {"ManualFunctions", 11, "\x90\x91\x92\x96" "A", {104, 96, 97, 98, 102, 33},
     "90-92 hex emit 96-98, 96 hex FNC1; default start B"},
};

// Prints only the case name when gtest shows a parameter.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Code128SequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(Code128SequenceTest, SymbolsAsTheRulesGive) {
  const SequenceCase& c = GetParam();
  SCOPED_TRACE(c.source);
  // The vectors must match in full, so an extra code-set switch or a missing FNC1 fails.
  EXPECT_EQ(c.symbols, Code128Symbols(c.type, c.text));
}

INSTANTIATE_TEST_SUITE_P(Code128, Code128SequenceTest, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<SequenceCase>& info) {
                           return std::string(info.param.name);
                         });

struct RefusalCase {
  const char* name;
  int32_t type;
  std::string text;
  int32_t moduleWidth;
  const char* why;
};

// For WiderThanRow, 200 letters in set B plus start and check are 202 symbols of 11 modules. The
// 13-module stop brings the total to 2235 dots at module width 1. For WideOverflowsByte, 3 x 86 =
// 258, past 255.
const RefusalCase kRefusals[] = {
    {"Type20", 20, "123", 2, "unassigned index"},
    {"Type25", 25, "123", 2, "unassigned index"},
    {"Type27", 27, "123", 2, "unassigned index"},
    {"TypeNegative", -1, "123", 2, "outside 0 to 29"},
    {"Type30", 30, "123", 2, "outside 0 to 29"},
    {"EmptyText", 8, "", 2, "text of 1 to 200 bytes"},
    {"Text201Bytes", 8, std::string(201, '1'), 1, "text of 1 to 200 bytes"},
    {"ModuleWidth0", 8, "1", 0, "module width 1 to 255"},
    {"ModuleWidthNegative", 8, "1", -3, "module width 1 to 255"},
    {"WideOverflowsByte", 6, "A", 86, "3 x 86 does not fit a byte"},
    {"WiderThanRow", 8, std::string(200, 'A'), 1, "203 symbols, 2235 dots > 2000"},
    {"SequenceOverflow", 15, std::string(200, 'a'), 1, "400 full-ASCII symbols > 219"},
    {"SequenceOverflowShifts", 8, [] {
       // Builds 200 bytes as 100 pairs of control byte 01 hex and lowercase a.
       std::string s;
       while (s.size() < 200) s += "\x01" "a";
       return s;
     }(), 1, "shift pairs: 300 symbols > 219"},
    {"Ean13SevenDigits", 2, "1234567", 2, "worked example: 12 or 13 digits"},
    {"Ean8TwelveDigits", 3, "123456789012", 2, "worked example: 7 or 8 digits"},
    {"Ean13Letter", 2, "59012341234X", 2, "digits only"},
    {"UpcATooShort", 0, "0360002914", 2, "at least 11 digits"},
    {"UpcENotDigits", 1, "42526A", 2, "six digits"},
    {"AddOnWithGivenCheck", 16, "590123412345712", 2, "12 + 2 digits, no check digit"},
    {"UpcEAddOnExtra", 23, "425261071", 2, "exactly 6 + 2 digits"},
    {"Code39Lowercase", 4, "abc", 2, "43 characters only"},
    {"Code39Star", 4, "A*B", 2, "* is the start and stop"},
    {"Code39FullAsciiHighByte", 15, "caf\xc3\xa9", 2, "bytes below 80 hex"},
    {"Code93HighByte", 7, "\x80", 2, "bytes below 80 hex"},
    {"CodabarLetterE", 6, "1E2", 2, "A to D only"},
    {"Code11Letter", 9, "12A", 2, "digits and - only"},
    {"Code128HighByte", 8, "A\x80", 2, "bytes below 80 hex"},
    {"ManualBadByte", 11, "A\x85", 2, "80-8F hex are not allowed"},
    {"ManualLateStart", 11, "A\x98", 2, "97-99 hex only first"},
    {"ManualSetCShift", 11, "\x99" "12\x92", 2, "set C has no FNC3, FNC2, shift"},
    {"ManualSetCOddDigit", 11, "\x99" "123", 2, "set C takes digit pairs"},
    {"ManualSetBControl", 11, "A\x01", 2, "set B has no control bytes"},
    {"ManualSetALower", 11, "\x97" "a", 2, "set A has no lowercase"},
    {"Ean14TooShort", 29, "154001412887", 2, "at least 13 digits"},
    {"Ean14Letter", 29, "154001412887X", 2, "digits only"},
    {"ItfLetter", 5, "12a4", 2, "digits only"},
    {"Itf14TooShort", 28, "154001412887", 2, "at least 13 digits"},
    {"MsiCheck19Digits", 26, std::string(19, '1'), 1, "at most 18 digits"},
    {"MsiLetter", 10, "12a", 2, "digits only"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BarcodeRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Small height 4 and distinctive colours 1 and 2; any write to the 4096 sevens or to w and h (both
// -5) fails the case.
TEST_P(BarcodeRefusalTest, WidthIsZeroAndNothingIsDrawn) {
  const RefusalCase& c = GetParam();
  SCOPED_TRACE(c.why);
  EXPECT_EQ(0, Lyr_Barcode_GetBarcodeWidth(c.type, c.moduleWidth, c.text.c_str()));
  std::vector<uint32_t> pixels(4096, 7);
  int32_t w = -5, h = -5;
  EXPECT_EQ(0, Lyr_Barcode_GetBarcodeRGBAData(c.type, c.moduleWidth, 4, 1, 2, c.text.c_str(),
                                              pixels.data(), uint32_t(pixels.size() * 4), &w,
                                              &h));
  EXPECT_EQ(std::vector<uint32_t>(4096, 7), pixels);
  EXPECT_EQ(-5, w);
  EXPECT_EQ(-5, h);
}

INSTANTIATE_TEST_SUITE_P(Refusals, BarcodeRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.name);
                         });

// The limits just inside the refusals above are accepted.
TEST(BarcodeLimitsTest, EdgesThatStillDraw) {
  // 85 is the largest module width whose wide element, 3 x 85 = 255, still fits a byte, one below
  // the refused 86.
  EXPECT_EQ(14 * 85, Lyr_Barcode_GetBarcodeWidth(6, 85, "A"));  // Codabar A: 13 modules + gap
  // 200 digits, the most text allowed, pack into 100 set C pairs. Start, check and stop make 103
  // symbols, 1135 dots, below the 2000 refused for 200 letters.
  EXPECT_GT(Lyr_Barcode_GetBarcodeWidth(8, 1, std::string(200, '1').c_str()), 0);
  // 18 digits is the largest MSI-with-check text; 19 is refused above.
  EXPECT_GT(Lyr_Barcode_GetBarcodeWidth(26, 1, std::string(18, '1').c_str()), 0);
  // A null text yields width 0.
  EXPECT_EQ(0, Lyr_Barcode_GetBarcodeWidth(8, 1, nullptr));
}

}  // namespace
