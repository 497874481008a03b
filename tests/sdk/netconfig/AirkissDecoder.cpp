/*
 * Reads one AirKiss pass back from a list of datagram lengths and checks it against the scheme.
 * The pass is a run of guide fields 1, 2, 3, 4, then magic fields holding the block length and the
 * SSID's CRC in nibbles, then data fields. Each data field is a prefix with the password length
 * and its CRC, followed by sequences of up to four bytes, each with an index and a seven-bit CRC.
 * Every repeat must agree with the first, and the first break stops decoding with a reason naming
 * the datagram. AirkissPassLength predicts the count of lengths in a pass this decoder accepts.
 */
#include "AirkissDecoder.h"

#include <algorithm>

namespace netconfigtest {
namespace {

// Mirrors the bit order: bit i moves to bit 7 - i, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
uint8_t Reverse(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r |= uint8_t(((b >> i) & 1) << (7 - i));
  return r;
}

// Field values carry their kind in the high nibble.
bool Nibble(uint16_t value, uint16_t kind, uint8_t* nibble) {
  // The value must be the kind plus 0 to 15: 0x23 with kind 0x20 gives 3, while 0x123 fails
  // because its upper bits are 0x120.
  if ((value & 0xFFF0) != kind) return false;
  *nibble = uint8_t(value & 0x0F);
  return true;
}

// Always returns false so callers can return it directly; why may be null.
bool Fail(std::string* why, const std::string& reason, size_t at) {
  if (why) *why = reason + " at datagram " + std::to_string(at);
  return false;
}

}  // namespace

uint8_t ReferenceCrc8(const std::vector<uint8_t>& data) {
  uint8_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= Reverse(byte);
    // A set top bit is shifted out and the polynomial 0x31 is folded back in; otherwise the CRC is
    // only shifted.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? uint8_t((crc << 1) ^ 0x31) : uint8_t(crc << 1);
  }
  return Reverse(crc);
}

bool DecodeAirkissPass(const std::vector<uint16_t>& lengths, AirkissPass* pass, std::string* why) {
  *pass = AirkissPass{};
  size_t i = 0;
  const size_t n = lengths.size();
  // Counts whole 1, 2, 3, 4 groups; a partial group ends the guide and is left for the magic loop,
  // which rejects it.
  while (i + 4 <= n && lengths[i] == 1 && lengths[i + 1] == 2 && lengths[i + 2] == 3 &&
         lengths[i + 3] == 4) {
    i += 4;
    ++pass->guideRepeats;
  }
  if (pass->guideRepeats == 0) return Fail(why, "no guide field", i);

  int total = -1;
  int ssidCrc = -1;
  for (;;) {
    uint8_t h, l, ch, cl;
    // The first group that is not 0x0_, 0x1_, 0x2_, 0x3_ ends the magic fields without an error.
    if (i + 4 > n || !Nibble(lengths[i], 0x00, &h) || !Nibble(lengths[i + 1], 0x10, &l) ||
        !Nibble(lengths[i + 2], 0x20, &ch) || !Nibble(lengths[i + 3], 0x30, &cl))
      break;
    // A high nibble of 0 goes out as 8 (blocks here stay below 128 bytes).
    const int length = (h == 8 ? 0 : h) << 4 | l;
    const int crc = ch << 4 | cl;
    // A value of -1 means no magic field has been seen yet; after that, every repeat must match
    // the first.
    if ((total >= 0 && total != length) || (ssidCrc >= 0 && ssidCrc != crc))
      return Fail(why, "magic fields disagree", i);
    total = length;
    ssidCrc = crc;
    i += 4;
    ++pass->magicRepeats;
  }
  if (pass->magicRepeats == 0) return Fail(why, "no magic field", i);

  // Each pass of this loop reads one data field; anything left over that is not a whole prefix
  // fails here.
  while (i < n) {
    uint8_t ph, pl, dh, dl;
    if (i + 4 > n || !Nibble(lengths[i], 0x40, &ph) || !Nibble(lengths[i + 1], 0x50, &pl) ||
        !Nibble(lengths[i + 2], 0x60, &dh) || !Nibble(lengths[i + 3], 0x70, &dl))
      return Fail(why, "no prefix field", i);
    const uint8_t passwordLength = uint8_t(ph << 4 | pl);
    // The prefix carries the CRC of the single password-length byte.
    if (ReferenceCrc8({passwordLength}) != uint8_t(dh << 4 | dl))
      return Fail(why, "prefix CRC wrong", i);
    i += 4;
    std::vector<uint8_t> block;
    // The index restarts at 0 in each data field, and pieces hold min(4, bytes left), so a block
    // of 10 splits into 4, 4 and 2.
    for (int index = 0; int(block.size()) < total; ++index) {
      const size_t size = std::min<size_t>(4, size_t(total) - block.size());
      if (i + 2 + size > n) return Fail(why, "sequence cut short", i);
      if (lengths[i] < 0x80 || lengths[i] > 0xFF || lengths[i + 1] != 0x80 + index)
        return Fail(why, "sequence header wrong", i);
      std::vector<uint8_t> checked = {uint8_t(index)};
      for (size_t k = 0; k < size; ++k) {
        const uint16_t v = lengths[i + 2 + k];
        if (v < 0x100 || v > 0x1FF) return Fail(why, "data byte out of range", i + 2 + k);
        checked.push_back(uint8_t(v - 0x100));
      }
      // The CRC covers the index byte followed by the piece's bytes and keeps 7 bits, compared
      // with the first header length minus 0x80.
      if ((ReferenceCrc8(checked) & 0x7F) != lengths[i] - 0x80)
        return Fail(why, "sequence CRC wrong", i);
      block.insert(block.end(), checked.begin() + 1, checked.end());
      i += 2 + size;
    }
    // The block is the password, one random byte, then the SSID, so it needs at least
    // passwordLength + 1 bytes.
    if (passwordLength + 1u > block.size()) return Fail(why, "password longer than block", i);
    const std::string password(block.begin(), block.begin() + passwordLength);
    const uint8_t random = block[passwordLength];
    const std::string ssid(block.begin() + passwordLength + 1, block.end());
    if (ReferenceCrc8(std::vector<uint8_t>(ssid.begin(), ssid.end())) != ssidCrc)
      return Fail(why, "SSID CRC wrong", i);
    if (pass->dataRepeats > 0 &&
        (password != pass->password || random != pass->randomByte || ssid != pass->ssid))
      return Fail(why, "data fields disagree", i);
    pass->password = password;
    pass->randomByte = random;
    pass->ssid = ssid;
    ++pass->dataRepeats;
  }
  if (pass->dataRepeats == 0) return Fail(why, "no data field", i);
  return true;
}

// Counts 50 guide and 20 magic fields of 4 lengths each, plus 30 data fields. Each data field is 4
// prefix lengths, the block bytes, and 2 headers per piece of up to four bytes. For a block of 10:
// 4 + 10 + 2 × 3 = 20, and 200 + 80 + 600 = 880.
size_t AirkissPassLength(size_t ssidLength, size_t passwordLength) {
  const size_t block = passwordLength + 1 + ssidLength;
  return 50 * 4 + 20 * 4 + 30 * (4 + block + 2 * ((block + 3) / 4));
}

}  // namespace netconfigtest
