// The memory-buffer port and the handle registry's limit, through it.
#include "PortOpen.h"
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/ZukMemoryIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace porttest;

namespace {

// Copies the stored bytes by pointer and length. Any handle that is not a memory port gives a null
// pointer and so an empty vector.
Bytes Stored(LyrHandle h) {
  const uint8_t* p = Lyr_Port_GetMemoryBufferDataPointer(h);
  return p ? Bytes(p, p + Lyr_Port_GetMemoryBufferDataLength(h)) : Bytes();
}

TEST(MemoryPort, CollectsWritesAndClearKeepsTheBuffer) {
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleRef(h)->config.portKind, PortKind_Memory);
  // The pointer is kept so that, after the clear, the test can check the same buffer is reused.
  uint8_t* buffer = Lyr_Port_GetMemoryBufferDataPointer(h);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(Lyr_Port_GetMemoryBufferDataLength(h), 0u);

  const Bytes a = {0x1B, 0x40, 0x0A};
  EXPECT_EQ(Lyr_Port_Write(h, a.data(), 3, 0), 3);
  EXPECT_EQ(Stored(h), a);
  EXPECT_EQ(Lyr_Port_ClearMemoryBufferData(h), 1);
  EXPECT_EQ(Lyr_Port_GetMemoryBufferDataLength(h), 0u);
  const Bytes b = {0x1D, 0x56};
  EXPECT_EQ(Lyr_Port_Write(h, b.data(), 2, 0), 2);
  EXPECT_EQ(Lyr_Port_GetMemoryBufferDataPointer(h), buffer);  // same buffer, from offset 0
  EXPECT_EQ(Stored(h), b);
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  // Once closed, the handle no longer answers, and the pointer accessor gives null.
  EXPECT_EQ(Lyr_Port_GetMemoryBufferDataPointer(h), nullptr);
}

// Writes in order with their results; a write is taken whole or not at all.
TEST(MemoryPort, WriteThatDoesNotFitIsRefusedWhole) {
  // writes and results are paired by index. length is the stored length expected after every write
  // in the case has run.
  struct Case {
    const char* source;
    uint32_t capacity;
    std::vector<int> writes;
    std::vector<int> results;
    uint32_t length;
  } cases[] = {
      {"edge case of the port's description", 4096, {4096, 1}, {4096, -1}, 4096},
      {"refused write leaves room for a smaller one", 10, {4, 7, 6}, {4, -1, 6}, 10},
      {"empty write", 1, {0, 1, 0}, {0, 1, 0}, 1},
  };
  // Middle case traced: 4 fits in 10. 7 would make 11, so it is refused whole and the length stays
  // 4. 6 then fills the buffer to exactly 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    LyrHandle h = Lyr_Port_OpenMemoryBuffer(c.capacity);
    ASSERT_NE(h, nullptr);
    Bytes expected;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      const Bytes data = Pattern(size_t(c.writes[i]), uint8_t(i));
      EXPECT_EQ(Lyr_Port_Write(h, DataOf(data), int32_t(data.size()), 0), c.results[i]) << i;
      // Only accepted writes with bytes are added to the expected content, so a refused write must
      // leave no partial bytes in the buffer.
      if (c.results[i] > 0) expected.insert(expected.end(), data.begin(), data.end());
    }
    EXPECT_EQ(Lyr_Port_GetMemoryBufferDataLength(h), c.length);
    EXPECT_EQ(Stored(h), expected);
    Lyr_Port_Close(h);
  }
}

// Capacity 0 is refused. A real open and close follow so there is something that could fire
// events.
TEST(MemoryPort, CapacityZeroGivesNoHandleAndNoEvent) {
  testsupport::EventRecorder events;
  const int before = ZukHandleRegistry::Instance().CountForTest();
  EXPECT_EQ(Lyr_Port_OpenMemoryBuffer(0), nullptr);
  LyrHandle h = Lyr_Port_OpenMemoryBuffer(8);
  ASSERT_NE(h, nullptr);
  Lyr_Port_Close(h);
  // The pause gives any asynchronous event time to arrive before the test checks that none did.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Memory ports fire no open or close events.
  for (const char* kind : {"opened", "openFailed", "closed"})
    EXPECT_TRUE(events.OfKind(kind).empty()) << kind;
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), before);
}

