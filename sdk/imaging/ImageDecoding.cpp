/*
 * Reads image files whole and decodes encoded images, trying the library's BMP reader and then
 * stb_image, into sizes, 1-bit rasters or column-ordered bitmaps. Data that the BMP reader
 * declines reach stb_image only when BmpPixelArrayPresent finds no missing rows. The file variants
 * read the file and hand its bytes to the data variants. ImageDataToColumnBitmap decodes twice,
 * once to probe the size and once at that size, then moves each dot from row-major to column-major
 * order.
 */
#include "imaging/ImageDecoding.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "imaging/Binarization.h"
#include "imaging/BmpReader.h"
#include "imaging/StbImage.h"

namespace {

// Closes the descriptor on every return path of ReadImageFile.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { ::close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

// What the BMP reader declines goes to stb_image, except a BMP whose rows
// are missing.
std::optional<RgbImage> DecodeOtherImage(const uint8_t* data, size_t length) {
  if (!BmpPixelArrayPresent(data, length)) return std::nullopt;
  return DecodeWithStbImage(data, length);
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadImageFile(const char* path) {
  if (!path) return std::nullopt;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  FileCloser closer(fd);
  // The size comes from seeking to the end; it must be positive and fit ptrdiff_t, and the rewind
  // must succeed.
  off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0 || uint64_t(size) > uint64_t(PTRDIFF_MAX) || ::lseek(fd, 0, SEEK_SET) != 0)
    return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted read is retried; 0 means the file ended before the size found above.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // a short read fails
    done += size_t(n);
  }
  return bytes;
}

std::optional<RgbImage> DecodeImage(const uint8_t* data, size_t length) {
  if (!data || length == 0) return std::nullopt;
  if (auto bmp = DecodeBmpImage(data, length)) return bmp;
  return DecodeOtherImage(data, length);
}

std::optional<ImageSize> GetImageSizeFromData(const uint8_t* data, size_t length) {
  auto image = DecodeImage(data, length);
  if (!image) return std::nullopt;
  return ImageSize{image->bitsPerPixel, image->width, image->height};
}

std::optional<ImageSize> GetImageSizeFromFile(const char* path) {
  auto bytes = ReadImageFile(path);
  if (!bytes) return std::nullopt;
  return GetImageSizeFromData(bytes->data(), bytes->size());
}

std::optional<MonoRaster> DecodeImageDataToMonoRaster(const uint8_t* data, size_t length,
                                                      int32_t width, int32_t height,
                                                      BinarizationMethod method) {
  if (!data || length == 0) return std::nullopt;
  // When the BMP decodes but its conversion fails, the data are decoded again by stb_image.
  if (auto bmp = DecodeBmpImage(data, length)) {
    if (auto raster = ConvertRgbToMonoRaster(*bmp, width, height, method)) return raster;
  }
  auto image = DecodeOtherImage(data, length);
  if (!image) return std::nullopt;
  return ConvertRgbToMonoRaster(*image, width, height, method);
}

std::optional<MonoRaster> DecodeImageFileToMonoRaster(const char* path, int32_t width,
                                                      int32_t height, BinarizationMethod method) {
  auto bytes = ReadImageFile(path);
  if (!bytes) return std::nullopt;
  return DecodeImageDataToMonoRaster(bytes->data(), bytes->size(), width, height, method);
}

std::optional<ColumnBitmap> ImageDataToColumnBitmap(const uint8_t* data, size_t length,
                                                    BinarizationMethod method) {
  auto size = GetImageSizeFromData(data, length);
  if (!size) return std::nullopt;
  // The probed size is asked for, so the image is not resampled.
  auto raster = DecodeImageDataToMonoRaster(data, length, size->width, size->height, method);
  if (!raster) return std::nullopt;
  ColumnBitmap bitmap;
  bitmap.width = raster->width;
  bitmap.bitsPerPixel = size->bitsPerPixel;
  // Rows rounded up to whole bytes: height 20 gives 3 bytes per column.
  bitmap.bytesPerColumn = int32_t((int64_t(raster->height) + 7) / 8);
  bitmap.bytes.assign(size_t(bitmap.width) * size_t(bitmap.bytesPerColumn), 0);
  for (int32_t y = 0; y < raster->height; ++y) {
    const uint8_t* row = raster->bits.data() + size_t(y) * size_t(raster->bytesPerRow);
    for (int32_t x = 0; x < raster->width; ++x) {
      if (row[x >> 3] & (0x80 >> (x & 7))) {
        // x = 2, y = 13 with 3 bytes per column sets byte 2 x 3 + 1 = 7, mask 0x80 >> 5 = 0x04.
        size_t at = size_t(x) * size_t(bitmap.bytesPerColumn) + size_t(y / 8);
        bitmap.bytes[at] |= uint8_t(0x80 >> (y % 8));
      }
    }
  }
  return bitmap;
}
