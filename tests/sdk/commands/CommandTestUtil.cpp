/*
 * Helpers for the command tests: convert hex text to and from bytes, copy out what a memory-buffer
 * port holds, and split the hex-command generator's text into one byte vector per CRLF-terminated
 * line. Problems are reported as non-fatal gtest expectations, so a test keeps running with
 * whatever could be parsed.
 */
#include "CommandTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace commandtest {

Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // An odd digit count is reported, and the loop below drops the lone last digit.
  EXPECT_EQ(digits.size() % 2, 0u) << text;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(const Bytes& bytes) {
  std::string text;
  char b[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
    text += b;
  }
  return text;
}

Bytes MemoryBytes(LyrHandle handle) {
  const uint8_t* p = Lyr_Port_GetMemoryBufferDataPointer(handle);
  // A null data pointer gives an empty result instead of a copy.
  return p ? Bytes(p, p + Lyr_Port_GetMemoryBufferDataLength(handle)) : Bytes();
}

std::vector<Bytes> RecordedWrites(LyrHandle handle) {
  const uint8_t* p = Lyr_Port_GetHexCmdGeneratorDataPointer(handle);
  const std::string text = p ? std::string(reinterpret_cast<const char*>(p),
                                           Lyr_Port_GetHexCmdGeneratorDataLength(handle))
                             : std::string();
  std::vector<Bytes> writes;
  size_t start = 0, end;
  // Each CRLF-terminated line becomes one write, parsed by Hex.
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    writes.push_back(Hex(text.substr(start, end - start)));
    start = end + 2;
  }
  // Text after the last CRLF is not returned as a write, so it is reported here.
  EXPECT_EQ(start, text.size()) << "text after the last line";
  return writes;
}

MemoryPort::MemoryPort(uint32_t capacity) : handle_(Lyr_Port_OpenMemoryBuffer(capacity)) {
  EXPECT_NE(handle_, nullptr);
}

MemoryPort::~MemoryPort() {
  if (handle_) Lyr_Port_Close(handle_);
}

Bytes MemoryPort::Take() const {
  Bytes written = Written();
  // Clearing after the copy means the next Take sees only what is written later.
  Lyr_Port_ClearMemoryBufferData(handle_);
  return written;
}

}  // namespace commandtest
