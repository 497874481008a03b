/*
 * Keeps reply data in malloc blocks that each response owns, and rebuilds device packets one byte
 * at a time. Feed waits for 0x03, collects the 12-byte header and checks its XOR, then collects
 * DataLength data bytes and checks their XOR. After Feed returns true, the caller reads the
 * accessors and then calls Reset.
 */
#include "ZukProtoResponse.h"

#include <cstdlib>
#include <cstring>
#include <new>

ZukProtoResponse::ZukProtoResponse(uint16_t c, uint32_t p, const uint8_t* d, int32_t n)
    : command(c), parameter(p) {
  // If allocation fails, the response keeps its command and parameter, with no data and length 0.
  if (d && n > 0) {
    data = static_cast<uint8_t*>(std::malloc(size_t(n)));
    if (data) {
      std::memcpy(data, d, size_t(n));
      length = n;
    }
  }
}

ZukProtoResponse::ZukProtoResponse(const ZukProtoResponse& other) { CopyFrom(other); }

ZukProtoResponse& ZukProtoResponse::operator=(const ZukProtoResponse& other) {
  if (this != &other) {
    Free();
    CopyFrom(other);
  }
  return *this;
}

ZukProtoResponse::~ZukProtoResponse() { Free(); }

void ZukProtoResponse::CopyFrom(const ZukProtoResponse& o) {
  command = o.command;
  parameter = o.parameter;
  // The old block must already be freed: operator= calls Free first, and the copy constructor
  // starts with none.
  data = nullptr;
  length = 0;
  if (o.data && o.length > 0) {
    data = static_cast<uint8_t*>(std::malloc(size_t(o.length)));
    if (data) {
      std::memcpy(data, o.data, size_t(o.length));
      length = o.length;
    }
  }
}

void ZukProtoResponse::Free() {
  std::free(data);
  data = nullptr;
  length = 0;
  command = 0;
  parameter = 0;
}

ProtoPackageParser::ProtoPackageParser() : data_(new uint8_t[kDataCapacity]) {}

static uint8_t Xor(const uint8_t* p, int n) {
  uint8_t x = 0;
  for (int i = 0; i < n; ++i) x ^= p[i];
  return x;
}

void ProtoPackageParser::Resynchronise() {
  int next = 1;
  // Looks for a later 0x03 inside the rejected header, so the bytes after it are kept. Example:
  // 0x03 at position 5 moves bytes 5..11 to the front and sets headerCount_ to 7.
  for (; next < kHeaderSize; ++next) {
    if (header_[next] != 0x03) continue;
    // A candidate at position 1 has all its check bytes already.
    if (next == 1 && Xor(header_ + 1, 10) != header_[11]) continue;
    break;
  }
  if (next < kHeaderSize) {
    std::memmove(header_, header_ + next, size_t(kHeaderSize - next));
    headerCount_ = kHeaderSize - next;
  } else {
    headerCount_ = 0;
  }
}

bool ProtoPackageParser::Feed(uint8_t byte) {
  if (headerCount_ == 0) {
    if (byte == 0x03) {
      header_[0] = byte;
      headerCount_ = 1;
    }
    return false;
  }
  if (headerCount_ < kHeaderSize) {
    header_[headerCount_++] = byte;
    if (headerCount_ < kHeaderSize) return false;
    dataCount_ = 0;
    if (headerCheck_ && header_[10] != Xor(header_, 10)) {
      Resynchronise();
      return false;
    }
    // A packet with no data is complete once its header is.
    return DataLength() == 0;
  }
  // DataLength is at most 65535, which fits kDataCapacity.
  data_[dataCount_++] = byte;
  if (dataCount_ < DataLength()) return false;
  if (!dataCheck_ || header_[11] == Xor(data_.get(), dataCount_)) return true;
  // A data XOR that does not match drops the whole packet, and parsing waits for the next 0x03.
  Reset();
  return false;
}
