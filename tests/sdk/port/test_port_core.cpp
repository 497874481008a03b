// The port I/O core: guarded read and write, the close guard, the write
// filter, the read thread and its ring, the ZukIO loops and the holder.
#include "FakeTransport.h"
#include "TestSupport.h"
#include "platform/PlatformThread.h"
#include "port/ZukFilter.h"
#include "port/ZukIOHolder.h"

#include <gtest/gtest.h>

#include <thread>

using testsupport::Bytes;
using testsupport::WaitUntil;

namespace {

// Collects what the port's callbacks deliver so the test thread can check it; received and written
// are appended under mutex because the callbacks can run on the port's read thread, and closed is
// atomic so WaitUntil can poll it without the lock.
struct CallbackLog {
  std::mutex mutex;
  std::vector<Bytes> received;
  std::vector<Bytes> written;
  std::atomic<int> closed{0};
  // When set, OnClosed closes this port again from inside the close callback; left null, the
  // callback only counts.
  ZukIOBase* closeAgainFrom = nullptr;

  static int OnReceived(const uint8_t* d, int n, void* u) {
    auto* log = static_cast<CallbackLog*>(u);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->received.emplace_back(d, d + n);
    return 0;
  }
  static int OnWritten(const uint8_t* d, int n, void* u) {
    auto* log = static_cast<CallbackLog*>(u);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->written.emplace_back(d, d + n);
    return 0;
  }
  static int OnClosed(void* u) {
    auto* log = static_cast<CallbackLog*>(u);
    ++log->closed;
    if (log->closeAgainFrom) log->closeAgainFrom->Close();  // must return at once
    return 0;
  }
  // Registers all three hooks with this log as the user pointer, which the static callbacks cast
  // back to CallbackLog.
  void Install(ZukIOBase& io) {
    io.SetReceivedCallback(&OnReceived, this);
    io.SetWrittenCallback(&OnWritten, this);
    io.SetClosedCallback(&OnClosed, this);
  }
};

// Builds n bytes counting up from start, wrapping past 255 through the uint8_t cast; Range(10, 1)
// is 1 through 10, and Range(1000) repeats 0 to 255.
Bytes Range(int n, uint8_t start = 0) {
  Bytes b;
  b.resize(size_t(n));
  for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(start + i);
  return b;
}

// Raises one refusal state at a time, clearing the previous flag first so each write meets only
// one; a refused write must neither call the written callback nor reach the transport, which
// writeLengths records.
TEST(PortCoreWrite, RefusedWhenClosedOrFailedWithoutCallback) {
  FakeTransport io;
  io.threaded = false;
  CallbackLog log;
  log.Install(io);
  Bytes data = Range(4);
  EXPECT_EQ(io.Write(data.data(), 4, 100), -1) << "closed port";
  ASSERT_TRUE(io.Open("x"));
  io.SetErrorOccurred(true);
  EXPECT_EQ(io.Write(data.data(), 4, 100), -1) << "error raised";
  io.SetErrorOccurred(false);
  io.SetOutputClosed(true);
  EXPECT_EQ(io.Write(data.data(), 4, 100), -1) << "output closed";
  io.SetOutputClosed(false);
  io.SetWriteCanceled(true);
  EXPECT_EQ(io.Write(data.data(), 4, 100), -1) << "write canceled";
  EXPECT_TRUE(log.written.empty());
  EXPECT_TRUE(io.writeLengths.empty());
}

// Worked example: with N = 64 and fill 0 a 10-byte write sends 64 bytes;
// the result is 10 when all 64 went out, 10 for 30, 5 for 5.
TEST(PortCoreWrite, ByteAlignmentFilterPadsAndReportsCallerBytes) {
  // accept is how much of each write the fake transport takes: the -1 row sends all 64 bytes, and
  // the -2 row is a failed send; expected is what Write reports to its caller.
  struct Row {
    int accept;
    int expected;
  } rows[] = {{-1, 10}, {30, 10}, {5, 5}, {-2, -1}};
  for (const Row& row : rows) {
    FakeTransport io;
    io.threaded = false;
    CallbackLog log;
    log.Install(io);
    ZukFilter_ByteAlignment filter(64, 0);
    io.SetFilter(&filter);
    ASSERT_TRUE(io.Open("x"));
    io.accept = row.accept;
    Bytes data = Range(10, 1);
    EXPECT_EQ(io.Write(data.data(), 10, 100), row.expected) << "accept " << row.accept;
    // Every row hands the transport exactly one padded 64-byte write, so the caller's result comes
    // from the accepted count: 30 of 64 still covers all 10 caller bytes, while 5 covers only 5.
    ASSERT_EQ(io.writeLengths, std::vector<int>{64});
    if (row.accept == -1) {
      Bytes expect = data;
      expect.resize(64, 0);
      EXPECT_EQ(io.Sent(), expect);
      ASSERT_EQ(log.written.size(), 1u);
      EXPECT_EQ(log.written[0], data) << "callback sees the caller's bytes, not the padding";
    }
    // Only the failing -2 row is checked for an empty written log.
    if (row.expected < 0) {
      EXPECT_TRUE(log.written.empty());
    }
  }
}

// A zero-length write through the filter returns 0 and never reaches the transport; on empty input
// the filter returns null and sets the out count to 0, and a filter built with alignment 0 returns
// null even for one byte.
TEST(PortCoreWrite, FilterWithNothingToWriteReturnsZero) {
  FakeTransport io;
  io.threaded = false;
  ZukFilter_ByteAlignment filter(64, 0);
  io.SetFilter(&filter);
  ASSERT_TRUE(io.Open("x"));
  uint8_t b = 0;
  EXPECT_EQ(io.Write(&b, 0, 100), 0);
  EXPECT_TRUE(io.writeLengths.empty());
  uint32_t n = 99;
  EXPECT_EQ(filter.Apply(&b, 0, &n), nullptr);
  EXPECT_EQ(n, 0u);
  ZukFilter_ByteAlignment none(0, 0);
  EXPECT_EQ(none.Apply(&b, 1, &n), nullptr);
}

// closeAgainFrom makes the close callback re-enter Close; the counts show that the base close and
// the callback each ran once across the nested call and the second explicit Close.
TEST(PortCoreClose, BaseCloseAndCallbackRunOnceAndNestedCloseReturns) {
  FakeTransport io;
  CallbackLog log;
  log.Install(io);
  log.closeAgainFrom = &io;
  ASSERT_TRUE(io.Open("x"));
  io.Close();
  io.Close();
  EXPECT_EQ(io.baseCloses.load(), 1);
  EXPECT_EQ(log.closed.load(), 1);
  EXPECT_FALSE(io.IsOpened());
  EXPECT_TRUE(io.IsReadCanceled()) << "stays raised until the next open";
  ASSERT_TRUE(io.Open("x")) << "a transport opens again after a close";
  EXPECT_FALSE(io.IsReadCanceled());
  io.Close();
  // The second open armed the callback again, so this close runs it a second time.
  EXPECT_EQ(log.closed.load(), 2);
}

TEST(PortCoreReadThread, RingKeeps16383BytesAndCallbackSeesWholeChunk) {
  FakeTransport io;
  CallbackLog log;
  log.Install(io);
  // These 1000 bytes are fed before Open yet still arrive once the reader starts, so the callbacks
  // total 1000 + 17000 = 18000 bytes.
  io.Feed(Range(1000));
  Bytes big(17000, 0xAB);
  ASSERT_TRUE(io.Open("x"));
  // Fed in 1024-byte reads: all 17000 reach the callback, 16383 the ring.
  io.Feed(big);
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(log.mutex);
    size_t total = 0;
    for (auto& c : log.received) total += c.size();
    return total == 18000;
  }));
  // The ring stops at 16383 and keeps its oldest bytes rather than overwriting them, so 18000 -
  // 16383 = 1617 of the late bytes reach only the callback.
  EXPECT_EQ(io.Ring().Count(), 16383u);
  EXPECT_TRUE(io.Ring().IsFull());
  Bytes first(1000);
  EXPECT_EQ(io.ReadFromBuffer(first.data(), 1000, 1000), 1000);
  EXPECT_EQ(first, Range(1000)) << "the oldest bytes come first";
  io.Close();
}

