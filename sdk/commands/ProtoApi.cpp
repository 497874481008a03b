// The exported device-packet functions and the scrambler.
#include "slipforge.h"

#include "HandleCall.h"
#include "PortOpen.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "commands/CrcScrambler.h"
#include "commands/ProtoExchange.h"
#include "commands/ProtoPackage.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The time and try budget for each begin and end step of a program update.
constexpr uint32_t kStepTimeoutMs = 1000;
constexpr int32_t kStepTries = 6;
// The write timeout for packets sent without waiting for a reply.
constexpr uint32_t kSetterWriteTimeoutMs = 10000;

// Negative timeouts become 0: -5 gives 0 and 250 stays 250.
uint32_t Ms(int32_t t) { return t < 0 ? 0 : uint32_t(t); }

// Two zero-terminated texts as one packet, written once without awaiting a
// reply; nothing is sent when they do not fit 256 bytes together.
int32_t SendTwoTexts(ZukPortContext& c, uint16_t command, const char* first, const char* second) {
  // A null text on either side sends nothing and returns 0.
  if (!first || !second) return 0;
  const size_t a = std::strlen(first), b = std::strlen(second);
  // The two added bytes are the two terminators: "ab" and "cd" make 2 + 2 + 2 = 6 bytes.
  if (a + b + 2 > 256) return 0;
  std::vector<uint8_t> data(a + b + 2, 0);
  std::memcpy(data.data(), first, a);
  // The second text starts after the first one's terminator. The vector is zero-filled, so both
  // terminators are already in place.
  std::memcpy(data.data() + a + 1, second, b);
  return SendProtoPackage(&c, kProtoRequestType, command, 0, uint32_t(data.size()), data.data(),
                          kSetterWriteTimeoutMs)
             ? 1
             : 0;
}

// The transport must be open, and a null buffer is accepted only when length is 0.
int32_t UpdateProgram(ZukPortContext& c, const uint8_t* data, uint32_t length,
                      const int32_t* cancel, LyrProtoProgressCallback progress, void* user) {
  if (!c.IsTransportOpen() || (length && !data)) return 0;
  // The work flag is raised first because every exchange below returns false while it is down.
  c.workFlag.store(true);
  ZukProtoResponse reply;
  // The begin step, with parameter 0 and no data. If it fails, nothing of the program is written.
  if (!RequestProtoResponseWithRetry(&c, kProtoRequestType, 0x2F, 0, 0, nullptr, kStepTimeoutMs,
                                     kStepTimeoutMs, &reply, kStepTries))
    return 0;
  if (!WriteProtoProgram(&c, data, length, cancel, progress, user)) return 0;
  // The closing step uses parameter 0xFFFFFFFF. Its outcome is not checked, so after a complete
  // write the result is 1 whether or not this step got a reply.
  RequestProtoResponseWithRetry(&c, kProtoRequestType, 0x2F, 0xFFFFFFFF, 0, nullptr,
                                kStepTimeoutMs, kStepTimeoutMs, &reply, kStepTries);
  return 1;
}

// The reply is copied into the caller's buffer only when a buffer, a nonzero size and a length
// pointer are all given.
int32_t SendAndReceive(ZukPortContext& c, int32_t type, int32_t command, uint32_t parameter,
                       uint32_t dataLength, const uint8_t* data, int32_t writeTimeoutMs,
                       int32_t readTimeoutMs, uint32_t bufferSize, uint8_t* buffer,
                       uint32_t* replyLength, int32_t tries) {
  ZukProtoResponse reply;
  if (!RequestProtoResponseWithRetry(&c, uint8_t(type), uint16_t(command), parameter, dataLength,
                                     data, Ms(writeTimeoutMs), Ms(readTimeoutMs), &reply, tries))
    return 0;
  uint32_t copied = 0;
  if (buffer && bufferSize && replyLength && reply.data) {
    // A longer reply is cut to bufferSize, and *replyLength reports only what was copied.
    copied = std::min(bufferSize, uint32_t(reply.length));
    std::memcpy(buffer, reply.data, copied);
  }
  // It is set to 0 on success when nothing was copied, and left untouched on failure.
  if (replyLength) *replyLength = copied;
  return 1;
}

}  // namespace

