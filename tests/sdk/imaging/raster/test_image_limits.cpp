// Encoded images from outside at the edges of what the decoders may be
// given: headers that claim far more than the data hold, or data that would
// drive stb_image past its own tables, are refused before decoding, at next
// to no memory; corrupt data decode the same whatever the heap held. The
// same inputs are in the fuzz corpora (fuzz/corpus/image_file and
// jbig_data).
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/ImageDecoding.h"
#include "imaging/Jbig85.h"
#include "slipforge.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16le(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32le(Bytes& b, uint32_t v) {
  Put16le(b, v & 0xFFFF);
  Put16le(b, v >> 16);
}
void Put32be(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// A T.85 header (BIH) claiming width x height in one stripe, then an
// end-of-stripe marker: the decoder would make up every row of it.
Bytes JbigClaiming(uint32_t width, uint32_t height) {
  Bytes b = {0, 0, 1, 0};
  Put32be(b, width);
  Put32be(b, height);
  Put32be(b, 0xFFFFFFFF);  // rows per stripe
  b.insert(b.end(), {0, 0, 0, 0, 0xFF, 0x02});
  return b;
}

// An uncompressed true-colour TGA header and one byte of pixels.
Bytes TgaClaiming(uint16_t width, uint16_t height) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16le(b, width);
  Put16le(b, height);
  b.insert(b.end(), {24, 0, 0});
  return b;
}

// A BMP with a 40-byte information header, the palette and the pixel
// bytes given.
Bytes Bmp(int32_t width, int32_t height, uint16_t bitsPerPixel, const Bytes& palette,
          const Bytes& pixels) {
  Bytes b = {'B', 'M'};
  Put32le(b, uint32_t(14 + 40 + palette.size() + pixels.size()));
  Put32le(b, 0);
  Put32le(b, uint32_t(14 + 40 + palette.size()));
  for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) Put32le(b, v);
  Put16le(b, 1);
  Put16le(b, bitsPerPixel);
  for (int i = 0; i < 6; ++i) Put32le(b, 0);  // compression 0 and the rest
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A JPEG whose one DHT segment counts codesPerLength codes of every length.
Bytes JpegWithHuffmanCounts(uint8_t codesPerLength) {
  const size_t codes = 16 * size_t(codesPerLength);
  Bytes b = {0xFF, 0xD8, 0xFF, 0xC4};
  const size_t length = 2 + 17 + codes;
  b.push_back(uint8_t(length >> 8));
  b.push_back(uint8_t(length));
  b.push_back(0x00);  // DC table 0
  b.insert(b.end(), 16, codesPerLength);
  b.insert(b.end(), codes, 0);
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

// A PNG signature and header chunk only (stb_image reads no checksums).
Bytes PngHeaderClaiming(uint32_t width, uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Put32be(b, 13);
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  Put32be(b, width);
  Put32be(b, height);
  b.insert(b.end(), {8, 0, 0, 0, 0});  // 8-bit gray
  Put32be(b, 0);
  return b;
}

// An image file that Pillow writes: a gray gradient of width x height.
Bytes PillowImage(const std::string& format, int width, int height,
                  const std::string& options = "") {
  const std::string script =
      "import sys; from PIL import Image; "
      "Image.linear_gradient('L').resize((" + std::to_string(width) + ", " +
      std::to_string(height) + ")).convert('RGB').save(sys.stdout.buffer, '" + format + "'" +
      options + ")";
  int status = -1;
  const std::string out = testsupport::RunCommand("/usr/bin/python3 -c \"" + script + "\"", &status);
  EXPECT_EQ(status, 0) << script;
  return Bytes(out.begin(), out.end());
}

// Where the last marker of the given code starts.
size_t LastMarker(const Bytes& jpeg, uint8_t code) {
  for (size_t at = jpeg.size() - 1; at > 0; --at)
    if (jpeg[at - 1] == 0xFF && jpeg[at] == code) return at - 1;
  return 0;
}

Bytes Inserted(Bytes into, size_t at, const Bytes& what) {
  into.insert(into.begin() + long(at), what.begin(), what.end());
  return into;
}

Bytes RealJbig(int32_t width, int32_t height) {
  const int32_t bytesPerRow = (width + 7) / 8;
  Bytes raster(size_t(bytesPerRow) * size_t(height), 0);
  for (size_t i = 0; i < raster.size(); i += 7) raster[i] = 0x80;
  return CompressMonoRasterToJbig(bytesPerRow, width, height, raster.data());
}

// A file of the fuzz corpora, found from this file's place in the tree.
Bytes CorpusFile(const std::string& name) {
  const std::string here = __FILE__;
  std::ifstream in(here.substr(0, here.rfind("/tests/")) + "/fuzz/corpus/" + name,
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0 && line[n] == ':') return std::stol(line.substr(n + 1));
  return -1;
}

struct Outcome {
  bool finished = false;  // the call returned (no crash, no sanitizer abort)
  bool accepted = false;
  long residentKb = 0;  // rise of the resident peak during the call
  long addressKb = 0;   // rise of the address-space peak during the call
};

// Runs the call in a child process, whose resident peak is reset first, so
// that each case's peaks are its own.
Outcome RunMeasured(const std::function<bool()>& call) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", clear);  // the resident peak starts again from now
      std::fclose(clear);
    }
    const long resident = StatusKb("VmHWM"), address = StatusKb("VmPeak");
    Outcome out;
    out.accepted = call();
    out.residentKb = StatusKb("VmHWM") - resident;
    out.addressKb = StatusKb("VmPeak") - address;
    out.finished = true;
    ssize_t written = write(fds[1], &out, sizeof out);
    _exit(written == ssize_t(sizeof out) ? 0 : 1);
  }
  close(fds[1]);
  Outcome out;
  if (child > 0 && read(fds[0], &out, sizeof out) != ssize_t(sizeof out)) out = Outcome{};
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return out;
}

