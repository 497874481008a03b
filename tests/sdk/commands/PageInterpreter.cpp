/*
 * Turns the bytes of a page export into a Page. An Interpreter walks the bytes once, front to
 * back. At each position Step either adds a printable byte to the pending text or matches a
 * command prefix, which updates the Settings or adds a PageItem. Pending text becomes one text
 * item before any control byte is handled, and once more at the end of Run, placed at the
 * horizontal position where it started. Barcodes and QR codes are drawn from the library's
 * encoders onto the canvas that 1B 57 allocates; before that command the canvas has no width or
 * height, so drawing touches nothing. WritePageImage then saves that canvas with a white margin.
 */
#include "PageInterpreter.h"

#include "slipforge.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace commandtest {
namespace {

// The printer's settings that the layout depends on.
struct Settings {
  int posX = 0, posY = 0;
  int widthScale = 0, heightScale = 0;
  // These values hold until the bytes 1D 77 and 1D 68 set the unit and height.
  int barcodeUnit = 2, barcodeHeight = 162, hriPosition = 0, hriFont = 0;
};

class Interpreter {
 public:
  explicit Interpreter(const Bytes& b) : b_(b) {}

  Page Run() {
    while (i_ < b_.size()) Step();
    // Text that runs to the end of the bytes has no control byte after it to flush it.
    FlushText();
    return page_;
  }

 private:
  size_t Left() const { return b_.size() - i_; }
  int U8(size_t at) const { return b_[at]; }
  // Little-endian: bytes 10 02 give 0x0210, which is 528.
  int U16(size_t at) const { return b_[at] | b_[at + 1] << 8; }
  // Big-endian, the order the rectangle command stores its corners in: 02 10 gives 528.
  int U16Be(size_t at) const { return b_[at] << 8 | b_[at + 1]; }
  // True only when the whole prefix fits in the bytes left and matches at i_, so it never reads
  // past the end.
  bool Is(std::initializer_list<uint8_t> prefix) const {
    if (Left() < prefix.size()) return false;
    size_t k = i_;
    for (uint8_t p : prefix)
      if (b_[k++] != p) return false;
    return true;
  }

  // Records the byte at i_ as two hex digits and a space, then steps past that one byte only, so
  // the rest of an unmatched command is read again as text or commands.
  void Unknown() {
    char h[4];
    std::snprintf(h, sizeof h, "%02X ", b_[i_]);
    page_.unknown += h;
    ++i_;
  }

  // The chain is tried in order and the first match wins, so the three-byte QR prefix 1D 6B 61
  // must stay ahead of the two-byte barcode prefix 1D 6B. A command whose length check fails falls
  // through to Unknown.
  void Step() {
    const uint8_t c = b_[i_];
    // Every byte from 0x20 up except 0x7F counts as text, bytes above 0x7F included. The first
    // byte of a run fixes the run's left edge at the current horizontal position.
    if (c >= 0x20 && c != 0x7F) {
      if (text_.empty()) textX_ = s_.posX;
      text_.push_back(char(c));
      ++i_;
      return;
    }
    // Any non-text byte ends the pending run first, so the run is laid out with the settings in
    // force before this command changes them.
    FlushText();
    // Page-mode switches and prints only set a flag or bump a count. Byte 18 empties the item list
    // but leaves on the canvas whatever was drawn.
    if (Is({0x1B, 0x4C})) { page_.pageMode = true; i_ += 2; }
    else if (Is({0x1B, 0x53})) { page_.pageMode = false; i_ += 2; }
    else if (Is({0x1B, 0x0C})) { ++page_.printed; i_ += 2; }
    else if (c == 0x18) { page_.items.clear(); ++i_; }
    else if (Is({0x1B, 0x57}) && Left() >= 10) {
      // The area is four little-endian words after 1B 57. The canvas is reset to white at that
      // size, so anything drawn before this command is lost; 576 x 400 gives 230400 bytes.
      page_.x = U16(i_ + 2); page_.y = U16(i_ + 4);
      page_.width = U16(i_ + 6); page_.height = U16(i_ + 8);
      page_.canvas.assign(size_t(page_.width) * size_t(page_.height), 0xFF);
      i_ += 10;
    }
    else if (Is({0x1B, 0x54}) && Left() >= 3) { page_.direction = U8(i_ + 2); i_ += 3; }
    else if (Is({0x1D, 0x50}) && Left() >= 4) i_ += 4;
    else if (Is({0x1B, 0x33}) && Left() >= 3) i_ += 3;
    else if (Is({0x1B, 0x20}) && Left() >= 3) i_ += 3;
    else if (Is({0x1C, 0x53}) && Left() >= 4) i_ += 4;
    else if (Is({0x1D, 0x21}) && Left() >= 3) {
      // The high nibble is the width multiplier minus one and the low three bits the height's:
      // 0x11 doubles both, so each character is 24 x 48 dots.
      s_.widthScale = U8(i_ + 2) >> 4; s_.heightScale = U8(i_ + 2) & 7; i_ += 3;
    }
    else if (Is({0x1D, 0x77}) && Left() >= 3) { s_.barcodeUnit = U8(i_ + 2); i_ += 3; }
    else if (Is({0x1D, 0x68}) && Left() >= 3) { s_.barcodeHeight = U8(i_ + 2); i_ += 3; }
    else if (Is({0x1D, 0x48}) && Left() >= 3) { s_.hriPosition = U8(i_ + 2) & 3; i_ += 3; }
    else if (Is({0x1D, 0x66}) && Left() >= 3) { s_.hriFont = U8(i_ + 2); i_ += 3; }
    else if (Is({0x1B, 0x24}) && Left() >= 4) { s_.posX = U16(i_ + 2); i_ += 4; }
    else if (Is({0x1D, 0x24}) && Left() >= 4) { s_.posY = U16(i_ + 2); i_ += 4; }
    else if (Is({0x1D, 0x6B, 0x61}) && Left() >= 7) QrCode();
    else if (Is({0x1D, 0x6B}) && Left() >= 4) Barcode();
    else if (Is({0x1F, 0x28, 0x52, 0x0A, 0x00}) && Left() >= 15) Rect();
    else if (Is({0x1D, 0x38, 0x4C}) && Left() >= 7) Graphics();
    else Unknown();
  }