extern "C" {

LYR_API LyrHandle Lyr_Proto_OpenCom(const char* name, int32_t baudrate, int32_t dataBits,
                                    int32_t parity, int32_t stopBits) {
  return Guarded<LyrHandle>(nullptr, [&] {
    // The two trailing zeros go to OpenComContext as they stand; the context's Handle() is what
    // the caller receives.
    return OpenComContext(name, baudrate, dataBits, parity, stopBits, 0, 0).Handle();
  });
}

LYR_API LyrHandle Lyr_Proto_OpenUsb(const char* name) {
  return Guarded<LyrHandle>(nullptr, [&] { return OpenUsbContext(name, 0).Handle(); });
}

LYR_API LyrHandle Lyr_Proto_OpenUdp(const char* localAddress, int32_t localPort,
                                    const char* remoteHost, int32_t remotePort) {
  return Guarded<LyrHandle>(nullptr, [&] {
    return OpenUdpContext(localAddress, localPort, remoteHost, remotePort).Handle();
  });
}

LYR_API int32_t Lyr_Proto_IsWorkEnabled(LyrHandle handle) {
  // This reads only the context's work flag; whether the transport is open plays no part.
  return OnHandle<int32_t>(handle, 0, [](ZukPortContext& c) { return c.workFlag.load() ? 1 : 0; });
}

LYR_API int32_t Lyr_Proto_SetWorkEnabled(LyrHandle handle, int32_t enabled) {
  // The call's result is 0 whether or not the handle resolves and the flag is set.
  OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    c.workFlag.store(enabled != 0);
    return 0;
  });
  return 0;
}

LYR_API int32_t Lyr_Proto_SendPackageAndRecvResponseWithRetry(
    LyrHandle handle, int32_t type, int32_t command, uint32_t parameter, uint32_t dataLength,
    const uint8_t* data, int32_t writeTimeoutMs, int32_t readTimeoutMs, uint32_t bufferSize,
    uint8_t* buffer, uint32_t* replyLength, int32_t tries) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // The timeouts go through Ms, so a negative value acts as 0.
    return SendAndReceive(c, type, command, parameter, dataLength, data, writeTimeoutMs,
                          readTimeoutMs, bufferSize, buffer, replyLength, tries);
  });
}

LYR_API int32_t Lyr_Proto_CommunicationTest(LyrHandle handle, int32_t type,
                                            int32_t writeTimeoutMs, int32_t readTimeoutMs,
                                            uint32_t bufferSize, uint8_t* buffer,
                                            uint32_t* replyLength, int32_t tries) {
  // The query is eight bytes with no terminator, sent as the data of command 0x20 with parameter
  // 0.
  static const uint8_t kQuery[8] = {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'};
  return Lyr_Proto_SendPackageAndRecvResponseWithRetry(handle, type, 0x20, 0, sizeof kQuery,
                                                       kQuery, writeTimeoutMs, readTimeoutMs,
                                                       bufferSize, buffer, replyLength, tries);
}

LYR_API int32_t Lyr_Proto_ClearParameters(LyrHandle handle, int32_t type, int32_t writeTimeoutMs,
                                          int32_t readTimeoutMs, int32_t tries) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    ZukProtoResponse reply;
    // Command 0xFD is sent with no data, and only whether a reply arrived counts; its content is
    // dropped.
    return RequestProtoResponseWithRetry(&c, uint8_t(type), 0xFD, 0, 0, nullptr,
                                         Ms(writeTimeoutMs), Ms(readTimeoutMs), &reply, tries)
               ? 1
               : 0;
  });
}

LYR_API int32_t Lyr_Proto_QueryBatteryLevel(LyrHandle handle, int32_t timeoutMs) {
  // Every failure gives -1 rather than 0, since 0 is a possible reading.
  return OnHandle<int32_t>(handle, -1, [&](ZukPortContext& c) -> int32_t {
    c.workFlag.store(true);
    ZukProtoResponse reply;
    // One try only, and the same timeout for writing and reading.
    if (!RequestProtoResponseWithRetry(&c, kProtoRequestType, 0x3F, 'V', 0, nullptr,
                                       Ms(timeoutMs), Ms(timeoutMs), &reply, 1))
      return -1;
    // Only this reply's text: nothing left from an earlier one.
    char text[300] = {};
    // At most 299 bytes are copied, so the zeroed array always keeps a terminator. atol reads the
    // leading digits: "87" gives 87, and a reply with no digits gives 0.
    if (reply.data) std::memcpy(text, reply.data, std::min<size_t>(size_t(reply.length), 299));
    return int32_t(std::atol(text));
  });
}

