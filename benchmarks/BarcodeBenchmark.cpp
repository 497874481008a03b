// Barcode and QR images through the exports, against their peers measured in
// the same run: libqrencode encoding the same texts on its own, and zint
// writing the same symbols as BMP files in batch mode (skipped when zint is
// not installed).
#include "slipforge.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Each list holds this many texts, and every iteration renders all of them.
constexpr int kSymbols = 1000;
constexpr int32_t kModuleWidth = 2;  // zint's default: 2 pixels per module,
constexpr int32_t kHeight = 100;     // 100 pixels high
constexpr int32_t kQrLevel = 1;      // M

std::vector<std::string> Texts(const char* format, long long base) {
  std::vector<std::string> texts;
  char buffer[128];
  for (int i = 0; i < kSymbols; ++i) {
    // The step of 7919 keeps the texts distinct: with the base 100000, i = 2 gives
    // "ORDER-115838/SLIP".
    std::snprintf(buffer, sizeof buffer, format, base + 7919LL * i);
    texts.emplace_back(buffer);
  }
  return texts;
}

const std::vector<std::string>& Code128Texts() {
  static const auto texts = Texts("ORDER-%lld/SLIP", 100000);
  return texts;
}
const std::vector<std::string>& Ean13Texts() {
  // "%012lld" pads to twelve digits; the base already has twelve, so i = 1 gives "590123407919".
  static const auto texts = Texts("%012lld", 590123400000LL);
  return texts;
}
const std::vector<std::string>& QrTexts() {
  static const auto texts = Texts("https://slipforge.example/r/%lld?total=12.50&t=Receipt", 1000);
  return texts;
}

void RenderBarcodes(benchmark::State& state, int32_t type, const std::vector<std::string>& texts) {
  // The buffer is 2000 pixels by kHeight, and its size is passed in bytes (four per pixel, 800000
  // in all).
  std::vector<uint32_t> pixels(2000 * size_t(kHeight));
  for (auto _ : state) {
    for (const std::string& text : texts) {
      int32_t w = 0, h = 0;
      if (!Lyr_Barcode_GetBarcodeRGBAData(type, kModuleWidth, kHeight, 0xFFFFFFFF, 0xFF000000,
                                          text.c_str(), pixels.data(),
                                          uint32_t(pixels.size() * 4), &w, &h)) {
        // The first failure stops the whole benchmark rather than timing a partial list.
        state.SkipWithError("render failed");
        return;
      }
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  // Items are symbols, so the reported rate is symbols per second and can be compared across runs.
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void BM_Code128_Export(benchmark::State& state) { RenderBarcodes(state, 8, Code128Texts()); }
void BM_Ean13_Export(benchmark::State& state) { RenderBarcodes(state, 2, Ean13Texts()); }

void BM_Qr_Export(benchmark::State& state) {
  // 177 by 177 pixels, again passed to the export in bytes.
  std::vector<uint32_t> pixels(177 * 177);
  for (auto _ : state) {
    for (const std::string& text : QrTexts()) {
      if (!Lyr_Qrcode_GetQrcodeRGBAData(text.c_str(), 0, kQrLevel, 0xFFFFFFFF, 0xFF000000,
                                        pixels.data(), uint32_t(pixels.size() * 4), nullptr,
                                        nullptr)) {
        state.SkipWithError("render failed");
        return;
      }
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}

void BM_Qr_LibqrencodeAlone(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : QrTexts()) {
      // A version of 0 lets libqrencode choose the smallest symbol that fits each text.
      QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QRecLevel(kQrLevel));
      benchmark::DoNotOptimize(code);
      QRcode_free(code);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}

// One zint process writing every text of the list as a BMP file; its time is
// wall time (the CPU column counts only this process, not zint's).
void ZintBatch(benchmark::State& state, const std::vector<std::string>& texts,
               std::vector<std::string> options) {
  // mkdtemp fills in the X's in place, so dirTemplate then holds the directory's name.
  char dirTemplate[] = "/tmp/slipforge-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path dir = dirTemplate;
  {
    std::ofstream input(dir / "input.txt");
    // One text per line, the form zint's batch mode reads as its input file.
    for (const std::string& t : texts) input << t << '\n';
  }
  std::vector<std::string> args = {"zint", "--batch", "--filetype=BMP"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("-i");
  args.push_back((dir / "input.txt").string());
  args.push_back("-o");
  args.push_back((dir / "~~~~~.bmp").string());
  std::vector<char*> argv;
  // The argv pointers point into args, which lives for the whole spawn loop.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // zint's standard output and error are sent to /dev/null so they do not mix with the benchmark's
  // report.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    // posix_spawnp searches PATH; a failure to spawn is taken to mean zint is absent, and the loop
    // stops.
    if (posix_spawnp(&pid, "zint", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("zint is not installed");
      break;
    }
    int status = 0;
    // Waiting on each process makes an iteration cover one whole batch run.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("zint failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::error_code ignored;
  // Cleanup errors are ignored; the results do not depend on them.
  std::filesystem::remove_all(dir, ignored);
  // This runs even after a skip, so the directory is removed on every path past mkdtemp.
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void BM_Code128_ZintBatchBmp(benchmark::State& state) {
  // These options follow the common arguments, before -i and -o.
  ZintBatch(state, Code128Texts(), {"-b", "20", "--notext"});
}
void BM_Ean13_ZintBatchBmp(benchmark::State& state) {
  ZintBatch(state, Ean13Texts(), {"-b", "13", "--notext"});
}
void BM_Qr_ZintBatchBmp(benchmark::State& state) {
  ZintBatch(state, QrTexts(), {"-b", "58", "--secure=2"});
}

}  // namespace

BENCHMARK(BM_Code128_Export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code128_ZintBatchBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ean13_Export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13_ZintBatchBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Qr_Export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qr_LibqrencodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qr_ZintBatchBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
