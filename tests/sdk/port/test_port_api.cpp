// The exported port functions and events, against a socat pty pair.
#include "EventRecorder.h"
#include "SocatPty.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "platform/PlatformThread.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <thread>

using testsupport::Bytes;
using testsupport::EventRecorder;
using testsupport::SocatPty;
using testsupport::WaitUntil;

namespace {

// Builds an 8-byte status packet: the lead byte 0x53, five payload bytes, a type byte, then the
// XOR of all seven as a check byte.
Bytes StatusPacket(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t type) {
  Bytes b = {0x53, p1, p2, p3, p4, p5, type};
  uint8_t x = 0;
  for (uint8_t v : b) x ^= v;
  b.push_back(x);
  return b;
}

// Each test gets its own recorder and pty pair. TearDown closes the handle if it is still set, so
// tests that close it themselves set it to null first.
class PortApi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.ok()) << "socat pty pair"; }
  void TearDown() override {
    if (handle) Lyr_Port_Close(handle);
  }
  LyrHandle Open() {
    // 115200 baud, 8 data bits. The last argument is 0, which leaves automatic-status mode off;
    // the automatic-status test passes 1 there.
    handle = Lyr_Port_OpenCom(pty.PortPath().c_str(), 115200, 8, 0, 0, 0, 0);
    return handle;
  }
  Bytes ReadBytes(int n, int timeoutMs = 3000) {
    // 16 spare bytes lie beyond n, so a read that returned more than asked would not overrun the
    // buffer. A negative result gives an empty vector.
    Bytes b(size_t(n) + 16);
    int got = Lyr_Port_Read(handle, b.data(), n, timeoutMs);
    b.resize(got < 0 ? 0 : size_t(got));
    return b;
  }

  EventRecorder events;
  SocatPty pty;
  LyrHandle handle = nullptr;
};

TEST_F(PortApi, OpenWriteReadAndTheirEvents) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Lyr_Port_IsOpened(handle), 1);
  EXPECT_EQ(Lyr_Port_IsConnectionValid(handle), 1) << "no automatic-status mode";
  ASSERT_TRUE(WaitUntil([&] { return events.Count("opened", handle) == 1; }));
  EXPECT_EQ(events.Of("opened", handle)[0].name, pty.PortPath());

  // The data includes 0x53, the status lead byte, and 0x11 and 0x13, the XON/XOFF characters. With
  // flow control off, they must still pass through unchanged.
  Bytes data = {0x1B, 0x40, 0x00, 0xFF, 0x0A, 0x53, 0x11, 0x13};
  ASSERT_EQ(Lyr_Port_Write(handle, data.data(), int32_t(data.size()), 3000), 8);
  EXPECT_EQ(pty.ReadFar(8), data);
  ASSERT_TRUE(WaitUntil([&] { return events.Data("written", handle) == data; }));

  Bytes reply = {0x10, 0x20, 0x0A, 0x30, 0x40};
  ASSERT_TRUE(pty.WriteFar(reply));
  ASSERT_TRUE(WaitUntil([&] { return Lyr_Port_Available(handle) == 5; }));
  uint8_t buf[16] = {};
  // Reads up to and including the 0x0A terminator, which gives 3 bytes. The last two stay queued
  // for the next read.
  EXPECT_EQ(Lyr_Port_ReadUntilByte(handle, buf, 16, 1000, 0x0A), 3);
  EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{0x10, 0x20, 0x0A}));
  EXPECT_EQ(Lyr_Port_Available(handle), 2) << "bytes after the terminator stay";
  EXPECT_EQ(ReadBytes(2), (Bytes{0x30, 0x40}));
  // The reader raises the event after the bytes are available.
  EXPECT_TRUE(WaitUntil([&] { return events.Data("received", handle) == reply; }));

  ASSERT_TRUE(pty.WriteFar({1, 2, 3}));
  ASSERT_TRUE(WaitUntil([&] { return Lyr_Port_Available(handle) == 3; }));
  // SkipAvailable drops whatever is queued and returns 1.
  EXPECT_EQ(Lyr_Port_SkipAvailable(handle), 1);
  EXPECT_EQ(Lyr_Port_Available(handle), 0);
}