TEST(PortCoreReadThread, ReadFromBufferAfterCloseAndAfterThreadEnded) {
  FakeTransport io;
  ASSERT_TRUE(io.Open("x"));
  uint8_t buf[4];
  io.Close();
  EXPECT_EQ(io.ReadFromBuffer(buf, 4, 1000), 0) << "stop flag raised by the close";

  FakeTransport ended;
  ASSERT_TRUE(ended.Open("x"));
  ended.SetInputClosed(true);  // the peer ended the stream: the reader leaves
  ASSERT_TRUE(WaitUntil([&] { return !ended.IsReadThreadRunning(); }));
  EXPECT_TRUE(ended.IsOpened()) << "the port stays open without a reader";
  // With the reader gone but the port still open, ReadFromBuffer reports -1 rather than the 0 it
  // gives after a close.
  EXPECT_EQ(ended.ReadFromBuffer(buf, 4, 1000), -1);
  ended.Close();
}

TEST(PortCoreReadThread, ReadFromBufferReturnsBytesSoFarAtTheLimit) {
  FakeTransport io;
  ASSERT_TRUE(io.Open("x"));
  io.Feed({1, 2});
  uint8_t buf[8];
  // 0 ms counts as 0 whole seconds: gives up within two seconds.
  EXPECT_EQ(io.ReadFromBuffer(buf, 8, 0), 2);
  EXPECT_EQ(buf[0], 1);
  EXPECT_EQ(buf[1], 2);
  io.Close();
}