constexpr long kMaxRiseKb = 64 * 1024;

bool SizeFromJbig(const Bytes& b) {
  int32_t width = -1, height = -1;
  const int32_t ok = Lyr_Image_DecodeImageSizeFromJBIGData(b.data(), int32_t(b.size()), &width,
                                                           &height);
  if (!ok && (width != 0 || height != 0)) std::abort();  // both written on failure
  return ok == 1;
}

bool RgbaFromJbig(const Bytes& b) {
  std::vector<uint32_t> pixels(65536);
  int32_t width = 0, height = 0;
  return Lyr_Image_DecodeRGBAImageFromJBIGData(b.data(), int32_t(b.size()), 0, 1, pixels.data(),
                                               &width, &height) == 1;
}

bool Probe(const Bytes& b) { return GetImageSizeFromData(b.data(), b.size()).has_value(); }

bool Raster(const Bytes& b) {
  return DecodeImageDataToMonoRaster(b.data(), b.size(), 8, 8, BinarizationMethod::OrderedDither)
      .has_value();
}

struct Case {
  const char* what;
  Bytes data;
  bool (*call)(const Bytes&);
  bool accepted;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = RunMeasured([&] { return c.call(c.data); });
    ASSERT_TRUE(out.finished) << "the call crashed or a sanitizer stopped it";
    EXPECT_EQ(out.accepted, c.accepted);
    if (!c.accepted) {
      EXPECT_LT(out.residentKb, kMaxRiseKb);
      EXPECT_LT(out.addressKb, kMaxRiseKb);
    }
  }
}

TEST(ImageLimits, JbigHeadersClaimingMoreThan65535RowsOrColumns) {
  const Bytes huge = JbigClaiming(1, 2147483647);
  RunCases({
      {"1 x 2147483647: size", huge, SizeFromJbig, false},
      {"1 x 2147483647: pixels", huge, RgbaFromJbig, false},
      {"65536 x 1 claimed", JbigClaiming(65536, 1), SizeFromJbig, false},
      {"1 x 65535, encoded", RealJbig(1, 65535), SizeFromJbig, true},
      {"1 x 65536, encoded", RealJbig(1, 65536), SizeFromJbig, false},
      {"16 x 16, encoded: pixels", RealJbig(16, 16), RgbaFromJbig, true},
  });
}

TEST(ImageLimits, ImageFilesSizedBeforeStbImageDecodes) {
  const Bytes tga = TgaClaiming(65535, 4800);  // 0.9 GB of pixels from 19 bytes
  const Bytes white = {0xFF, 0xFF, 0xFF, 0x00};
  // Bit depth 0: the library's reader declines it, stb_image takes the size.
  const Bytes declinedBmp = Bmp(40, 16777192, 0, white, Bytes(4, 0));
  const Bytes minHeightBmp = Bmp(0, INT32_MIN, 24, {}, Bytes(4, 0));
  // A TGA's pixels must be in the data, as a BMP's rows must.
  Bytes tga2x2(TgaClaiming(2, 2));
  tga2x2.insert(tga2x2.end(), 11, 0x80);  // 12 bytes of pixels with the one there
  Bytes tgaRunLength(TgaClaiming(256, 1));
  tgaRunLength.pop_back();
  tgaRunLength[2] = 10;  // run-length true colour: two packets of 128 pixels at the least
  tgaRunLength.insert(tgaRunLength.end(), {0xFF, 1, 2, 3, 0xFF, 1, 2});
  RunCases({
      {"TGA 65535 x 4800: probe", tga, Probe, false},
      {"TGA 6412 x 4882, under the pixel budget", CorpusFile("image_file/tga_claims_6412x4882.tga"),
       Probe, false},
      {"TGA 2 x 2 with one pixel byte", TgaClaiming(2, 2), Probe, false},
      {"TGA 2 x 2 whole", tga2x2, Raster, true},
      {"run-length TGA 256 x 1, one byte short", tgaRunLength, Probe, false},
      {"run-length TGA 256 x 1, two runs of 128", Inserted(tgaRunLength, tgaRunLength.size(), {3}),
       Probe, true},
      {"TGA 65535 x 4800: raster", tga, Raster, false},
      {"declined BMP 40 x 16777192", declinedBmp, Probe, false},
      {"BMP height INT32_MIN", minHeightBmp, Probe, false},
      {"PNG header 65536 x 1", PngHeaderClaiming(65536, 1), Probe, false},
      {"PNG header 8192 x 4097 (over 32 Mi pixels)", PngHeaderClaiming(8192, 4097), Probe, false},
      {"PNG 65535 x 1", PillowImage("PNG", 65535, 1), Probe, true},
      {"PNG 64 x 48", PillowImage("PNG", 64, 48), Raster, true},
  });
}