// Three handles that are not memory ports are tried: a recorder, null, and the address of a local
// int that was never registered. Every one gets null, 0 and 0. The memory handle is refused the
// same way by the recorder accessors.
TEST(MemoryPort, AccessorsAnswerOnlyForMemoryHandles) {
  LyrHandle recorder = Lyr_Port_OpenHexCmdGenerator(64);
  LyrHandle memory = Lyr_Port_OpenMemoryBuffer(64);
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(memory, nullptr);
  int dummy = 0;
  for (LyrHandle h : {recorder, static_cast<LyrHandle>(nullptr), static_cast<LyrHandle>(&dummy)}) {
    EXPECT_EQ(Lyr_Port_GetMemoryBufferDataPointer(h), nullptr);
    EXPECT_EQ(Lyr_Port_GetMemoryBufferDataLength(h), 0u);
    EXPECT_EQ(Lyr_Port_ClearMemoryBufferData(h), 0);
  }
  EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(memory, "text"), -1);
  EXPECT_EQ(Lyr_Port_GetHexCmdGeneratorDataPointer(memory), nullptr);
  EXPECT_EQ(Lyr_Port_GetHexCmdGeneratorDataLength(memory), 0u);
  EXPECT_EQ(Lyr_Port_ClearHexCmdGeneratorData(memory), 0);
  Lyr_Port_Close(recorder);
  Lyr_Port_Close(memory);
}

TEST(MemoryPort, OpenByNameReadsTheCapacityAsADecimalText) {
  struct Case {
    const char* name;
    bool opens;
    uint32_t capacity;
  } cases[] = {
      // Values from the port's description of the open by name.
      {"4096", true, 4096},
      {"0", false, 0},
      {"not a number", false, 0},
      {"", false, 0},
      {"-5", false, 0},
      {"4294967296", false, 0},  // beyond the 32-bit capacity
  };
  // The name is the capacity in decimal. 4294967296 is one past the largest 32-bit value, so it is
  // refused instead of wrapping. A refused open leaves the capacity at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZukMemoryIO io;
    EXPECT_EQ(io.Open(c.name), c.opens);
    EXPECT_EQ(io.Capacity(), c.capacity);
    io.Close();
  }
}

TEST(MemoryPort, IsWriteOnlyWithAClearedBuffer) {
  ZukMemoryIO io(32);
  ASSERT_TRUE(io.IsOpened());
  EXPECT_TRUE(io.IsInputClosed());
  EXPECT_TRUE(io.IsReadCanceled());
  uint8_t b = 0;
  EXPECT_EQ(io.Read(&b, 1, 0), -1);
  // The full 32-byte buffer must be zero after construction, not only its first byte.
  EXPECT_EQ(Bytes(io.GetDataPointer(), io.GetDataPointer() + 32), Bytes(32, 0));
  io.Close();
  EXPECT_EQ(io.GetDataPointer(), nullptr);
  EXPECT_EQ(io.GetDataLength(), 0u);
  EXPECT_EQ(io.Write(&b, 1, 0), -1);
}

TEST(MemoryPort, RegistryHoldsOneHundredHandles) {
  // The registry must start empty, so this test relies on every earlier test having closed its
  // handles.
  ASSERT_EQ(ZukHandleRegistry::Instance().CountForTest(), 0);
  std::vector<LyrHandle> handles;
  for (int i = 0; i < ZukHandleRegistry::kCapacity; ++i) {
    handles.push_back(Lyr_Port_OpenMemoryBuffer(16));
    ASSERT_NE(handles.back(), nullptr) << i;
  }
  // One open beyond kCapacity fails. Closing one handle frees a slot for the next open, and
  // closing all of them brings the count back to 0.
  EXPECT_EQ(Lyr_Port_OpenMemoryBuffer(16), nullptr);
  EXPECT_EQ(Lyr_Port_Close(handles.back()), 1);
  handles.back() = Lyr_Port_OpenMemoryBuffer(16);
  EXPECT_NE(handles.back(), nullptr);
  for (LyrHandle h : handles) EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), 0);
}

}  // namespace