TEST_F(PortApi, ReadTimeOutsAndLimits) {
  ASSERT_NE(Open(), nullptr);
  uint8_t buf[8];
  // Length 0 returns 0 at once, even with a 5000 ms time-out.
  EXPECT_EQ(Lyr_Port_Read(handle, buf, 0, 5000), 0) << "length 0 returns at once";
  auto start = std::chrono::steady_clock::now();
  // With no data, the read returns 0, but only after waiting the full 200 ms.
  EXPECT_EQ(Lyr_Port_Read(handle, buf, 8, 200), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  ASSERT_TRUE(pty.WriteFar({5, 6, 7}));
  ASSERT_TRUE(WaitUntil([&] { return Lyr_Port_Available(handle) == 3; }));
  // 3 bytes are queued: a read of 2 takes 2, a read of 8 takes the 1 left, and with nothing left
  // the ReadUntilByte times out with 0.
  EXPECT_EQ(Lyr_Port_Read(handle, buf, 2, 0), 2) << "time-out 0 takes what is there";
  EXPECT_EQ(Lyr_Port_Read(handle, buf, 8, 0), 1);
  EXPECT_EQ(Lyr_Port_ReadUntilByte(handle, buf, 8, 100, 0x0A), 0);
}

TEST_F(PortApi, NullBuffersAndNegativeLengthsOnAnOpenPort) {
  ASSERT_NE(Open(), nullptr);
  uint8_t buf[4] = {};
  EXPECT_EQ(Lyr_Port_Write(handle, nullptr, 4, 100), -1);
  EXPECT_EQ(Lyr_Port_Write(handle, buf, -1, 100), -1);
  EXPECT_EQ(Lyr_Port_Read(handle, nullptr, 4, 10), -1);
  EXPECT_EQ(Lyr_Port_Read(handle, buf, -4, 10), -1);
  EXPECT_EQ(Lyr_Port_ReadUntilByte(handle, nullptr, 4, 10, 0), -1);
  EXPECT_EQ(Lyr_Port_ReadUntilByte(handle, buf, -4, 10, 0), -1);
  // A zero-length write is valid and returns 0. No bad call may fire a written event, as the last
  // check confirms.
  EXPECT_EQ(Lyr_Port_Write(handle, buf, 0, 100), 0);
  EXPECT_EQ(Lyr_Port_IsOpened(handle), 1) << "bad arguments leave the port alone";
  EXPECT_TRUE(events.Data("written", handle).empty());
}

// Expected results: only 0x41 to 0x44 reach Read. The type-0 packet raises one status event with
// p3 and p2. Type 2 gives a printed count built little-endian from p1 to p4, and type 3 gives the
// same bytes read big-endian. p4 and p5 of the status packet become the device version 0x4050.
TEST_F(PortApi, StatusPacketsUpdateTheBlockAndNeverReachRead) {
  ASSERT_NE(Open(), nullptr);
  Bytes status0 = StatusPacket(0x10, 0x20, 0x30, 0x40, 0x50, 0);
  Bytes printed = StatusPacket(0x01, 0x02, 0x03, 0x04, 0x00, 2);
  Bytes received = StatusPacket(0x01, 0x02, 0x03, 0x04, 0x00, 3);
  // Data, a status packet split over two writes, data, two more packets.
  ASSERT_TRUE(pty.WriteFar({0x41, 0x42}));
  ASSERT_TRUE(pty.WriteFar(Bytes(status0.begin(), status0.begin() + 3)));
  // The pause makes the reader likely to see the packet in two pieces, so it has to put a split
  // packet back together.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(pty.WriteFar(Bytes(status0.begin() + 3, status0.end())));
  ASSERT_TRUE(pty.WriteFar({0x43}));
  Bytes tail = printed;
  tail.insert(tail.end(), received.begin(), received.end());
  tail.push_back(0x44);
  ASSERT_TRUE(pty.WriteFar(tail));

  EXPECT_EQ(ReadBytes(4), (Bytes{0x41, 0x42, 0x43, 0x44}));
  EXPECT_EQ(Lyr_Port_Available(handle), 0);
  ASSERT_TRUE(WaitUntil([&] { return events.Count("printerReceived", handle) == 1; }));
  auto status = events.Of("status", handle);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].a, 0x30u);
  EXPECT_EQ(status[0].b, 0x20u);
  ASSERT_EQ(events.Count("printed", handle), 1u);
  EXPECT_EQ(events.Of("printed", handle)[0].a, 0x04030201u) << "little-endian";
  EXPECT_EQ(events.Of("printerReceived", handle)[0].a, 0x01020304u) << "big-endian";

  auto* context = HandleRef(handle).get();
  // The status block is read under its mutex, since the reader thread updates it.
  std::lock_guard<std::mutex> lock(context->statusMutex);
  EXPECT_EQ(context->status.deviceVersion, 0x4050);
  EXPECT_NE(context->status.statusTimeStamp, 0u);
}

