// QR images: decoded back by zbarimg and ZXingReader at every
// error-correction level, their sizes, and the checks on every size.
#include "BarcodeDecoders.h"
#include "TestSupport.h"
#include "imaging/QrcodeMatrix.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

using barcodetest::kBlack;
using barcodetest::kWhite;

// Checks that QR symbols come back byte for byte from zbarimg and ZXingReader. AllCases crosses
// three texts (ASCII, multi-byte UTF-8 and arbitrary bytes) with levels 0 to 3. Each symbol is
// read both as the exported RGBA image, one pixel per module, and as the scaled mono bytes of
// GetQrcodeMonoPixels. Other tests pin the version sizes, argument ranges, buffer capacity checks
// done in 64 bits, and identical output under concurrent rendering.
struct QrText {
  const char* name;
  std::string text;
};

// The explicit length of 13 makes the string take exactly those bytes rather than stop at a
// terminator.
const QrText kTexts[] = {
    {"Ascii", "https://slipforge.example/receipt?id=42&total=12.50"},
    {"Utf8MultiByte", "Gr\xc3\xbc\xc3\x9f" "e \xe4\xb8\x96\xe7\x95\x8c \xe2\x9c\x93 \xf0\x9f\x96\xa8"},
    {"BinaryBytes", std::string("\x01\x02\x7f\x80\xfe\xff\xc3\x28\x8e\xa1\x1b\x0a\xe9", 13)},
};

struct QrCase {
  QrText text;
  int32_t level;
};

// Three texts times four levels give 12 cases.
std::vector<QrCase> AllCases() {
  std::vector<QrCase> cases;
  for (const QrText& t : kTexts) {
    for (int32_t level = 0; level <= 3; ++level) cases.push_back({t, level});
  }
  return cases;
}

void PrintTo(const QrCase& c, std::ostream* os) { *os << c.text.name << " level " << c.level; }

class QrcodeDecodeTest : public testing::TestWithParam<QrCase> {};

// The exported RGBA image, one pixel per module, and the mono pixels the
// receipt layer prints, both read back byte for byte.
TEST_P(QrcodeDecodeTest, DecodersReadTheBytesBack) {
  const QrCase& c = GetParam();
  const char* text = c.text.text.c_str();
  // With 0 as the second argument the size follows the text. SymbolSizes below shows 5 giving 37 =
  // 17 + 4 x 5.
  const int32_t side = Lyr_Qrcode_GetQrcodeWidth(text, 0, c.level);
  // 21 is the side of the smallest version (17 + 4 x 1).
  ASSERT_GE(side, 21);
  std::vector<uint32_t> pixels(size_t(side) * size_t(side));
  int32_t w = 0, h = 0;
  ASSERT_EQ(1, Lyr_Qrcode_GetQrcodeRGBAData(text, 0, c.level, kWhite, kBlack, pixels.data(),
                                            uint32_t(pixels.size() * 4), &w, &h));
  ASSERT_EQ(side, w);
  ASSERT_EQ(side, h);

  const int scale = 3;
  // The mono buffer holds one byte per dot: (side x 3) squared.
  std::vector<uint8_t> mono(size_t(side * scale) * size_t(side * scale));
  ASSERT_TRUE(GetQrcodeMonoPixels(text, 0, c.level, scale, mono.data(), mono.size(), &w, &h));
  ASSERT_EQ(side * scale, w);

  testsupport::TempDir dir;
  const std::string rgba = dir / "rgba.pgm";
  const std::string gray = dir / "mono.pgm";
  // The images have no quiet zone; the decoders want four modules.
  ASSERT_TRUE(barcodetest::WritePgm(
      barcodetest::ToGray(pixels.data(), side, side, kBlack, 4, 4 * 4), rgba));
  ASSERT_TRUE(barcodetest::WritePgm(
      barcodetest::ToGray(mono.data(), side * scale, side * scale, 1, 4 * scale), gray));

  // Both images must return exactly the original bytes, including the non-ASCII and control bytes.
  for (const std::string& path : {rgba, gray}) {
    EXPECT_EQ(c.text.text, barcodetest::ZbarRawBytes(path)) << path;
    EXPECT_EQ(c.text.text, barcodetest::ZxingRawBytes(path)) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(TextsAndLevels, QrcodeDecodeTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<QrCase>& info) {
                           return std::string(info.param.text.name) + "Level" +
                                  std::to_string(info.param.level);
                         });

TEST(QrcodeTest, SymbolSizes) {
  // ISO/IEC 18004: version v has 17 + 4v modules per side; 8-bit capacity of
  // version 40-L is 2953 bytes.
  EXPECT_EQ(21, Lyr_Qrcode_GetQrcodeWidth("SLIP", 0, 0));
  // 17 + 4 x 5 = 37 for version 5.
  EXPECT_EQ(37, Lyr_Qrcode_GetQrcodeWidth("SLIP", 5, 0));
  // 2953 bytes need version 40, so 17 + 4 x 40 = 177. One byte more fits no version and gives 0.
  EXPECT_EQ(177, Lyr_Qrcode_GetQrcodeWidth(std::string(2953, 'x').c_str(), 0, 0));
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth(std::string(2954, 'x').c_str(), 0, 0));
}

