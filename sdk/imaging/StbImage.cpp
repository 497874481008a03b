// The one translation unit that holds stb_image's implementation. It
// allocates through the image memory functions, cleared, and reads from
// memory only (the library reads files itself). Nothing reaches stb_image's
// decoder before its size is known and within the limits.
#include "imaging/StbImage.h"

#include <climits>
#include <cstring>

#include "imaging/ImageBuffer.h"

namespace {

// stb_image copies zero bytes to a null buffer (a PNG whose first IDAT
// chunk is empty, which PNG allows), and memcpy does not allow a null
// pointer even then: its copies go through this.
void* CopyBytes(void* to, const void* from, size_t n) {
  return n ? std::memcpy(to, from, n) : to;
}

// On corrupt data stb_image reads decoder state it never set (a scan using
// a Huffman table that no segment defined). Cleared memory makes such a
// decode come out the same every time, instead of depending on, and
// printing, whatever the heap held before.
void* ClearedImageMemory(size_t size) {
  void* memory = AllocateImageMemory(size);
  if (memory) std::memset(memory, 0, size);
  return memory;
}

}  // namespace

#define STBI_MALLOC(size) ClearedImageMemory(size)
#define STBI_REALLOC(memory, size) ReallocateImageMemory(memory, size)
#define STBI_FREE(memory) FreeImageMemory(memory)
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define memcpy CopyBytes
#include <stb_image.h>
#undef memcpy

