/*
 * Sends Wi-Fi credentials by broadcasting zero-filled UDP datagrams on port 10000 whose lengths
 * encode them. EncodeAirkissSequence turns the SSID, the password and a random byte into that list
 * of lengths. ConfigWirelessByAirkiss then starts ReceiveAirkissEcho on a detached thread through
 * AnswerReceiver and sends the list repeatedly until success, cancel or timeout. The receiver
 * counts received bytes equal to the random byte, and the shared atomics carry that count and the
 * success flag between the two threads.
 */
#include "netconfig/AirkissState.h"

#include "platform/PlatformClock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>

namespace {

constexpr int32_t kAirkissPort = 10000;
constexpr uint32_t kAirkissIoTimeoutMs = 1000;
constexpr unsigned kDatagramPauseMs = 5;
constexpr size_t kMaxBlock = 255;  // the block length goes out as two nibbles
constexpr size_t kPieceSize = 4;

uint32_t SystemRandom() {
  uint32_t value = 0;
  // When getrandom does not deliver all four bytes, rand() is used instead.
  if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) value = uint32_t(std::rand());
  return value;
}

// For example, value 0x5A with bases 0x20 and 0x30 pushes 0x25 and 0x3A.
void PushNibbles(std::vector<uint16_t>& out, uint16_t highBase, uint16_t lowBase, uint8_t value) {
  out.push_back(uint16_t(highBase + (value >> 4)));
  out.push_back(uint16_t(lowBase + (value & 0x0F)));
}

}  // namespace

uint8_t Crc8Maxim(const uint8_t* data, size_t length) {
  uint8_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // This is a reflected shift: when the low bit is set, the shifted value is XORed with 0x8C.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? uint8_t((crc >> 1) ^ 0x8C) : uint8_t(crc >> 1);
  }
  return crc;
}

bool EncodeAirkissSequence(const char* ssid, const char* password, uint8_t randomByte,
                           int guideRepeats, int magicRepeats, int dataRepeats,
                           std::vector<uint16_t>* lengths) {
  if (!ssid || !password || !lengths) return false;
  const size_t ssidLength = std::strlen(ssid);
  const size_t passwordLength = std::strlen(password);
  // The third check keeps the block length within one byte for total; for example, a 200-byte
  // password and a 60-byte SSID give 261 and are refused.
  if (ssidLength > kMaxBlock || passwordLength > kMaxBlock ||
      passwordLength + 1 + ssidLength > kMaxBlock)
    return false;
  std::vector<uint8_t> block(password, password + passwordLength);
  block.push_back(randomByte);
  block.insert(block.end(), ssid, ssid + ssidLength);
  const uint8_t total = uint8_t(block.size());
  const uint8_t ssidCrc = Crc8Maxim(reinterpret_cast<const uint8_t*>(ssid), ssidLength);
  const uint8_t passwordLengthByte = uint8_t(passwordLength);
  const uint8_t passwordLengthCrc = Crc8Maxim(&passwordLengthByte, 1);

  std::vector<uint16_t> out;
  for (int r = 0; r < guideRepeats; ++r)
    for (uint16_t g = 1; g <= 4; ++g) out.push_back(g);
  for (int r = 0; r < magicRepeats; ++r) {
    // A zero high nibble is sent as 8. For example, total 10 gives 8 and 0x1A, while total 42
    // (0x2A) gives 2 and 0x1A.
    out.push_back(total >> 4 == 0 ? uint16_t(8) : uint16_t(total >> 4));
    out.push_back(uint16_t(0x10 + (total & 0x0F)));
    PushNibbles(out, 0x20, 0x30, ssidCrc);
  }
  for (int r = 0; r < dataRepeats; ++r) {
    PushNibbles(out, 0x40, 0x50, passwordLengthByte);
    PushNibbles(out, 0x60, 0x70, passwordLengthCrc);
    // The block goes out in 4-byte pieces. Each piece sends a CRC field (0x80 plus the low 7 bits
    // of the CRC over the index and the piece), then 0x80 plus the index, then 0x100 plus each
    // byte. A 9-byte block yields pieces of 4, 4 and 1 bytes with indices 0, 1 and 2.
    for (size_t start = 0, index = 0; start < block.size(); start += kPieceSize, ++index) {
      const size_t size = std::min(kPieceSize, block.size() - start);
      uint8_t checked[1 + kPieceSize];
      checked[0] = uint8_t(index);
      std::memcpy(checked + 1, block.data() + start, size);
      out.push_back(uint16_t(0x80 + (Crc8Maxim(checked, 1 + size) & 0x7F)));
      out.push_back(uint16_t(0x80 + index));
      for (size_t i = 0; i < size; ++i) out.push_back(uint16_t(0x100 + block[start + i]));
    }
  }
  *lengths = std::move(out);
  return true;
}

