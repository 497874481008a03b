#pragma once
#include <cstdint>

// The library's small scrambler for byte buffers: every byte is XORed with a
// mask that an 8-bit CRC derives from a 16-bit key and a fixed constant.
// Whoever knows both constants recovers the mask from the key.
uint8_t CrcScramblerMask(uint16_t key);
// Scrambles length bytes of in into out (may be in) under a new key, which
// it returns.
uint16_t CrcScramble(const uint8_t* in, uint32_t length, uint8_t* out);
