#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Rendered symbols written as images for the real decoders, zbarimg and
// ZXingReader, and their answers read back.
namespace barcodetest {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// 8-bit gray pixels.
struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Pixels of darkColour become black, all others white; each pixel is drawn
// scale x scale and the image gets a white quiet zone of margin pixels
// (counted after scaling) on every side.
GrayImage ToGray(const uint32_t* pixels, int width, int height, uint32_t darkColour, int scale,
                 int margin);
GrayImage ToGray(const uint8_t* pixels, int width, int height, int scale, int margin);

// Writes a binary PGM; false when it cannot.
bool WritePgm(const GrayImage& image, const std::string& path);

// zbarimg's answers, one "SYMBOLOGY:data" per symbol; extra are more options
// (e.g. "-Sean2.enable").
std::vector<std::string> ZbarSymbols(const std::string& path, const std::string& extra = "");
// zbarimg --raw: the data bytes of a single symbol, unconverted.
std::string ZbarRawBytes(const std::string& path);
// ZXingReader's answers, one "Format:text" per symbol.
std::vector<std::string> ZxingSymbols(const std::string& path);
// ZXingReader -bytes: the bytes of the symbol, unconverted.
std::string ZxingRawBytes(const std::string& path);

}  // namespace barcodetest
