/*
 * Builds the label command set and sends each command with one WriteCommand call. Every command
 * starts with a LabelHead holding three opcode bytes followed by little-endian fields. Commands
 * with no payload write the head directly. Text, barcode and QR builders copy the head into a
 * CommandBuffer with the text and an ending 00, either as given bytes or as UTF-16 converted in
 * place. Image builders check the methods, choose the printed size with ChoosePrintedImageSize
 * from the probed image size, decode to a MonoRaster and pass it to DrawRasterImage or
 * DrawJbigImage, which clear the row padding in a copy first. A refused input or failed step
 * returns false before anything is written.
 */
#include "commands/ZukLabelPrinter.h"

#include "commands/CommandBuffer.h"
#include "commands/ConvertWideStringToCharset.h"
#include "commands/ZukPosPrinter.h"
#include "imaging/Binarization.h"
#include "imaging/ImageDecoding.h"
#include "imaging/Jbig85.h"
#include "log/TextConversion.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// The image command's 16-bit fields: width in dots (8 per row byte) and rows.
constexpr int32_t kMaxImageRowBytes = 0xFFFF / 8;
// The width field carries bytesPerRow * 8 dots, so rows are held to 8191 bytes (8191 * 8 = 65528
// fits 16 bits). The row count has its own 16-bit field.
constexpr int32_t kMaxImageRows = 0xFFFF;

// The fixed part of a label command, up to its text or data.
class LabelHead {
 public:
  // Starts with the three opcode bytes. The 16-byte store holds the longest head built here: the
  // JBIG image's 15 bytes (3, four words and a 32-bit length).
  LabelHead(uint8_t a, uint8_t b, uint8_t c) : bytes_{a, b, c} {}
  // Appends the low byte of v. Byte does not check the length, so every head built with it must
  // stay within the 16 bytes.
  LabelHead& Byte(int32_t v) {
    bytes_[length_++] = uint8_t(v);
    return *this;
  }
  // Low byte first: x = 300 gives 2C 01. A negative value goes out as its two's-complement low 16
  // bits, so -1 gives FF FF.
  LabelHead& Word(int64_t v) { return Byte(int32_t(v & 0xFF)).Byte(int32_t((v >> 8) & 0xFF)); }
  // Two words, low word first: 0x00012345 gives 45 23 01 00.
  LabelHead& Long(uint32_t v) { return Word(v & 0xFFFF).Word(v >> 16); }
  const uint8_t* data() const { return bytes_; }
  size_t size() const { return length_; }

 private:
  uint8_t bytes_[16];
  // The three opcode bytes from the constructor are already in place.
  size_t length_ = 3;
};

// The head, length bytes of data, and the 00 that ends a text.
bool BuildTextCommand(CommandBuffer& command, const LabelHead& head, const uint8_t* data,
                      int64_t length) {
  // A negative length (TextLength's answer for a null text) is refused, and so is null data with
  // bytes to copy. Null data with length 0 sends the head and the 00 alone.
  if (length < 0 || (!data && length > 0)) return false;
  // The exact size is the head, the bytes and the 00. When the buffer cannot take it, false is
  // returned and nothing is written.
  if (!command.Reserve(head.size() + uint64_t(length) + 1)) return false;
  command.Put(head.data(), head.size());
  command.Put(data, size_t(length));
  command.Put(0x00);
  return true;
}

// The same with a UTF-16 text converted into the command.
bool BuildWideTextCommand(CommandBuffer& command, const LabelHead& head, const char16_t* text,
                          const char* charset) {
  if (!text) return false;
  const size_t units = WideLength(text);
  // CharsetOutputBytes gives the room reserved for converting this many UTF-16 units. The
  // conversion writes straight into that room, and the Shrink below gives back whatever it did not
  // use.
  const uint64_t room = CharsetOutputBytes(units);
  if (!command.Reserve(head.size() + room + 1)) return false;
  command.Put(head.data(), head.size());
  const int64_t converted =
      ConvertWideTextInto(text, units, charset, command.Extend(size_t(room)), size_t(room));
  // A negative count means the text did not convert whole, and the command is dropped unsent.
  if (converted < 0) return false;
  command.Shrink(size_t(room) - size_t(converted));
  command.Put(0x00);
  return true;
}

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// -1 marks a null text so that BuildTextCommand refuses it. An empty text gives 0, which sends the
// head and the 00.
int64_t TextLength(const char* text) { return text ? int64_t(std::strlen(text)) : -1; }

