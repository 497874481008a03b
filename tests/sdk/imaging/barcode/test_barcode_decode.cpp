// Every barcode type that a real decoder reads, rendered through the export
// and read back by zbarimg and ZXingReader.
#include "BarcodeDecoders.h"
#include "TestSupport.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using barcodetest::kBlack;
using barcodetest::kWhite;

// Checks that every symbology a real decoder can read comes back intact, reading each case of
// kCases through the exported width query and RGBA renderer. The image is converted to a gray PGM
// file in a temporary directory, with a quiet zone added around it. zbarimg and ZXingReader then
// read that file. Each expected zbar symbol must be reported exactly once, and zbar must report
// nothing else. The ZXing string must appear exactly once among whatever ZXingReader returns.
struct DecodeCase {
  const char* name;
  int32_t type;
  const char* text;
  // Width of one module in dots, passed straight to both export calls; the tests use 1 to 3.
  int32_t moduleWidth;
  // What each decoder must report ("" = that decoder does not read the
  // symbology): the data plus any check digit the standard adds; for zbar,
  // one or more symbols separated by |.
  const char* zbar;
  // Unlike zbar, ZXingReader reports an add-on inside the same string, after a space, for example
  // "EAN-13:5901234123457 12".
  const char* zxing;
  const char* source;  // where the expected data comes from
};

// zbar reports UPC-A, UPC-E and the add-ons only when asked to; it reports an
// add-on as a symbol of its own.
const char* const kZbarOptions = "-Supca.enable -Supce.enable -Sean2.enable -Sean5.enable";

// Expected digits include the GS1 check digit, which the renderer computes. For 590123412345,
// weights 1,3,1,... from the left give 5+27+0+3+2+9+4+3+2+9+4+15 = 83, so the check digit is 7 (83
// + 7 = 90).
const DecodeCase kCases[] = {
    {"UpcA", 0, "03600029145", 2, "UPC-A:036000291452", "UPC-A:036000291452",
     "UPC-A example 036000291452 of the GS1 check-digit rule"},
    {"UpcAExtraIgnored", 0, "03600029145999", 2, "UPC-A:036000291452", "UPC-A:036000291452",
     "as above; characters past the 11th are ignored"},
    {"UpcE", 1, "425261", 2, "UPC-E:04252614", "UPC-E:04252614",
     "UPC-E 04252614 = UPC-A 042100005264 (zero suppression, ISO/IEC 15420)"},
    {"Ean13", 2, "590123412345", 2, "EAN-13:5901234123457", "EAN-13:5901234123457",
     "EAN-13 example 5901234123457 (GS1 check digit)"},
    {"Ean13GivenCheckDropped", 2, "5901234123450", 3, "EAN-13:5901234123457",
     "EAN-13:5901234123457", "13 digits: the last is replaced by the computed check digit"},
    {"Ean13CheckWeightsFromTheLeft", 2, "400638133393", 2, "EAN-13:4006381333931",
     "EAN-13:4006381333931",
     "GS1 check digit 1 (weights 1, 3, 1, ... from the left); weighting from the right gives 7"},
    {"Ean8", 3, "9638507", 2, "EAN-8:96385074", "EAN-8:96385074",
     "EAN-8 example 96385074 (GS1 check digit)"},
    {"Code39", 4, "SLIP-42. $/+%", 2, "CODE-39:SLIP-42. $/+%", "Code39:SLIP-42. $/+%",
     "the data; Code 39 has no check character"},
    {"Itf", 5, "1234567", 2, "I2/5:01234567", "ITF:01234567",
     "odd count gets a leading 0 (ISO/IEC 16390)"},
    {"Codabar", 6, "12345", 2, "Codabar:A12345A", "Codabar:12345",
     "worked example: 12345 encodes as A12345A (ZXingReader leaves out start and stop)"},
    {"CodabarOwnStartStop", 6, "B40156D", 3, "Codabar:B40156D", "Codabar:40156",
     "worked example: a text with start and stop letters is unchanged"},
    {"Code93FullAscii", 7, "Code 93, full ASCII!", 2, "CODE-93:Code 93, full ASCII!",
     "Code93:Code 93, full ASCII!", "the data (check characters are not reported)"},
    {"Code128Auto", 8, "Slipforge-128 #0042", 2, "CODE-128:Slipforge-128 #0042",
     "Code128:Slipforge-128 #0042", "the data"},
    {"Code128AutoDigits", 8, "1234567890", 1, "CODE-128:1234567890", "Code128:1234567890",
     "the data"},
    {"Code128AutoControlAndLower", 8, "ab\tcd\x01x", 2, "CODE-128:ab\tcd\x01x",
     "Code128:ab<HT>cd<SOH>x", "the data (ZXingReader escapes control characters)"},
    {"Code128AutoOddDigits", 8, "AB12345", 2, "CODE-128:AB12345", "Code128:AB12345",
     "worked example text AB12345"},
    {"Code128Manual", 11, "\x99" "123456\x94" "AB\x95" "\x09" "C", 2,
     "CODE-128:123456AB\tC", "Code128:123456AB<HT>C",
     "start C 12 34 56, code B A B, code A HT C"},
    {"Gs1_128", 12, "0109501101530003", 2, "CODE-128:0109501101530003",
     "Code128:0109501101530003", "GS1 GTIN 09501101530003 under AI 01 (FNC1 is not data)"},
    {"ItfCheck", 13, "123456", 2, "I2/5:01234565", "ITF:01234565",
     "check digit 5 by the GS1 rule; even count gets a leading 0"},
    {"Code39FullAsciiCheck", 14, "a$", 2, "CODE-39:+A/DI", "Code39:+A/DI",
     "full-ASCII pairs a = +A, $ = /D (ISO/IEC 16388); check (41+10+40+13) mod 43 = 18 = I"},
    {"Code39FullAscii", 15, "Pay $5+7% a/b", 2, "CODE-39:P+A+Y /D5/K7/E +A/O+B",
     "Code39:P+A+Y /D5/K7/E +A/O+B", "full-ASCII pairs of ISO/IEC 16388"},
    {"Ean13AddOn2", 16, "59012341234512", 2, "EAN-13:5901234123457|EAN-2:12",
     "EAN-13:5901234123457 12", "EAN-13 example with add-on 12"},
    {"Ean13AddOn5", 17, "59012341234552495", 2, "EAN-13:5901234123457|EAN-5:52495",
     "EAN-13:5901234123457 52495", "EAN-13 example with add-on 52495"},
    {"Ean8AddOn2", 18, "963850712", 2, "EAN-8:96385074|EAN-2:12", "EAN-8:96385074 12",
     "EAN-8 example with add-on 12"},
    {"Ean8AddOn5", 19, "963850752495", 3, "EAN-8:96385074|EAN-5:52495",
     "EAN-8:96385074 52495", "EAN-8 example with add-on 52495"},
    {"UpcAAddOn2", 21, "0360002914534", 2, "UPC-A:036000291452|EAN-2:34", "UPC-A:036000291452 34",
     "UPC-A example with add-on 34"},
    {"UpcAAddOn5", 22, "0360002914590000", 2, "UPC-A:036000291452|EAN-5:90000",
     "UPC-A:036000291452 90000", "UPC-A example with add-on 90000"},
    {"UpcEAddOn2", 23, "42526107", 2, "UPC-E:04252614|EAN-2:07", "UPC-E:04252614 07",
     "UPC-E example with add-on 07"},
    {"UpcEAddOn5", 24, "42526112345", 2, "UPC-E:04252614|EAN-5:12345", "UPC-E:04252614 12345",
     "UPC-E example with add-on 12345"},
    {"Itf14", 28, "1540014128876", 2, "I2/5:15400141288763", "ITF:15400141288763",
     "ITF-14 example 15400141288763 (GS1 check digit 3)"},
    {"Itf14GivenCheck", 28, "15400141288763", 2, "I2/5:15400141288763", "ITF:15400141288763",
     "14 digits: the first 13 and their check digit, as ITF-14 requires"},
    {"Itf14LongerText", 28, "1540014128876999", 2, "I2/5:15400141288763",
     "ITF:15400141288763", "digits past the 13th are not part of the symbol"},
    {"Ean14", 29, "1540014128876", 2, "CODE-128:15400141288763", "Code128:15400141288763",
     "GTIN-14 15400141288763 (GS1 check digit 3)"},
};

