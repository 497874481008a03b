#include "commands/ZukLabelPrinter.h"

#include "imaging/Binarization.h"
#include "imaging/ImageDecoding.h"
#include "imaging/Jbig85.h"

#include <climits>
#include <cstring>
#include <optional>

namespace {

// The image command's 16-bit fields: width in dots (8 per row byte) and rows.
constexpr int32_t kMaxImageRowBytes = 0xFFFF / 8;
constexpr int32_t kMaxImageRows = 0xFFFF;

// One command under construction.
class LabelCommand {
 public:
  LabelCommand(std::initializer_list<uint8_t> opcode, size_t reserve) {
    bytes_.reserve(reserve);
    bytes_.insert(bytes_.end(), opcode);
  }
  LabelCommand& Byte(int32_t v) {
    bytes_.push_back(uint8_t(v));
    return *this;
  }
  LabelCommand& Word(int64_t v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
    return *this;
  }
  LabelCommand& Long(uint32_t v) { return Word(v & 0xFFFF).Word(v >> 16); }
  LabelCommand& Data(const uint8_t* data, size_t length) {
    if (length > 0) bytes_.insert(bytes_.end(), data, data + length);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A command carrying length bytes besides fixed ones must still fit one
// Write's count.
bool FitsOneWrite(size_t fixed, int64_t length) {
  return length >= 0 && uint64_t(length) <= uint64_t(INT_MAX) - fixed;
}

bool ValidMethods(int32_t binarization, int32_t compression) {
  return binarization >= 0 && binarization <= 2 && (compression == 0 || compression == 2);
}

// The printed size: the caller's, or filled from the image's own W x H
// where the caller leaves a side at 0 or less.
bool ChooseImageSize(const std::optional<ImageSize>& probe, int32_t* width, int32_t* height) {
  if (!probe) return false;
  const int64_t w = probe->width, h = probe->height;
  if (w != 0 && h != 0) {
    if (*width > 0 && *height <= 0) {
      *height = int32_t(uint64_t(h) * uint64_t(*width) / uint64_t(w));
    } else if (*width <= 0 && *height > 0) {
      *width = int32_t(uint64_t(w) * uint64_t(*height) / uint64_t(h));
    } else if (*width <= 0 && *height <= 0) {
      *width = int32_t(w);
      *height = int32_t(h);
    }
  }
  return *width > 0 && *height > 0;
}

}  // namespace

bool ZukLabelPrinter::WriteCommand(const std::vector<uint8_t>& command) {
  if (command.size() > size_t(INT_MAX)) return false;
  const int length = int(command.size());
  return Write(command.data(), length, WriteTimeout()) == length;
}

bool ZukLabelPrinter::WriteFixed(std::initializer_list<uint8_t> command) {
  return WriteCommand(std::vector<uint8_t>(command));
}

bool ZukLabelPrinter::PageBegin(int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t pageByte) {
  return WriteCommand(
      LabelCommand({0x1A, 0x5B, 0x01}, 12).Word(x).Word(y).Word(width).Word(height).Byte(pageByte)
          .bytes());
}

bool ZukLabelPrinter::DrawText(int32_t x, int32_t y, int32_t t1, int32_t t2, const uint8_t* data,
                               int32_t length) {
  if (!FitsOneWrite(12, length) || (!data && length > 0)) return false;
  return WriteCommand(LabelCommand({0x1A, 0x54, 0x01}, 12 + size_t(length))
                          .Word(x).Word(y).Word(t1).Word(t2)
                          .Data(data, size_t(length)).Byte(0)
                          .bytes());
}

bool ZukLabelPrinter::DrawBarcode(int32_t x, int32_t y, int32_t b1, int32_t b2, int32_t b3,
                                  int32_t b4, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  if (!text || !FitsOneWrite(12, int64_t(length))) return false;
  return WriteCommand(LabelCommand({0x1A, 0x30, 0x00}, 12 + length)
                          .Word(x).Word(y).Byte(b1).Byte(b2).Byte(b3).Byte(b4)
                          .Data(reinterpret_cast<const uint8_t*>(text), length).Byte(0)
                          .bytes());
}

bool ZukLabelPrinter::DrawQRCode(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3,
                                 int32_t q4, const uint8_t* data, int32_t length) {
  if (!FitsOneWrite(12, length) || (!data && length > 0)) return false;
  return WriteCommand(LabelCommand({0x1A, 0x31, 0x00}, 12 + size_t(length))
                          .Byte(q1).Byte(q2).Word(x).Word(y).Byte(q3).Byte(q4)
                          .Data(data, size_t(length)).Byte(0)
                          .bytes());
}

bool ZukLabelPrinter::DrawPDF417Code(int32_t x, int32_t y, int32_t d1, int32_t d2, int32_t d3,
                                     int32_t d4, int32_t d5, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  if (!text || !FitsOneWrite(13, int64_t(length))) return false;
  // The printer takes the second and third parameters the other way round.
  return WriteCommand(LabelCommand({0x1A, 0x31, 0x01}, 13 + length)
                          .Byte(d1).Byte(d3).Byte(d2).Word(x).Word(y).Byte(d4).Byte(d5)
                          .Data(reinterpret_cast<const uint8_t*>(text), length).Byte(0)
                          .bytes());
}

bool ZukLabelPrinter::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k,
                               int32_t style) {
  return WriteCommand(
      LabelCommand({0x1A, 0x5C, 0x01}, 14).Word(x0).Word(y0).Word(x1).Word(y1).Word(k).Byte(style)
          .bytes());
}

bool ZukLabelPrinter::DrawBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k,
                              int32_t style) {
  return WriteCommand(
      LabelCommand({0x1A, 0x26, 0x01}, 14).Word(x0).Word(y0).Word(x1).Word(y1).Word(k).Byte(style)
          .bytes());
}