// 1A 54 01, then x, y, t1 and t2 as 16-bit words: 11 bytes.
LabelHead TextHead(int32_t x, int32_t y, int32_t t1, int32_t t2) {
  return LabelHead(0x1A, 0x54, 0x01).Word(x).Word(y).Word(t1).Word(t2);
}

// 1A 31 00, then q1 and q2 as bytes before the coordinates, then q3 and q4. The PDF417 head shares
// the 1A 31 opcode but has 01 as its third byte.
LabelHead QRCodeHead(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3, int32_t q4) {
  return LabelHead(0x1A, 0x31, 0x00).Byte(q1).Byte(q2).Word(x).Word(y).Byte(q3).Byte(q4);
}

// Binarization must be 0 to 2. Compression must be 0 (plain raster) or 2 (JBIG), the only two
// values DrawMonoRaster tells apart.
bool ValidMethods(int32_t binarization, int32_t compression) {
  return binarization >= 0 && binarization <= 2 && (compression == 0 || compression == 2);
}

// The raster with the bits past its width cleared, when it fits the image
// command's fields.
std::optional<std::vector<uint8_t>> PaddedImageRaster(int32_t bytesPerRow, int32_t width,
                                                      int32_t rows, const uint8_t* raster) {
  // Accepted ranges are bytesPerRow 1 to 8191, rows 1 to 65535 and width 0 to bytesPerRow * 8. For
  // example, width 100 with 13-byte rows leaves 4 padding bits per row to clear. The result is new
  // storage, so the caller's raster is left unchanged.
  if (!raster || bytesPerRow <= 0 || bytesPerRow > kMaxImageRowBytes || rows <= 0 ||
      rows > kMaxImageRows || width < 0 || width > bytesPerRow * 8)
    return std::nullopt;
  return SetRasterPaddingBits(bytesPerRow, width, rows, raster, false);
}

}  // namespace

bool ZukLabelPrinter::WriteCommand(const uint8_t* data, size_t length) {
  return WriteWholeCommand(*this, data, length, WriteTimeout());
}

bool ZukLabelPrinter::WriteCommand(const CommandBuffer& command) {
  return WriteCommand(command.data(), command.size());
}

bool ZukLabelPrinter::PageBegin(int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t pageByte) {
  // 1A 5B 01, then x, y, width and height as words and pageByte: 12 bytes, written straight from
  // the head without a buffer.
  const LabelHead c =
      LabelHead(0x1A, 0x5B, 0x01).Word(x).Word(y).Word(width).Word(height).Byte(pageByte);
  return WriteCommand(c.data(), c.size());
}

bool ZukLabelPrinter::DrawText(int32_t x, int32_t y, int32_t t1, int32_t t2, const uint8_t* data,
                               int32_t length) {
  CommandBuffer command;
  // The && stops at a failed build, so nothing is written when the length is refused.
  return BuildTextCommand(command, TextHead(x, y, t1, t2), data, length) && WriteCommand(command);
}

bool ZukLabelPrinter::DrawTextInCharset(int32_t x, int32_t y, int32_t t1, int32_t t2,
                                        const char16_t* text, const char* charset) {
  CommandBuffer command;
  return BuildWideTextCommand(command, TextHead(x, y, t1, t2), text, charset) &&
         WriteCommand(command);
}

