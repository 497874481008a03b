#pragma once
// Helpers of the command-layer tests: expected bytes written as hex text,
// and the bytes a memory-buffer or recorder port collected.
#include <cstdint>
#include <string>
#include <vector>

#include "slipforge.h"

namespace commandtest {

using Bytes = std::vector<uint8_t>;

// "1B 40 0A" (spaces optional) to bytes.
Bytes Hex(const std::string& text);
// Bytes as "1B 40 0A", for readable failures.
std::string ToHex(const Bytes& bytes);

Bytes MemoryBytes(LyrHandle handle);
// The recorder's lines (one per write), each turned back into bytes.
std::vector<Bytes> RecordedWrites(LyrHandle handle);

// A memory-buffer port of the given capacity, closed with the object.
class MemoryPort {
 public:
  explicit MemoryPort(uint32_t capacity = 1 << 20);
  ~MemoryPort();
  MemoryPort(const MemoryPort&) = delete;
  MemoryPort& operator=(const MemoryPort&) = delete;
  LyrHandle get() const { return handle_; }
  Bytes Written() const { return MemoryBytes(handle_); }
  // What was written since the last Take, then cleared.
  Bytes Take() const;

 private:
  LyrHandle handle_;
};

}  // namespace commandtest
