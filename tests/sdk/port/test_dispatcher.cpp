// The receive dispatcher: automatic status packets, the receive ring, the
// device-packet parser and the events, fed directly on a registered context.
#include "EventRecorder.h"
#include "PrinterSimulator.h"
#include "PortEvents.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::Bytes;
using testsupport::EventRecorder;
using testsupport::WaitUntil;

namespace {

// The eighth byte is the XOR of the seven. For example, 53 01 02 03 04 05 06 gives 0x53 ^ 0x07 =
// 0x54, which is why the row below with 0x00 is a wrong XOR.
Bytes Packet(Bytes seven) {
  uint8_t x = 0;
  for (uint8_t v : seven) x ^= v;
  seven.push_back(x);
  return seven;
}
Bytes Status(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t type) {
  return Packet({0x53, p1, p2, p3, p4, p5, type});
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Device(uint16_t command, uint32_t parameter, const Bytes& data, uint8_t type = 0xFF) {
  return testsupport::PackDevicePacket(type, command, parameter, data);
}

// Every test gets a freshly registered context, and TearDown takes it back from the registry by
// its handle.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    context = new ZukPortContext;
    ASSERT_TRUE(ZukHandleRegistry::Instance().Add(context));
    handle = context->Handle();
  }
  void TearDown() override { ZukHandleRegistry::Instance().TakeOpener(handle); }
  void Receive(const Bytes& chunk) {
    // Hands the chunk straight to the dispatcher, as the port's receive path would.
    OnPortDataReceived(chunk.data(), int(chunk.size()), handle);
  }
  // Drains the ring under its mutex, so each call returns only the bytes that arrived since the
  // previous call.
  Bytes Ring() {
    Bytes out;
    std::lock_guard<std::mutex> lock(context->ringMutex);
    while (!context->ring.IsEmpty()) out.push_back(context->ring.Pop());
    return out;
  }
  ZukPrinterStatusBlock Block() {
    std::lock_guard<std::mutex> lock(context->statusMutex);
    return context->status;
  }
  EventRecorder events;
  ZukPortContext* context = nullptr;
  void* handle = nullptr;
};

// Worked example: 53 10 20 30 40 50 00 and its XOR.
TEST_F(Dispatcher, Type0PacketSetsLowBytesAndVersion) {
  Receive(Status(0x10, 0x20, 0x30, 0x40, 0x50, 0));
  auto b = Block();
  // p3 goes into A and p2 into B, while p4 and p5 form the version with p4 as the high byte.
  EXPECT_EQ(b.statusWordA, 0x30u);
  EXPECT_EQ(b.statusWordB, 0x20u);
  EXPECT_EQ(b.deviceVersion, 0x4050);
  EXPECT_NE(b.statusTimeStamp, 0u);
  EXPECT_TRUE(Ring().empty());
  ASSERT_EQ(events.Count("status", handle), 1u);
  EXPECT_EQ(events.Data("received", handle), Status(0x10, 0x20, 0x30, 0x40, 0x50, 0))
      << "the port-received event carries the whole chunk";
}

TEST_F(Dispatcher, EachPacketTypeUpdatesItsFields) {
  // Worked example: type 6 with p1 12, p2 34 sets bits 16-23 and 8-15 of A.
  Receive(Status(0, 0, 0xAB, 0, 0, 0));
  Receive(Status(0x12, 0x34, 0, 0, 0, 6));
  // 0x12<<16 | 0x34<<8 | 0xAB gives 0x1234AB.
  EXPECT_EQ(Block().statusWordA, 0x1234ABu) << "type 6 leaves bits 0-7";
  Receive(Status(0, 0, 0xCD, 0, 0, 0));
  EXPECT_EQ(Block().statusWordA, 0x1234CDu) << "type 0 leaves bits 8-23";

  // Type 1: p1 and p2 form 0xBEEF with p1 high, p3 is the dot factor, and p4 and p5 are the two
  // resolution values.
  Receive(Status(0xBE, 0xEF, 8, 0xC8, 0x64, 1));
  auto b = Block();
  EXPECT_EQ(b.receivedShortAnswer, 0xBEEFu);
  EXPECT_EQ(b.dotFactor, 8);
  EXPECT_EQ(b.resolutionValue1, 0xC8);
  EXPECT_EQ(b.resolutionValue2, 0x64);

  // Worked example: 01 02 03 04 as printed (little-endian) and received
  // (big-endian) counters.
  Receive(Status(1, 2, 3, 4, 0, 2));
  Receive(Status(1, 2, 3, 4, 0, 3));
  b = Block();
  EXPECT_EQ(b.printedCounter, 0x04030201u);
  EXPECT_EQ(b.receivedCounter, 0x01020304u);
  EXPECT_EQ(events.Of("printed", handle).at(0).a, 0x04030201u);
  EXPECT_EQ(events.Of("printerReceived", handle).at(0).a, 0x01020304u);

  // Type 4: p2 0xF8 read as signed gives -8 in the first adjustment, and p1 gives 10 in the
  // second.
  Receive(Status(0x0A, 0xF8, 0, 0, 0, 4));
  b = Block();
  EXPECT_EQ(b.labelAdjustment1, int8_t(-8));
  EXPECT_EQ(b.labelAdjustment2, 10);
  EXPECT_NE(b.labelAdjustmentTimeStamp, 0u);

  for (uint8_t type : {5, 7, 8, 9}) Receive(Status(1, 2, 3, 4, 5, type));
  auto after = Block();
  // memcmp covers the whole block, timestamps included, so no field may change.
  EXPECT_EQ(0, memcmp(&after, &b, sizeof b)) << "types 5, 7, 8 and 9 change nothing";
  EXPECT_TRUE(Ring().empty()) << "and vanish from the data";
  EXPECT_EQ(events.Count("status", handle), 3u);
}