bool ZukLabelPrinter::DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t style) {
  return WriteCommand(
      LabelCommand({0x1A, 0x2A, 0x00}, 12).Word(x0).Word(y0).Word(x1).Word(y1).Byte(style)
          .bytes());
}

namespace {

// The raster with the bits past its width cleared, when it fits the image
// command's fields.
std::optional<std::vector<uint8_t>> PaddedImageRaster(int32_t bytesPerRow, int32_t width,
                                                      int32_t rows, const uint8_t* raster) {
  if (!raster || bytesPerRow <= 0 || bytesPerRow > kMaxImageRowBytes || rows <= 0 ||
      rows > kMaxImageRows || width < 0 || width > bytesPerRow * 8)
    return std::nullopt;
  return SetRasterPaddingBits(bytesPerRow, width, rows, raster, false);
}

}  // namespace

bool ZukLabelPrinter::DrawRasterImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width,
                                      int32_t rows, const uint8_t* raster) {
  const auto padded = PaddedImageRaster(bytesPerRow, width, rows, raster);
  if (!padded) return false;
  return WriteCommand(LabelCommand({0x1A, 0x21, 0x01}, 13 + padded->size())
                          .Word(x).Word(y).Word(bytesPerRow * 8).Word(rows).Word(0)
                          .Data(padded->data(), padded->size())
                          .bytes());
}

bool ZukLabelPrinter::DrawJbigImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width,
                                    int32_t rows, const uint8_t* raster) {
  const auto padded = PaddedImageRaster(bytesPerRow, width, rows, raster);
  if (!padded) return false;
  const std::vector<uint8_t> jbig =
      CompressMonoRasterToJbig(bytesPerRow, bytesPerRow * 8, rows, padded->data());
  if (jbig.empty() || !FitsOneWrite(15, int64_t(jbig.size()))) return false;
  return WriteCommand(LabelCommand({0x1A, 0x21, 0xFF}, 15 + jbig.size())
                          .Word(x).Word(y).Word(bytesPerRow * 8).Word(rows)
                          .Long(uint32_t(jbig.size()))
                          .Data(jbig.data(), jbig.size())
                          .bytes());
}

namespace {

bool DrawMonoRaster(ZukLabelPrinter& printer, int32_t x, int32_t y,
                    const std::optional<MonoRaster>& raster, int32_t compression) {
  if (!raster) return false;
  if (compression == 2)
    return printer.DrawJbigImage(x, y, raster->bytesPerRow, raster->width, raster->height,
                                 raster->bits.data());
  return printer.DrawRasterImage(x, y, raster->bytesPerRow, raster->width, raster->height,
                                 raster->bits.data());
}

}  // namespace

bool ZukLabelPrinter::DrawImageFromData(int32_t x, int32_t y, const uint8_t* data, int32_t length,
                                        int32_t width, int32_t height,
                                        int32_t binarizationMethod, int32_t compressionMethod) {
  if (!data || length <= 0 || !ValidMethods(binarizationMethod, compressionMethod)) return false;
  if (!ChooseImageSize(GetImageSizeFromData(data, size_t(length)), &width, &height)) return false;
  return DrawMonoRaster(*this, x, y,
                        DecodeImageDataToMonoRaster(data, size_t(length), width, height,
                                                    BinarizationMethod(binarizationMethod)),
                        compressionMethod);
}

bool ZukLabelPrinter::DrawImageFromFile(int32_t x, int32_t y, const char* path, int32_t width,
                                        int32_t height, int32_t binarizationMethod,
                                        int32_t compressionMethod) {
  if (!path || !ValidMethods(binarizationMethod, compressionMethod)) return false;
  if (!ChooseImageSize(GetImageSizeFromFile(path), &width, &height)) return false;
  return DrawMonoRaster(
      *this, x, y,
      DecodeImageFileToMonoRaster(path, width, height, BinarizationMethod(binarizationMethod)),
      compressionMethod);
}

bool ZukLabelPrinter::DrawImageFromPixels(int32_t x, int32_t y, const uint8_t* pixels,
                                          int32_t pixelsLength, int32_t width, int32_t height,
                                          int32_t stride, int32_t pixelFormat,
                                          int32_t binarizationMethod, int32_t compressionMethod) {
  if (!pixels || pixelsLength <= 0 || width <= 0 || height <= 0 ||
      !ValidMethods(binarizationMethod, compressionMethod))
    return false;
  return DrawMonoRaster(*this, x, y,
                        ConvertPixelsToMonoRaster(pixels, size_t(pixelsLength), width, height,
                                                  stride, PixelFormat(pixelFormat),
                                                  BinarizationMethod(binarizationMethod)),
                        compressionMethod);
}
