#include "port/ZukHexCmdGeneratorIO.h"

#include <cstring>

void ZukHexCmdGeneratorIO::Terminate() {
  Append("\r\n", 2);
  buffer_[length_] = 0;  // room for it was part of the check
}

int ZukHexCmdGeneratorIO::BaseWrite(const uint8_t* data, int length, uint32_t) {
  // Three characters per byte, CR LF and the NUL, counted in 64 bits.
  if (length < 0 || (!data && length > 0)) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Fits(3 * uint64_t(length) + 3)) return -1;
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < length; ++i) {
    const char text[3] = {kDigits[data[i] >> 4], kDigits[data[i] & 0x0F], ' '};
    Append(text, sizeof text);
  }
  Terminate();
  return length;
}

int ZukHexCmdGeneratorIO::WriteString(const char* text) {
  if (!text) return -1;
  const size_t n = std::strlen(text);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Fits(uint64_t(n) + 3) || n > 0x7FFFFFFF) return -1;
  Append(text, n);
  Terminate();
  return int(n);
}