TEST_F(PortApi, CloseFiresOneClosedEventAndInvalidatesTheHandle) {
  ASSERT_NE(Open(), nullptr);
  LyrHandle h = handle;
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  // Cleared so TearDown does not close the handle a second time.
  handle = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
  EXPECT_EQ(Lyr_Port_Close(h), 0);
  EXPECT_EQ(Lyr_Port_IsOpened(h), 0);
  uint8_t b = 0;
  EXPECT_EQ(Lyr_Port_Write(h, &b, 1, 100), -1);
  // The pause gives a late, duplicate closed event time to show up before the count is checked
  // again.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(events.Count("closed", h), 1u);
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), 0);
}

TEST_F(PortApi, FarEndGoingAwayInvalidatesTheHandleWithOneClosedEvent) {
  ASSERT_NE(Open(), nullptr);
  LyrHandle h = handle;
  // Killing socat takes the line away. The port must then close by itself: one closed event, and
  // its registry entry removed.
  pty.Kill();
  ASSERT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return ZukHandleRegistry::Instance().CountForTest() == 0; }));
  EXPECT_EQ(Lyr_Port_IsOpened(h), 0);
  EXPECT_EQ(Lyr_Port_Close(h), 0) << "the handle became invalid by itself";
  handle = nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(events.Count("closed", h), 1u);
}

// The application's close and the loss of the line race each other: the
// opener's reference is dropped once, one closed event fires, nothing is
// touched after it was freed (the sanitizer builds watch that).
TEST(PortApiRace, CloseRacingTheLossOfTheLine) {
  // Every third round waits for round milliseconds (0, 3, 6, 9 or 12) before closing, so sometimes
  // the close wins the race and sometimes the loss of the line does.
  for (int round = 0; round < 15; ++round) {
    // A fresh recorder each round: a new context may sit at the old address.
    EventRecorder events;
    SocatPty pty;
    ASSERT_TRUE(pty.ok());
    LyrHandle h = Lyr_Port_OpenCom(pty.PortPath().c_str(), 9600, 8, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    std::thread killer([&] { pty.Kill(); });
    if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(round));
    int32_t closed = Lyr_Port_Close(h);
    killer.join();
    // 1 if the close came first, 0 if the loss of the line had already invalidated the handle.
    EXPECT_TRUE(closed == 0 || closed == 1);
    ASSERT_TRUE(WaitUntil([&] { return ZukHandleRegistry::Instance().CountForTest() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return events.Count("closed", h) >= 1; }));
    // The pause gives a second closed event time to show up if one were going to fire.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(events.Count("closed", h), 1u) << "round " << round;
    EXPECT_EQ(Lyr_Port_Close(h), 0);
  }
}