// The rows run in order on one context, and each row's ring contents are checked on their own. In
// "S inside", the candidate at the first S fails, the second S starts a valid packet that is
// consumed, and only 53 41 reach the ring.
TEST_F(Dispatcher, InvalidCandidatesComeBackAsDataInOrder) {
  struct Row {
    Bytes input;
    Bytes ring;
    const char* why;
  } rows[] = {
      {{0x53, 1, 2, 3, 4, 5, 6, 0x00}, {0x53, 1, 2, 3, 4, 5, 6, 0x00}, "wrong XOR"},
      {Packet({0x53, 1, 2, 3, 4, 5, 10}), Packet({0x53, 1, 2, 3, 4, 5, 10}), "type above 9"},
      // A second 'S' inside a bad candidate starts a new one there.
      {Join({{0x53, 0x41}, Status(1, 2, 3, 4, 5, 0)}), {0x53, 0x41}, "S inside"},
      {{0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}, "plain data"},
  };
  for (const Row& row : rows) {
    Receive(row.input);
    EXPECT_EQ(Ring(), row.ring) << row.why;
  }
}

// Three bytes are held. After the next five, the eighth byte fails the XOR check, and all eight
// are released in their original order.
TEST_F(Dispatcher, CandidateHoldsBytesUntilItsEighthByte) {
  Receive({0x53, 0x41, 0x42});
  EXPECT_TRUE(Ring().empty()) << "delayed while they may be a packet";
  Receive({0x43, 0x44, 0x45, 0x46, 0x47});
  EXPECT_EQ(Ring(), (Bytes{0x53, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}));
}

TEST_F(Dispatcher, PacketSplitOverChunksIsRecognised) {
  Bytes p = Status(0x10, 0x20, 0x30, 0x40, 0x50, 0);
  for (size_t i = 0; i < p.size(); ++i) Receive({p[i]});
  EXPECT_EQ(Block().statusWordA, 0x30u);
  EXPECT_TRUE(Ring().empty());
}

// The ring keeps 16383 of the 17000 bytes, while the received event still carries all 17000.
TEST_F(Dispatcher, ReceiveRingDropsPastFullButEventsCarryEverything) {
  Bytes big(17000, 0x41);
  Receive(big);
  std::lock_guard<std::mutex> lock(context->ringMutex);
  EXPECT_EQ(context->ring.Count(), 16383u);
  EXPECT_EQ(events.Data("received", handle).size(), 17000u);
}

TEST_F(Dispatcher, DevicePacketsBecomeResponses) {
  // The leading 0x41 is plain data, and the device packets that follow become responses in arrival
  // order.
  Receive(Join({{0x41}, Device(0x1234, 0xA1B2C3D4, {9, 8, 7}), Device(0x0005, 0, {})}));
  std::lock_guard<std::mutex> lock(context->protoMutex);
  ASSERT_EQ(context->responses.size(), 2u);
  auto& r = context->responses.front();
  EXPECT_EQ(r.command, 0x1234);
  EXPECT_EQ(r.parameter, 0xA1B2C3D4u);
  ASSERT_EQ(r.length, 3);
  EXPECT_EQ(Bytes(r.data, r.data + 3), (Bytes{9, 8, 7}));
  EXPECT_EQ(context->responses.back().length, 0) << "length 0 completes after the header";
  EXPECT_EQ(context->responses.back().data, nullptr);
}

