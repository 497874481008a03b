#pragma once
// The receiving side of AirKiss as the published scheme describes it, for
// checking what the library sends: written apart from the library's encoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netconfigtest {

// CRC-8/MAXIM computed the textbook way: polynomial 31 most significant bit
// first on bit-reversed bytes, the result reversed. Catalogue check value
// for "123456789": A1.
uint8_t ReferenceCrc8(const std::vector<uint8_t>& data);

struct AirkissPass {
  int guideRepeats = 0;
  int magicRepeats = 0;
  int dataRepeats = 0;
  std::string password;
  uint8_t randomByte = 0;
  std::string ssid;
};

// Decodes exactly one pass (guide, magic and data fields, each repeated);
// false with the reason when the lengths break the scheme anywhere, when
// repeats disagree or when anything is left over.
bool DecodeAirkissPass(const std::vector<uint16_t>& lengths, AirkissPass* pass, std::string* why);

// Datagrams in one pass with 50 guide, 20 magic and 30 data repeats.
size_t AirkissPassLength(size_t ssidLength, size_t passwordLength);

}  // namespace netconfigtest
