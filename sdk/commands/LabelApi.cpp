// The exported label-mode functions and the label position setter: each
// writes one command through the context's label printer.
#include "slipforge.h"

#include "commands/PortContextCall.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// 1 when the body wrote its whole command through a valid handle, else 0.
template <typename F>
int32_t WithLabelPrinter(LyrHandle handle, F&& body) noexcept {
  // The body receives the context's label printer and also the context itself, which the barcode
  // and position-adjustment exports use for the receipt printer and the status.
  return WithPortContext(handle,
                         [&](ZukPortContext& c) { return body(c.labelPrinter, c); });
}

// For commands whose bytes are fixed at the call site: the list's bytes go out in order as one
// write.
int32_t WriteFixed(LyrHandle handle, std::initializer_list<uint8_t> command) noexcept {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    return p.WriteCommand(command.begin(), command.size());
  });
}

// Shared by the five DrawTextIn exports, which differ only in the charset name passed on to the
// label printer's DrawTextInCharset.
int32_t DrawTextInCharset(LyrHandle handle, int32_t x, int32_t y, int32_t t1, int32_t t2,
                          const LyrWChar* text, const char* charset) noexcept {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    return p.DrawTextInCharset(x, y, t1, t2, text, charset);
  });
}

// Dots of a position value: the factor times the value, truncated toward
// zero, when that is a 32-bit integer.
bool AdjustmentDots(uint8_t factor, double value, int32_t* dots) {
  // Example: factor 8 and value 1.37 give 10.96, truncated to 10; -0.9 truncates to 0, not -1.
  const double product = std::trunc(double(factor) * value);
  // An infinite value, or a product beyond the int32_t range, fails the same bound.
  if (!(product >= -2147483648.0 && product <= 2147483647.0)) return false;  // NaN too
  *dots = int32_t(product);
  return true;
}

}  // namespace

extern "C" {

LYR_API int32_t Lyr_Label_EnableLabelMode(LyrHandle handle) {
  // The final byte selects the mode: 0x31 here turns label mode on, and 0x00 in
  // Lyr_Label_DisableLabelMode turns it off; the first five bytes are shared.
  return WriteFixed(handle, {0x1F, 0x28, 0x4C, 0x01, 0x00, 0x31});
}

LYR_API int32_t Lyr_Label_DisableLabelMode(LyrHandle handle) {
  return WriteFixed(handle, {0x1F, 0x28, 0x4C, 0x01, 0x00, 0x00});
}

LYR_API int32_t Lyr_Label_PageBegin(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t pageByte) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The geometry and page byte go straight to the label printer's PageBegin with no checks here.
    return p.PageBegin(x, y, width, height, pageByte);
  });
}

LYR_API int32_t Lyr_Label_PagePrint(LyrHandle handle, int32_t printByte) {
  // Only the low byte of printByte is sent; 256 goes out as 0.
  return WriteFixed(handle, {0x1A, 0x4F, 0x01, uint8_t(printByte)});
}

LYR_API int32_t Lyr_Label_FeedLabel(LyrHandle handle) {
  // The three feed commands differ only in their last byte: 0x30 here, 0x00 for the tear position
  // and 0xFF for the print position.
  return WriteFixed(handle, {0x1A, 0x0C, 0x30});
}

LYR_API int32_t Lyr_Label_FeedPaperToTearPosition(LyrHandle handle) {
  return WriteFixed(handle, {0x1A, 0x0C, 0x00});
}

LYR_API int32_t Lyr_Label_BackPaperToPrintPosition(LyrHandle handle) {
  return WriteFixed(handle, {0x1A, 0x0C, 0xFF});
}

LYR_API int32_t Lyr_Label_CalibrateLabel(LyrHandle handle) {
  return WriteFixed(handle, {0x1F, 0x63});
}

LYR_API int32_t Lyr_Label_DrawText(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                   int32_t t2, const char* text) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // A null text fails before strlen is reached.
    if (!text) return false;
    const size_t length = std::strlen(text);
    // The && stops before DrawText when the length does not fit int32_t, so nothing is written and
    // the call returns 0.
    return length <= size_t(INT32_MAX) &&
           p.DrawText(x, y, t1, t2, reinterpret_cast<const uint8_t*>(text), int32_t(length));
  });
}

