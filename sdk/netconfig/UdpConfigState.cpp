/*
 * Builds the set requests of broadcast printer configuration and runs each exchange. A builder
 * lays the request out in a UdpConfigRequest together with the count and MAC position its answer
 * must carry. The request is then sent again and again while ReceiveConfigAnswer listens on a
 * second thread over the same UdpConfigState. The two threads meet only through the atomic
 * answered flag and the receiver's flags, which the sender polls every 1 ms between sends. Finish
 * must complete before the state, a local of Configure, goes out of scope, because the receiver
 * reads it until Left.
 */
#include "netconfig/UdpConfigState.h"

#include "platform/PlatformClock.h"

#include <cstring>

namespace {

constexpr uint8_t kRequestStart[6] = {'E', 'P', 'S', 'O', 'N', 'S'};
// Requests and answers differ only in the case of the sixth byte, so a request heard back on the
// socket never passes IsAnswerTo.
constexpr uint8_t kAnswerStart[6] = {'E', 'P', 'S', 'O', 'N', 's'};
// 6 start bytes, 4 kind bytes and a 4-byte big-endian count that covers only the bytes after these
// 14.
constexpr int kAnswerHeader = 14;   // start, kind bytes, count
constexpr int kMaxNameLength = 127;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void PutBigEndian32(uint8_t* at, uint32_t value) {
  at[0] = uint8_t(value >> 24);
  at[1] = uint8_t(value >> 16);
  at[2] = uint8_t(value >> 8);
  at[3] = uint8_t(value);
}

uint32_t BigEndian32(const uint8_t* at) {
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// The parts every request shares: start, kind bytes, the count of what
// follows, the MAC.
bool BeginRequest(UdpConfigRequest* request, int length, const uint8_t kind[4], int macOffset,
                  uint32_t answerCount, const char* macText) {
  if (!request) return false;
  *request = UdpConfigRequest{};
  // The request is zeroed first, so a MAC that does not parse leaves it with length 0; the MAC
  // offset is passed in because it differs by kind (14, or 15 for an IP request).
  if (!ParseMacText(macText, request->bytes + macOffset)) return false;
  std::memcpy(request->bytes, kRequestStart, 6);
  std::memcpy(request->bytes + 6, kind, 4);
  // The request's own count, e.g. 25 − 14 = 11 for a confirmation; the answer's expected count is
  // kept apart because it need not match (35 − 14 = 21 against 23 for an IP request).
  PutBigEndian32(request->bytes + 10, uint32_t(length - kAnswerHeader));
  request->length = length;
  request->answerCount = answerCount;
  request->macOffset = macOffset;
  return true;
}

uint64_t Elapsed(uint64_t since) { return platform::TickMs() - since; }

// Sends the request until it is answered, the time runs out or a write
// fails; the receiver listens on its own thread meanwhile.
int32_t RunConfiguration(UdpConfigState& state, const char* localAddress, int32_t localPort,
                         const char* remoteAddress, int32_t remotePort, int32_t resendIntervalMs,
                         int32_t timeoutMs) {
  ZukUdpBroadcastIO& port = state.port;
  if (!state.receiver.Start(port, localAddress, localPort, remoteAddress, remotePort,
                            uint32_t(resendIntervalMs), uint32_t(timeoutMs), &ReceiveConfigAnswer,
                            &state))
    return 0;

  auto done = [&] {
    return state.answered.load() || state.receiver.cancel.load() || !port.IsOpened();
  };
  const uint64_t start = platform::TickMs();
  // A time-out of 0 or less sends nothing. With a 3000 ms time-out and a 500 ms interval the
  // request goes out about six times, fewer if an answer, a cancel or a closed port ends the wait.
  while (timeoutMs > 0 && Elapsed(start) < uint64_t(timeoutMs) && !done()) {
    // A short or failed write ends the exchange at once, with whatever was answered so far.
    if (port.Write(state.request.bytes, state.request.length, uint32_t(timeoutMs)) !=
        state.request.length)
      break;
    const uint64_t sent = platform::TickMs();
    // An interval of 0 or less resends back to back, checking done() only between writes.
    while (!done() && resendIntervalMs > 0 && Elapsed(sent) < uint64_t(resendIntervalMs))
      platform::SleepMs(1);
  }

  state.receiver.Finish(port);
  return state.answered.load() ? 1 : 0;
}

int32_t Configure(const UdpConfigRequest& request, const char* localAddress, int32_t localPort,
                  const char* remoteAddress, int32_t remotePort, int32_t resendIntervalMs,
                  int32_t timeoutMs) {
  // A fresh state per call, so the answered flag and the receiver counters start at zero and
  // concurrent calls share nothing.
  UdpConfigState state;
  state.request = request;
  return RunConfiguration(state, localAddress, localPort, remoteAddress, remotePort,
                          resendIntervalMs, timeoutMs);
}

}  // namespace

bool ParseMacText(const char* text, uint8_t mac[6]) {
  // Only the first 17 characters are read; the separators at 2, 5, 8, 11 and 14 are not checked,
  // and mac is written only when all six pairs parse.
  if (!text || !mac || std::strlen(text) < 17) return false;
  uint8_t parsed[6];
  for (int i = 0; i < 6; ++i) {
    int high = HexDigit(text[3 * i]);
    int low = HexDigit(text[3 * i + 1]);
    if (high < 0 || low < 0) return false;
    parsed[i] = uint8_t(high << 4 | low);
  }
  std::memcpy(mac, parsed, 6);
  return true;
}

bool ParseIpText(const char* text, uint8_t address[4]) {
  if (!text || !address) return false;
  uint8_t parsed[4];
  const char* p = text;
  for (int group = 0; group < 4; ++group) {
    if (group > 0 && *p++ != '.') return false;
    int value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 4) {
      value = value * 10 + (*p++ - '0');
      ++digits;
    }
    if (digits < 1 || digits > 3 || value > 255) return false;
    parsed[group] = uint8_t(value);
  }
  if (*p != '\0') return false;
  std::memcpy(address, parsed, 4);
  return true;
}

