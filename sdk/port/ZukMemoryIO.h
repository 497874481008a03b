#pragma once
#include "port/ZukIO.h"

#include <mutex>

// Collects the command stream in a heap buffer of fixed capacity. Write
// only: reads are refused and no read thread runs. Writes, clears, the
// length and the close may come from different threads: one lock guards the
// buffer, so a write that loses the race with a close returns -1.
class ZukMemoryIO : public virtual ZukIO {
 public:
  ZukMemoryIO() = default;
  // Opens at once; a capacity of 0 leaves the port closed.
  explicit ZukMemoryIO(uint32_t capacity);
  ~ZukMemoryIO() override;

  using ZukIO::OpenW;
  // The capacity as a decimal text; 0 or a text that is not a number leaves
  // the port closed.
  bool Open(const char* name) override;
  virtual bool Open(uint32_t capacity);
  // The stored bytes (null when closed); valid until the close.
  virtual uint8_t* GetDataPointer();
  virtual uint32_t GetDataLength();
  // Forgets the stored bytes; the buffer stays.
  virtual void Clear();

  void BaseClose() override;
  // A write is taken whole or not at all.
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;

  uint32_t Capacity();

 protected:
  // The three below only under mutex_.
  // True when `more` bytes fit after the stored ones.
  bool Fits(uint64_t more) const { return buffer_ && uint64_t(length_) + more <= capacity_; }
  void Append(const void* data, size_t n);

  std::mutex mutex_;
  uint32_t capacity_ = 0;
  uint8_t* buffer_ = nullptr;
  uint32_t length_ = 0;
};