  // Characters of 12 x 24 dots times the scale, 3 dots of them under the
  // baseline.
  void FlushText() {
    if (text_.empty()) return;
    PageItem t(PageItem::Text);
    // For example, three characters at width scale 1 span 3 x 12 x 2 = 72 dots.
    const int w = int(text_.size()) * 12 * (s_.widthScale + 1);
    const int h = 24 * (s_.heightScale + 1);
    t.left = textX_;
    t.right = textX_ + w - 1;
    // The baseline sits at posY, with the bottom row 2 dots below it. With posY 100 and no scale,
    // the text spans rows 79 to 102.
    t.bottom = s_.posY + 3 - 1;
    t.top = t.bottom - h + 1;
    t.data = text_;
    page_.items.push_back(t);
    // The next text starts right after this one, as a printer advances its horizontal position.
    s_.posX = textX_ + w;
    text_.clear();
  }

  // Reads a type byte and a one-byte length n, then n data bytes. Types from 65 up are lowered by
  // 65, so type 73 and type 8 reach the same encoder.
  void Barcode() {
    const int type = U8(i_ + 2), n = U8(i_ + 3);
    // If the data runs past the end, only the command's first byte is skipped as unknown.
    if (Left() < size_t(4 + n)) return Unknown();
    const std::string data(b_.begin() + long(i_) + 4, b_.begin() + long(i_) + 4 + n);
    i_ += 4 + size_t(n);
    const int encoder = type >= 65 ? type - 65 : type;
    int32_t w = 0, h = 0;
    // Room for bars up to 4000 dots wide at the set height; the buffer's size in bytes goes to the
    // encoder with it.
    std::vector<uint32_t> pixels(size_t(4000) * size_t(s_.barcodeHeight));
    // When the encoder fails, the command's bytes stay consumed and no item is added.
    if (!Lyr_Barcode_GetBarcodeRGBAData(encoder, s_.barcodeUnit, s_.barcodeHeight, 0xFFFFFFFF,
                                        0xFF000000, data.c_str(), pixels.data(),
                                        uint32_t(pixels.size() * 4), &w, &h))
      return;
    PageItem bar(PageItem::Barcode);
    bar.left = s_.posX;
    bar.right = s_.posX + w - 1;
    bar.bottom = s_.posY;
    // The bars hang from the vertical position: their bottom row is posY, and h rows go up from
    // it.
    bar.top = s_.posY - h + 1;
    bar.data = data;
    Draw(pixels.data(), w, h, 1, bar.left, bar.top);
    // The readable text takes a line above and/or below the bars.
    const int line = s_.hriFont == 0 ? 24 : 18;
    // Bit 0 adds a line above and bit 1 a line below, so position 3 gives both. Only the item's
    // bounds grow; no text is drawn.
    if (s_.hriPosition & 1) bar.top -= line;
    if (s_.hriPosition & 2) bar.bottom += line;
    page_.items.push_back(bar);
  }

  // After 1D 6B 61 come a version byte, a level byte and a two-byte little-endian length, then the
  // data.
  void QrCode() {
    const int version = U8(i_ + 3), level = U8(i_ + 4), n = U16(i_ + 5);
    if (Left() < size_t(7 + n)) return Unknown();
    const std::string data(b_.begin() + long(i_) + 7, b_.begin() + long(i_) + 7 + n);
    i_ += 7 + size_t(n);
    int32_t side = 0;
    // 177 x 177 modules is the largest QR symbol, so any side the encoder returns fits.
    std::vector<uint32_t> modules(177 * 177);
    if (!Lyr_Qrcode_GetQrcodeRGBAData(data.c_str(), version, level - 1, 0xFFFFFFFF, 0xFF000000,
                                      modules.data(), uint32_t(modules.size() * 4), &side,
                                      nullptr))
      return;
    PageItem q(PageItem::QrCode);
    q.left = s_.posX;
    q.top = s_.posY;
    // Each module is barcodeUnit dots square, and the symbol hangs below posY. A side of 21 at
    // unit 2 spans 42 dots, from posY to posY + 41.
    q.right = q.left + side * s_.barcodeUnit - 1;
    q.bottom = q.top + side * s_.barcodeUnit - 1;
    q.data = data;
    Draw(modules.data(), side, side, s_.barcodeUnit, q.left, q.top);
    page_.items.push_back(q);
  }

