#pragma once
#include <cstdint>

// What the printer reported in its automatic status packets.
struct ZukPrinterStatusBlock {
  uint32_t expectedShortAnswer;
  uint32_t receivedShortAnswer;
  uint8_t resolutionValue1;
  uint8_t resolutionValue2;
  uint8_t dotFactor;
  uint64_t statusWordA;
  uint64_t statusWordB;
  uint16_t deviceVersion;
  uint64_t statusTimeStamp;
  int8_t labelAdjustment1;
  int8_t labelAdjustment2;
  uint64_t labelAdjustmentTimeStamp;
  uint32_t receivedCounter;
  uint64_t receivedTimeStamp;
  uint32_t printedCounter;
  uint64_t printedTimeStamp;
};

// One 8-byte packet a printer in automatic-status mode sends by itself:
// 'S', p1..p5, type (0..9), XOR of the first seven bytes.
struct AutoStatusPacket {
  uint8_t bytes[8];
  uint8_t p(int i) const { return bytes[i]; }  // p(1)..p(5)
  uint8_t type() const { return bytes[6]; }
};

// Splits automatic status packets out of the received byte stream.
class AutoStatusSplitter {
 public:
  // Feeds one byte. Returns true with `packet` filled when it completed a
  // valid packet; ordinary data bytes it releases go to data[0..*dataCount).
  bool Feed(uint8_t byte, AutoStatusPacket* packet, uint8_t data[8], int* dataCount);
  void Reset() { count_ = 0; }

 private:
  uint8_t buffer_[8] = {};
  int count_ = 0;
};

// Applies one packet to the block; returns the printer event it calls for.
enum class PrinterEvent { None, Status, Printed, Received };
PrinterEvent ApplyAutoStatusPacket(ZukPrinterStatusBlock& block, const AutoStatusPacket& packet,
                                   uint64_t nowMs);
