#pragma once
// A port whose transport takes only part of what it is asked to write and
// reports the count it took, as a write that timed out half-way does. It
// sits behind a handle the library opened the way every open ends (the
// post-open step attaches the command holders and the receive dispatcher),
// so exports reach it exactly as they reach a real port.
#include <cstddef>
#include <functional>
#include <memory>

#include "CommandTestUtil.h"
#include "FakeTransport.h"

namespace commandtest {

// The transport: each write takes what `take` says (all by default) and
// records the bytes taken; `answer` gives what the printer sends back after
// a write, which the read thread (when there is one) delivers.
class ShortWriteTransport : public FakeTransport {
 public:
  // Bytes of this write to take; clamped to 0 .. its length.
  using Take = std::function<int(const Bytes& write)>;
  using Answer = std::function<Bytes(const Bytes& write)>;

  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;

  Take take;
  Answer answer;
};

class ShortWritePort {
 public:
  // Threaded: a read thread hands the answers to the library.
  explicit ShortWritePort(bool threaded = false);
  ~ShortWritePort();
  ShortWritePort(const ShortWritePort&) = delete;
  ShortWritePort& operator=(const ShortWritePort&) = delete;

  LyrHandle get() const { return handle_; }
  ShortWriteTransport& transport() { return *io_; }

  // From now on the port takes at most n bytes in all: each write reports
  // what it took, 0 once the n are used up.
  void TakeAtMost(size_t n);
  // Only the writes the rule picks are cut, each to `keep` bytes; a
  // negative `keep` counts from the end (-1: all but the last byte).
  void CutWrites(std::function<bool(const Bytes& write)> picks, int keep);
  void SetAnswer(ShortWriteTransport::Answer answer) { io_->answer = std::move(answer); }
  // What the port took since the last Take.
  Bytes Take();

 private:
  std::unique_ptr<ShortWriteTransport> io_;
  LyrHandle handle_ = nullptr;
  size_t taken_ = 0;
};

// The call writes `expected` whole through a port that takes everything
// (and returns 1), and returns 0 when the port takes none of it or all but
// its last byte. `setup` runs first on each port with nothing cut; an empty
// `expected` accepts whatever the whole run wrote, as long as it wrote.
// With `stateStays` a failed call must leave the page-mode state as it was.
void ExpectShortWritesFail(const std::function<int32_t(LyrHandle)>& call, const Bytes& expected,
                           const std::function<void(LyrHandle)>& setup = nullptr,
                           bool stateStays = false);

}  // namespace commandtest
