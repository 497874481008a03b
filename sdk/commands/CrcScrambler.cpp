/*
 * Scrambles byte buffers by XOR with a single mask byte. CrcScramblerMask computes that mask as an
 * LSB-first CRC-8, starting from 0xFF, over the key's two bytes (high first) followed by four
 * fixed bytes.
 */
#include "commands/CrcScrambler.h"

#include <cstdlib>
#include <ctime>

namespace {

const uint8_t kConstant[4] = {0x53, 0x46, 0x52, 0x47};
// CRC-8 polynomial x^8 + x^5 + x^4 + 1, bit-reversed for the LSB-first run.
constexpr uint8_t kPolynomial = 0x8C;

}  // namespace

uint8_t CrcScramblerMask(uint16_t key) {
  const uint8_t bytes[6] = {uint8_t(key >> 8), uint8_t(key), kConstant[0], kConstant[1],
                            kConstant[2], kConstant[3]};
  uint8_t crc = 0xFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? uint8_t((crc >> 1) ^ kPolynomial) : uint8_t(crc >> 1);
  }
  return crc;
}

uint16_t CrcScramble(const uint8_t* in, uint32_t length, uint8_t* out) {
  // The generator is reseeded from the clock on every call, so two calls within the same second
  // draw the same key.
  std::srand(unsigned(std::time(nullptr)));
  const uint16_t key = uint16_t(std::rand());
  const uint8_t mask = CrcScramblerMask(key);
  for (uint32_t i = 0; i < length; ++i) out[i] = in[i] ^ mask;
  return key;
}
