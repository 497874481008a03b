/*
 * Builds device packets and collects incoming ones. PackProtoPackage lays out the 12-byte header
 * and the data in a caller buffer, and NewProtoPackage puts the same packet in an exact-size heap
 * buffer. ProtoPackageCollector takes one byte at a time and checks header bytes as they arrive;
 * on a bad start, type or XOR it keeps only the bytes from the next plausible start.
 */
#include "commands/ProtoPackage.h"

#include <cstring>
#include <new>

uint8_t ProtoXor(const uint8_t* data, uint32_t length) {
  uint8_t x = 0;
  for (uint32_t i = 0; i < length; ++i) x ^= data[i];
  return x;
}

void PackProtoPackage(uint8_t type, uint16_t command, uint32_t parameter, uint32_t dataLength,
                      const uint8_t* data, uint8_t* out, uint32_t* packetLength) {
  // The length is cut to 16 bits first, so the length field, data XOR, copy and returned size all
  // agree; 0x10005 becomes 5.
  const uint16_t n = uint16_t(dataLength);
  out[0] = kProtoStart;
  out[1] = type;
  out[2] = uint8_t(command);
  out[3] = uint8_t(command >> 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(parameter >> (8 * i));
  out[8] = uint8_t(n);
  out[9] = uint8_t(n >> 8);
  out[10] = ProtoXor(out, 10);
  out[11] = data ? ProtoXor(data, n) : 0;
  if (n && data) std::memcpy(out + kProtoHeaderSize, data, n);
  if (packetLength) *packetLength = uint32_t(n) + kProtoHeaderSize;
}

std::unique_ptr<uint8_t[]> NewProtoPackage(uint8_t type, uint16_t command, uint32_t parameter,
                                           uint32_t dataLength, const uint8_t* data,
                                           uint32_t* size) {
  const uint32_t n = uint16_t(dataLength);
  // Tested on the cut length: 0x10000 with null data counts as 0 and still yields a 12-byte
  // packet.
  if (n && !data) return nullptr;
  std::unique_ptr<uint8_t[]> packet(new (std::nothrow) uint8_t[n + kProtoHeaderSize]);
  if (packet) PackProtoPackage(type, command, parameter, n, data, packet.get(), size);
  return packet;
}

ProtoPackageCollector::ProtoPackageCollector(uint8_t expectedType, bool headerCheck,
                                             uint8_t* data, uint32_t capacity)
    : expectedType_(expectedType), headerCheck_(headerCheck), data_(data), capacity_(capacity) {}

uint32_t ProtoPackageCollector::Resync(uint8_t* bytes, uint32_t count, uint8_t expectedType) {
  // Starts at 1, so the first collected byte is always dropped; the type is tested only when a
  // byte follows, and the XOR whenever a full header remains, whatever the header check says.
  for (uint32_t i = 1; i < count; ++i) {
    if (bytes[i] != kProtoStart) continue;
    const uint32_t rest = count - i;
    if (rest >= 2 && bytes[i + 1] != expectedType) continue;
    if (rest >= kProtoHeaderSize && ProtoXor(bytes + i, 10) != bytes[i + 10]) continue;
    std::memmove(bytes, bytes + i, rest);
    return rest;
  }
  return 0;
}

ProtoPackageCollector::Step ProtoPackageCollector::Feed(uint8_t byte) {
  if (count_ < kProtoHeaderSize) {
    header_[count_++] = byte;
    const bool badStart = header_[0] != kProtoStart || (count_ >= 2 && header_[1] != expectedType_);
    const bool badHeader = count_ == kProtoHeaderSize && headerCheck_ &&
                           ProtoXor(header_, 10) != header_[10];
    if (badStart || badHeader) {
      count_ = Resync(header_, count_, expectedType_);
      return Step::More;
    }
    if (count_ < kProtoHeaderSize) return Step::More;
    // A packet without data is complete at its twelfth byte; with data but no capacity it fails at
    // once.
    if (DataLength() == 0) return Step::Complete;
    return capacity_ == 0 ? Step::BufferFull : Step::More;
  }
  const uint32_t at = count_ - kProtoHeaderSize;
  // Bytes are counted even when data_ is null. With capacity 4 and length 6, the fourth data byte
  // gives BufferFull; with length 4 it gives Complete, because that test comes first.
  if (at >= capacity_) return Step::BufferFull;
  if (data_) data_[at] = byte;
  ++count_;
  if (count_ - kProtoHeaderSize == DataLength()) return Step::Complete;
  return count_ - kProtoHeaderSize >= capacity_ ? Step::BufferFull : Step::More;
}
