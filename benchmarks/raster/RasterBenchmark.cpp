// The receipt image (576 x 2000 PNG) to a 1-bit raster and to JBIG, with
// JBIG-KIT's own encoder on the same bits as the peer. Pillow, the other
// peer, is timed by pillow_peer.py in the same session.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <jbig85.h>
}

#include "imaging/Binarization.h"
#include "imaging/ImageDecoding.h"
#include "imaging/Jbig85.h"

namespace {

// RASTER_BENCH_DIR is a string macro joined to the file name at compile time.
const char* const kReceipt = RASTER_BENCH_DIR "/receipt.png";
constexpr int32_t kWidth = 576, kHeight = 2000;

const std::vector<uint8_t>& ReceiptFile() {
  // The static locals read, decode and binarize once, on first use and outside any timed loop.
  // Dereferencing the result assumes the file is present and decodes.
  static const std::vector<uint8_t> bytes = *ReadImageFile(kReceipt);
  return bytes;
}

const RgbImage& ReceiptImage() {
  static const RgbImage image = *DecodeImage(ReceiptFile().data(), ReceiptFile().size());
  return image;
}

const MonoRaster& ReceiptRaster() {
  static const MonoRaster raster =
      *ConvertRgbToMonoRaster(ReceiptImage(), kWidth, kHeight, BinarizationMethod::ErrorDiffusion);
  return raster;
}

void ReceiptFileToRaster(benchmark::State& state) {
  // The arguments 0, 1 and 2 are cast straight to BinarizationMethod values.
  auto method = static_cast<BinarizationMethod>(state.range(0));
  for (auto _ : state) {
    // Each iteration times the whole path from file read to raster; a failure marks the run as
    // skipped but does not end the loop.
    auto raster = DecodeImageFileToMonoRaster(kReceipt, kWidth, kHeight, method);
    if (!raster) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(raster);
  }
}
BENCHMARK(ReceiptFileToRaster)
    ->ArgName("method")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void ReceiptDecodeOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto image = DecodeImage(ReceiptFile().data(), ReceiptFile().size());
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(ReceiptDecodeOnly)->Unit(benchmark::kMillisecond);

void ReceiptConvertOnly(benchmark::State& state) {
  auto method = static_cast<BinarizationMethod>(state.range(0));
  const RgbImage& image = ReceiptImage();
  for (auto _ : state) {
    auto raster = ConvertRgbToMonoRaster(image, kWidth, kHeight, method);
    benchmark::DoNotOptimize(raster);
  }
}
BENCHMARK(ReceiptConvertOnly)
    ->ArgName("method")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void ReceiptToJbig(benchmark::State& state) {
  const MonoRaster& raster = ReceiptRaster();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> jbig = CompressMonoRasterToJbig(raster.bytesPerRow, raster.width,
                                                         raster.height, raster.bits.data());
    bytes = jbig.size();
    benchmark::DoNotOptimize(jbig);
  }
  // Only the last iteration's size is kept; it is the same every time and sits beside the peer's
  // for comparison.
  state.counters["jbig_bytes"] = double(bytes);
}
BENCHMARK(ReceiptToJbig)->Unit(benchmark::kMillisecond);

// The peer: what pbmtojbg85 -p 0 -m 127 -s 128 does with the same bits,
// in-process: each row read into a rotating three-row buffer, handed to
// JBIG-KIT's T.85 encoder, the output collected.
void JbigKitEncoderPeer(benchmark::State& state) {
  const MonoRaster& raster = ReceiptRaster();
  const size_t bpl = size_t(raster.bytesPerRow);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out;
    // The buffers start zeroed, so the rows above the first row are all zero bits.
    std::unique_ptr<unsigned char[]> lines(new unsigned char[3 * bpl]());
    unsigned char* line[3] = {lines.get(), lines.get() + bpl, lines.get() + 2 * bpl};
    jbg85_enc_state s;
    jbg85_enc_init(
        &s, unsigned(raster.width), unsigned(raster.height),
        [](unsigned char* start, size_t len, void* file) {
          auto* v = static_cast<std::vector<uint8_t>*>(file);
          v->insert(v->end(), start, start + len);
        },
        &out);
    // In call order these are 0, 128 and 127, which match the -p 0, -s 128 and -m 127 settings
    // named above.
    jbg85_enc_options(&s, 0, 128, 127);
    for (int32_t y = 0; y < raster.height; ++y) {
      // The oldest buffer is reused for the new row. Starting from {A, B, C}, row 0 gives {C, A,
      // B} and row 1 gives {B, C, A}: the current row, the one before it, then the one before
      // that.
      unsigned char* current = line[2];
      std::memcpy(current, raster.bits.data() + size_t(y) * bpl, bpl);
      line[2] = line[1];
      line[1] = line[0];
      line[0] = current;
      jbg85_enc_lineout(&s, line[0], line[1], line[2]);
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["jbig_bytes"] = double(bytes);
}
BENCHMARK(JbigKitEncoderPeer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
