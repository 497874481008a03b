// slipforge-short-answer: the answer a printer holding the device key sends
// to the short challenge. Reads the ten parameter bytes of the command
// (after 1F 28 63 0A 00) as 20 hexadecimal digits and prints the 16-bit
// answer in decimal. The key is the library's (SLIPFORGE_DEVICE_KEY,
// slipforge.ini, or the built-in one).
#include "DeviceKey.h"
#include "DeviceProof.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) != 2 * kShortChallengeParamCount) {
    std::fprintf(stderr, "usage: slipforge-short-answer <20 hexadecimal digits>\n");
    return 2;
  }
  uint8_t params[kShortChallengeParamCount];
  for (int i = 0; i < kShortChallengeParamCount; ++i) {
    unsigned v = 0;
    char pair[3] = {argv[1][2 * i], argv[1][2 * i + 1], 0};
    char* end = nullptr;
    v = unsigned(std::strtoul(pair, &end, 16));
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      std::fprintf(stderr, "slipforge-short-answer: not hexadecimal: %s\n", argv[1]);
      return 2;
    }
    params[i] = uint8_t(v);
  }
  if (!IsShortChallengeParams(params)) {
    std::fprintf(stderr, "slipforge-short-answer: not a short challenge of this library\n");
    return 1;
  }
  uint8_t key[kDeviceKeySize];
  GetDeviceKey(key);
  std::printf("%u\n", unsigned(ShortChallengeAnswer(params, key)));
  return 0;
}
