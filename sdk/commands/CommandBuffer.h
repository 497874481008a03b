#pragma once
// A printer command assembled in one buffer of its exact length, so that it
// reaches the port in one write. Commands of up to kInlineBytes stay on the
// stack; longer ones take one heap block. Appends never reallocate: the
// caller reserves the whole length first.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class ZukIOHolder;

class CommandBuffer {
 public:
  static constexpr size_t kInlineBytes = 256;
  // The longest command one write can carry.
  static constexpr uint64_t kMaxBytes = 0x7FFFFFFF;

  CommandBuffer() = default;
  CommandBuffer(const CommandBuffer&) = delete;
  CommandBuffer& operator=(const CommandBuffer&) = delete;

  // Room for exactly size bytes, emptying the buffer. False when the size
  // does not fit one write or no memory is left.
  bool Reserve(uint64_t size);

  void Put(uint8_t b) {
    assert(length_ < capacity_);
    data_[length_++] = b;
  }
  void Put(const void* bytes, size_t n) {
    assert(n <= capacity_ - length_);
    if (n) std::memcpy(data_ + length_, bytes, n);
    length_ += n;
  }
  void PutLe16(uint32_t value) {
    Put(uint8_t(value));
    Put(uint8_t(value >> 8));
  }
  void PutBe16(uint32_t value) {
    Put(uint8_t(value >> 8));
    Put(uint8_t(value));
  }
  // n bytes at the end for the caller to fill.
  uint8_t* Extend(size_t n) {
    assert(n <= capacity_ - length_);
    uint8_t* at = data_ + length_;
    length_ += n;
    return at;
  }
  // Gives back the unfilled tail of the last Extend.
  void Shrink(size_t n) {
    assert(n <= length_);
    length_ -= n;
  }

  const uint8_t* data() const { return data_; }
  uint8_t* data() { return data_; }
  size_t size() const { return length_; }
  size_t capacity() const { return capacity_; }

 private:
  uint8_t inline_[kInlineBytes];
  std::unique_ptr<uint8_t[]> heap_;
  uint8_t* data_ = inline_;
  size_t capacity_ = kInlineBytes;
  size_t length_ = 0;
};

// Writes a whole command through the holder in one write; true when every
// byte was written.
bool WriteWholeCommand(ZukIOHolder& holder, const uint8_t* data, size_t length, uint32_t timeoutMs);
