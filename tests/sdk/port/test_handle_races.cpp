// Exported calls racing each other on one handle: writes against closes on
// the write-only ports, closes of stale handles against new opens, a second
// close while a call still runs, and the memory buffer's length against
// writes and clears. The sanitizer builds watch every round.
#include "PortTestPeers.h"
#include "TestSupport.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace porttest;
using testsupport::TempDir;
using testsupport::WaitUntil;

namespace {

struct PortKindCase {
  const char* name;
  std::function<LyrHandle(const TempDir&)> open;
};

// The ports without a read thread of their own.
const std::vector<PortKindCase>& WriteOnlyKinds() {
  static const std::vector<PortKindCase> kinds = {
      {"memory buffer", [](const TempDir&) { return Lyr_Port_OpenMemoryBuffer(1 << 16); }},
      {"recorder", [](const TempDir&) { return Lyr_Port_OpenHexCmdGenerator(1 << 18); }},
      {"file", [](const TempDir& dir) { return Lyr_Port_OpenFile((dir / "job.bin").c_str()); }},
  };
  return kinds;
}

TEST(HandleRaces, WriteRacingCloseReturnsItsLengthOrMinusOne) {
  TempDir dir;
  const Bytes data = Pattern(16);
  for (const auto& kind : WriteOnlyKinds()) {
    for (int round = 0; round < 100; ++round) {
      LyrHandle h = kind.open(dir);
      ASSERT_NE(h, nullptr) << kind.name;
      std::atomic<int> ready{0};
      std::atomic<int> wrong{0};
      std::vector<std::thread> writers;
      for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&] {
          ready.fetch_add(1);
          for (int i = 0; i < 40; ++i) {
            int32_t r = Lyr_Port_Write(h, data.data(), int32_t(data.size()), 100);
            if (r == -1) break;  // lost the race with the close
            if (r != int32_t(data.size())) wrong.fetch_add(1);
          }
        });
      }
      while (ready.load() < 3) std::this_thread::yield();
      EXPECT_EQ(Lyr_Port_Close(h), 1) << kind.name;
      for (auto& w : writers) w.join();
      EXPECT_EQ(wrong.load(), 0) << kind.name << ", round " << round;
      EXPECT_EQ(Lyr_Port_Write(h, data.data(), int32_t(data.size()), 100), -1) << kind.name;
    }
  }
}

// Handle values never repeat: closing or writing to an old one touches no
// later port, even one whose context took the old one's memory.
TEST(HandleRaces, StaleHandleNeverReachesALaterPort) {
  std::vector<LyrHandle> stale;
  const uint8_t byte = 0x1B;
  for (int i = 0; i < 40; ++i) {
    LyrHandle h = Lyr_Port_OpenMemoryBuffer(64);
    ASSERT_NE(h, nullptr);
    for (LyrHandle old : stale) {
      ASSERT_NE(old, h) << "a handle value came back";
      EXPECT_EQ(Lyr_Port_Write(old, &byte, 1, 0), -1);
      EXPECT_EQ(Lyr_Port_Close(old), 0);
    }
    EXPECT_EQ(Lyr_Port_GetMemoryBufferDataLength(h), 0u) << "written through a stale handle";
    EXPECT_EQ(Lyr_Port_IsOpened(h), 1);
    EXPECT_EQ(Lyr_Port_Close(h), 1);
    stale.push_back(h);
  }
}

