#pragma once
#include "port/ZukMemoryIO.h"

// Records the command stream as text: every write becomes one line of
// upper-case hexadecimal bytes, each followed by a space, ended by CR LF. A
// NUL follows the text without being counted. Capacity, data and clear are
// those of the memory port.
class ZukHexCmdGeneratorIO : public ZukMemoryIO {
 public:
  using ZukMemoryIO::ZukMemoryIO;

  // Appends the text and CR LF as one line; the text's length, or -1 when
  // it does not fit.
  virtual int WriteString(const char* text);

  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;

 private:
  void Terminate();
};
