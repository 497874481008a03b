#pragma once
#include <cstdint>

// A write filter: turns the bytes of one write into the bytes sent.
class ZukFilter {
 public:
  virtual ~ZukFilter() = default;
  // A new buffer (free it with free) and its length, or null with length 0.
  virtual uint8_t* Apply(const uint8_t* data, uint32_t length, uint32_t* outLength) = 0;
};

// Pads every write with the fill byte up to a multiple of the alignment
// (USB printer endpoints want whole packets).
class ZukFilter_ByteAlignment : public ZukFilter {
 public:
  ZukFilter_ByteAlignment(uint32_t alignment, uint8_t fill) : alignment_(alignment), fill_(fill) {}
  uint8_t* Apply(const uint8_t* data, uint32_t length, uint32_t* outLength) override;
  void Set(uint32_t alignment, uint8_t fill) {
    alignment_ = alignment;
    fill_ = fill;
  }
  uint32_t Alignment() const { return alignment_; }

 private:
  uint32_t alignment_;
  uint8_t fill_;
};
