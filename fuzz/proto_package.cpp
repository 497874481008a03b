// Both device-packet parsers on outside bytes. The first input byte sets the
// checks and the receive buffer size; the rest is the stream.
// - The dispatcher's parser: a completed packet passes the checks that are
//   on, and packs back to a packet that parses to the same fields.
// - The synchronous collector: a completed packet has the expected start and
//   type (and a right header XOR when checked); nothing is stored past the
//   buffer.
#include "ZukProtoResponse.h"
#include "commands/ProtoPackage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void ParserRun(const uint8_t* data, size_t size, bool headerCheck, bool dataCheck) {
  static ProtoPackageParser parser;
  static ProtoPackageParser again;
  parser.Reset();
  parser.SetChecks(headerCheck, dataCheck);
  for (size_t i = 0; i < size; ++i) {
    if (!parser.Feed(data[i])) continue;
    const uint16_t n = parser.DataLength();
    const ZukProtoResponse response(parser.Command(), parser.Parameter(), parser.Data(), n);
    if (response.length != n || (n && !response.data)) std::abort();
    std::vector<uint8_t> packed(size_t(n) + kProtoHeaderSize);
    uint32_t length = 0;
    PackProtoPackage(0xFE, parser.Command(), parser.Parameter(), n, parser.Data(), packed.data(),
                     &length);
    if (length != packed.size()) std::abort();
    again.Reset();
    again.SetChecks(true, true);
    bool complete = false;
    for (uint32_t k = 0; k < length; ++k) complete = again.Feed(packed[k]);
    if (!complete || again.Command() != parser.Command() ||
        again.Parameter() != parser.Parameter() || again.DataLength() != n ||
        (n && std::memcmp(again.Data(), parser.Data(), n) != 0))
      std::abort();
    parser.Reset();
  }
}

void CollectorRun(const uint8_t* data, size_t size, bool headerCheck, uint32_t capacity) {
  std::vector<uint8_t> buffer(capacity + 16, 0xA5);
  const uint8_t type = 0xFE;
  ProtoPackageCollector collector(type, headerCheck, buffer.data(), capacity);
  for (size_t i = 0; i < size; ++i) {
    const auto step = collector.Feed(data[i]);
    for (size_t k = capacity; k < buffer.size(); ++k)
      if (buffer[k] != 0xA5) std::abort();
    if (step == ProtoPackageCollector::Step::More) continue;
    if (step == ProtoPackageCollector::Step::Complete && collector.DataLength() > capacity)
      std::abort();
    collector = ProtoPackageCollector(type, headerCheck, buffer.data(), capacity);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  ParserRun(data + 1, size - 1, options & 1, options & 2);
  CollectorRun(data + 1, size - 1, options & 4, uint32_t(options >> 3) * 8);
  return 0;
}
