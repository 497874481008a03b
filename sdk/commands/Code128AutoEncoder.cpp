/*
 * Splits text into code-set parts: digit runs of four or more become set-C pairs, and everything
 * else goes to set-B parts whose length MeasureCode128SetBRun gives. DigitRun counts the ASCII
 * digits in a row starting at a position.
 */
#include "commands/Code128AutoEncoder.h"

#include <cstring>

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

size_t DigitRun(const uint8_t* text, size_t n, size_t pos) {
  size_t end = pos;
  while (end < n && IsDigit(text[end])) ++end;
  return end - pos;
}

}  // namespace

size_t MeasureCode128SetBRun(const uint8_t* text, size_t n, size_t pos) {
  size_t count = 0;
  size_t i = pos;
  while (i < n) {
    const size_t run = DigitRun(text, n, i);
    if (run == 0) {
      ++count;
      ++i;
      continue;
    }
    // Example: for "AB12345" the count reaches 2 after A and B, then the run of 5 is odd and adds
    // 1. The set-B part is "AB1" and set C gets "2345".
    if (run >= 4) {
      // Set C takes pairs; an odd digit out stays here.
      if (run % 2) ++count;
      break;
    }
    count += run;
    i += run;
  }
  return count;
}

size_t EncodeCode128Auto(const uint8_t* text, size_t n, uint8_t* out) {
  size_t used = 0;
  size_t pos = 0;
  while (pos < n) {
    const size_t run = DigitRun(text, n, pos);
    if (run >= 4) {
      const size_t even = run & ~size_t(1);
      out[used++] = '{';
      out[used++] = 'C';
      for (size_t i = 0; i < even; i += 2)
        out[used++] = uint8_t((text[pos + i] - '0') * 10 + (text[pos + i + 1] - '0'));
      pos += even;
    } else {
      const size_t take = MeasureCode128SetBRun(text, n, pos);
      out[used++] = '{';
      out[used++] = 'B';
      std::memcpy(out + used, text + pos, take);
      used += take;
      pos += take;
    }
  }
  return used;
}
