/*
 * Sends printer real-time status and print-result requests straight to the current transport and
 * waits for their replies. Replies are read back through Lyr_Port_Available and Lyr_Port_Read from
 * the receive ring that OnPortDataReceived fills. PollWithRepeatedRequest drives the status waits,
 * resending the request on a 300 ms schedule while polling every millisecond. The two print-result
 * queries run their own loops, one for automatic-status mode and one that polls status byte 1.
 * Requests that expect a fresh reply first discard what the ring already holds.
 */
#include "PrinterQueries.h"

#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "platform/PlatformClock.h"
#include "slipforge.h"

namespace {

constexpr uint32_t kRepeatMs = 300;
constexpr int32_t kReadTimeoutMs = 1000;

// Straight to the transport, failing at once when it is not open.
bool WriteStraight(ZukPortContext* c, const uint8_t* data, int length, uint32_t timeoutMs) {
  return c->IsTransportOpen() && c->WriteToTransport(data, length, timeoutMs);
}

bool TransportOpen(ZukPortContext* c) { return c->IsTransportOpen(); }

// The receive ring through the port functions, as an application sees it.
int32_t Available(ZukPortContext* c) { return Lyr_Port_Available(c->Handle()); }
int32_t ReadRing(ZukPortContext* c, uint8_t* buffer, int32_t n) {
  return Lyr_Port_Read(c->Handle(), buffer, n, kReadTimeoutMs);
}

// Only bits 0x13 are tested: bit 4 and bit 1 set, bit 0 clear; 0x12 and 0x1A pass, 0x13 and 0x02
// fail.
bool LooksLikeStatusByte(uint8_t b) { return (b & 0x13) == 0x12; }
constexpr uint8_t kOffline = 0x08;

// Little-endian: the bytes 12 1A 12 12 give 0x12121A12.
uint32_t Identifier(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// GS ( H: print-result request with the id in the first identifier byte.
bool SendPrintResultRequest(ZukPortContext* c, uint32_t id, uint32_t timeoutMs) {
  // Only the low byte of id is sent; the three identifier bytes after it are zero.
  const uint8_t request[11] = {0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, uint8_t(id), 0, 0, 0};
  // Bytes already waiting are dropped, so the reply read afterwards is not preceded by stale data.
  Lyr_Port_SkipAvailable(c->Handle());
  return WriteStraight(c, request, sizeof request, timeoutMs);
}

bool ExitRequested(ZukPortContext* c) { return c->exitQuery.load() != 0; }

}  // namespace

bool WriteClearBufferCommand(ZukPortContext* c, uint32_t timeoutMs) {
  static const uint8_t kClear[5] = {0x10, 0x05, 0xFF, 0x01, 0x02};
  return WriteStraight(c, kClear, sizeof kClear, timeoutMs);
}

bool SendRealTimeStatusRequest(ZukPortContext* c, uint8_t n, uint32_t timeoutMs) {
  const uint8_t request[3] = {0x10, 0x04, n};
  return WriteStraight(c, request, sizeof request, timeoutMs);
}

bool SendRealTimeStatusRequests(ZukPortContext* c, uint32_t timeoutMs) {
  static const uint8_t kAll[12] = {0x10, 0x04, 0x01, 0x10, 0x04, 0x02,
                                   0x10, 0x04, 0x03, 0x10, 0x04, 0x04};
  return WriteStraight(c, kAll, sizeof kAll, timeoutMs);
}

namespace {

// Sends the request at 0, 300, 600 ... ms and polls with 1 ms sleeps until
// poll gives an answer (a result above 0), fails (0 with *done set), the
// time runs out or the transport closes (0).
template <typename Send, typename Poll>
uint32_t PollWithRepeatedRequest(ZukPortContext* c, uint32_t timeoutMs, Send send, Poll poll) {
  const uint64_t start = platform::TickMs();
  uint64_t sent = 0;
  while (TransportOpen(c)) {
    const uint64_t elapsed = platform::TickMs() - start;
    // A timeoutMs of 0 returns 0 before anything is sent.
    if (elapsed >= timeoutMs) return 0;
    // Trace: at elapsed 0 the target is 1, so the first send happens at once; at 299 it is still
    // 1; at 300 it is 2, so the second one goes out. A failed send ends the wait with 0.
    if (sent < elapsed / kRepeatMs + 1) {
      if (!send()) return 0;
      ++sent;
    }
    bool done = false;
    const uint32_t result = poll(&done);
    if (done) return result;
    platform::SleepMs(1);
  }
  return 0;
}

}  // namespace

uint8_t WaitRealTimeStatusByte(ZukPortContext* c, uint8_t n, uint32_t timeoutMs) {
  return uint8_t(PollWithRepeatedRequest(
      c, timeoutMs, [&] { return SendRealTimeStatusRequest(c, n, timeoutMs); },
      [&](bool* done) -> uint32_t {
        // Every byte that arrived is looked at before the next sleep.
        while (Available(c) >= 1) {
          uint8_t b = 0;
          // Bytes that fail the status test are consumed and dropped; a failed read also ends the
          // wait, returning the 0 left in b.
          if (ReadRing(c, &b, 1) != 1 || LooksLikeStatusByte(b)) {
            *done = true;
            return b;
          }
        }
        return 0;
      }));
}

uint32_t QueryRealTimeStatus(ZukPortContext* c, uint32_t timeoutMs) {
  // Cleared only once, before the first request; resends don't clear, so replies to earlier rounds
  // can make up the four bytes.
  Lyr_Port_SkipAvailable(c->Handle());
  return PollWithRepeatedRequest(
      c, timeoutMs, [&] { return SendRealTimeStatusRequests(c, timeoutMs); },
      [&](bool* done) -> uint32_t {
        // Below 4 bytes the wait goes on; at 4 it ends even if the read then comes back short,
        // giving 0.
        if (Available(c) < 4) return 0;
        *done = true;
        uint8_t b[4] = {};
        return ReadRing(c, b, 4) == 4 ? Identifier(b) : 0;
      });
}

int32_t QueryPrintResultAutoStatus(ZukPortContext* c, uint32_t id, uint32_t timeoutMs) {
  if (!SendPrintResultRequest(c, id, timeoutMs)) return 0;
  const uint64_t start = platform::TickMs();
  while (TransportOpen(c)) {
    if (platform::TickMs() - start > timeoutMs || ExitRequested(c)) return 0;
    HandleRef ref(c);
    if (!ref) return 0;
    {
      std::lock_guard<std::mutex> lock(c->statusMutex);
      // A nonzero status word A ends the wait with 0.
      if (c->status.statusWordA != 0) return 0;
    }
    if (!Lyr_Port_IsConnectionValid(c->Handle())) return 0;
    // The whole 7-byte reply, the 0x37 marker and six more bytes, must be waiting before any of it
    // is read.
    if (Available(c) < 7) {
      platform::SleepMs(1);
      continue;
    }
    uint8_t b = 0;
    if (ReadRing(c, &b, 1) != 1) return 0;
    // Any other byte is dropped and the scan goes on with the next one.
    if (b != 0x37) continue;
    uint8_t rest[6] = {};
    if (ReadRing(c, rest, 6) != 6) return 0;
    if (Identifier(rest + 1) != id) continue;  // an older request's answer
    // A result of 1 needs rest[0] to be 0x22.
    return rest[0] == 0x22 ? 1 : 0;
  }
  return 0;
}

int32_t QueryPrintResultPolled(ZukPortContext* c, uint32_t id, uint32_t timeoutMs) {
  const uint8_t first = WaitRealTimeStatusByte(c, 1, timeoutMs);
  // Zero means no status byte arrived in time; a set kOffline bit also gives up, before the
  // print-result request is sent.
  if (first == 0 || (first & kOffline)) return 0;
  if (!SendPrintResultRequest(c, id, timeoutMs)) return 0;
  const uint64_t start = platform::TickMs();
  uint64_t sent = 0;
  while (TransportOpen(c)) {
    const uint64_t elapsed = platform::TickMs() - start;
    if (elapsed > timeoutMs || ExitRequested(c)) return 0;
    // No +1 here: the print-result request has just gone out, so the first status re-request
    // follows at 300 ms, then at 600, and so on.
    if (sent < elapsed / kRepeatMs) {
      if (!SendRealTimeStatusRequest(c, 1, timeoutMs)) return 0;
      ++sent;
    }
    if (Available(c) < 1) {
      platform::SleepMs(1);
      continue;
    }
    uint8_t b = 0;
    if (ReadRing(c, &b, 1) != 1) continue;
    if (b == 0x37) {
      uint8_t rest[6] = {};
      if (ReadRing(c, rest, 6) != 6) continue;
      // Unlike the automatic-status wait, a 0x37 reply carrying another id ends this wait with 0
      // instead of being skipped.
      return (rest[0] == 0x22 && Identifier(rest + 1) == id) ? 1 : 0;
    }
    // Other bytes, including status bytes without the kOffline bit, are dropped.
    if (LooksLikeStatusByte(b) && (b & kOffline)) return 0;
  }
  return 0;
}