LYR_API int32_t Lyr_Proto_QuerySerialNumber(LyrHandle handle, uint8_t* buffer, uint32_t size,
                                            int32_t timeoutMs) {
  // Returns the number of reply bytes copied, cut to size, or -1 when no reply came. A null buffer
  // gives 0 on success.
  return OnHandle<int32_t>(handle, -1, [&](ZukPortContext& c) -> int32_t {
    c.workFlag.store(true);
    uint32_t copied = 0;
    if (!SendAndReceive(c, kProtoRequestType, 0x3F, 'N', 0, nullptr, timeoutMs, timeoutMs, size,
                        buffer, &copied, 1))
      return -1;
    return int32_t(copied);
  });
}

LYR_API int32_t Lyr_Proto_ReadFlash(LyrHandle handle, uint32_t address, uint8_t* buffer,
                                    uint32_t length, const int32_t* cancel,
                                    LyrProtoProgressCallback progress, void* user) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // A zero length or a null buffer is refused here, before ReadProtoFlash, which would refuse a
    // zero length in any case.
    if (!c.IsTransportOpen() || !buffer || length == 0) return 0;
    c.workFlag.store(true);
    std::vector<uint8_t> bytes;
    if (!ReadProtoFlash(&c, address, length, cancel, progress, user, &bytes)) return 0;
    // ReadProtoFlash succeeds only when it has gathered at least length bytes, so this copy stays
    // within what was read and any extra is dropped.
    std::memcpy(buffer, bytes.data(), length);
    return 1;
  });
}

LYR_API int32_t Lyr_Proto_RecvDataWithRetry(LyrHandle handle, int32_t type, int32_t command,
                                            uint32_t startAddress, int32_t writeTimeoutMs,
                                            int32_t readTimeoutMs, uint32_t length,
                                            uint8_t* buffer, uint32_t* count, int32_t tries) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    std::vector<ZukProtoResponse> replies;
    // The whole range is requested again on each try, not just the blocks that went unanswered.
    if (!ReceiveProtoBlocksWithRetry(&c, uint8_t(type), uint16_t(command), startAddress, length,
                                     Ms(writeTimeoutMs), Ms(readTimeoutMs), &replies, tries))
      return 0;
    // Nothing is copied, and count is not set, unless length, buffer and count are all given.
    if (length && buffer && count) {
      uint32_t n = 0;
      for (const auto& r : replies) {
        if (!r.data) continue;
        // length - n cannot wrap because the loop stops as soon as n reaches length. Replies with
        // no data are skipped, and the rest are copied in the order they were collected.
        const uint32_t k = std::min(uint32_t(r.length), length - n);
        std::memcpy(buffer + n, r.data, k);
        n += k;
        if (n == length) break;
      }
      *count = n;
    }
    return 1;
  });
}

LYR_API int32_t Lyr_Proto_SendDataWithRetry(LyrHandle handle, int32_t type, int32_t command,
                                            uint32_t startAddress, uint32_t length,
                                            const uint8_t* data, uint32_t chunkSize,
                                            int32_t writeTimeoutMs, int32_t readTimeoutMs,
                                            int32_t tries) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    std::vector<ZukProtoResponse> acks;
    // The acknowledgements are collected and then discarded; only success counts.
    return SendProtoBlocksWithRetry(&c, uint8_t(type), uint16_t(command), startAddress, length,
                                    data, chunkSize, Ms(writeTimeoutMs), Ms(readTimeoutMs), &acks,
                                    tries)
               ? 1
               : 0;
  });
}

