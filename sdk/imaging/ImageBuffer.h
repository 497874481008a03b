#pragma once
// Memory for decoded images. Buffers of a megabyte and more are mapped on
// their own and advised for transparent huge pages: a receipt image then
// costs a few page faults instead of one for every 4 KiB, which dominates
// decoding time on virtual machines. stb_image allocates through these too.
#include <cstddef>
#include <cstdint>

// malloc-like: null on failure; memory is not cleared.
void* AllocateImageMemory(size_t size);
void* ReallocateImageMemory(void* memory, size_t size);
void FreeImageMemory(void* memory);

// Owns one block from AllocateImageMemory. Allocate throws std::bad_alloc.
class ImageBuffer {
 public:
  ImageBuffer() = default;
  static ImageBuffer Allocate(size_t size);
  static ImageBuffer Adopt(uint8_t* memory, size_t size);
  ImageBuffer(ImageBuffer&& other) noexcept;
  ImageBuffer& operator=(ImageBuffer&& other) noexcept;
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;
  ~ImageBuffer();

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
