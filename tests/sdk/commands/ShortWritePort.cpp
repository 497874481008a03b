/*
 * Provides the short-write port and its check. The transport's write asks the take rule how many
 * bytes to accept, records that prefix and the requested length, and queues any answer. The port
 * opens through the library's post-open step and closes its handle when destroyed.
 * ExpectShortWritesFail first runs a call on a port that takes everything, to learn the bytes it
 * writes. It then reruns the call on fresh ports that take no bytes, or all but the last, and
 * expects the call to report failure.
 */
#include "ShortWritePort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PortOpen.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

namespace commandtest {

int ShortWriteTransport::BaseWrite(const uint8_t* data, int length, uint32_t) {
  const Bytes write(data, data + length);
  // With no take rule the whole write counts. A rule's answer is clamped: -3 becomes 0, and a
  // count past the length becomes the length.
  const int n = take ? std::clamp(take(write), 0, length) : length;
  Bytes back = answer ? answer(write) : Bytes();
  // Only the recording is under the lock; the rules run outside it.
  std::lock_guard<std::mutex> lock(mutex);
  writeLengths.push_back(length);
  sent.insert(sent.end(), data, data + n);
  if (!back.empty()) chunks.push_back(std::move(back));
  return n;
}

ShortWritePort::ShortWritePort(bool threaded) : io_(new ShortWriteTransport) {
  io_->threaded = threaded;
  if (!io_->Open("short writes")) {
    ADD_FAILURE() << "the transport did not open";
    return;
  }
  // The open's own reference ends here; the handle lives until the close.
  HandleRef port = FinishOpen(new ZukPortContext, io_.get(), PortKind_Tcp, 0);
  handle_ = port.Handle();
  EXPECT_NE(handle_, nullptr);
}

ShortWritePort::~ShortWritePort() {
  // The context goes with the handle, before the transport it points to.
  if (handle_) Lyr_Port_Close(handle_);
}

void ShortWritePort::TakeAtMost(size_t n) {
  auto left = std::make_shared<size_t>(n);
  // The counter is shared by every copy of the lambda and spans all writes. With n = 5, writes of
  // 3 and 4 bytes take 3 and 2, and each later write takes 0.
  io_->take = [left](const Bytes& write) {
    const size_t k = std::min(*left, write.size());
    *left -= k;
    return int(k);
  };
}

void ShortWritePort::CutWrites(std::function<bool(const Bytes& write)> picks, int keep) {
  io_->take = [picks = std::move(picks), keep](const Bytes& write) {
    const int length = int(write.size());
    if (!picks(write)) return length;
    // For a 6-byte write, keep -1 takes 5 bytes and keep 10 takes all 6.
    return keep < 0 ? length + keep : std::min(keep, length);
  };
}

Bytes ShortWritePort::Take() {
  const Bytes all = io_->Sent();
  Bytes since(all.begin() + long(std::min(taken_, all.size())), all.end());
  taken_ = all.size();
  return since;
}

void ExpectShortWritesFail(const std::function<int32_t(LyrHandle)>& call, const Bytes& expected,
                           const std::function<void(LyrHandle)>& setup, bool stateStays) {
  Bytes whole;
  {
    ShortWritePort port;
    if (setup) setup(port.get());
    // Drops what setup wrote, so whole holds only the call's own bytes.
    port.Take();
    EXPECT_EQ(call(port.get()), 1) << "a port that takes every byte";
    whole = port.Take();
  }
  if (!expected.empty()) {
    EXPECT_EQ(ToHex(whole), ToHex(expected));
  }
  ASSERT_FALSE(whole.empty()) << "nothing to cut";
  for (size_t n : {size_t(0), whole.size() - 1}) {
    ShortWritePort port;
    if (setup) setup(port.get());
    // The page-mode state is copied before the cut call so it can be compared byte for byte
    // afterwards.
    const ZukPageFormatState before = HandleRef(port.get())->page;
    port.TakeAtMost(n);
    EXPECT_EQ(call(port.get()), 0) << "the port took " << n << " of " << whole.size() << " bytes";
    if (stateStays) {
      const ZukPageFormatState after = HandleRef(port.get())->page;
      EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "page-mode state changed";
    }
  }
}

}  // namespace commandtest
