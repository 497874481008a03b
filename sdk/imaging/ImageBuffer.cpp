/*
 * Allocates image memory behind a 16-byte-aligned header that records the requested size and, for
 * mapped blocks, the mapped length. Outside AddressSanitizer builds, requests of 1 MiB and more
 * come from an anonymous mapping aligned to and rounded up to 2 MiB; all others come from malloc.
 * Freeing and reallocating read the header to choose munmap or free, so only pointers these
 * functions returned may be passed back. ImageBuffer is the move-only owner of one such block and
 * frees it on destruction or move assignment.
 */
#include "imaging/ImageBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Every block starts with this header; data follow it, 16-byte aligned.
struct alignas(16) BlockHeader {
  size_t size;
  size_t mappedLength;  // 0: the block came from malloc
};

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMapThreshold = size_t(1) << 20;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block comes from malloc so that it is checked.
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif

void* MapHugeAligned(size_t total, size_t* mappedLength) {
  // Rounded up to whole huge pages, 3 MiB giving 4 MiB; the comparison catches wrap-around.
  size_t rounded = (total + kHugePage - 1) / kHugePage * kHugePage;
  if (rounded < total) return nullptr;
  // One extra huge page guarantees that a 2 MiB-aligned start lies inside the mapping; the unused
  // head and tail are unmapped below.
  size_t span = rounded + kHugePage;
  if (span < rounded) return nullptr;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(raw);
  auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) &
                                             ~(uintptr_t(kHugePage) - 1));
  if (aligned > start) munmap(start, size_t(aligned - start));
  uint8_t* end = start + span;
  if (end > aligned + rounded) munmap(aligned + rounded, size_t(end - (aligned + rounded)));
  madvise(aligned, rounded, MADV_HUGEPAGE);  // advice only; fine when refused
  *mappedLength = rounded;
  return aligned;
}

}  // namespace

void* AllocateImageMemory(size_t size) {
  // Keeps room for the header and the huge-page rounding, so the sums below cannot wrap.
  if (size > SIZE_MAX - sizeof(BlockHeader) - kHugePage) return nullptr;
  size_t total = size + sizeof(BlockHeader);
  BlockHeader* header = nullptr;
  size_t mapped = 0;
  if (kMapLargeBlocks && size >= kMapThreshold) {
    header = static_cast<BlockHeader*>(MapHugeAligned(total, &mapped));
  } else {
    header = static_cast<BlockHeader*>(std::malloc(total));
  }
  if (!header) return nullptr;
  header->size = size;
  header->mappedLength = mapped;
  // The caller gets the address just past the header, which keeps the data at the header's 16-byte
  // alignment.
  return header + 1;
}

void FreeImageMemory(void* memory) {
  if (!memory) return;
  BlockHeader* header = static_cast<BlockHeader*>(memory) - 1;
  if (header->mappedLength)
    munmap(header, header->mappedLength);
  else
    std::free(header);
}

void* ReallocateImageMemory(void* memory, size_t size) {
  if (!memory) return AllocateImageMemory(size);
  BlockHeader* header = static_cast<BlockHeader*>(memory) - 1;
  // A mapped block grows in place while the new size plus header fits its rounded mapping;
  // shrinking, or any malloc block, goes through a fresh block and a copy.
  if (header->mappedLength && size + sizeof(BlockHeader) <= header->mappedLength &&
      size >= header->size) {
    header->size = size;
    return memory;
  }
  void* fresh = AllocateImageMemory(size);
  // On failure the old block is untouched and still owned by the caller.
  if (!fresh) return nullptr;
  std::memcpy(fresh, memory, header->size < size ? header->size : size);
  FreeImageMemory(memory);
  return fresh;
}

ImageBuffer ImageBuffer::Allocate(size_t size) {
  void* memory = AllocateImageMemory(size);
  if (!memory) throw std::bad_alloc();
  return Adopt(static_cast<uint8_t*>(memory), size);
}

// The memory must come from AllocateImageMemory, since the destructor releases it through
// FreeImageMemory.
ImageBuffer ImageBuffer::Adopt(uint8_t* memory, size_t size) {
  ImageBuffer buffer;
  buffer.data_ = memory;
  buffer.size_ = size;
  return buffer;
}

ImageBuffer::ImageBuffer(ImageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ImageBuffer& ImageBuffer::operator=(ImageBuffer&& other) noexcept {
  if (this != &other) {
    // The block held now is released before the other's is taken over.
    FreeImageMemory(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ImageBuffer::~ImageBuffer() { FreeImageMemory(data_); }
