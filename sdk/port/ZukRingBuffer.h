#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

// A byte ring with one producer and one consumer; each index is written by
// one side only. Holds at most capacity - 1 bytes.
class ZukRingBuffer {
 public:
  explicit ZukRingBuffer(uint32_t capacity)
      : capacity_(capacity), buffer_(new uint8_t[capacity]()) {}

  uint32_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return writeIndex_.load() % capacity_ == readIndex_.load() % capacity_; }
  bool IsFull() const { return (writeIndex_.load() + 1) % capacity_ == readIndex_.load() % capacity_; }
  uint32_t Count() const {
    return (writeIndex_.load() + capacity_ - readIndex_.load()) % capacity_;
  }
  // Callers look for full or empty first.
  void Push(uint8_t b) {
    uint32_t w = writeIndex_.load(std::memory_order_relaxed);
    buffer_[w] = b;
    writeIndex_.store((w + 1) % capacity_, std::memory_order_release);
  }
  uint8_t Pop() {
    uint32_t r = readIndex_.load(std::memory_order_relaxed);
    uint8_t b = buffer_[r];
    readIndex_.store((r + 1) % capacity_, std::memory_order_release);
    return b;
  }
  // Empties the ring; only where no producer runs at the same time, or
  // under the lock both sides take.
  void Reset() {
    readIndex_.store(0);
    writeIndex_.store(0);
  }

 private:
  const uint32_t capacity_;
  std::unique_ptr<uint8_t[]> buffer_;
  std::atomic<uint32_t> readIndex_{0};
  std::atomic<uint32_t> writeIndex_{0};
};