TEST_F(PortApi, CallbackThatClosesItsOwnPortDoesNotDeadlock) {
  // The callback closes the port from inside its own received event. The test passes when the
  // closed event arrives and the registry empties, so a deadlock there would make the waits time
  // out.
  events.onReceived = [](LyrHandle h, void*) { Lyr_Port_Close(h); };
  ASSERT_NE(Open(), nullptr);
  LyrHandle h = handle;
  handle = nullptr;
  ASSERT_TRUE(pty.WriteFar({0x01}));
  ASSERT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return ZukHandleRegistry::Instance().CountForTest() == 0; }));
  EXPECT_EQ(Lyr_Port_Close(h), 0);
  events.onReceived = nullptr;
}

TEST_F(PortApi, ComRecordKeepsTheSettingsPassedToTheTransport) {
  // 19200 baud, 8 data bits, parity 0, 2 stop bits, flow control 1 (XON/XOFF), automatic-status
  // mode off.
  handle = Lyr_Port_OpenCom(pty.PortPath().c_str(), 19200, 8, 0, 2, 1, 0);
  ASSERT_NE(handle, nullptr);
  auto* c = HandleRef(handle).get();
  EXPECT_EQ(c->config.portKind, PortKind_Com);
  EXPECT_STREQ(c->config.comName, pty.PortPath().c_str());
  EXPECT_EQ(c->config.baudrate, 19200);
  EXPECT_EQ(c->config.stopBits, 2);
  EXPECT_EQ(c->config.flowControl, 1) << "XON/XOFF kept without automatic-status mode";
  // Changing the rate succeeds, but the stored record keeps 19200. A rate of 0 is refused.
  EXPECT_EQ(Lyr_Port_SetComBaudrate(handle, 57600), 1);
  EXPECT_EQ(c->config.baudrate, 19200) << "the record keeps the rate it opened with";
  EXPECT_EQ(Lyr_Port_SetComBaudrate(handle, 0), 0) << "the driver refuses the rate";
  EXPECT_EQ(Lyr_Port_GetComFlowControlCTSSignal(handle), -1);
  EXPECT_EQ(Lyr_Port_SetDefaultWriteTimeout(handle, 1234), 1);
  // The default write time-out reaches both printer holders. posPrinter writes through the
  // context's current port.
  EXPECT_EQ(c->posPrinter.WriteTimeout(), 1234u);
  EXPECT_EQ(c->labelPrinter.WriteTimeout(), 1234u);
  EXPECT_EQ(c->posPrinter.GetIO(), c->Current()) << "the holders speak through the port";
}

TEST_F(PortApi, AutomaticStatusModeOpenWithNoPrinterAnsweringFailsCleanly) {
  // The last argument 1 turns on automatic-status mode. No printer answers on the pty, so the open
  // fails and leaves no registry entry.
  LyrHandle h = Lyr_Port_OpenCom(pty.PortPath().c_str(), 9600, 8, 0, 0, 0, 1);
  EXPECT_EQ(h, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return events.Count("openFailed", nullptr) >= 1; }));
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), 0);
  // A plain open on the same device then succeeds, which shows the failed open released it.
  EXPECT_NE(Open(), nullptr) << "the device was released";
}

TEST_F(PortApi, OpenFailsWhenTheReadThreadCannotStart) {
  // Only the next thread start is made to fail, so this open fails with an openFailed event naming
  // the path, and the following open succeeds.
  platform::FailNextThreadStarts(1);
  EXPECT_EQ(Open(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return events.Count("openFailed", nullptr) == 1; }));
  EXPECT_EQ(events.Of("openFailed", nullptr)[0].name, pty.PortPath());
  EXPECT_NE(Open(), nullptr);
}