TEST(PortCoreReadThread, ReadErrorClosesThroughCloserThreadOnce) {
  FakeTransport io;
  CallbackLog log;
  log.Install(io);
  ASSERT_TRUE(io.Open("x"));
  // From here every read the reader thread makes fails; the test expects that to close the port by
  // itself, running the base close and the close callback exactly once.
  io.failReads = true;
  ASSERT_TRUE(WaitUntil([&] { return log.closed.load() == 1; }));
  EXPECT_FALSE(io.IsOpened());
  EXPECT_EQ(io.baseCloses.load(), 1);
  io.Close();
  // The explicit Close after the error-driven one adds no second callback.
  EXPECT_EQ(log.closed.load(), 1);
}

TEST(PortCoreReadThread, OpenFailsWhenTheThreadCannotStart) {
  FakeTransport io;
  // Only the next thread start fails, so this Open reports failure with no reader running, and the
  // following Open starts normally.
  platform::FailNextThreadStarts(1);
  EXPECT_FALSE(io.Open("x"));
  EXPECT_FALSE(io.IsReadThreadRunning());
  EXPECT_TRUE(io.Open("x")) << "the next start works";
  io.Close();
}

// Worked example: terminator 0A on 41 42 0A 43 44 gives 3, 43 44 stay.
TEST(PortCoreReadLoops, ReadUntilByteStopsAtTerminator) {
  FakeTransport io;
  ASSERT_TRUE(io.Open("x"));
  io.Feed({0x41, 0x42, 0x0A, 0x43, 0x44});
  uint8_t buf[16] = {};
  EXPECT_EQ(io.ReadUntilByte(buf, 16, 1000, 0x0A), 3);
  EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{0x41, 0x42, 0x0A}));
  // The two bytes past the terminator stay for the next read; the count is polled because the
  // reader thread fills the ring on its own schedule.
  ASSERT_TRUE(WaitUntil([&] { return io.Ring().Count() == 2; }));
  EXPECT_EQ(io.ReadAll(buf, 2, 1000), 2);
  EXPECT_EQ(Bytes(buf, buf + 2), (Bytes{0x43, 0x44}));
  io.Close();
  EXPECT_EQ(io.ReadUntilByte(buf, 16, 1000, 0x0A), 0) << "closed port";
}

// Worked examples: 61 62 is found in 61 61 62 after 3 bytes; 61 61 62 is
// not found in 61 61 61 62 (a mismatch restarts at the current byte only).
TEST(PortCoreReadLoops, ReadUntilPatternRestartsAtCurrentByteOnly) {
  struct Row {
    Bytes input, pattern;
    bool found;
    int count;
  } rows[] = {
      {{0x61, 0x61, 0x62}, {0x61, 0x62}, true, 3},
      {{0x61, 0x61, 0x61, 0x62}, {0x61, 0x61, 0x62}, false, 4},
  };
  for (const Row& row : rows) {
    FakeTransport io;
    ASSERT_TRUE(io.Open("x"));
    io.Feed(row.input);
    uint8_t buf[16];
    // Starts found at the opposite of the expected value, so the check proves ReadUntilPattern
    // wrote it.
    bool found = !row.found;
    // The limit is the input length and the timeout 0 ms, so the unfound row ends after all 4
    // bytes: 61 61 match two pattern bytes, the third 61 fails against 62 and is compared with the
    // first pattern byte again, matching one, then 62 fails against 61.
    int n = io.ReadUntilPattern(buf, int(row.input.size()), 0, row.pattern.data(),
                                int(row.pattern.size()), &found);
    EXPECT_EQ(found, row.found);
    EXPECT_EQ(n, row.count);
    io.Close();
  }
}