  // The command is a fixed 15 bytes: five prefix bytes, then left, top, right and bottom as
  // big-endian words, then a colour byte and one byte that is not read.
  void Rect() {
    PageItem r(PageItem::Rect);
    r.left = U16Be(i_ + 5);
    r.top = U16Be(i_ + 7);
    r.right = U16Be(i_ + 9);
    r.bottom = U16Be(i_ + 11);
    r.colour = U8(i_ + 13);
    i_ += 15;
    // Colour 1 fills black, 0 white: a box is a black rectangle with a
    // white one inside.
    Fill(r.left, r.top, r.right, r.bottom, r.colour == 0 ? 0xFF : 0x00);
    page_.items.push_back(r);
  }

  // GS 8 L store (p = 30 70) then its print; the graphics end at the
  // vertical print position.
  void Graphics() {
    // The length is a 32-bit little-endian count split over two words after 1D 38 4C. It counts
    // the bytes from offset 7 on.
    const size_t length = size_t(U16(i_ + 3)) | size_t(U16(i_ + 5)) << 16;
    if (Left() < 7 + length) return Unknown();
    const size_t start = i_;
    i_ += 7 + length;
    // Only the store form with 30 70 and at least its 10 header bytes is drawn. Anything else is
    // stepped over whole.
    if (b_[start + 7] != 0x30 || b_[start + 8] != 0x70 || length < 10) return;
    const int w = U16(start + 13), h = U16(start + 15);
    PageItem g(PageItem::Graphics);
    g.left = s_.posX;
    g.right = g.left + w - 1;
    g.bottom = s_.posY;
    g.top = g.bottom - h + 1;
    // Rows are packed one bit per dot, most significant bit first, and padded to whole bytes, so
    // 10 dots take 2 bytes a row.
    const size_t bytesPerRow = size_t(w + 7) / 8;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t byte = b_[start + 17 + size_t(y) * bytesPerRow + size_t(x) / 8];
        if (byte & (0x80 >> (x % 8))) Set(g.left + x, g.top + y, 0x00);
      }
    page_.items.push_back(g);
    // The print command that follows a store is consumed here, so it does not show up as unknown
    // bytes.
    if (Is({0x1D, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02})) i_ += 9;
  }

  // Dots outside the canvas are dropped, so objects may cross its edges.
  void Set(int x, int y, uint8_t v) {
    if (x < 0 || y < 0 || x >= page_.width || y >= page_.height) return;
    page_.canvas[size_t(y) * size_t(page_.width) + size_t(x)] = v;
  }
  void Fill(int l, int t, int r, int bo, uint8_t v) {
    for (int y = t; y <= bo; ++y)
      for (int x = l; x <= r; ++x) Set(x, y, v);
  }
  // Each source pixel becomes a scale x scale block. Only opaque black 0xFF000000 prints black;
  // every other value prints white.
  void Draw(const uint32_t* px, int w, int h, int scale, int left, int top) {
    for (int y = 0; y < h * scale; ++y)
      for (int x = 0; x < w * scale; ++x)
        Set(left + x, top + y,
            px[size_t(y / scale) * size_t(w) + size_t(x / scale)] == 0xFF000000 ? 0x00 : 0xFF);
  }

  // Held by reference, so the bytes must outlive the interpreter; RunPageCommands runs it at once.
  const Bytes& b_;
  size_t i_ = 0;
  Settings s_;
  Page page_;
  // The pending run of text bytes, laid out on the next flush.
  std::string text_;
  int textX_ = 0;
};

}  // namespace

Page RunPageCommands(const Bytes& bytes) { return Interpreter(bytes).Run(); }

// Copies each canvas row into a larger white image, offset by margin on both axes, then writes a
// binary PGM header and the pixels. The result is whether the stream is still good after the
// write.
bool WritePageImage(const Page& page, const std::string& path, int margin) {
  // For example, a 576 x 400 page with margin 20 becomes a 616 x 440 image.
  const int w = page.width + 2 * margin, h = page.height + 2 * margin;
  std::vector<uint8_t> image(size_t(w) * size_t(h), 0xFF);
  for (int y = 0; y < page.height; ++y)
    std::copy_n(page.canvas.begin() + long(y) * page.width, page.width,
                image.begin() + long(y + margin) * w + margin);
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << w << " " << h << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.data()), long(image.size()));
  return bool(out);
}

}  // namespace commandtest