namespace {

// A byte reader that, like stb_image's, reads 0 past the end.
class JpegReader {
 public:
  JpegReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  bool AtEnd() const { return at_ >= length_; }
  size_t Position() const { return at_; }
  void Seek(size_t at) { at_ = at; }
  uint8_t Byte() { return at_ < length_ ? data_[at_++] : (at_++, 0); }
  int Word() {
    int high = Byte();
    return high << 8 | Byte();
  }
  void Skip(long n) {
    if (n > 0) at_ += size_t(n);
  }
  // A marker as stb_image reads one: 0xFF, fill bytes 0xFF, the code; -1
  // when the next byte is no 0xFF.
  int Marker() {
    if (Byte() != 0xFF) return -1;
    uint8_t code = 0xFF;
    while (code == 0xFF && !AtEnd()) code = Byte();
    return code == 0xFF ? 0 : code;
  }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t at_ = 0;
};

constexpr int kDht = 0xC4, kSoi = 0xD8, kSos = 0xDA, kDqt = 0xDB, kDnl = 0xDC, kDri = 0xDD;
constexpr int kCom = 0xFE;
bool IsFrame(int m) { return m == 0xC0 || m == 0xC1 || m == 0xC2; }
bool IsApplication(int m) { return (m >= 0xE0 && m <= 0xEF) || m == kCom; }

// The body of a DHT segment (the reader just past its marker). Debian's
// stb_image writes past its Huffman tables when a table's code counts add
// up to more than 256 (its check comes only after the writes); false for
// such a segment.
bool HuffmanTablesFit(JpegReader& in) {
  long left = long(in.Word()) - 2;
  while (left > 0) {
    const uint8_t id = in.Byte();
    if ((id >> 4) > 1 || (id & 15) > 3) return true;  // stb_image stops here
    long codes = 0;
    for (int i = 0; i < 16; ++i) codes += in.Byte();
    if (codes > 256) return false;
    in.Skip(codes);
    left -= 17 + codes;
  }
  return true;
}

// Skips a segment with a length field; false when stb_image would stop at it.
bool SkipSegment(JpegReader& in, int marker) {
  const long length = in.Word();
  if (length < 2 || (marker == kDri && length != 4)) return false;
  in.Skip(length - 2);
  return true;
}

// From just past an SOS marker: the scan header, then the entropy-coded
// data up to the marker that ends them, as stb_image's bit reader finds it
// (0xFF 0x00 is a data byte; restart markers are taken as part of the
// scan). -1 when there is none.
int MarkerAfterScan(JpegReader& in) {
  if (!SkipSegment(in, kSos)) return -1;
  while (!in.AtEnd()) {
    if (in.Byte() != 0xFF) continue;
    uint8_t code = 0xFF;
    while (code == 0xFF && !in.AtEnd()) code = in.Byte();
    if (code != 0 && code != 0xFF && !(code >= 0xD0 && code <= 0xD7)) return code;
  }
  return -1;
}

// Whether the DHT segments that stb_image would read, reading the data as
// a JPEG (it does so when they start with a start-of-image marker), all
// fit its tables. The segments are followed as stb_image follows them;
// wherever it would stop, so does this, and wherever its path could differ
// (stray bytes, scans that end early) this takes the wider one.
bool JpegHuffmanTablesFit(const uint8_t* data, size_t length) {
  JpegReader in(data, length);
  if (in.Marker() != kSoi) return true;
  bool beforeFrame = true;
  int pending = -1;  // a marker the end of a scan has read already
  for (;;) {
    const int m = pending >= 0 ? pending : in.Marker();
    pending = -1;
    if (m < 0) {
      if (beforeFrame && !in.AtEnd()) continue;  // stray bytes are stepped over there
      return true;
    }
    if (m == kDht) {
      if (!HuffmanTablesFit(in)) return false;
    } else if (m == kSos && !beforeFrame) {
      pending = MarkerAfterScan(in);
      if (pending < 0) return true;
    } else if (IsFrame(m) && beforeFrame) {
      beforeFrame = false;
      if (!SkipSegment(in, m)) return true;
    } else if (m == kDqt || m == kDri || IsApplication(m) || (m == kDnl && !beforeFrame)) {
      if (!SkipSegment(in, m)) return true;
    } else {
      return true;  // the end of the image, or a marker stb_image refuses
    }
  }
}

// Whether a TGA's data can hold the pixels its header claims. stb_image
// reads no further than the data go and takes the missing pixels as black
// (or leaves them unwritten), so a header of 18 bytes could claim a whole
// image; like a BMP with rows missing, such data are refused. Run-length
// data are held to their densest form: 128 pixels a packet.
bool TgaPixelsPresent(const uint8_t* data, int length) {
  stbi__context context;
  stbi__start_mem(&context, data, length);
  if (!stbi__tga_test(&context)) return true;  // not a TGA to stb_image
  auto byte = [&](int at) -> uint64_t { return at < length ? data[at] : 0; };
  auto word = [&](int at) { return byte(at) | byte(at + 1) << 8; };
  uint64_t need = 18 + byte(0);  // the header and the image id
  if (byte(1) == 1) need += word(3) + word(5) * ((byte(7) + 7) / 8);  // the palette
  const uint64_t pixels = word(12) * word(14), pixelBytes = (byte(16) + 7) / 8;
  const bool runLength = byte(2) >= 9;
  need += runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
  return need <= uint64_t(length);
}

// At most 32 Mi pixels: a 24-megapixel photo still decodes, while a header
// that claims a huge image costs nothing before it is refused.
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

// Asks stb_image for the size first (its header reading only) and refuses
// what is too large to decode. A BMP height is signed there (top-down
// images are negative); INT_MIN has no size at all.
bool SizeWithinLimits(const uint8_t* data, int length) {
  int width = 0, height = 0, components = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &components)) return false;
  if (width <= 0 || height == 0 || height == INT_MIN) return false;
  const uint64_t w = uint64_t(width), h = uint64_t(height < 0 ? -int64_t(height) : height);
  return w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxPixels;
}

}  // namespace

std::optional<RgbImage> DecodeWithStbImage(const uint8_t* data, size_t length) {
  if (!data || length == 0 || length > size_t(INT_MAX)) return std::nullopt;
  if (!JpegHuffmanTablesFit(data, length) || !TgaPixelsPresent(data, int(length)) ||
      !SizeWithinLimits(data, int(length)))
    return std::nullopt;
  int width = 0, height = 0, components = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, int(length), &width, &height, &components, 3);
  if (!pixels) return std::nullopt;
  RgbImage image;
  image.pixels = ImageBuffer::Adopt(pixels, size_t(width) * size_t(height) * 3);
  image.width = width;
  image.height = height;
  image.bitsPerPixel = 8 * components;
  if (width <= 0 || height <= 0) return std::nullopt;
  return image;
}