// Lets gtest print just the case name, not the raw struct bytes, when a parameter is shown in a
// failure.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class BarcodeDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(BarcodeDecodeTest, DecoderReadsTheData) {
  const DecodeCase& c = GetParam();
  SCOPED_TRACE(c.source);
  // A width of 0 means the type, text or module width was refused, so nothing could be drawn or
  // decoded.
  const int32_t width = Lyr_Barcode_GetBarcodeWidth(c.type, c.moduleWidth, c.text);
  ASSERT_GT(width, 0);
  const int32_t height = 80;
  // Capacity is passed in bytes, four per RGBA pixel. At 80 rows and module width 2, an EAN-13
  // needs 190 x 80 pixels.
  std::vector<uint32_t> pixels(size_t(width) * height);
  int32_t outWidth = 0, outHeight = 0;
  ASSERT_EQ(1, Lyr_Barcode_GetBarcodeRGBAData(c.type, c.moduleWidth, height, kWhite, kBlack,
                                              c.text, pixels.data(),
                                              uint32_t(pixels.size() * 4), &outWidth, &outHeight));
  // The rendered size must equal what the width query promised, or the buffer above would not
  // describe the image.
  ASSERT_EQ(width, outWidth);
  ASSERT_EQ(height, outHeight);

  testsupport::TempDir dir;
  // Each test gets its own directory, so parallel cases do not overwrite one another's symbol.pgm.
  const std::string path = dir / "symbol.pgm";
  // Quiet zones of well over ten modules, which the rendering leaves out.
  ASSERT_TRUE(barcodetest::WritePgm(
      barcodetest::ToGray(pixels.data(), width, height, kBlack, 1, 20 * c.moduleWidth + 20),
      path));

  // An empty expectation skips this decoder for the case.
  if (*c.zbar) {
    const auto got = barcodetest::ZbarSymbols(path, kZbarOptions);
    std::string joined;
    // Only used in failure messages, so that every symbol zbar reported is visible.
    for (const auto& s : got) joined += s + " | ";
    std::istringstream expected(c.zbar);
    std::string symbol;
    size_t count = 0;
    // Splits the expectation on |. For example, "EAN-13:5901234123457|EAN-2:12" yields two
    // symbols, and each must occur exactly once in the zbar output.
    while (std::getline(expected, symbol, '|')) {
      ++count;
      EXPECT_EQ(1, std::count(got.begin(), got.end(), symbol)) << joined;
    }
    // Together with the per-symbol counts, this rules out extra or duplicated symbols. Two
    // expected symbols and three reported ones fail here.
    EXPECT_EQ(count, got.size()) << joined;
  }
  if (*c.zxing) {
    const auto got = barcodetest::ZxingSymbols(path);
    std::string joined;
    for (const auto& s : got) joined += s + " | ";
    // Only this string's single occurrence is checked; other results ZXingReader returns do not
    // fail the case.
    EXPECT_EQ(1, std::count(got.begin(), got.end(), std::string(c.zxing))) << joined;
  }
}

// Test names come from the name field, so names must stay unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllReadableTypes, BarcodeDecodeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