// Levels outside 0 to 3, versions outside 0 to 40, and empty or null text are refused with width
// 0.
TEST(QrcodeTest, RefusedArguments) {
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth("", 0, 0));
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth(nullptr, 0, 0));
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth("SLIP", 0, -1));
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth("SLIP", 0, 4));
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth("SLIP", -1, 0));
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeWidth("SLIP", 41, 0));
}

TEST(QrcodeTest, RgbaHasNoQuietZoneAndNeedsTheWholeCapacity) {
  std::vector<uint32_t> pixels(21 * 21, 7);
  int32_t w = -1, h = -1;
  // Capacity one byte short of 21 x 21 x 4 is refused; the pixels and w stay unchanged.
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeRGBAData("SLIP", 0, 0, 1, 2, pixels.data(), 21 * 21 * 4 - 1,
                                            &w, &h));
  EXPECT_EQ(std::vector<uint32_t>(21 * 21, 7), pixels);
  EXPECT_EQ(-1, w);
  EXPECT_EQ(0, Lyr_Qrcode_GetQrcodeRGBAData("SLIP", 0, 0, 1, 2, nullptr, 21 * 21 * 4, &w, &h));
  // Null width and height pointers are accepted when the buffer is large enough.
  ASSERT_EQ(1, Lyr_Qrcode_GetQrcodeRGBAData("SLIP", 0, 0, 1, 2, pixels.data(), 21 * 21 * 4,
                                            nullptr, nullptr));
  // Finder patterns (ISO/IEC 18004) start in the corners: dark outer ring,
  // light ring, dark core; the colours are the caller's values.
  EXPECT_EQ(2u, pixels[0]);
  // Module (1,1) is in the light ring, so it gets the caller's value 1; the dark modules get 2.
  EXPECT_EQ(1u, pixels[1 * 21 + 1]);
  EXPECT_EQ(2u, pixels[3 * 21 + 3]);
  // Pixel 20 is the top-right corner and 20 x 21 the bottom-left, where the other two finders
  // start.
  EXPECT_EQ(2u, pixels[20]);
  EXPECT_EQ(2u, pixels[20 * 21]);
  EXPECT_EQ(1u, pixels[7 * 21 + 7]);  // separator
}

