/*
 * Splits received bytes into 8-byte automatic status packets and plain data, then applies an
 * accepted packet to a printer status block. Feed keeps a partial candidate in buffer_ and count_
 * across calls, so bytes may arrive one at a time. A candidate starts at byte 0x53. It is accepted
 * when its eighth byte is the XOR of the first seven and its seventh byte is at most 9.
 * ApplyAutoStatusPacket then writes the fields its type selects, with the given time stamp, and
 * returns the event to raise.
 */
#include "ZukPrinterStatusBlock.h"

#include <cstring>

bool AutoStatusSplitter::Feed(uint8_t byte, AutoStatusPacket* packet, uint8_t data[8],
                              int* dataCount) {
  *dataCount = 0;
  if (count_ == 0) {
    if (byte == 0x53) {
      buffer_[0] = byte;
      count_ = 1;
    } else {
      // Outside a candidate each byte passes straight through as data; dataCount is reset on every
      // call, so the caller must take data before feeding again.
      data[(*dataCount)++] = byte;
    }
    return false;
  }
  buffer_[count_++] = byte;
  if (count_ < 8) return false;

  uint8_t x = 0;
  for (int i = 0; i < 7; ++i) x ^= buffer_[i];
  if (buffer_[7] == x && buffer_[6] <= 9) {
    std::memcpy(packet->bytes, buffer_, 8);
    count_ = 0;
    return true;
  }
  // A rejected candidate releases its bytes up to the next 0x53 after index 0 as data and keeps
  // the rest as a new candidate. With 0x53 at index 3, 3 bytes are released and 5 kept, waiting
  // for 3 more; with none, all 8 go out, so data needs room for 8.
  int next = 1;
  while (next < 8 && buffer_[next] != 0x53) ++next;
  for (int i = 0; i < next; ++i) data[(*dataCount)++] = buffer_[i];
  if (next < 8) {
    std::memmove(buffer_, buffer_ + next, size_t(8 - next));
    count_ = 8 - next;
  } else {
    count_ = 0;
  }
  return false;
}

PrinterEvent ApplyAutoStatusPacket(ZukPrinterStatusBlock& b, const AutoStatusPacket& pk,
                                   uint64_t nowMs) {
  const uint64_t p1 = pk.p(1), p2 = pk.p(2), p3 = pk.p(3), p4 = pk.p(4), p5 = pk.p(5);
  switch (pk.type()) {
    case 0:
      b.statusWordA = (b.statusWordA & ~uint64_t(0xFF)) | p3;
      b.statusWordB = (b.statusWordB & ~uint64_t(0xFF)) | p2;
      b.deviceVersion = uint16_t(p4 * 256 + p5);
      b.statusTimeStamp = nowMs;
      return PrinterEvent::Status;
    case 1:
      b.receivedShortAnswer = uint32_t(p1 * 256 + p2);
      b.resolutionValue1 = uint8_t(p4);
      b.resolutionValue2 = uint8_t(p5);
      b.dotFactor = uint8_t(p3);
      return PrinterEvent::None;
    case 2:
      // The type-2 counter is assembled low byte first from p1, while type 3 below takes p1 as its
      // high byte.
      b.printedCounter = uint32_t(p1 | (p2 << 8) | (p3 << 16) | (p4 << 24));
      b.printedTimeStamp = nowMs;
      return PrinterEvent::Printed;
    case 3:
      b.receivedCounter = uint32_t((p1 << 24) | (p2 << 16) | (p3 << 8) | p4);
      b.receivedTimeStamp = nowMs;
      return PrinterEvent::Received;
    case 4:
      b.labelAdjustment1 = int8_t(p2);
      b.labelAdjustment2 = int8_t(p1);
      b.labelAdjustmentTimeStamp = nowMs;
      return PrinterEvent::None;
    case 6:
      b.statusWordA = (b.statusWordA & ~uint64_t(0xFFFF00)) | ((p1 * 256 + p2) << 8);
      b.statusTimeStamp = nowMs;
      return PrinterEvent::Status;
    default:
      return PrinterEvent::None;
  }
}
