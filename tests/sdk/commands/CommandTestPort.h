#pragma once
// A memory-buffer port for the command tests: what each export wrote.
#include "slipforge.h"

#include <cstdint>
#include <string>
#include <vector>

namespace commandtest {

using Bytes = std::vector<uint8_t>;

class MemoryPort {
 public:
  explicit MemoryPort(uint32_t capacity = 1u << 22) : handle_(Lyr_Port_OpenMemoryBuffer(capacity)) {}
  ~MemoryPort() {
    if (handle_) Lyr_Port_Close(handle_);
  }
  MemoryPort(const MemoryPort&) = delete;
  MemoryPort& operator=(const MemoryPort&) = delete;

  LyrHandle handle() const { return handle_; }
  // What was written since the last Take, then forgotten.
  Bytes Take() {
    const uint8_t* p = Lyr_Port_GetMemoryBufferDataPointer(handle_);
    Bytes out(p, p + Lyr_Port_GetMemoryBufferDataLength(handle_));
    Lyr_Port_ClearMemoryBufferData(handle_);
    return out;
  }

 private:
  LyrHandle handle_;
};

// "1A 5B 01" to bytes; for tables written as the command tables are.
Bytes Hex(const std::string& text);
std::string ToHex(const Bytes& bytes);

}  // namespace commandtest
