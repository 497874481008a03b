// A typical receipt generated into a memory buffer through the exports: 33
// lines of mixed Latin and CJK text in GBK, a 576 x 200 logo from RGBA
// pixels, a QR code drawn as an image, a cut. Once with the logo by
// threshold in GS v 0 bands, once by error diffusion in JBIG blocks. The
// peer, receipt-printer-encoder, builds the same receipt in
// receipt_peer.mjs; compare_with_peer.py runs both and prints the ratios.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformText.h"
#include "slipforge.h"

namespace {

constexpr int32_t kLogoWidth = 576, kLogoHeight = 200;
constexpr int32_t kQrModule = 6, kQrLevel = 3;  // Q, as the peer's 'q'

struct Receipt {
  std::string qrText;
  std::vector<std::u16string> lines;  // each ends with a line feed
  std::vector<uint8_t> logo;          // RGBA
};

// The same picture receipt_peer.mjs draws: gradients, a disc and bars.
std::vector<uint8_t> DrawLogo() {
  std::vector<uint8_t> rgba(size_t(kLogoWidth) * kLogoHeight * 4);
  for (int32_t y = 0; y < kLogoHeight; ++y)
    for (int32_t x = 0; x < kLogoWidth; ++x) {
      uint8_t* p = &rgba[(size_t(y) * kLogoWidth + size_t(x)) * 4];
      const bool disc = (x - 96) * (x - 96) + (y - 100) * (y - 100) < 80 * 80;
      const bool bar = x >= 220 && x < 560 && y >= 40 && y < 160 && (y / 12) % 2 == 0;
      p[0] = disc || bar ? 0 : uint8_t(x * 255 / 575);
      p[1] = disc || bar ? 0 : uint8_t(y * 255 / 199);
      p[2] = disc || bar ? 0 : uint8_t((x * y) & 255);
      p[3] = 255;
    }
  return rgba;
}

const Receipt& TheReceipt() {
  static const Receipt receipt = [] {
    Receipt r;
    std::ifstream in(RECEIPT_BENCH_DIR "/receipt.txt");
    std::string line;
    std::getline(in, line);  // the comment
    std::getline(in, r.qrText);
    while (std::getline(in, line)) {
      line += '\n';
      std::u16string wide;
      platform::Utf8ToUtf16(line.data(), line.size(), wide);
      r.lines.push_back(wide);
    }
    r.logo = DrawLogo();
    return r;
  }();
  return receipt;
}

bool PrintReceipt(LyrHandle h, const Receipt& r, int32_t binarization, int32_t compression) {
  bool ok = Lyr_Pos_ResetPrinter(h) && Lyr_Pos_SetAlignment(h, 1) &&
            Lyr_Pos_PrintRasterImageFromPixels(h, r.logo.data(), int32_t(r.logo.size()), kLogoWidth,
                                               kLogoHeight, kLogoWidth * 4, 7, binarization,
                                               compression) &&
            Lyr_Pos_SetAlignment(h, 0);
  for (const std::u16string& line : r.lines) ok = ok && Lyr_Pos_PrintTextInGBK(h, line.c_str());
  return ok && Lyr_Pos_SetAlignment(h, 1) &&
         Lyr_Pos_PrintQRCodeUseImageCmd(h, r.qrText.c_str(), 0, kQrModule, kQrLevel, compression) &&
         Lyr_Pos_FeedAndHalfCutPaper(h);
}

void Run(benchmark::State& state, int32_t binarization, int32_t compression) {
  const Receipt& r = TheReceipt();
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(4 << 20);
  size_t bytes = 0;
  for (auto _ : state) {
    Lyr_Port_ClearMemoryBufferData(h);
    if (!PrintReceipt(h, r, binarization, compression)) state.SkipWithError("receipt failed");
    bytes = Lyr_Port_GetMemoryBufferDataLength(h);
    benchmark::DoNotOptimize(Lyr_Port_GetMemoryBufferDataPointer(h));
  }
  state.counters["receipt_bytes"] = double(bytes);
  Lyr_Port_Close(h);
}

void ReceiptThresholdBands(benchmark::State& state) { Run(state, 1, 0); }
BENCHMARK(ReceiptThresholdBands)->Unit(benchmark::kMicrosecond);

void ReceiptDiffusionJbig(benchmark::State& state) { Run(state, 2, 2); }
BENCHMARK(ReceiptDiffusionJbig)->Unit(benchmark::kMicrosecond);

// Where the time goes: the parts on their own.
void ReceiptTextLines(benchmark::State& state) {
  const Receipt& r = TheReceipt();
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(1 << 20);
  for (auto _ : state) {
    Lyr_Port_ClearMemoryBufferData(h);
    for (const std::u16string& line : r.lines) Lyr_Pos_PrintTextInGBK(h, line.c_str());
  }
  Lyr_Port_Close(h);
}
BENCHMARK(ReceiptTextLines)->Unit(benchmark::kMicrosecond);

void ReceiptLogo(benchmark::State& state) {
  const Receipt& r = TheReceipt();
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(1 << 20);
  for (auto _ : state) {
    Lyr_Port_ClearMemoryBufferData(h);
    Lyr_Pos_PrintRasterImageFromPixels(h, r.logo.data(), int32_t(r.logo.size()), kLogoWidth,
                                       kLogoHeight, kLogoWidth * 4, 7, int32_t(state.range(0)),
                                       int32_t(state.range(1)));
  }
  Lyr_Port_Close(h);
}
BENCHMARK(ReceiptLogo)
    ->ArgNames({"method", "compression"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Unit(benchmark::kMicrosecond);

void ReceiptQrImage(benchmark::State& state) {
  const Receipt& r = TheReceipt();
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(1 << 20);
  for (auto _ : state) {
    Lyr_Port_ClearMemoryBufferData(h);
    Lyr_Pos_PrintQRCodeUseImageCmd(h, r.qrText.c_str(), 0, kQrModule, kQrLevel,
                                   int32_t(state.range(0)));
  }
  Lyr_Port_Close(h);
}
BENCHMARK(ReceiptQrImage)->ArgName("compression")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
