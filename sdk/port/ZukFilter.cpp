/*
 * Rounds the length up to a multiple of the alignment: 100 bytes at 64 become 128, with bytes 100
 * to 127 set to the fill byte. Null data, zero length or zero alignment give null.
 */
#include "port/ZukFilter.h"

#include <cstdlib>
#include <cstring>

uint8_t* ZukFilter_ByteAlignment::Apply(const uint8_t* data, uint32_t length, uint32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!data || length == 0 || alignment_ == 0) return nullptr;
  uint64_t n = uint64_t(alignment_) * ((uint64_t(length) + alignment_ - 1) / alignment_);
  if (n > UINT32_MAX) return nullptr;
  auto* out = static_cast<uint8_t*>(std::malloc(size_t(n)));
  if (!out) return nullptr;
  std::memset(out, fill_, size_t(n));
  std::memcpy(out, data, length);
  if (outLength) *outLength = uint32_t(n);
  return out;
}