AirkissState& AirkissState::Instance() {
  // Never destroyed: a configuration may still run while the process ends.
  static AirkissState* state = new AirkissState;
  return *state;
}

// random % 255 lies in 0..254, so adding 1 gives 1..255; for example, 255 maps to 1.
uint8_t AirkissRandomByte(uint32_t random) { return uint8_t(1 + random % 255); }

void ReceiveAirkissEcho(void* argument) {
  AirkissState& state = *static_cast<AirkissState*>(argument);
  state.receiver.Entered();
  uint8_t datagram[256];
  // A receive that returns nothing or fails pauses 1 ms and tries again while listening lasts.
  while (state.receiver.Listening(state.port)) {
    int n = state.port.socket_recvfrom(datagram, sizeof datagram, nullptr, nullptr);
    if (n <= 0) {
      platform::SleepMs(1);
      continue;
    }
    const uint8_t wanted = state.randomByte.load();
    int32_t seen = 0;
    for (int i = 0; i < n; ++i) seen += datagram[i] == wanted ? 1 : 0;
    // fetch_add returns the earlier total, so adding seen gives the new one; for example, 18
    // earlier matches plus 3 reaches the default 20 and ends the thread.
    if (state.matches.fetch_add(seen) + seen >= state.matchesNeeded) {
      state.succeeded.store(1);
      break;
    }
  }
  // The last touch of the state.
  state.receiver.Left();
}

int32_t ConfigWirelessByAirkiss(AirkissState& state, const char* ssid, const char* password,
                                int32_t timeoutMs) {
  // Both are reset so that counts from an earlier run cannot end this one.
  state.succeeded.store(0);
  state.matches.store(0);
  uint32_t (*source)() = state.randomSource.load();
  // A test source, when set, replaces the system randomness.
  state.randomByte.store(AirkissRandomByte(source ? source() : SystemRandom()));

  std::vector<uint16_t> lengths;
  if (!EncodeAirkissSequence(ssid, password, state.randomByte.load(), state.guideRepeats,
                             state.magicRepeats, state.dataRepeats, &lengths) ||
      lengths.empty())
    return 0;
  ZukUdpClientIO_win& port = state.port;
  if (!state.receiver.Start(port, "0.0.0.0", kAirkissPort, "255.255.255.255", kAirkissPort,
                            kAirkissIoTimeoutMs, kAirkissIoTimeoutMs, &ReceiveAirkissEcho,
                            &state))
    return 0;

  // 512 zero bytes cover every length, since the largest is 0x100 + 255 = 511.
  static const uint8_t kZeros[0x200] = {};
  // A zero or negative timeout is passed on as 0.
  const WholeSecondTimeout limit(timeoutMs > 0 ? uint32_t(timeoutMs) : 0);
  auto over = [&] {
    return state.receiver.cancel.load() || state.succeeded.load() != 0 || limit.Expired();
  };
  // The whole sequence is sent again and again until over() holds.
  while (port.IsOpened() && !over()) {
    for (size_t i = 0; i < lengths.size() && !over();) {
      // The index advances only when the full length was written, so a short or failed write is
      // retried; each attempt is followed by a 5 ms pause.
      if (port.Write(kZeros, lengths[i], kAirkissIoTimeoutMs) == lengths[i]) ++i;
      platform::SleepMs(kDatagramPauseMs);
    }
  }

  // Finish waits until every started receiver has finished, so the success flag read below is no
  // longer changing.
  state.receiver.Finish(port);
  return state.succeeded.load();
}
