// The automatic-status splitter on outside bytes: every byte comes out once,
// in order, as data or inside a valid packet; at most one packet's worth is
// held back; a packet changes only the bits its type owns.
#include "ZukPrinterStatusBlock.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AutoStatusSplitter splitter;
  ZukPrinterStatusBlock block;
  std::memset(&block, 0, sizeof block);
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i) {
    AutoStatusPacket packet;
    uint8_t plain[8];
    int count = -1;
    if (splitter.Feed(data[i], &packet, plain, &count)) {
      uint8_t x = 0;
      for (int k = 0; k < 7; ++k) x ^= packet.bytes[k];
      if (packet.bytes[0] != 0x53 || x != packet.bytes[7] || packet.type() > 9) std::abort();
      if (count != 0) std::abort();
      out.insert(out.end(), packet.bytes, packet.bytes + 8);
      ApplyAutoStatusPacket(block, packet, 1);
      if ((block.statusWordA >> 24) != 0 || (block.statusWordB >> 8) != 0) std::abort();
    }
    if (count < 0 || count > 8) std::abort();
    out.insert(out.end(), plain, plain + count);
  }
  if (out.size() > size || size - out.size() > 7) std::abort();
  if (!out.empty() && std::memcmp(out.data(), data, out.size()) != 0) std::abort();
  return 0;
}
