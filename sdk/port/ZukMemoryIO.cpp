/*
 * Keeps written bytes in one zeroed heap block of fixed size, guarded by mutex_. An open sets the
 * capacity, and writes append under the lock until the block is full. Clear rewinds the length,
 * and BaseClose frees the block so that a later Open can allocate again.
 */
#include "port/ZukMemoryIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

ZukMemoryIO::ZukMemoryIO(uint32_t capacity) { Open(capacity); }

ZukMemoryIO::~ZukMemoryIO() { std::free(buffer_); }

bool ZukMemoryIO::Open(const char* name) {
  ClearStateFlags();
  if (!name) return false;
  errno = 0;
  char* end = nullptr;
  // errno is cleared first so that ERANGE can only come from this parse. In base 10, "4096" opens
  // 4096 bytes, while "0", "-5", "abc" and "5000000000" are refused; "12abc" opens 12, since only
  // leading digits must parse.
  long long value = std::strtoll(name, &end, 10);
  if (end == name || errno == ERANGE || value <= 0 || value > 0xFFFFFFFFLL) return false;
  return Open(uint32_t(value));
}

bool ZukMemoryIO::Open(uint32_t capacity) {
  ClearStateFlags();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (capacity == 0 || buffer_) return false;  // the owner closes before reopening
    // Cleared, so that no earlier heap contents can be read through the data
    // pointer.
    buffer_ = static_cast<uint8_t*>(std::calloc(capacity, 1));
    if (!buffer_) return false;
    capacity_ = capacity;
    length_ = 0;
  }
  SetWriteOnlyOpenState();
  return IsOpened();
}

uint8_t* ZukMemoryIO::GetDataPointer() {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffer_;
}

uint32_t ZukMemoryIO::GetDataLength() {
  std::lock_guard<std::mutex> lock(mutex_);
  return length_;
}

void ZukMemoryIO::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  length_ = 0;
}

uint32_t ZukMemoryIO::Capacity() {
  std::lock_guard<std::mutex> lock(mutex_);
  return capacity_;
}

void ZukMemoryIO::BaseClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::free(buffer_);
  buffer_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

void ZukMemoryIO::Append(const void* data, size_t n) {
  if (n == 0) return;
  std::memcpy(buffer_ + length_, data, n);
  length_ += uint32_t(n);
}

int ZukMemoryIO::BaseWrite(const uint8_t* data, int length, uint32_t) {
  if (length < 0 || (!data && length > 0)) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked in 64 bits under the lock: with capacity 10 and length 8, a 3-byte write gives 11 > 10
  // and returns -1 with nothing stored. After a close buffer_ is null, so every write fails.
  if (!Fits(uint64_t(length))) return -1;
  Append(data, size_t(length));
  return length;
}