bool ZukLabelPrinter::DrawBarcode(int32_t x, int32_t y, int32_t b1, int32_t b2, int32_t b3,
                                  int32_t b4, const char* text) {
  // 1A 30 00, then x and y, then b1 to b4 as bytes. The text follows with its 00, and a null text
  // is refused.
  const LabelHead head =
      LabelHead(0x1A, 0x30, 0x00).Word(x).Word(y).Byte(b1).Byte(b2).Byte(b3).Byte(b4);
  CommandBuffer command;
  return BuildTextCommand(command, head, Bytes(text), TextLength(text)) && WriteCommand(command);
}

bool ZukLabelPrinter::DrawQRCode(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3,
                                 int32_t q4, const uint8_t* data, int32_t length) {
  CommandBuffer command;
  return BuildTextCommand(command, QRCodeHead(x, y, q1, q2, q3, q4), data, length) &&
         WriteCommand(command);
}

bool ZukLabelPrinter::DrawQRCodeInUTF8(int32_t x, int32_t y, int32_t q1, int32_t q2, int32_t q3,
                                       int32_t q4, const char16_t* text) {
  CommandBuffer command;
  // The text is converted to UTF-8 by the same route as DrawTextInCharset, under the QR code head.
  return BuildWideTextCommand(command, QRCodeHead(x, y, q1, q2, q3, q4), text, "UTF-8") &&
         WriteCommand(command);
}

bool ZukLabelPrinter::DrawPDF417Code(int32_t x, int32_t y, int32_t d1, int32_t d2, int32_t d3,
                                     int32_t d4, int32_t d5, const char* text) {
  // The printer takes the second and third parameters the other way round.
  const LabelHead head =
      LabelHead(0x1A, 0x31, 0x01).Byte(d1).Byte(d3).Byte(d2).Word(x).Word(y).Byte(d4).Byte(d5);
  CommandBuffer command;
  return BuildTextCommand(command, head, Bytes(text), TextLength(text)) && WriteCommand(command);
}

bool ZukLabelPrinter::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k,
                               int32_t style) {
  // 1A 5C 01, then both corners and k as words and style as a byte: 14 bytes.
  const LabelHead c =
      LabelHead(0x1A, 0x5C, 0x01).Word(x0).Word(y0).Word(x1).Word(y1).Word(k).Byte(style);
  return WriteCommand(c.data(), c.size());
}

bool ZukLabelPrinter::DrawBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k,
                              int32_t style) {
  // Same layout as DrawLine, under opcode 1A 26.
  const LabelHead c =
      LabelHead(0x1A, 0x26, 0x01).Word(x0).Word(y0).Word(x1).Word(y1).Word(k).Byte(style);
  return WriteCommand(c.data(), c.size());
}

bool ZukLabelPrinter::DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t style) {
  // 1A 2A 00 carries no k word, so this head is 12 bytes.
  const LabelHead c =
      LabelHead(0x1A, 0x2A, 0x00).Word(x0).Word(y0).Word(x1).Word(y1).Byte(style);
  return WriteCommand(c.data(), c.size());
}

bool ZukLabelPrinter::DrawRasterImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width,
                                      int32_t rows, const uint8_t* raster) {
  // A null raster, or sizes outside the command's fields, ends here before any write.
  const auto padded = PaddedImageRaster(bytesPerRow, width, rows, raster);
  if (!padded) return false;
  // The width field is the full row, bytesPerRow * 8 dots, not the caller's width; the cleared
  // padding fills the rest of the row. The last word is 0 in this plain form.
  const LabelHead head =
      LabelHead(0x1A, 0x21, 0x01).Word(x).Word(y).Word(bytesPerRow * 8).Word(rows).Word(0);
  CommandBuffer command;
  if (!command.Reserve(head.size() + padded->size())) return false;
  command.Put(head.data(), head.size());
  command.Put(padded->data(), padded->size());
  return WriteCommand(command);
}