// Command 0x20 with parameter 0 stores device information, keeping the first 255 bytes. With
// parameter 1 it stores the first 8 bytes as the challenge answer and stamps the time.
TEST_F(Dispatcher, DeviceInformationAndChallengeAnswer) {
  Bytes longInfo(300, 'L');
  Receive(Device(0x20, 0, longInfo));
  {
    std::lock_guard<std::mutex> lock(context->protoMutex);
    EXPECT_EQ(std::string(context->deviceInfo), std::string(255, 'L')) << "first 255 bytes kept";
  }
  Receive(Device(0x20, 0, {'V', '1'}));
  {
    std::lock_guard<std::mutex> lock(context->protoMutex);
    EXPECT_STREQ(context->deviceInfo, "V1") << "a shorter reply leaves no stale tail";
  }
  Receive(Device(0x20, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::lock_guard<std::mutex> lock(context->protoMutex);
  EXPECT_EQ(Bytes(context->receivedChallengeAnswer, context->receivedChallengeAnswer + 8),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_NE(context->receivedChallengeAnswerTimeStamp, 0u);
}

TEST_F(Dispatcher, BadDevicePacketsAreDroppedOrResynchronised) {
  Bytes badData = Device(0x30, 0, {1, 2, 3});
  badData[11] ^= 0xFF;  // data XOR
  Bytes badHeader = Device(0x31, 0, {4});
  badHeader[10] ^= 0xFF;  // header XOR
  // The good packet after the two damaged ones is still found, so the parser resynchronises. Only
  // that packet becomes a response.
  Receive(Join({badData, badHeader, Device(0x32, 7, {5})}));
  std::lock_guard<std::mutex> lock(context->protoMutex);
  ASSERT_EQ(context->responses.size(), 1u);
  EXPECT_EQ(context->responses.front().command, 0x32);
  EXPECT_EQ(context->responses.front().parameter, 7u);
}

// With both checks switched off, a packet whose bytes 10 and 11 are flipped is still accepted.
TEST_F(Dispatcher, ChecksOffAcceptABadHeader) {
  context->parser.SetChecks(false, false);
  Bytes p = Device(0x40, 0, {1});
  p[10] ^= 0xFF;
  p[11] ^= 0xFF;
  Receive(p);
  std::lock_guard<std::mutex> lock(context->protoMutex);
  EXPECT_EQ(context->responses.size(), 1u);
}

// The stray context is not registered, so its chunk must produce no event and leave its ring
// empty.
TEST_F(Dispatcher, ChunkForAnUnregisteredHandleIsIgnored) {
  ZukPortContext stray;
  Bytes data = {1, 2, 3};
  OnPortDataReceived(data.data(), 3, &stray);
  EXPECT_TRUE(events.Of("received", &stray).empty());
  std::lock_guard<std::mutex> lock(stray.ringMutex);
  EXPECT_TRUE(stray.ring.IsEmpty());
}

// The copy and the assignment each give their own data buffer, so reassigning a affects neither. A
// length of 0 with null input leaves data null.
TEST(ProtoResponse, CopiesOwnTheirData) {
  uint8_t d[] = {1, 2, 3};
  ZukProtoResponse a(1, 2, d, 3);
  ZukProtoResponse b(a);
  ZukProtoResponse c;
  c = a;
  a = ZukProtoResponse(9, 9, nullptr, 0);
  EXPECT_EQ(b.length, 3);
  EXPECT_NE(b.data, c.data);
  EXPECT_EQ(Bytes(c.data, c.data + 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(a.data, nullptr);
}

// Registration semantics, and a callback that changes its own list while
// it runs (the list is process-wide, so this runs on the real lists).
TEST(EventLists, AddAndRemove) {
  auto cb = [](LyrHandle, void*) {};
  LyrPortClosedCallback f = cb;
  EXPECT_EQ(Lyr_Port_AddOnPortClosedEvent(nullptr, nullptr), 0);
  EXPECT_EQ(Lyr_Port_AddOnPortClosedEvent(f, nullptr), 1);
  EXPECT_EQ(Lyr_Port_AddOnPortClosedEvent(f, nullptr), 0) << "already in the list";
  EXPECT_EQ(Lyr_Port_RemoveOnPortClosedEvent(f), 1);
  EXPECT_EQ(Lyr_Port_RemoveOnPortClosedEvent(f), 0);
}

int g_selfRemovingCalls = 0;
void SelfRemoving(LyrHandle, void*) {
  ++g_selfRemovingCalls;
  Lyr_Port_RemoveOnPortClosedEvent(&SelfRemoving);
}

// The callback removes itself during the first Fire, so the second Fire must not reach it, and the
// count stays at 1.
TEST(EventLists, CallbackMayRemoveItselfWhileFiring) {
  ASSERT_EQ(Lyr_Port_AddOnPortClosedEvent(&SelfRemoving, nullptr), 1);
  Events().closed.Fire(static_cast<LyrHandle>(nullptr));
  Events().closed.Fire(static_cast<LyrHandle>(nullptr));
  EXPECT_EQ(g_selfRemovingCalls, 1);
}

}  // namespace