bool BuildConfirmConfigurationRequest(const char* macText, UdpConfigRequest* request) {
  static constexpr uint8_t kKind[4] = {0x00, 0x00, 0x01, 0x00};
  // 25 bytes: header, MAC at 14 to 19, then five fixed tail bytes at 20 to 24; the answer must
  // carry 11 counted bytes and its MAC at 14.
  if (!BeginRequest(request, 25, kKind, 14, 11, macText)) return false;
  static constexpr uint8_t kTail[5] = {0x01, 0x00, 0x12, 0x00, 0x00};
  std::memcpy(request->bytes + 20, kTail, sizeof kTail);
  return true;
}

bool BuildConfigIPRequest(const char* macText, int32_t modeFlag, const char* ipText,
                          const char* maskText, const char* gatewayText,
                          UdpConfigRequest* request) {
  static constexpr uint8_t kKind[4] = {0x00, 0x00, 0x00, 0x10};
  // 35 bytes: 0x01 at 14, MAC at 15 to 20, the mode pair at 21 and 22, then address, mask and
  // gateway at 23, 27 and 31, four bytes each.
  if (!BeginRequest(request, 35, kKind, 15, 23, macText)) return false;
  uint8_t* b = request->bytes;
  b[14] = 0x01;
  b[21] = modeFlag == 0 ? 0x80 : 0x00;
  b[22] = modeFlag == 0 ? 0x08 : 0x0C;
  if (ParseIpText(ipText, b + 23) && ParseIpText(maskText, b + 27) &&
      ParseIpText(gatewayText, b + 31))
    return true;
  *request = UdpConfigRequest{};
  return false;
}

bool BuildConfigNameRequest(const char* macText, const char* name, UdpConfigRequest* request) {
  static constexpr uint8_t kKind[4] = {0x03, 0x00, 0x00, 0x00};
  // 148 bytes: MAC at 14 to 19, the name from 20; a null name fails before the request is touched.
  if (!name || !BeginRequest(request, 148, kKind, 14, 134, macText)) return false;
  // At most 127 bytes, so the name always ends with a 00.
  std::memcpy(request->bytes + 20, name, strnlen(name, kMaxNameLength));
  return true;
}

bool IsAnswerTo(const UdpConfigRequest& request, const uint8_t* answer, int length) {
  if (!answer || length < kAnswerHeader) return false;
  if (std::memcmp(answer, kAnswerStart, 6) != 0) return false;
  if (std::memcmp(answer + 6, request.bytes + 6, 4) != 0) return false;
  const uint32_t count = BigEndian32(answer + 10);
  // The count must equal both the expected count and the bytes that actually follow the header, so
  // a truncated or padded datagram is refused.
  if (count != request.answerCount || count != uint32_t(length - kAnswerHeader)) return false;
  return std::memcmp(answer + request.macOffset, request.bytes + request.macOffset, 6) == 0;
}

void ReceiveConfigAnswer(void* argument) {
  UdpConfigState& state = *static_cast<UdpConfigState*>(argument);
  state.receiver.Entered();
  uint8_t datagram[256];
  while (state.receiver.Listening(state.port)) {
    int n = state.port.socket_recvfrom(datagram, sizeof datagram, nullptr, nullptr);
    if (IsAnswerTo(state.request, datagram, n)) {
      state.answered.store(true);
      break;
    }
    // The 1 ms pause follows only a failed or short receive or a foreign datagram; one that starts
    // like an answer but does not match is followed by the next receive at once.
    if (n < kAnswerHeader || std::memcmp(datagram, kAnswerStart, 6) != 0) platform::SleepMs(1);
  }
  // The last touch of the state: the requester may return at once.
  state.receiver.Left();
}

int32_t ConfirmConfigurationByBroadcast(const char* localAddress, int32_t localPort,
                                        const char* remoteAddress, int32_t remotePort,
                                        const char* macText, int32_t resendIntervalMs,
                                        int32_t timeoutMs) {
  UdpConfigRequest request;
  if (!BuildConfirmConfigurationRequest(macText, &request)) return 0;
  return Configure(request, localAddress, localPort, remoteAddress, remotePort, resendIntervalMs,
                   timeoutMs);
}

int32_t ConfigIPByBroadcast(const char* localAddress, int32_t localPort,
                            const char* remoteAddress, int32_t remotePort, const char* macText,
                            int32_t modeFlag, const char* ipText, const char* maskText,
                            const char* gatewayText, int32_t resendIntervalMs,
                            int32_t timeoutMs) {
  UdpConfigRequest request;
  if (!BuildConfigIPRequest(macText, modeFlag, ipText, maskText, gatewayText, &request)) return 0;
  return Configure(request, localAddress, localPort, remoteAddress, remotePort, resendIntervalMs,
                   timeoutMs);
}

int32_t ConfigNameByBroadcast(const char* localAddress, int32_t localPort,
                              const char* remoteAddress, int32_t remotePort, const char* macText,
                              const char* name, int32_t resendIntervalMs, int32_t timeoutMs) {
  UdpConfigRequest request;
  if (!BuildConfigNameRequest(macText, name, &request)) return 0;
  return Configure(request, localAddress, localPort, remoteAddress, remotePort, resendIntervalMs,
                   timeoutMs);
}
