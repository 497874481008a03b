/*
 * Converts between byte vectors and space-separated hexadecimal text for the command tests.
 */
#include "CommandTestPort.h"

#include <cstdio>
#include <cstdlib>

namespace commandtest {

Bytes Hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // Each non-space position starts a two-digit hex pair, so the pairs may be separated by any
    // number of spaces.
    out.push_back(uint8_t(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::string ToHex(const Bytes& bytes) {
  std::string out;
  char b[4];
  for (uint8_t v : bytes) {
    // A space goes only before bytes after the first, giving text like 1A 5B 01.
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", v);
    out += b;
  }
  return out;
}

}  // namespace commandtest
