// The device proof of the automatic-status open.
//
// Short challenge, written as 1F 28 63 0A 00 followed by ten parameters:
//   offset 0-1  'D' 'P'            fixed
//   offset 2-5  r0 r1 r2 r3        four random bytes, new for every open
//   offset 6    transport code     0 serial, 1 USB, 2 network (TCP, UDP),
//                                  3 anything else
//   offset 7    0x01               proof version
//   offset 8-9  0x5A 0xA5          fixed
// Answer: the parameters at offsets 2 to 9 taken as one 8-byte block,
// encrypted with Triple DES (E K1, D K2, E K3) under the printer's 24-byte
// device key; the first two bytes of the result, high byte first, are the
// 16-bit answer. The printer sends it back as p1 (high) and p2 (low) of a
// type-1 automatic status packet. So a printer holding another key, or one
// replaying an older answer, cannot pass.
//
// The Triple-DES challenge (device packet 20, parameter 1) uses the same key;
// its answer is checked by the application, not by the open.
#include "DeviceProof.h"

#include "DesCipher.h"
#include "ZukIOPortConfiguration.h"

const uint8_t kDefaultDeviceKey[kDeviceKeySize] = {
    0x5A, 0x3C, 0x96, 0xE1, 0x0F, 0x72, 0xB8, 0x4D, 0xC3, 0x19, 0x6E, 0xA5,
    0x27, 0xD0, 0x8B, 0x44, 0x91, 0xF6, 0x2E, 0x58, 0xB7, 0x0C, 0x63, 0xDA};

namespace {

constexpr uint8_t kFixedHead[2] = {'D', 'P'};
constexpr uint8_t kProofVersion = 0x01;
constexpr uint8_t kFixedTail[2] = {0x5A, 0xA5};

}  // namespace

uint8_t ShortChallengeTransportCode(int32_t portKind) {
  switch (portKind) {
    case PortKind_Com: return 0;
    case PortKind_Usb: return 1;
    case PortKind_Tcp:
    case PortKind_Udp: return 2;
    default: return 3;
  }
}

void BuildShortChallengeParams(const uint8_t random[4], uint8_t transportCode,
                               uint8_t params[kShortChallengeParamCount]) {
  params[0] = kFixedHead[0];
  params[1] = kFixedHead[1];
  for (int i = 0; i < 4; ++i) params[2 + i] = random[i];
  params[6] = transportCode;
  params[7] = kProofVersion;
  params[8] = kFixedTail[0];
  params[9] = kFixedTail[1];
}

bool IsShortChallengeParams(const uint8_t params[kShortChallengeParamCount]) {
  return params[0] == kFixedHead[0] && params[1] == kFixedHead[1] && params[6] <= 3 &&
         params[7] == kProofVersion && params[8] == kFixedTail[0] && params[9] == kFixedTail[1];
}

uint16_t ShortChallengeAnswer(const uint8_t params[kShortChallengeParamCount],
                              const uint8_t key[kDeviceKeySize]) {
  uint8_t out[8];
  TripleDesEncrypt(params + 2, key, out);
  return uint16_t((out[0] << 8) | out[1]);
}
