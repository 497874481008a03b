// Symbologies that neither zbarimg nor ZXingReader reads (Code 11, MSI):
// the drawn modules against the published character patterns, with wide
// elements of 3 modules.
#include "TestSupport.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GoldenCase {
  const char* name;
  int32_t type;
  const char* text;
  // Modules, 1 = bar, one group per character as the published table gives
  // it (trailing spaces of the last group included).
  std::vector<std::string> modules;
  const char* source;
};

// Code 11 (Intermec's Code 11 table): five elements, bar first, n = 1 module
// and w = 3, each character followed by a narrow space.
const char* const kC11StartStop = "1011100010";  // nnwwn
const char* const kC11[] = {
    "10101110",    // 0 nnnnw
    "1110101110",  // 1 wnnnw
    "1000101110",  // 2 nwnnw
    "1110001010",  // 3 wwnnn
    "1011101110",  // 4 nnwnw
    "1110111010",  // 5 wnwnn
    "1000111010",  // 6 nwwnn
    "1010001110",  // 7 nnnww
    "1110100010",  // 8 wnnwn
    "11101010",    // 9 wnnnn
    "10111010",    // - nnwnn
};

std::vector<std::string> Code11(std::initializer_list<int> values) {
  std::vector<std::string> groups{kC11StartStop};
  for (int v : values) groups.push_back(kC11[v]);
  groups.push_back(kC11StartStop);
  return groups;
}

// MSI: bit 1 = wide bar, narrow space; bit 0 = narrow bar, wide space; start
// is a 1 bit, stop a 0 bit and a narrow bar; digits in BCD (MSI Data
// Corporation's published encoding).
const char* const kMsiStart = "1110";
const char* const kMsiStop = "10001";
const char* const kMsi[] = {
    "1000100010001000", "1000100010001110", "1000100011101000", "1000100011101110",
    "1000111010001000", "1000111010001110", "1000111011101000", "1000111011101110",
    "1110100010001000", "1110100010001110",
};

std::vector<std::string> Msi(std::initializer_list<int> digits) {
  std::vector<std::string> groups{kMsiStart};
  for (int d : digits) groups.push_back(kMsi[d]);
  groups.push_back(kMsiStop);
  return groups;
}

const GoldenCase kCases[] = {
    {"Code11WithC", 9, "123-45", Code11({1, 2, 3, 10, 4, 5, 5}),
     "Code 11; C of 123-45 by the published weights (1, 2, ... from the right): "
     "5+8+30+12+10+6 = 71, mod 11 = 5; fewer than 10 characters carry no K"},
    {"Code11WithCAndK", 9, "0123456789", Code11({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 3}),
     "Code 11; 10 characters carry C = 165 mod 11 = 0 and K = 201 mod 11 = 3 by the "
     "published weights (1-10 and 1-9 from the right)"},
    {"Code11CheckTenIsDash", 9, "-", Code11({10, 10}),
     "Code 11; C = 10 x 1 mod 11 = 10, written as -"},
    {"Msi", 10, "80523", Msi({8, 0, 5, 2, 3}), "MSI, no check digit"},
    {"MsiCheck", 26, "1234567", Msi({1, 2, 3, 4, 5, 6, 7, 4}),
     "MSI modulo 10 by the published method: 1357 x 2 = 2714, 2+7+1+4 + 2+4+6 = 26, "
     "check 4"},
    {"MsiCheckZero", 26, "0", Msi({0, 0}), "MSI modulo 10 of 0 is 0"},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class BarcodeGoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(BarcodeGoldenTest, ModulesMatchThePublishedPatterns) {
  const GoldenCase& c = GetParam();
  SCOPED_TRACE(c.source);
  std::string expected;
  for (const auto& g : c.modules) expected += g;

  for (int u : {1, 3}) {
    const int32_t width = Lyr_Barcode_GetBarcodeWidth(c.type, u, c.text);
    ASSERT_EQ(int32_t(expected.size()) * u, width) << "u=" << u;
    std::vector<uint32_t> pixels(size_t(width) * 2);
    int32_t w = 0, h = 0;
    ASSERT_EQ(1, Lyr_Barcode_GetBarcodeRGBAData(c.type, u, 2, 0, 1, c.text, pixels.data(),
                                                uint32_t(pixels.size() * 4), &w, &h));
    std::string got;
    for (int32_t x = 0; x < width; x += u) {
      for (int k = 1; k < u; ++k) ASSERT_EQ(pixels[x], pixels[x + k]) << "module not u dots wide";
      got += pixels[x] ? '1' : '0';
    }
    EXPECT_EQ(expected, got) << "u=" << u;
  }
}

INSTANTIATE_TEST_SUITE_P(UnreadableTypes, BarcodeGoldenTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
