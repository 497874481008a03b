/*
 * Sends device packets through the holder's Write and reads replies one byte at a time through a
 * ProtoPackageCollector. The retry call chains the two: it empties pending input, sends, then
 * receives until a reply echoes the request's command and parameter. Sent packets can be printed
 * for debugging, with the data of command 0x61 masked.
 */
#include "commands/ZukIOProtoPackage.h"

#include "commands/ProtoPackage.h"
#include "port/ZukIO.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr size_t kDebugTextLimit = 3000;
// The Bluetooth name and password command.
constexpr uint16_t kCommandBluetoothName = 0x61;

}  // namespace

std::string ProtoPackageDebugText(const uint8_t* packet, int written) {
  std::string text = "Send " + std::to_string(written) + " Bytes: ";
  // Masking needs a full header to read the command; only the data bytes after it print as "** ".
  const bool masked = written >= kProtoHeaderSize &&
                      uint16_t(packet[2] | (packet[3] << 8)) == kCommandBluetoothName;
  for (int i = 0; i < written; ++i) {
    char item[8];
    if (masked && i >= kProtoHeaderSize)
      std::snprintf(item, sizeof item, "** ");
    else
      std::snprintf(item, sizeof item, "%02X ", packet[i]);
    // Each item adds 3 characters. After the prefix "Send 1200 Bytes: " (17 characters), 994 bytes
    // fit in 2999 characters; the next would reach 3002, so the text stops there.
    if (text.size() + 3 > kDebugTextLimit) break;
    text += item;
  }
  return text;
}

bool ZukIOProtoPackage::SendPackage(uint8_t type, uint16_t command, uint32_t parameter,
                                    uint32_t dataLength, const uint8_t* data,
                                    uint32_t timeoutMs) {
  uint32_t size = 0;
  // Fails when data are missing for a non-zero length; the length goes out cut to 16 bits.
  auto packet = NewProtoPackage(type, command, parameter, dataLength, data, &size);
  if (!packet) return false;
  const int written = Write(packet.get(), int(size), timeoutMs);
  if (debug_.load() && written > 0) std::printf("%s", ProtoPackageDebugText(packet.get(), written).c_str());
  return written == int(size);
}

uint32_t ZukIOProtoPackage::Resync(uint8_t* bytes, uint32_t count, uint8_t expectedType) {
  return ProtoPackageCollector::Resync(bytes, count, expectedType);
}

bool ZukIOProtoPackage::RecvPackage(uint8_t expectedType, uint16_t* command, uint32_t* parameter,
                                    uint32_t* dataLength, uint8_t* data, uint32_t bufferSize,
                                    uint32_t timeoutMs) {
  // Zeroed first, so a failure before a whole header leaves 0; *dataLength keeps its old value.
  if (command) *command = 0;
  if (parameter) *parameter = 0;
  if (!IsOpened()) return false;
  // Without storage the collector still counts data against bufferSize, so a reply longer than
  // bufferSize fails even though nothing is kept.
  const bool store = data && dataLength;
  ProtoPackageCollector collector(expectedType, headerCheck_.load(), store ? data : nullptr,
                                  bufferSize);
  WholeSecondTimeout limit(timeoutMs);
  bool reported = false;
  while (IsOpened() && !limit.Expired()) {
    uint8_t byte = 0;
    // Each byte read may wait the full timeoutMs; one failed or short read ends the receive.
    if (ReadWithTimeout(&byte, 1, timeoutMs) != 1) {
      std::printf("Read Failed\n");
      return false;
    }
    if (debug_.load()) std::printf("Recv 0x%02X\n", byte);
    const auto step = collector.Feed(byte);
    // The header fields are copied once, when the header completes, and stay set even if the data
    // later fail.
    if (collector.HeaderDone() && !reported) {
      reported = true;
      if (command) *command = collector.Command();
      if (parameter) *parameter = collector.Parameter();
      if (dataLength) *dataLength = collector.DataLength();
    }
    if (step == ProtoPackageCollector::Step::Complete) return true;
    if (step == ProtoPackageCollector::Step::BufferFull) return false;
  }
  return false;
}

bool ZukIOProtoPackage::SendPackageAndRecvResponseWithRetry(
    uint8_t type, uint16_t command, uint32_t parameter, uint32_t dataLength, const uint8_t* data,
    uint8_t expectedType, uint32_t* replyLength, uint8_t* reply, uint32_t bufferSize,
    uint32_t timeoutMs, int32_t tries) {
  // Zero or negative tries send nothing. A failed send, a failed receive or a reply for another
  // command or parameter each use up one try; clearing input first keeps a late reply from an
  // earlier try out of the next one.
  for (int32_t i = 0; i < tries; ++i) {
    SkipAvailable();
    if (!SendPackage(type, command, parameter, dataLength, data, timeoutMs)) continue;
    uint16_t gotCommand = 0;
    uint32_t gotParameter = 0;
    if (RecvPackage(expectedType, &gotCommand, &gotParameter, replyLength, reply, bufferSize,
                    timeoutMs) &&
        gotCommand == command && gotParameter == parameter)
      return true;
  }
  return false;
}