// PNG allows an empty IDAT chunk; stb_image copied its zero bytes to a null
// buffer (the sanitizer builds see that).
TEST(ImageLimits, PngWithAnEmptyFirstDataChunkDecodes) {
  const Bytes png = PillowImage("PNG", 40, 24);
  const Bytes idat = {'I', 'D', 'A', 'T'};
  const auto at = std::search(png.begin(), png.end(), idat.begin(), idat.end());
  ASSERT_NE(at, png.end());
  const Bytes empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  RunCases({{"empty IDAT first", Inserted(png, size_t(at - png.begin()) - 4, empty), Raster, true}});
}

// A JPEG whose scan uses a Huffman table no segment defined makes
// stb_image read decoder state it never set: the raster must not depend on
// what the heap held.
TEST(ImageLimits, CorruptJpegDecodesTheSameWhateverTheHeapHeld) {
  const Bytes jpeg = CorpusFile("image_file/jpeg_scan_with_undefined_huffman_table.jpg");
  ASSERT_FALSE(jpeg.empty());
  auto decode = [&jpeg] {
    auto raster = DecodeImageDataToMonoRaster(jpeg.data(), jpeg.size(), 16, 16,
                                              BinarizationMethod::MeanThreshold);
    return raster ? raster->bits : Bytes{};
  };
  const Bytes expected = decode();
  EXPECT_FALSE(expected.empty());
  for (int fill : {0x00, 0x5A, 0xA5, 0xFF}) {
    SCOPED_TRACE(fill);
    const Outcome out = RunMeasured([&] {
      mallopt(M_PERTURB, fill);  // every allocation starts out as this
      return decode() == expected;
    });
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.accepted) << "another raster from the same data";
  }
}

// Debian's stb_image fills its tables before it checks the counts; the
// sanitizer builds see the write past them.
TEST(ImageLimits, JpegHuffmanCountsOverflowingTheTablesAreRefused) {
  const Bytes overflowing = JpegWithHuffmanCounts(17);  // 272 codes
  const Bytes jpeg = PillowImage("JPEG", 64, 48);
  // Progressive: Huffman tables come before each of its scans.
  const Bytes progressive = PillowImage("JPEG", 64, 48, ", progressive=True");
  ASSERT_GT(jpeg.size(), 4u);
  ASSERT_GT(LastMarker(progressive, 0xDA), LastMarker(progressive, 0xC0));
  // The bad segment without its start-of-image marker, placed after the
  // scan, where stb_image reads on once the entropy-coded data end.
  const Bytes badSegment(overflowing.begin() + 2, overflowing.end() - 2);
  // Inside an application segment the same bytes are payload, not a table.
  const size_t appLength = 2 + badSegment.size();
  Bytes app = {0xFF, 0xE1, uint8_t(appLength >> 8), uint8_t(appLength)};
  app.insert(app.end(), badSegment.begin(), badSegment.end());
  RunCases({
      {"272 codes in the header", overflowing, Probe, false},
      {"272 codes in the header, as a raster", overflowing, Raster, false},
      {"272 codes after the scan", Inserted(jpeg, jpeg.size() - 2, badSegment), Raster, false},
      {"272 codes before the last progressive scan",
       Inserted(progressive, LastMarker(progressive, 0xDA), badSegment), Raster, false},
      {"a JPEG", jpeg, Raster, true},
      {"a progressive JPEG", progressive, Raster, true},
      {"a JPEG carrying the same bytes in an APP1 segment", Inserted(jpeg, 2, app), Raster, true},
  });
}

}  // namespace