LYR_API int32_t Lyr_Label_DrawTextInUTF8(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                         int32_t t2, const LyrWChar* text) {
  return DrawTextInCharset(handle, x, y, t1, t2, text, "UTF-8");
}

LYR_API int32_t Lyr_Label_DrawTextInGBK(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                        int32_t t2, const LyrWChar* text) {
  return DrawTextInCharset(handle, x, y, t1, t2, text, "GBK");
}

LYR_API int32_t Lyr_Label_DrawTextInBIG5(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                         int32_t t2, const LyrWChar* text) {
  return DrawTextInCharset(handle, x, y, t1, t2, text, "BIG5");
}

LYR_API int32_t Lyr_Label_DrawTextInShiftJIS(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                             int32_t t2, const LyrWChar* text) {
  return DrawTextInCharset(handle, x, y, t1, t2, text, "SHIFT-JIS");
}

LYR_API int32_t Lyr_Label_DrawTextInEUCKR(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                          int32_t t2, const LyrWChar* text) {
  return DrawTextInCharset(handle, x, y, t1, t2, text, "EUC-KR");
}

LYR_API int32_t Lyr_Label_DrawTextInBytes(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                          int32_t t2, const uint8_t* data, int32_t length) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // Bytes and length go through as given; there is no null check or terminator search here,
    // unlike Lyr_Label_DrawText.
    return p.DrawText(x, y, t1, t2, data, length);
  });
}

LYR_API int32_t Lyr_Label_DrawBarcode(LyrHandle handle, int32_t x, int32_t y, int32_t b1,
                                      int32_t textPosition, int32_t b2, int32_t b3, int32_t b4,
                                      const char* text) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext& c) {
    // The readable text's position goes by the receipt command; its result
    // does not count.
    const uint8_t position[3] = {0x1D, 0x48, uint8_t(textPosition)};
    // The position command is written before the barcode command, and textPosition is sent as its
    // low byte only.
    c.posPrinter.WriteCommand(position, sizeof position);
    return p.DrawBarcode(x, y, b1, b2, b3, b4, text);
  });
}

LYR_API int32_t Lyr_Label_DrawBarcode_NoSetPosition(LyrHandle handle, int32_t x, int32_t y,
                                                    int32_t b1, int32_t b2, int32_t b3,
                                                    int32_t b4, const char* text) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The same barcode command without the readable-text position write, so that setting is left
    // to whatever was sent before.
    return p.DrawBarcode(x, y, b1, b2, b3, b4, text);
  });
}

LYR_API int32_t Lyr_Label_DrawQRCode(LyrHandle handle, int32_t x, int32_t y, int32_t q1,
                                     int32_t q2, int32_t q3, int32_t q4, const char* text) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The same null and length checks as Lyr_Label_DrawText, then the text's bytes are sent
    // without the terminator.
    if (!text) return false;
    const size_t length = std::strlen(text);
    return length <= size_t(INT32_MAX) &&
           p.DrawQRCode(x, y, q1, q2, q3, q4, reinterpret_cast<const uint8_t*>(text),
                        int32_t(length));
  });
}

LYR_API int32_t Lyr_Label_DrawQRCodeInBytes(LyrHandle handle, int32_t x, int32_t y, int32_t q1,
                                            int32_t q2, int32_t q3, int32_t q4,
                                            const uint8_t* data, int32_t length) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // Data and length are passed on unchecked, as in Lyr_Label_DrawTextInBytes.
    return p.DrawQRCode(x, y, q1, q2, q3, q4, data, length);
  });
}

LYR_API int32_t Lyr_Label_DrawQRCodeInUTF8(LyrHandle handle, int32_t x, int32_t y, int32_t q1,
                                           int32_t q2, int32_t q3, int32_t q4,
                                           const LyrWChar* text) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The 16-bit text is handed on as it is; the label printer's DrawQRCodeInUTF8 does the
    // encoding.
    return p.DrawQRCodeInUTF8(x, y, q1, q2, q3, q4, text);
  });
}