TEST(QrcodeTest, MonoPixelsScaleEveryModule) {
  // Worked example: scale 3 on a 21-module symbol gives 63 x 63 bytes.
  std::vector<uint8_t> mono(63 * 63, 7);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(GetQrcodeMonoPixels("SLIP", 0, 0, 3, mono.data(), mono.size(), &w, &h));
  EXPECT_EQ(63, w);
  EXPECT_EQ(63, h);
  std::vector<uint32_t> modules(21 * 21);
  // Light 0xFF and dark 0x00 make each RGBA pixel directly comparable with a mono byte.
  ASSERT_EQ(1, Lyr_Qrcode_GetQrcodeRGBAData("SLIP", 0, 0, 0xFF, 0x00, modules.data(),
                                            21 * 21 * 4, nullptr, nullptr));
  for (int y = 0; y < 63; ++y) {
    for (int x = 0; x < 63; ++x) {
      // Each mono dot maps to module (x / 3, y / 3). For example, dot (4,7) must equal module
      // (1,2), so every module becomes a uniform 3 x 3 block.
      ASSERT_EQ(modules[(y / 3) * 21 + x / 3], mono[y * 63 + x]) << x << "," << y;
    }
  }
}

TEST(QrcodeTest, MonoPixelSizesAreCheckedIn64Bits) {
  // One million sevens; after every refusal below, the buffer must still equal this copy.
  std::vector<uint8_t> mono(1000000, 7);
  const std::vector<uint8_t> untouched = mono;
  int32_t w = -1, h = -1;
  // One byte short.
  EXPECT_FALSE(GetQrcodeMonoPixels("SLIP", 0, 0, 3, mono.data(), 63 * 63 - 1, &w, &h));
  // Side 3121 x 21 = 65541: its square wraps to 655385 in 32 bits, which a
  // 32-bit check would take as fitting this buffer.
  EXPECT_FALSE(GetQrcodeMonoPixels("SLIP", 0, 0, 3121, mono.data(), mono.size(), &w, &h));
  // A side past 32 bits.
  EXPECT_FALSE(GetQrcodeMonoPixels("SLIP", 0, 0, INT32_MAX, mono.data(), SIZE_MAX, &w, &h));
  // Scale 0 and negative scales are refused, as are empty text and a null buffer.
  EXPECT_FALSE(GetQrcodeMonoPixels("SLIP", 0, 0, 0, mono.data(), mono.size(), &w, &h));
  EXPECT_FALSE(GetQrcodeMonoPixels("SLIP", 0, 0, -2, mono.data(), mono.size(), &w, &h));
  EXPECT_FALSE(GetQrcodeMonoPixels("", 0, 0, 3, mono.data(), mono.size(), &w, &h));
  EXPECT_FALSE(GetQrcodeMonoPixels("SLIP", 0, 0, 3, nullptr, mono.size(), &w, &h));
  // None of the refused calls may have written to the buffer or to w and h.
  EXPECT_EQ(untouched, mono);
  EXPECT_EQ(-1, w);
  EXPECT_EQ(-1, h);
}

// The 1 x 1 renderings below run alongside each other in four threads. Any output that differs
// from the main thread's reference, or any refused Code 128 width, is counted.
TEST(QrcodeTest, ThreadsRenderAtOnce) {
  const std::string text = "concurrent receipt 0123456789";
  // Level 2 at automatic version; the reference is rendered before any thread starts.
  const int32_t side = Lyr_Qrcode_GetQrcodeWidth(text.c_str(), 0, 2);
  std::vector<uint32_t> reference(size_t(side) * size_t(side));
  ASSERT_EQ(1, Lyr_Qrcode_GetQrcodeRGBAData(text.c_str(), 0, 2, 0, 1, reference.data(),
                                            uint32_t(reference.size() * 4), nullptr, nullptr));
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::vector<uint32_t> pixels(reference.size());
      for (int i = 0; i < 50; ++i) {
        Lyr_Qrcode_GetQrcodeRGBAData(text.c_str(), 0, 2, 0, 1, pixels.data(),
                                     uint32_t(pixels.size() * 4), nullptr, nullptr);
        // Each thread increments only its own slot in mismatches, so the counters need no locking.
        if (pixels != reference) ++mismatches[t];
        if (Lyr_Barcode_GetBarcodeWidth(8, 2, text.c_str()) <= 0) ++mismatches[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  // All four counters must stay 0 across the 200 renderings.
  EXPECT_EQ(std::vector<int>(4, 0), mismatches);
}

}  // namespace