TEST(PortApiBadInput, FailureValuesAndNoCrash) {
  EventRecorder events;
  int bogus = 0;
  // Two invalid handles: null, and the address of a local int that was never registered. Every
  // call must return its failure value for both.
  LyrHandle invalid[] = {nullptr, &bogus};
  uint8_t buf[4] = {};
  for (LyrHandle h : invalid) {
    EXPECT_EQ(Lyr_Port_Close(h), 0);
    EXPECT_EQ(Lyr_Port_IsOpened(h), 0);
    EXPECT_EQ(Lyr_Port_IsConnectionValid(h), 0);
    EXPECT_EQ(Lyr_Port_Write(h, buf, 4, 100), -1);
    EXPECT_EQ(Lyr_Port_Read(h, buf, 4, 10), -1);
    EXPECT_EQ(Lyr_Port_ReadUntilByte(h, buf, 4, 10, 0), -1);
    EXPECT_EQ(Lyr_Port_Available(h), -1);
    EXPECT_EQ(Lyr_Port_SkipAvailable(h), 0);
    EXPECT_EQ(Lyr_Port_SetDefaultWriteTimeout(h, 10), 0);
    EXPECT_EQ(Lyr_Port_SetComBaudrate(h, 9600), 0);
    EXPECT_EQ(Lyr_Port_GetComFlowControlCTSSignal(h), -1);
    EXPECT_EQ(Lyr_Port_GetMemoryBufferDataPointer(h), nullptr);
    EXPECT_EQ(Lyr_Port_GetMemoryBufferDataLength(h), 0u);
    EXPECT_EQ(Lyr_Port_ClearMemoryBufferData(h), 0);
    EXPECT_EQ(Lyr_Port_GetHexCmdGeneratorDataPointer(h), nullptr);
    EXPECT_EQ(Lyr_Port_GetHexCmdGeneratorDataLength(h), 0u);
    EXPECT_EQ(Lyr_Port_ClearHexCmdGeneratorData(h), 0);
    EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(h, "x"), -1);
    EXPECT_EQ(Lyr_Port_GetBtBleProtoV2PacketSendTimesListLength(h), 0);
    EXPECT_EQ(Lyr_Port_GetBtBleProtoV2PacketSendTimesListValue(h, 0, 0), 0);
    EXPECT_EQ(Lyr_Port_ClearBtBleProtoV2PacketSendTimesList(h), 0);
  }
  EXPECT_EQ(Lyr_Port_WiFiP2P_Connect("x", 10), 0);
  EXPECT_EQ(Lyr_Port_WiFiP2P_IsConnected(), 0);

  struct Row {
    const char* name;
    std::string why;
  };
  // 400 characters is longer than the configuration record holds, so the open must be refused
  // rather than cut.
  std::string tooLong(400, 'a');
  // The event carries the name as far as the record would hold it.
  Row rows[] = {{"/dev/slipforge-no-such-port", "a port that does not exist"},
                {tooLong.c_str(), "a name longer than the record holds"}};
  for (const Row& row : rows) {
    EXPECT_EQ(Lyr_Port_OpenCom(row.name, 9600, 8, 0, 0, 0, 0), nullptr) << row.why;
    // The expected event name is the first kNameSize - 1 characters of the name.
    const std::string named = std::string(row.name).substr(0, ZukIOPortConfiguration::kNameSize - 1);
    ASSERT_TRUE(WaitUntil([&] {
      for (auto& e : events.OfKind("openFailed"))
        if (e.name == named) return true;
      return false;
    })) << row.why;
  }
  // A null name gives no handle; no event is checked for it.
  EXPECT_EQ(Lyr_Port_OpenCom(nullptr, 9600, 8, 0, 0, 0, 0), nullptr);
}

