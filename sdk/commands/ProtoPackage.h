#pragma once
#include <cstdint>
#include <memory>

// The device packet: 03, type, 16-bit command, 32-bit parameter, 16-bit data
// length, XOR of the ten header bytes, XOR of the data, then the data; all
// numbers little-endian.
constexpr int kProtoHeaderSize = 12;
constexpr uint8_t kProtoStart = 0x03;
constexpr uint8_t kProtoRequestType = 0xFF;
constexpr uint8_t kProtoReplyType = 0xFE;

uint8_t ProtoXor(const uint8_t* data, uint32_t length);

// Fills out (at least dataLength + 12 bytes, the length taken as 16 bits)
// with one packet; *packetLength gets its size.
void PackProtoPackage(uint8_t type, uint16_t command, uint32_t parameter, uint32_t dataLength,
                      const uint8_t* data, uint8_t* out, uint32_t* packetLength);

// The same packet in a heap buffer of exactly its size (*size); null when
// data are missing or the buffer cannot be allocated.
std::unique_ptr<uint8_t[]> NewProtoPackage(uint8_t type, uint16_t command, uint32_t parameter,
                                           uint32_t dataLength, const uint8_t* data,
                                           uint32_t* size);

// Collects one packet of the expected type from bytes read one at a time,
// as the synchronous receive does: a wrong start or type, or a header whose
// XOR is wrong when the header check is on, resynchronises on the collected
// bytes. The data check byte is not verified.
class ProtoPackageCollector {
 public:
  enum class Step { More, Complete, BufferFull };

  // data may be null (the data are then not stored); capacity is its size.
  ProtoPackageCollector(uint8_t expectedType, bool headerCheck, uint8_t* data, uint32_t capacity);

  // Feeds one byte. Complete: all data bytes arrived. BufferFull: the data
  // do not fit the buffer (the receive fails).
  Step Feed(uint8_t byte);
  bool HeaderDone() const { return count_ >= kProtoHeaderSize; }
  uint16_t Command() const { return uint16_t(header_[2] | (header_[3] << 8)); }
  uint32_t Parameter() const {
    return uint32_t(header_[4]) | (uint32_t(header_[5]) << 8) | (uint32_t(header_[6]) << 16) |
           (uint32_t(header_[7]) << 24);
  }
  uint16_t DataLength() const { return uint16_t(header_[8] | (header_[9] << 8)); }

  // Drops collected bytes up to the next plausible start (03, then the
  // expected type if present, then a right header XOR if present); returns
  // how many bytes stay at the front of bytes.
  static uint32_t Resync(uint8_t* bytes, uint32_t count, uint8_t expectedType);

 private:
  uint8_t expectedType_;
  bool headerCheck_;
  uint8_t* data_;
  uint32_t capacity_;
  uint8_t header_[kProtoHeaderSize] = {};
  uint32_t count_ = 0;  // bytes of this packet so far, header included
};
