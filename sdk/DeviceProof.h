#pragma once
#include <cstdint>

// What a genuine printer of our family must know to pass the automatic-status
// open. Keep this in step with the printers' firmware and with the
// slipforge-short-answer command; see DeviceProof.cpp.

constexpr int kDeviceKeySize = 24;
constexpr int kShortChallengeParamCount = 10;

// The key a printer holds unless configured otherwise (DeviceKey.h).
extern const uint8_t kDefaultDeviceKey[kDeviceKeySize];

// Which kind of transport a port of that kind code reaches the printer by.
uint8_t ShortChallengeTransportCode(int32_t portKind);
// The ten parameter bytes of the short challenge 1F 28 63 0A 00 ...
void BuildShortChallengeParams(const uint8_t random[4], uint8_t transportCode,
                               uint8_t params[kShortChallengeParamCount]);
// True when the fixed bytes are ours and the transport code is 0 to 3.
bool IsShortChallengeParams(const uint8_t params[kShortChallengeParamCount]);
// The 16-bit answer that a printer holding key sends back (in p1, p2 of a
// type-1 status packet).
uint16_t ShortChallengeAnswer(const uint8_t params[kShortChallengeParamCount],
                              const uint8_t key[kDeviceKeySize]);