// Worked example: 100000 bytes go out as 65536 and 34464.
TEST(PortCoreWriteLoops, WriteAllSplitsAt65536) {
  FakeTransport io;
  io.threaded = false;
  ASSERT_TRUE(io.Open("x"));
  Bytes data(100000, 7);
  EXPECT_EQ(io.WriteAll(data.data(), 100000, 5000), 100000);
  // 100000 - 65536 = 34464, so the second piece carries the rest.
  EXPECT_EQ(io.writeLengths, (std::vector<int>{65536, 34464}));
}

TEST(PortCoreWriteLoops, WriteAndReadByteReturnsTheAnswerUnsigned) {
  FakeTransport io;
  ASSERT_TRUE(io.Open("x"));
  io.AnswerNextWrite({0xFF});
  uint8_t query[] = {0x10, 0x04, 0x01};
  // The 0xFF answer comes back as 255, which keeps it apart from the -1 failure value.
  EXPECT_EQ(io.WriteAndReadByte(query, 3, 2000), 255);
  EXPECT_EQ(io.Sent(), Bytes(query, query + 3));
  io.accept = 1;
  // With accept 1 only 1 of the 3 query bytes goes out, and the exchange reports failure.
  EXPECT_EQ(io.WriteAndReadByte(query, 3, 2000), -1) << "short write";
  io.Close();
}

TEST(PortCoreWriteLoops, WriteAndReadDropsStaleInputFirst) {
  FakeTransport io;
  ASSERT_TRUE(io.Open("x"));
  io.Feed({9, 9, 9});
  // The three stale 9s are waited into the ring first, so the expected 37 22 shows that
  // WriteAndRead discarded them instead of returning them as the answer.
  ASSERT_TRUE(WaitUntil([&] { return io.Ring().Count() == 3; }));
  uint8_t query[] = {1};
  uint8_t answer[2] = {};
  io.AnswerNextWrite({0x37, 0x22});
  EXPECT_EQ(io.WriteAndRead(query, 1, answer, 2, 3000), 2);
  EXPECT_EQ(Bytes(answer, answer + 2), (Bytes{0x37, 0x22}));
  io.Close();
}

// With no port set, every forwarded call fails: counts give -1, Open and IsOpened give false,
// IsInputClosed gives true, found is cleared, and Close does nothing.
TEST(PortCoreHolder, WithoutPortReturnsFailureValues) {
  ZukIOHolder holder;
  uint8_t b[4] = {};
  bool found = true;
  EXPECT_EQ(holder.Write(b, 4, 100), -1);
  EXPECT_EQ(holder.BaseWrite(b, 4, 100), -1);
  EXPECT_EQ(holder.ReadWithTimeout(b, 4, 100), -1);
  EXPECT_EQ(holder.ReadFromBuffer(b, 4, 100), -1);
  EXPECT_EQ(holder.ReadUntilByte(b, 4, 100, 0), -1);
  EXPECT_EQ(holder.ReadUntilPattern(b, 4, 100, b, 1, &found), -1);
  EXPECT_FALSE(found);
  EXPECT_EQ(holder.ReadAll(b, 4, 100), -1);
  EXPECT_EQ(holder.WriteAll(b, 4, 100), -1);
  EXPECT_EQ(holder.WriteAndReadByte(b, 4, 100), -1);
  EXPECT_EQ(holder.WriteAndRead(b, 4, b, 4, 100), -1);
  EXPECT_FALSE(holder.IsOpened());
  EXPECT_TRUE(holder.IsInputClosed());
  EXPECT_FALSE(holder.Open("x"));
  holder.Close();  // nothing happens
}

TEST(PortCoreHolder, ForwardsToThePortItHolds) {
  FakeTransport io;
  io.threaded = false;
  // 1234 is stored as the write timeout that WriteTimeout returns; Open, Write and Close on
  // printer reach io, as the checks on io show.
  ZukPrinter printer(1234);
  printer.SetIO(&io);
  EXPECT_EQ(printer.WriteTimeout(), 1234u);
  ASSERT_TRUE(printer.Open("x"));
  uint8_t data[] = {0x1B, 0x40};
  EXPECT_EQ(printer.Write(data, 2, printer.WriteTimeout()), 2);
  EXPECT_EQ(io.Sent(), Bytes(data, data + 2));
  printer.Close();
  EXPECT_FALSE(io.IsOpened());
}

}  // namespace
