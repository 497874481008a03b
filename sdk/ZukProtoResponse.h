#pragma once
#include <cstdint>
#include <memory>

// One device-packet reply: command, parameter and a copy of its data.
struct ZukProtoResponse {
  uint16_t command = 0;
  uint32_t parameter = 0;
  uint8_t* data = nullptr;
  int32_t length = 0;

  ZukProtoResponse() = default;
  ZukProtoResponse(uint16_t command, uint32_t parameter, const uint8_t* data, int32_t length);
  ZukProtoResponse(const ZukProtoResponse& other);
  ZukProtoResponse& operator=(const ZukProtoResponse& other);
  ~ZukProtoResponse();

 private:
  void CopyFrom(const ZukProtoResponse& other);
  void Free();
};

// Reassembles device packets (03, type, command, parameter, length, header
// XOR, data XOR, data; little-endian) from the received byte stream.
class ProtoPackageParser {
 public:
  static constexpr int kHeaderSize = 12;
  static constexpr int kDataCapacity = 65536;

  ProtoPackageParser();
  // True when this byte completed a packet; read it with the accessors,
  // then call Reset.
  bool Feed(uint8_t byte);
  void Reset() { headerCount_ = 0; dataCount_ = 0; }
  void SetChecks(bool header, bool data) { headerCheck_ = header; dataCheck_ = data; }

  uint16_t Command() const { return uint16_t(header_[2] | (header_[3] << 8)); }
  uint32_t Parameter() const {
    return uint32_t(header_[4]) | (uint32_t(header_[5]) << 8) | (uint32_t(header_[6]) << 16) |
           (uint32_t(header_[7]) << 24);
  }
  uint16_t DataLength() const { return uint16_t(header_[8] | (header_[9] << 8)); }
  const uint8_t* Data() const { return data_.get(); }

 private:
  void Resynchronise();

  uint8_t header_[kHeaderSize] = {};
  int headerCount_ = 0;
  std::unique_ptr<uint8_t[]> data_;
  int dataCount_ = 0;
  bool headerCheck_ = true;
  bool dataCheck_ = true;
};