TEST(PortApiOpenRefused, BluetoothOpensFailWithTheEvent) {
  EventRecorder events;
  using Open = LyrHandle (*)(const char*, int32_t);
  Open opens[] = {Lyr_Port_OpenBtSpp,        Lyr_Port_OpenBtBle,        Lyr_Port_OpenBtBleProtoV2,
                  Lyr_Port_OpenBtBleProtoV3, Lyr_Port_OpenBtBleProtoV4, Lyr_Port_OpenBtBleProtoVA};
  // Every Bluetooth open fails, and each raises its own openFailed event, so six are awaited.
  for (Open open : opens) EXPECT_EQ(open("00:11:22:33:44:55", 0), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return events.OfKind("openFailed").size() == 6; }));
}

// The registry on its own, with contexts that no transport opened.
TEST(HandleRegistry, HandlesAreNewValuesAndTheOpenersReferenceDropsOnce) {
  auto& registry = ZukHandleRegistry::Instance();
  std::vector<void*> handles;
  for (int i = 0; i < ZukHandleRegistry::kCapacity; ++i) {
    // Bare contexts that no transport opened are used, so only the registry's reference counting
    // is exercised.
    auto* context = new ZukPortContext;
    HandleRef added = registry.Add(context);  // the adder's reference ends here
    ASSERT_TRUE(added);
    EXPECT_EQ(added.Handle(), context->Handle());
    // The handle is a value of its own, not the context's address.
    EXPECT_NE(added.Handle(), static_cast<void*>(context)) << "no address as a handle";
    handles.push_back(added.Handle());
  }
  auto* extra = new ZukPortContext;
  // The registry is full, so adding one more fails. extra is added again once a slot is freed.
  EXPECT_FALSE(registry.Add(extra)) << "the 101st";

  // TakeOpener drops the opener's reference. No other reference is held, so the context is
  // destroyed and the handle no longer resolves.
  EXPECT_TRUE(registry.TakeOpener(handles[0]));  // count 1 -> 0: destroyed
  EXPECT_FALSE(HandleRef(handles[0]));
  HandleRef again = registry.Add(extra);
  ASSERT_TRUE(again);
  // The freed slot is handed out with a different handle value, so the old handle stays invalid.
  EXPECT_NE(again.Handle(), handles[0]) << "the freed slot's next handle is a new value";
  // The stale handle and null are refused by both Release and TakeOpener.
  EXPECT_FALSE(registry.Release(handles[0]));
  EXPECT_FALSE(registry.TakeOpener(handles[0]));
  EXPECT_FALSE(registry.Release(nullptr));
  EXPECT_FALSE(registry.TakeOpener(nullptr));
  int bogus = 0;
  EXPECT_FALSE(HandleRef(static_cast<const void*>(&bogus)));
  handles[0] = again.Handle();

  // A close while the adder still holds its reference: the handle is
  // invalid at once, the context stays until that reference ends.
  {
    // holder keeps a reference across the close. The handle is invalid at once, but the count
    // stays at capacity until holder goes out of scope, and only then drops by one.
    HandleRef holder = std::move(again);
    EXPECT_TRUE(registry.TakeOpener(holder.Handle()));
    EXPECT_FALSE(registry.TakeOpener(holder.Handle())) << "the opener's reference drops once";
    EXPECT_FALSE(HandleRef(holder.Handle())) << "no new caller after the close";
    EXPECT_EQ(holder->config.portKind, 0) << "still alive";
    EXPECT_EQ(registry.CountForTest(), ZukHandleRegistry::kCapacity);
  }
  EXPECT_EQ(registry.CountForTest(), ZukHandleRegistry::kCapacity - 1);
  // The loop starts at 1 because handles[0] now holds the handle already taken inside the block
  // above.
  for (size_t i = 1; i < handles.size(); ++i) EXPECT_TRUE(registry.TakeOpener(handles[i]));
  EXPECT_EQ(registry.CountForTest(), 0);
}

}  // namespace