LYR_API int32_t Lyr_Label_DrawPDF417Code(LyrHandle handle, int32_t x, int32_t y, int32_t d1,
                                         int32_t d2, int32_t d3, int32_t d4, int32_t d5,
                                         const char* text) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The text pointer is passed on without the null check that Lyr_Label_DrawQRCode makes.
    return p.DrawPDF417Code(x, y, d1, d2, d3, d4, d5, text);
  });
}

LYR_API int32_t Lyr_Label_DrawLine(LyrHandle handle, int32_t x0, int32_t y0, int32_t x1,
                                   int32_t y1, int32_t k, int32_t style) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The line's end is given as a point, not a size, unlike in DrawBox and DrawRect.
    return p.DrawLine(x0, y0, x1, y1, k, style);
  });
}

// The far corner is the origin plus the size, cut to 16 bits on the wire.
LYR_API int32_t Lyr_Label_DrawBox(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t k, int32_t style) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The sum is taken in uint32_t so it wraps instead of overflowing: x 100 and width 200 give
    // 300, while x 2147483647 and width 1 wrap to -2147483648.
    return p.DrawBox(x, y, int32_t(uint32_t(x) + uint32_t(width)),
                     int32_t(uint32_t(y) + uint32_t(height)), k, style);
  });
}

LYR_API int32_t Lyr_Label_DrawRect(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t style) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The same corner arithmetic as Lyr_Label_DrawBox, without a line width.
    return p.DrawRect(x, y, int32_t(uint32_t(x) + uint32_t(width)),
                      int32_t(uint32_t(y) + uint32_t(height)), style);
  });
}

LYR_API int32_t Lyr_Label_DrawImageFromData(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                            int32_t height, const uint8_t* data, int32_t length,
                                            int32_t binarizationMethod,
                                            int32_t compressionMethod) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // The argument order changes here: the printer method takes data and length before width and
    // height.
    return p.DrawImageFromData(x, y, data, length, width, height, binarizationMethod,
                               compressionMethod);
  });
}

LYR_API int32_t Lyr_Label_DrawImageFromFile(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                            int32_t height, const char* path,
                                            int32_t binarizationMethod,
                                            int32_t compressionMethod) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // Here too the path comes before the size, in the printer method's order.
    return p.DrawImageFromFile(x, y, path, width, height, binarizationMethod, compressionMethod);
  });
}

LYR_API int32_t Lyr_Label_DrawImageFromPixels(LyrHandle handle, int32_t x, int32_t y,
                                              const uint8_t* pixels, int32_t pixelsLength,
                                              int32_t width, int32_t height, int32_t stride,
                                              int32_t pixelFormat, int32_t binarizationMethod,
                                              int32_t compressionMethod) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext&) {
    // All ten values are passed on in the export's own order.
    return p.DrawImageFromPixels(x, y, pixels, pixelsLength, width, height, stride, pixelFormat,
                                 binarizationMethod, compressionMethod);
  });
}

LYR_API int32_t Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(LyrHandle handle, double first,
                                                                  double second) {
  return WithLabelPrinter(handle, [&](ZukLabelPrinter& p, ZukPortContext& c) {
    uint8_t factor = 0;
    {
      // The factor is copied under statusMutex, and the lock is released before any scaling or
      // writing.
      std::lock_guard<std::mutex> lock(c.statusMutex);
      factor = c.status.dotFactor;
    }
    // Until the printer has reported its factor there is nothing to scale by.
    int32_t d1 = 0, d2 = 0;
    // Either value falling outside the int32_t range also fails, and then nothing is written.
    if (factor == 0 || !AdjustmentDots(factor, first, &d1) ||
        !AdjustmentDots(factor, second, &d2))
      return false;
    // Only the low byte of each dot count is sent: 300 dots go out as 44, and -1 as 255.
    const uint8_t b1 = uint8_t(d1), b2 = uint8_t(d2);
    // Second value first, so that it is reported back in its own place.
    const uint8_t command[9] = {0x1F, 0x28, 0x4C, 0x04, 0x00, 0x53, b2, b1, uint8_t(0x53 ^ b2 ^ b1)};
    return p.WriteCommand(command, sizeof command);
  });
}

}  // extern "C"
