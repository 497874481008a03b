/*
 * Builds receipt-printer commands and sends each one whole with one WriteCommand, so a refused
 * input or failed step returns false with nothing written. Variable-length commands are built in a
 * CommandBuffer reserved to their exact or worst-case size. The GS ( k helpers give the QR and
 * PDF417 builders their setting blocks and the store-then-print pair. Image printing runs probe,
 * ChoosePrintedImageSize, decode or convert to a MonoRaster, then PrintMonoRaster. PrintMonoRaster
 * clears row padding in a copy when the width leaves some, then builds the banded, run-length or
 * JBIG raster command. ChoosePrintedImageSize is a free function that the label printer also uses.
 */
#include "commands/ZukPosPrinter.h"

#include <climits>
#include <cstring>
#include <vector>

#include "commands/Code128AutoEncoder.h"
#include "commands/CommandBuffer.h"
#include "commands/ConvertWideStringToCharset.h"
#include "imaging/Binarization.h"
#include "imaging/ImageDecoding.h"
#include "imaging/RasterCommands.h"
#include "log/TextConversion.h"

namespace {

// A command's GS ( k data block: the 16-bit length field counts the three
// bytes before the text as well.
constexpr uint64_t kMaxSymbolText = 0xFFFF - 3;

// Compression must be 0 to 2, one value for each raster command builder in PrintMonoRaster.
bool ValidCompression(int32_t compression) { return compression >= 0 && compression <= 2; }

// GS ( k symbol types.
constexpr uint8_t kPdf417Symbol = 0x30;
// The symbol type goes in the byte after each GS ( k block's length field.
constexpr uint8_t kQrSymbol = 0x31;

// GS ( k: one function of the symbol type with a one-byte parameter.
void PutSymbolSetting(CommandBuffer& command, uint8_t symbol, uint8_t function, uint8_t value) {
  // The 03 00 length covers the symbol, function and value bytes, making 8 bytes in all.
  const uint8_t bytes[8] = {0x1D, 0x28, 0x6B, 0x03, 0x00, symbol, function, value};
  command.Put(bytes, sizeof bytes);
}

// GS ( k: store the text (function 50), then print the symbol (51).
void PutSymbolStoreAndPrint(CommandBuffer& command, uint8_t symbol, const char* text, size_t n) {
  // The store block's length is n + 3, counting the symbol, 50 and 30 bytes before the text, so n
  // is at most kMaxSymbolText. Store and print together add 16 bytes to the text.
  const uint8_t store[3] = {0x1D, 0x28, 0x6B};
  const uint8_t storeTail[3] = {symbol, 0x50, 0x30};
  command.Put(store, sizeof store);
  command.PutLe16(uint32_t(n + 3));
  command.Put(storeTail, sizeof storeTail);
  command.Put(text, n);
  const uint8_t print[8] = {0x1D, 0x28, 0x6B, 0x03, 0x00, symbol, 0x51, 0x30};
  command.Put(print, sizeof print);
}

}  // namespace

bool ZukPosPrinter::WriteCommand(const uint8_t* data, size_t length) {
  return WriteWholeCommand(*this, data, length, WriteTimeout());
}

bool ZukPosPrinter::WriteCommand(const CommandBuffer& command) {
  return WriteCommand(command.data(), command.size());
}

