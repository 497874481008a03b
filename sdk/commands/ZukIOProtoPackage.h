#pragma once
#include "port/ZukIOHolder.h"

#include <atomic>
#include <string>

// The holder that sends a device packet and reads its reply straight from a
// port, without a port context (the settings tool's worker uses it). One
// thread uses it at a time.
class ZukIOProtoPackage : public ZukIOHolder {
 public:
  // Prints sent packets ("Send %d Bytes: ...") and received bytes to
  // standard output; off unless set.
  void SetDebug(bool on) { debug_.store(on); }
  // Verifies the header XOR of received packets; off unless set.
  void SetHeaderCheck(bool on) { headerCheck_.store(on); }

  // True when the whole packet was written.
  bool SendPackage(uint8_t type, uint16_t command, uint32_t parameter, uint32_t dataLength,
                   const uint8_t* data, uint32_t timeoutMs);
  // Reads one packet of the expected type within ceil(timeout / 1000)
  // seconds. Data are stored only when both data and dataLength are given;
  // true only when all its data arrived (a too small buffer fails).
  bool RecvPackage(uint8_t expectedType, uint16_t* command, uint32_t* parameter,
                   uint32_t* dataLength, uint8_t* data, uint32_t bufferSize, uint32_t timeoutMs);
  // Drops collected bytes up to the next plausible packet start; returns
  // how many stay at the front.
  static uint32_t Resync(uint8_t* bytes, uint32_t count, uint8_t expectedType);
  // Up to tries times: discard buffered input, send, receive; true once a
  // reply with the request's command and parameter arrived.
  bool SendPackageAndRecvResponseWithRetry(uint8_t type, uint16_t command, uint32_t parameter,
                                           uint32_t dataLength, const uint8_t* data,
                                           uint8_t expectedType, uint32_t* replyLength,
                                           uint8_t* reply, uint32_t bufferSize,
                                           uint32_t timeoutMs, int32_t tries);

 private:
  std::atomic<bool> debug_{false};
  std::atomic<bool> headerCheck_{false};
};

// The debug text of a sent packet: "Send %d Bytes: " and "%02X " per byte,
// at most 3000 characters. Data that may carry a password are masked.
std::string ProtoPackageDebugText(const uint8_t* packet, int written);
