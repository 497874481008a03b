// The exported status getters, real-time status and print-result queries,
// the clear commands and Triple DES.
#include "slipforge.h"

#include "HandleCall.h"
#include "DesCipher.h"
#include "PrinterQueries.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies the whole block under statusMutex, so each getter reports values from a single update
// rather than a mix of two.
ZukPrinterStatusBlock StatusOf(ZukPortContext& c) {
  std::lock_guard<std::mutex> lock(c.statusMutex);
  return c.status;
}

template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

extern "C" {

LYR_API int32_t Lyr_Printer_GetPrinterStatusInfo(LyrHandle handle, uint64_t* statusA,
                                                 uint64_t* statusB, uint64_t* timeStamp) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    const ZukPrinterStatusBlock s = StatusOf(c);
    Put(statusA, s.statusWordA);
    Put(statusB, s.statusWordB);
    Put(timeStamp, s.statusTimeStamp);
    return 1;
  });
}

LYR_API int32_t Lyr_Printer_GetPrinterReceivedInfo(LyrHandle handle, uint32_t* counter,
                                                   uint64_t* timeStamp) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    const ZukPrinterStatusBlock s = StatusOf(c);
    Put(counter, s.receivedCounter);
    Put(timeStamp, s.receivedTimeStamp);
    return 1;
  });
}

LYR_API int32_t Lyr_Printer_GetPrinterPrintedInfo(LyrHandle handle, uint32_t* counter,
                                                  uint64_t* timeStamp) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    const ZukPrinterStatusBlock s = StatusOf(c);
    Put(counter, s.printedCounter);
    Put(timeStamp, s.printedTimeStamp);
    return 1;
  });
}

LYR_API int32_t Lyr_Printer_GetPrinterResolutionInfo(LyrHandle handle, int32_t* resolution1,
                                                     int32_t* resolution2, int32_t* dotFactor) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    const ZukPrinterStatusBlock s = StatusOf(c);
    Put(resolution1, int32_t(s.resolutionValue1));
    Put(resolution2, int32_t(s.resolutionValue2));
    Put(dotFactor, int32_t(s.dotFactor));
    return 1;
  });
}

LYR_API int32_t Lyr_Printer_GetPrinterLabelPositionAdjustmentInfo(LyrHandle handle,
                                                                  double* first, double* second,
                                                                  uint64_t* timeStamp) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    const ZukPrinterStatusBlock s = StatusOf(c);
    // With dotFactor 0 the call returns 0 and writes none of the outputs. Otherwise each
    // adjustment is divided by it; for example, 16 over 8 gives 2.0.
    if (s.dotFactor == 0) return 0;
    Put(first, double(s.labelAdjustment1) / double(s.dotFactor));
    Put(second, double(s.labelAdjustment2) / double(s.dotFactor));
    Put(timeStamp, s.labelAdjustmentTimeStamp);
    return 1;
  });
}

LYR_API int32_t Lyr_Printer_GetPrinterFirmwareVersion(LyrHandle handle, char* buffer,
                                                      uint32_t size, uint32_t* length) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // protoMutex is the lock the receive path holds while it rewrites deviceInfo.
    std::lock_guard<std::mutex> lock(c.protoMutex);
    // The length includes the terminator and is set even when buffer is null or size is 0, so a
    // caller can ask first and then pass a buffer; for "V1.2" it is 5.
    Put(length, uint32_t(strnlen(c.deviceInfo, sizeof c.deviceInfo - 1) + 1));
    // snprintf writes at most size bytes including the terminator, truncating longer text.
    if (buffer && size) std::snprintf(buffer, size, "%s", c.deviceInfo);
    return 1;
  });
}

LYR_API int32_t Lyr_Printer_ClearPrinterBuffer(LyrHandle handle) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    static const uint8_t kClear[5] = {0x10, 0x05, 0xFF, 0x01, 0x02};
    // Same bytes as WriteClearBufferCommand, but written through posPrinter with its own write
    // time-out rather than straight to the transport.
    return c.posPrinter.WriteCommand(kClear, sizeof kClear) ? 1 : 0;
  });
}

LYR_API int32_t Lyr_Printer_ClearPrinterError(LyrHandle handle) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // The command is 64 bytes long: 10 05 01 followed by 61 zero bytes.
    uint8_t command[64] = {0x10, 0x05, 0x01};
    return c.posPrinter.WriteCommand(command, sizeof command) ? 1 : 0;
  });
}

LYR_API uint32_t Lyr_Pos_QueryRTStatus(LyrHandle handle, int32_t timeoutMs) {
  return OnHandle<uint32_t>(handle, 0, [&](ZukPortContext& c) {
    // A negative time-out returns 0 without sending anything.
    return timeoutMs < 0 ? 0 : QueryRealTimeStatus(&c, uint32_t(timeoutMs));
  });
}

LYR_API int32_t Lyr_Pos_QueryPrintResult(LyrHandle handle, int32_t timeoutMs) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    // The counter advances even when the time-out is negative. Ids cycle from 0 to 9; at the
    // 32-bit wrap, 4294967295 gives 5 and the next call gives 0.
    const uint32_t id = c.printResultCounter.fetch_add(1) % 10;
    if (timeoutMs < 0) return 0;
    // In automatic-status mode the reply is awaited directly; otherwise status byte 1 is checked
    // first.
    return c.autoStatusMode ? QueryPrintResultAutoStatus(&c, id, uint32_t(timeoutMs))
                            : QueryPrintResultPolled(&c, id, uint32_t(timeoutMs));
  });
}

LYR_API int32_t Lyr_TripleDES_Encrypt(const uint8_t* in, const uint8_t* key, uint8_t* out) {
  // Returns 0 in every case; out is written only when all three pointers are non-null.
  if (in && key && out) TripleDesEncrypt(in, key, out);
  return 0;
}

LYR_API int32_t Lyr_TripleDES_Decrypt(const uint8_t* in, const uint8_t* key, uint8_t* out) {
  if (in && key && out) TripleDesDecrypt(in, key, out);
  return 0;
}

LYR_API int32_t Lyr_TripleDES_GetEncryptionResult(LyrHandle handle) {
  return OnHandle<int32_t>(handle, 0, [&](ZukPortContext& c) {
    std::lock_guard<std::mutex> lock(c.protoMutex);
    // A zero timestamp means no challenge answer has arrived yet. The receive path zero-fills
    // short answers, so the 8-byte compare sees no bytes from an earlier answer.
    return c.receivedChallengeAnswerTimeStamp != 0 &&
                   std::memcmp(c.receivedChallengeAnswer, c.expectedChallengeAnswer, 8) == 0
               ? 1
               : 0;
  });
}

}  // extern "C"