bool ZukPosPrinter::PrintBarcode(uint8_t type, const uint8_t* data, size_t length) {
  // The count goes in one byte, so the data is at most 255 bytes. Null data is refused even when
  // length is 0.
  if (!data || length > 0xFF) return false;
  CommandBuffer command;
  // 1D 6B, type and count: four bytes before the data.
  if (!command.Reserve(4 + uint64_t(length))) return false;
  command.Put(0x1D);
  command.Put(0x6B);
  command.Put(type);
  command.Put(uint8_t(length));
  command.Put(data, length);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintBarcodeCode128Auto(const uint8_t* text, size_t length) {
  if (!text) return false;
  CommandBuffer command;
  // The final count is only known after encoding. So the upper bound from Code128AutoCapacity is
  // reserved and filled, the unused rest is given back, and the count byte at index 3 is written
  // last.
  if (!command.Reserve(4 + Code128AutoCapacity(length))) return false;
  command.Put(0x1D);
  command.Put(0x6B);
  command.Put(0x49);
  // Placeholder for the count, patched below.
  command.Put(0);
  uint8_t* data = command.Extend(size_t(Code128AutoCapacity(length)));
  const size_t used = EncodeCode128Auto(text, length, data);
  command.Shrink(size_t(Code128AutoCapacity(length)) - used);
  if (used > 0xFF) return false;  // beyond the one-byte count
  command.data()[3] = uint8_t(used);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintQRCode(uint8_t version, uint8_t level, const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text);
  // The length goes as a little-endian 16-bit field, hence the 65535 limit. 1D 6B 61, version,
  // level, length and text make 7 + n bytes.
  if (n > 0xFFFF) return false;
  CommandBuffer command;
  if (!command.Reserve(7 + uint64_t(n))) return false;
  const uint8_t head[5] = {0x1D, 0x6B, 0x61, version, level};
  command.Put(head, sizeof head);
  command.PutLe16(uint32_t(n));
  command.Put(text, n);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintQRCodeUseEpsonCmd(uint8_t moduleSize, int32_t level, const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text);
  if (n > kMaxSymbolText) return false;
  CommandBuffer command;
  // Two 8-byte settings and the 16-byte store-and-print give exactly 32 + n.
  if (!command.Reserve(32 + uint64_t(n))) return false;
  PutSymbolSetting(command, kQrSymbol, 0x43, moduleSize);
  // Function 45 takes 47 + level, so level 1 sends 0x30. The value is cut to its low byte.
  PutSymbolSetting(command, kQrSymbol, 0x45, uint8_t(47 + level));
  PutSymbolStoreAndPrint(command, kQrSymbol, text, n);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintPDF417BarcodeUseEpsonCmd(uint8_t columns, uint8_t rows,
                                                  uint8_t moduleWidth, uint8_t rowHeight,
                                                  int32_t level, uint8_t options,
                                                  const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text);
  if (n > kMaxSymbolText) return false;
  CommandBuffer command;
  // Five 8-byte settings, the 9-byte correction block and 16 bytes for store and print give 65 +
  // n.
  if (!command.Reserve(65 + uint64_t(n))) return false;
  PutSymbolSetting(command, kPdf417Symbol, 0x41, columns);
  PutSymbolSetting(command, kPdf417Symbol, 0x42, rows);
  PutSymbolSetting(command, kPdf417Symbol, 0x43, moduleWidth);
  PutSymbolSetting(command, kPdf417Symbol, 0x44, rowHeight);
  // The level as a ratio selector (30) and its value.
  const uint8_t correction[9] = {
      0x1D, 0x28, 0x6B, 0x04, 0x00, kPdf417Symbol, 0x45, 0x30, uint8_t(48 + level)};
  // The value is 48 + level, so level 0 sends 0x30.
  command.Put(correction, sizeof correction);
  PutSymbolSetting(command, kPdf417Symbol, 0x46, options);
  PutSymbolStoreAndPrint(command, kPdf417Symbol, text, n);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintDoubleQRCode(uint8_t setting, int32_t x1, uint8_t setting1a,
                                      uint8_t setting1b, const char* text1, int32_t x2,
                                      uint8_t setting2a, uint8_t setting2b, const char* text2) {
  if (!text1 || !text2) return false;
  const size_t n1 = std::strlen(text1);
  const size_t n2 = std::strlen(text2);
  // Each text's length travels in a 16-bit field.
  if (n1 > 0xFFFF || n2 > 0xFFFF) return false;
  CommandBuffer command;
  // The 4 head bytes plus 6 per code (x, length and two settings) make 16, plus the two texts.
  if (!command.Reserve(16 + uint64_t(n1) + uint64_t(n2))) return false;
  const uint8_t head[4] = {0x1F, 0x51, 0x02, setting};
  command.Put(head, sizeof head);
  // Here the 16-bit fields go high byte first, unlike the little-endian GS ( k lengths. Each
  // code's b setting goes before its a setting.
  command.PutBe16(uint32_t(x1));
  command.PutBe16(uint32_t(n1));
  command.Put(setting1b);
  command.Put(setting1a);
  command.Put(text1, n1);
  command.PutBe16(uint32_t(x2));
  command.PutBe16(uint32_t(n2));
  command.Put(setting2b);
  command.Put(setting2a);
  command.Put(text2, n2);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintHorizontalLines(int32_t x1, int32_t x2, int32_t thickness) {
  // One 1D 27 01 segment from x1 to x2 is repeated thickness times, one per dot row: thickness 3
  // sends 21 bytes. A thickness of 0 or less is refused.
  if (thickness <= 0) return false;
  CommandBuffer command;
  if (!command.Reserve(7 * uint64_t(thickness))) return false;
  // x1 and x2 go as their low 16 bits, low byte first.
  const uint8_t row[7] = {
      0x1D, 0x27, 0x01, uint8_t(x1), uint8_t(x1 >> 8), uint8_t(x2), uint8_t(x2 >> 8)};
  for (int32_t i = 0; i < thickness; ++i) command.Put(row, sizeof row);
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintLinesAtOneRow(int32_t count, const int32_t* starts, const int32_t* ends) {
  // A count of 0 to 255 fits the one-byte count. With count 0 the arrays may be null, and only 1D
  // 27 00 is sent.
  if (count < 0 || count > 0xFF || (count > 0 && (!starts || !ends))) return false;
  CommandBuffer command;
  if (!command.Reserve(3 + 4 * uint64_t(count))) return false;
  command.Put(0x1D);
  command.Put(0x27);
  command.Put(uint8_t(count));
  for (int32_t i = 0; i < count; ++i) {
    // Each pair is start then end, 16-bit little-endian: 4 bytes per pair.
    command.PutLe16(uint32_t(starts[i]));
    command.PutLe16(uint32_t(ends[i]));
  }
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintTextInCharset(const char16_t* text, const char* charset) {
  // The converted bytes are sent alone, with no command head and no 00 after them.
  if (!text || !charset) return false;
  const size_t units = WideLength(text);
  // Worst-case room is reserved and converted into. A negative count means the text did not
  // convert whole, and nothing is sent; otherwise the unused tail is dropped.
  const uint64_t room = CharsetOutputBytes(units);
  CommandBuffer command;
  if (!command.Reserve(room)) return false;
  uint8_t* out = command.Extend(size_t(room));
  const int64_t converted = ConvertWideTextInto(text, units, charset, out, size_t(room));
  if (converted < 0) return false;
  command.Shrink(size_t(room) - size_t(converted));
  return WriteCommand(command);
}

bool ZukPosPrinter::PrintMonoRaster(const uint8_t* raster, int32_t bytesPerRow, int32_t width,
                                    int32_t height, int32_t compression) {
  // The width must fit the rows: 1 to bytesPerRow * 8.
  if (!raster || bytesPerRow <= 0 || width <= 0 || height <= 0 ||
      int64_t(width) > int64_t(bytesPerRow) * 8)
    return false;
  if (!ValidCompression(compression)) return false;
  // Rows without padding go as they are; others get their padding cleared
  // in a copy.
  std::vector<uint8_t> cleared;
  const uint8_t* bits = raster;
  // For example, width 380 with 48-byte rows (384 dots) leaves 4 bits of padding per row. Only
  // then is a copy made, and bits points at it.
  if (int64_t(width) != int64_t(bytesPerRow) * 8) {
    cleared = SetRasterPaddingBits(bytesPerRow, width, height, raster, false);
    bits = cleared.data();
  }
  std::vector<uint8_t> command;
  // The builders get only bytesPerRow and height, so each full row is sent with its padding
  // cleared.
  switch (static_cast<ImageCompressionMethod>(compression)) {
    case ImageCompressionMethod::RasterBands:
      command = BuildRasterBitImageCommand(bytesPerRow, height, bits, kRasterBandRows);
      break;
    case ImageCompressionMethod::RunLength:
      command = BuildRleRasterCommand(bytesPerRow, height, bits);
      break;
    case ImageCompressionMethod::Jbig:
      command = BuildJbigRasterCommand(bytesPerRow, height, bits, kJbigBlockRows);
      break;
  }
  // An empty command means its builder failed, and nothing is written.
  return !command.empty() && WriteCommand(command.data(), command.size());
}

bool ZukPosPrinter::PrintMonoRaster(const MonoRaster& raster, int32_t compression) {
  // Refused when TotalBytes() is less than bytesPerRow * height, the number of bytes the pointer
  // form reads.
  if (uint64_t(raster.bytesPerRow) * uint64_t(raster.height) > raster.TotalBytes()) return false;
  return PrintMonoRaster(raster.bits.data(), raster.bytesPerRow, raster.width, raster.height,
                         compression);
}

// A requested side of 0 or less counts as not given.
bool ChoosePrintedImageSize(const ImageSize& image, int32_t width, int32_t height,
                            int32_t* outWidth, int32_t* outHeight) {
  int64_t w = width, h = height;
  // When both sides are given, or the image has a zero side and cannot be scaled, the request is
  // used as it stands. It then fails below unless both sides are positive.
  if (image.width == 0 || image.height == 0 || (width > 0 && height > 0)) {
    // as requested
  } else if (width > 0) {
    // The height is scaled in 64 bits to keep the aspect ratio, then truncated. A 400 x 300 image
    // at width 200 gives 150; a 1000 x 1 image at width 10 gives 0 and is refused.
    h = int64_t(image.height) * width / image.width;
  } else if (height > 0) {
    w = int64_t(image.width) * height / image.height;
  } else {
    // With neither side given, the image's own size is used.
    w = image.width;
    h = image.height;
  }
  // Results of 0 or less, or past INT32_MAX, are refused. The outputs are written only on success.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  *outWidth = int32_t(w);
  *outHeight = int32_t(h);
  return true;
}

bool ZukPosPrinter::PrintRasterImageFromData(int32_t width, int32_t height, const uint8_t* data,
                                             size_t length, int32_t binarization,
                                             int32_t compression) {
  // Only the compression is checked before probing. Binarization is cast to BinarizationMethod as
  // given.
  if (!data || !ValidCompression(compression)) return false;
  const std::optional<ImageSize> probed = GetImageSizeFromData(data, length);
  int32_t w = 0, h = 0;
  if (!probed || !ChoosePrintedImageSize(*probed, width, height, &w, &h)) return false;
  // The image is decoded at the chosen size, then sent through the MonoRaster overload, which
  // checks the raster's byte count.
  const std::optional<MonoRaster> raster = DecodeImageDataToMonoRaster(
      data, length, w, h, static_cast<BinarizationMethod>(binarization));
  return raster && PrintMonoRaster(*raster, compression);
}

bool ZukPosPrinter::PrintRasterImageFromFile(int32_t width, int32_t height, const char* path,
                                             int32_t binarization, int32_t compression) {
  if (!path || !ValidCompression(compression)) return false;
  const std::optional<ImageSize> probed = GetImageSizeFromFile(path);
  int32_t w = 0, h = 0;
  if (!probed || !ChoosePrintedImageSize(*probed, width, height, &w, &h)) return false;
  const std::optional<MonoRaster> raster =
      DecodeImageFileToMonoRaster(path, w, h, static_cast<BinarizationMethod>(binarization));
  return raster && PrintMonoRaster(*raster, compression);
}

bool ZukPosPrinter::PrintRasterImageFromPixels(const uint8_t* pixels, size_t length, int32_t width,
                                               int32_t height, int32_t stride, int32_t pixelFormat,
                                               int32_t binarization, int32_t compression) {
  if (!pixels || !ValidCompression(compression)) return false;
  // Pixels are converted at the caller's width and height, with no size choice. The length is
  // passed on with the pixels.
  const std::optional<MonoRaster> raster = ConvertPixelsToMonoRaster(
      pixels, length, width, height, stride, static_cast<PixelFormat>(pixelFormat),
      static_cast<BinarizationMethod>(binarization));
  return raster && PrintMonoRaster(*raster, compression);
}

bool ZukPosPrinter::SetBlackMarkPosition(uint8_t selector, int32_t distance) {
  // The magnitude is taken in 64 bits, so negating INT32_MIN cannot overflow. It goes as its low
  // 16 bits, low byte first, after a sign byte that is 1 for a negative distance: -300 gives 01 2C
  // 01.
  const int64_t magnitude = distance < 0 ? -int64_t(distance) : int64_t(distance);
  // 1D 28 46 04 00: the four bytes that follow are the selector, the sign and the two magnitude
  // bytes.
  const uint8_t command[9] = {0x1D,
                              0x28,
                              0x46,
                              0x04,
                              0x00,
                              selector,
                              uint8_t(distance < 0),
                              uint8_t(magnitude),
                              uint8_t(magnitude >> 8)};
  return WriteCommand(command, sizeof command);
}