bool ZukLabelPrinter::DrawJbigImage(int32_t x, int32_t y, int32_t bytesPerRow, int32_t width,
                                    int32_t rows, const uint8_t* raster) {
  const auto padded = PaddedImageRaster(bytesPerRow, width, rows, raster);
  if (!padded) return false;
  // The JBIG image is also coded at the full row width, from the padded copy.
  const std::vector<uint8_t> jbig =
      CompressMonoRasterToJbig(bytesPerRow, bytesPerRow * 8, rows, padded->data());
  // An empty result means compression failed. A size past UINT32_MAX could not fit the 32-bit
  // length field.
  if (jbig.empty() || jbig.size() > UINT32_MAX) return false;
  // 1A 21 FF marks this form. Its 32-bit data length takes the place of the plain form's 0 word,
  // giving a 15-byte head.
  const LabelHead head = LabelHead(0x1A, 0x21, 0xFF)
                             .Word(x).Word(y).Word(bytesPerRow * 8).Word(rows)
                             .Long(uint32_t(jbig.size()));
  CommandBuffer command;
  if (!command.Reserve(head.size() + jbig.size())) return false;
  command.Put(head.data(), head.size());
  command.Put(jbig.data(), jbig.size());
  return WriteCommand(command);
}

namespace {

bool DrawMonoRaster(ZukLabelPrinter& printer, int32_t x, int32_t y,
                    const std::optional<MonoRaster>& raster, int32_t compression) {
  // An empty raster means decoding or conversion failed. The callers allow only compression 0 or
  // 2, so any value other than 2 takes the plain raster.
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
  // The image's own size is probed first, so ChoosePrintedImageSize can fill in a width or height
  // given as 0 or less while keeping the aspect ratio.
  const std::optional<ImageSize> probed = GetImageSizeFromData(data, size_t(length));
  int32_t w = 0, h = 0;
  if (!probed || !ChoosePrintedImageSize(*probed, width, height, &w, &h)) return false;
  // The image is decoded straight to the chosen size with the binarization method, then drawn. The
  // int32 method value is cast unchanged to BinarizationMethod.
  return DrawMonoRaster(*this, x, y,
                        DecodeImageDataToMonoRaster(data, size_t(length), w, h,
                                                    BinarizationMethod(binarizationMethod)),
                        compressionMethod);
}

bool ZukLabelPrinter::DrawImageFromFile(int32_t x, int32_t y, const char* path, int32_t width,
                                        int32_t height, int32_t binarizationMethod,
                                        int32_t compressionMethod) {
  if (!path || !ValidMethods(binarizationMethod, compressionMethod)) return false;
  const std::optional<ImageSize> probed = GetImageSizeFromFile(path);
  int32_t w = 0, h = 0;
  if (!probed || !ChoosePrintedImageSize(*probed, width, height, &w, &h)) return false;
  // Same steps as DrawImageFromData, with the image taken from the file at path.
  return DrawMonoRaster(
      *this, x, y, DecodeImageFileToMonoRaster(path, w, h, BinarizationMethod(binarizationMethod)),
      compressionMethod);
}

bool ZukLabelPrinter::DrawImageFromPixels(int32_t x, int32_t y, const uint8_t* pixels,
                                          int32_t pixelsLength, int32_t width, int32_t height,
                                          int32_t stride, int32_t pixelFormat,
                                          int32_t binarizationMethod, int32_t compressionMethod) {
  // Pixels skip the size choice: width and height must both be given, and the raster comes out at
  // that size. Stride and pixelFormat are passed on to ConvertPixelsToMonoRaster as given.
  if (!pixels || pixelsLength <= 0 || width <= 0 || height <= 0 ||
      !ValidMethods(binarizationMethod, compressionMethod))
    return false;
  return DrawMonoRaster(*this, x, y,
                        ConvertPixelsToMonoRaster(pixels, size_t(pixelsLength), width, height,
                                                  stride, PixelFormat(pixelFormat),
                                                  BinarizationMethod(binarizationMethod)),
                        compressionMethod);
}
