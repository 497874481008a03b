#pragma once
#include "netconfig/AnswerReceiver.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Wi-Fi credentials for a printer listening in AirKiss mode: broadcast
// datagrams whose lengths carry the SSID, the password and a random byte;
// the printer proves it got them by echoing the random byte.

// CRC-8 of the Maxim/Dallas 1-Wire kind: reflected polynomial 8C, initial 0,
// no final XOR.
uint8_t Crc8Maxim(const uint8_t* data, size_t length);

// The datagram lengths of one pass: guide, magic and data fields with their
// repeats. False when a text is null or the block of password, random byte
// and SSID would be longer than 255 bytes.
bool EncodeAirkissSequence(const char* ssid, const char* password, uint8_t randomByte,
                           int guideRepeats, int magicRepeats, int dataRepeats,
                           std::vector<uint16_t>* lengths);

// The process-wide AirKiss state; one configuration runs at a time.
struct AirkissState {
  static AirkissState& Instance();

  int guideRepeats = 50;
  int magicRepeats = 20;
  int dataRepeats = 30;
  AnswerReceiver receiver;  // its cancel flag ends a configuration
  ZukUdpClientIO_win port;
  std::atomic<int32_t> succeeded{0};
  std::atomic<uint8_t> randomByte{0};
  std::atomic<int32_t> matches{0};
  int32_t matchesNeeded = 20;
  // Held for a whole configuration.
  std::mutex mutex;
  // Where the random byte comes from (tests replace it).
  std::atomic<uint32_t (*)()> randomSource{nullptr};
};

// The random byte the printer must echo, from 1 to 255: the sender hears its
// own zero-filled broadcasts, which must never count as an echo.
uint8_t AirkissRandomByte(uint32_t random);

// Runs one configuration with the state (whose mutex the caller holds).
// 1 when the printer echoed the random byte, else 0.
int32_t ConfigWirelessByAirkiss(AirkissState& state, const char* ssid, const char* password,
                                int32_t timeoutMs);

// The echo receiver, a thread entry taking the state.
void ReceiveAirkissEcho(void* state);