// A thread keeps closing stale file handles while this one opens new file
// ports, whose open announces them (closed hook, opened event) after the
// open routine: only a port's own close may end it.
TEST(HandleRaces, ClosesOfStaleHandlesRacingOpens) {
  TempDir dir;
  const std::string path = dir / "job.bin";
  std::vector<LyrHandle> stale;
  for (int i = 0; i < 8; ++i) {
    LyrHandle h = Lyr_Port_OpenFile(path.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Lyr_Port_Close(h), 1);
    stale.push_back(h);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> wronglyClosed{0};
  std::thread closer([&] {
    while (!stop.load())
      for (LyrHandle h : stale)
        if (Lyr_Port_Close(h) != 0) wronglyClosed.fetch_add(1);
  });
  for (int i = 0; i < 300; ++i) {
    LyrHandle h = Lyr_Port_OpenFile(path.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Lyr_Port_IsOpened(h), 1) << "round " << i;
    EXPECT_EQ(Lyr_Port_Close(h), 1) << "round " << i;
  }
  stop.store(true);
  closer.join();
  EXPECT_EQ(wronglyClosed.load(), 0);
}

// The written event runs inside Lyr_Port_Write, so a callback that waits
// keeps that call (and its reference) running across both closes.
struct WriteGate {
  LyrHandle handle = nullptr;
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
};

void HoldWrite(LyrHandle h, const uint8_t*, int32_t, void* user) {
  auto* gate = static_cast<WriteGate*>(user);
  if (h != gate->handle) return;
  gate->entered.store(true);
  while (!gate->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(HandleRaces, SecondCloseWhileACallStillRunsReturnsZero) {
  WriteGate gate;
  ASSERT_EQ(Lyr_Port_AddOnPortWrittenEvent(&HoldWrite, &gate), 1);
  gate.handle = Lyr_Port_OpenMemoryBuffer(64);
  ASSERT_NE(gate.handle, nullptr);
  const Bytes data = {1, 2, 3, 4};
  int32_t written = 0;
  std::thread writer([&] { written = Lyr_Port_Write(gate.handle, data.data(), 4, 0); });
  ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
  EXPECT_EQ(Lyr_Port_Close(gate.handle), 1);
  EXPECT_EQ(Lyr_Port_Close(gate.handle), 0) << "the handle was closed already";
  EXPECT_EQ(Lyr_Port_IsOpened(gate.handle), 0);
  gate.release.store(true);
  writer.join();
  EXPECT_EQ(written, 4) << "the write finished before the close";
  EXPECT_EQ(Lyr_Port_Close(gate.handle), 0);
  EXPECT_EQ(Lyr_Port_RemoveOnPortWrittenEvent(&HoldWrite), 1);
}

// The stored length moves only by whole writes and clears.
TEST(HandleRaces, BufferLengthAgainstWritesAndClears) {
  struct Case {
    const char* name;
    LyrHandle (*open)(uint32_t);
    uint32_t (*length)(LyrHandle);
    int32_t (*clear)(LyrHandle);
    uint32_t step;  // what one 8-byte write stores
  };
  const Case cases[] = {
      {"memory buffer", Lyr_Port_OpenMemoryBuffer, Lyr_Port_GetMemoryBufferDataLength,
       Lyr_Port_ClearMemoryBufferData, 8},
      {"recorder", Lyr_Port_OpenHexCmdGenerator, Lyr_Port_GetHexCmdGeneratorDataLength,
       Lyr_Port_ClearHexCmdGeneratorData, 8 * 3 + 2},
  };
  const Bytes data = Pattern(8);
  for (const Case& c : cases) {
    const uint32_t capacity = 1 << 16;
    LyrHandle h = c.open(capacity);
    ASSERT_NE(h, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread writer([&] {
      for (int i = 0; i < 3000; ++i) Lyr_Port_Write(h, data.data(), 8, 0);
    });
    std::thread clearer([&] {
      while (!stop.load()) c.clear(h);
    });
    std::thread reader([&] {
      while (!stop.load()) {
        uint32_t n = c.length(h);
        if (n % c.step != 0 || n > capacity) odd.fetch_add(1);
      }
    });
    writer.join();
    stop.store(true);
    clearer.join();
    reader.join();
    EXPECT_EQ(odd.load(), 0) << c.name;
    EXPECT_EQ(c.length(h) % c.step, 0u) << c.name;
    EXPECT_EQ(Lyr_Port_Close(h), 1);
  }
}

}  // namespace