LYR_API int32_t Lyr_Proto_UpdateProgramFromData(LyrHandle handle, const uint8_t* data,
                                                uint32_t length, const int32_t* cancel,
                                                LyrProtoProgressCallback progress, void* user) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    return UpdateProgram(c, data, length, cancel, progress, user);
  });
}

LYR_API int32_t Lyr_Proto_UpdateProgramFromFile(LyrHandle handle, const char* path,
                                                const int32_t* cancel,
                                                LyrProtoProgressCallback progress, void* user) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    std::vector<uint8_t> program;
    if (!ReadWholeFile(path, &program)) return 0;
    // An empty or unreadable file fails in ReadWholeFile, so an empty program never reaches the
    // update steps.
    return UpdateProgram(c, program.data(), uint32_t(program.size()), cancel, progress, user);
  });
}

LYR_API int32_t Lyr_Proto_SetBluetoothNameAndPassword(LyrHandle handle, const char* name,
                                                      const char* password) {
  // Name and password travel as one packet under command 0x61, in that order.
  return OnHandle<int32_t>(handle, 0,
                           [&](ZukPortContext& c) { return SendTwoTexts(c, 0x61, name, password); });
}

LYR_API int32_t Lyr_Proto_SetSystemNameAndSerialNumber(LyrHandle handle, const char* systemName,
                                                       const char* serialNumber) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    return SendTwoTexts(c, 0x64, systemName, serialNumber);
  });
}

LYR_API int32_t Lyr_Proto_SetPTPBasicParameters(LyrHandle handle, uint32_t value, uint8_t b1,
                                                uint8_t b2, uint8_t b3, uint8_t b4, uint16_t w1,
                                                uint16_t w2, uint16_t w3, uint16_t w4) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // The 32-bit value goes most significant byte first, while each 16-bit word goes low byte
    // first: value 0x01020304 gives 01 02 03 04, and w1 = 0x0A0B gives 0B 0A.
    const uint8_t data[16] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                              uint8_t(value),       b1,
                              b2,                   b3,
                              b4,                   uint8_t(w1),
                              uint8_t(w1 >> 8),     uint8_t(w2),
                              uint8_t(w2 >> 8),     uint8_t(w3),
                              uint8_t(w3 >> 8),     uint8_t(w4),
                              uint8_t(w4 >> 8)};
    return SendProtoPackage(&c, kProtoRequestType, 0x60, 0, sizeof data, data,
                            kSetterWriteTimeoutMs)
               ? 1
               : 0;
  });
}

LYR_API int32_t Lyr_Proto_SetComBaudrate(LyrHandle handle, int32_t baudrate) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // Only a COM port can change its baud rate; any other port kind returns 0.
    if (c.config.portKind != PortKind_Com) return 0;
    return c.com.SetBaudrate(baudrate) ? 1 : 0;
  });
}

LYR_API int32_t Lyr_Proto_StopAtBootBySenda(LyrHandle handle) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // Input already waiting is dropped first, so a stale 'a' cannot end the loop at once.
    Lyr_Port_SkipAvailable(handle);
    const uint8_t a = 'a';
    // The work flag is not raised here, and it is reread on every pass, so the loop runs only
    // while the flag is already set and ends when it is cleared or the transport closes.
    while (c.IsTransportOpen() && c.workFlag.load()) {
      uint8_t b = 0;
      if (Lyr_Port_Available(handle) > 0 && Lyr_Port_Read(handle, &b, 1, 1000) == 1 && b == a)
        return 1;
      // The write's result is ignored; the loop ends only on a matching byte or the conditions
      // above. A byte other than 'a' is consumed and the loop goes on.
      c.WriteToTransport(&a, 1, kSetterWriteTimeoutMs);
      platform::SleepMs(10);
    }
    return 0;
  });
}

LYR_API uint16_t Lyr_CRC_Encrypt(const uint8_t* input, uint32_t length, uint8_t* output,
                                 uint16_t* key) {
  return Guarded<uint16_t>(0, [&]() -> uint16_t {
    // A zero length is accepted even with null pointers, and the scrambler's result is returned.
    if (length && (!input || !output)) return 0;
    const uint16_t k = CrcScramble(input, length, output);
    // The same value is both returned and, when key is given, stored there.
    if (key) *key = k;
    return k;
  });
}

}  // extern "C"
