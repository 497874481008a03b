/*
 * Turns rendered symbol pixels into scaled 8-bit gray images with white margins, writes them as
 * binary PGM, and runs the zbarimg and ZXingReader command-line decoders on the file. Their output
 * is reduced to one entry per symbol, or to raw bytes. Both ToGray overloads go through Draw,
 * which fills a white canvas from Blank and blackens each pixel the given predicate calls dark.
 */
#include "BarcodeDecoders.h"

#include "TestSupport.h"

#include <cstdio>
#include <sstream>

namespace barcodetest {

namespace {

// At 21 pixels, scale 4 and margin 16, the canvas is 21*4+32 = 116 pixels across, all white
// (0xFF).
GrayImage Blank(int width, int height, int scale, int margin) {
  GrayImage g;
  g.width = width * scale + 2 * margin;
  g.height = height * scale + 2 * margin;
  g.pixels.assign(size_t(g.width) * size_t(g.height), 0xFF);
  return g;
}

template <typename IsDark>
GrayImage Draw(int width, int height, int scale, int margin, IsDark isDark) {
  GrayImage g = Blank(width, height, scale, margin);
  for (int y = 0; y < g.height - 2 * margin; ++y) {
    for (int x = 0; x < g.width - 2 * margin; ++x) {
      // Integer division maps each output pixel back to its source pixel, so each source pixel
      // fills a scale x scale block.
      if (isDark(x / scale, y / scale)) {
        g.pixels[size_t(y + margin) * size_t(g.width) + size_t(x + margin)] = 0;
      }
    }
  }
  return g;
}

// Blank lines are dropped, so decoder output with no symbols yields an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

GrayImage ToGray(const uint32_t* pixels, int width, int height, uint32_t darkColour, int scale,
                 int margin) {
  return Draw(width, height, scale, margin,
              [&](int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)] == darkColour; });
}

GrayImage ToGray(const uint8_t* pixels, int width, int height, int scale, int margin) {
  return Draw(width, height, scale, margin,
              [&](int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)] < 0x80; });
}

bool WritePgm(const GrayImage& image, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // P5 header: width, height, maximum value 255, then the pixel bytes row by row with no padding.
  std::fprintf(f, "P5\n%d %d\n255\n", image.width, image.height);
  const bool ok = std::fwrite(image.pixels.data(), 1, image.pixels.size(), f) == image.pixels.size();
  // fclose is checked too, since a buffered write can fail only when flushed.
  return std::fclose(f) == 0 && ok;
}

std::vector<std::string> ZbarSymbols(const std::string& path, const std::string& extra) {
  return Lines(testsupport::RunCommand("zbarimg -q --nodbus " + extra + " '" + path +
                                       "' 2>/dev/null"));
}

std::string ZbarRawBytes(const std::string& path) {
  // -Sbinary: no guessing of the character set, and no newline after the data.
  return testsupport::RunCommand("zbarimg -q --nodbus --raw -Sbinary '" + path +
                                 "' 2>/dev/null");
}

std::vector<std::string> ZxingSymbols(const std::string& path) {
  // -1 prints: <file> <format> "<escaped text>"
  std::vector<std::string> symbols;
  for (const std::string& line :
       Lines(testsupport::RunCommand("ZXingReader -1 '" + path + "' 2>/dev/null"))) {
    // The search starts at the path's length, skipping spaces inside the path. A line "/t/a.pgm
    // QRCode \"hi\"" becomes "QRCode:hi", and lines not in that shape are skipped.
    const size_t formatAt = line.find(' ', path.size());
    const size_t quote = line.find(" \"", formatAt + 1);
    if (formatAt == std::string::npos || quote == std::string::npos || line.back() != '"') {
      continue;
    }
    symbols.push_back(line.substr(formatAt + 1, quote - formatAt - 1) + ":" +
                      line.substr(quote + 2, line.size() - quote - 3));
  }
  return symbols;
}

std::string ZxingRawBytes(const std::string& path) {
  return testsupport::RunCommand("ZXingReader -bytes '" + path + "' 2>/dev/null");
}

}  // namespace barcodetest
