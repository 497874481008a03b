// The Bluetooth transports: present in every port context, never open here.
#include "PortOpen.h"
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "port/ZukBleBaseIO.h"
#include "port/ZukBtSppBaseIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace porttest;
using testsupport::WaitUntil;

namespace {

// Each of the six open functions must return null, produce exactly one openFailed event with a
// null handle and the address as its name, and add nothing to the registry. The distinct addresses
// keep each case's event count separate.
TEST(BluetoothPort, EveryOpenFailsWithTheOpenFailedEvent) {
  testsupport::EventRecorder events;
  const int before = ZukHandleRegistry::Instance().CountForTest();
  struct Case {
    const char* address;
    LyrHandle (*open)(const char*, int32_t);
  } cases[] = {
      {"00:11:22:33:44:01", Lyr_Port_OpenBtSpp},
      {"00:11:22:33:44:02", Lyr_Port_OpenBtBle},
      {"00:11:22:33:44:03", Lyr_Port_OpenBtBleProtoV2},
      {"00:11:22:33:44:04", Lyr_Port_OpenBtBleProtoV3},
      {"00:11:22:33:44:05", Lyr_Port_OpenBtBleProtoV4},
      {"00:11:22:33:44:06", Lyr_Port_OpenBtBleProtoVA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(c.open(c.address, 0), nullptr);
    EXPECT_TRUE(
        WaitUntil([&] { return CountNamed(events, "openFailed", nullptr, c.address) == 1; }));
  }
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), before);
}

// The same transport objects are reused for several cases. The loop sets three flags before each
// open, and each open must clear them while still failing.
TEST(BluetoothPort, OpensResetTheFlagsAndFail) {
  ZukBtSppBaseIO_win spp;
  ZukBleBaseIO_win ble;
  ZukBleProtoV2IO v2;
  ZukBleProtoV3IO v3;
  ZukBleProtoV4IO v4;
  ZukBleProtoVAIO va;
  struct Case {
    const char* what;
    ZukIOBase& io;
    std::function<bool()> open;
  } cases[] = {
      {"SPP by name", spp, [&] { return spp.Open("00:11:22:33:44:55"); }},
      {"SPP with service",
       spp, [&] { return spp.Open("00:11:22:33:44:55", ZukBtSppBaseIO::kSerialPortServiceUuid); }},
      {"SPP wide", spp, [&] { return spp.OpenW(u"00:11:22:33:44:55", u"x"); }},
      {"LE", ble, [&] { return ble.Open("00:11:22:33:44:55"); }},
      {"LE wide", ble, [&] { return ble.OpenW(u"00:11:22:33:44:55"); }},
      {"V2", v2, [&] { return v2.Open("a"); }},
      {"V3", v3, [&] { return v3.Open("a"); }},
      {"V4", v4, [&] { return v4.Open("a"); }},
      {"VA", va, [&] { return va.Open("a"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.io.SetErrorOccurred(true);
    c.io.SetInputClosed(true);
    c.io.SetWriteCanceled(true);
    EXPECT_FALSE(c.open());
    EXPECT_FALSE(c.io.IsOpened());
    EXPECT_FALSE(c.io.IsErrorOccurred());
    EXPECT_FALSE(c.io.IsInputClosed());
    EXPECT_FALSE(c.io.IsWriteCanceled());
  }
  // After its failed open, the V2 transport reports an empty send-time list, and a lookup at index
  // 0 gives 0.
  EXPECT_EQ(v2.GetPacketSendTimesListLength(), 0);
  EXPECT_EQ(v2.GetPacketSendTimesListValue(0, 1), 0);
}

// Records each call in order, remembers the transport passed to Connect, and writes four bytes
// into the address buffer.
class FakeConnector : public ZukBtSppConnector {
 public:
  explicit FakeConnector(bool ready) : ready_(ready) {}
  bool IsReady() override {
    calls += "ready;";
    return ready_;
  }
  void Connect(int32_t value, ZukBtSppBaseIO* transport, uint8_t* address) override {
    calls += "connect " + std::to_string(value) + ";";
    seen = transport;
    // The values straddle the signed boundary: 0x7F reads as 127, while 0x80 and 0xFF read as -128
    // and -1.
    const uint8_t bytes[] = {0x01, 0x7F, 0x80, 0xFF};
    std::memcpy(address, bytes, sizeof bytes);
  }
  void Finish() override { calls += "finish;"; }

  std::string calls;
  ZukBtSppBaseIO* seen = nullptr;

 private:
  bool ready_;
};

// A connector that is not ready is only asked IsReady. A ready one is asked IsReady, then Connect
// with the caller's value 7 and the transport itself, then Finish, and the open still fails.
TEST(BluetoothPort, ConnectorOpenAsksAReadyConnectorAndStillFails) {
  ZukBtSppBaseIO_win spp;
  FakeConnector busy(false);
  int16_t address[ZukBtSppBaseIO::kAddressBytes];
  std::fill(std::begin(address), std::end(address), int16_t(0x1234));
  EXPECT_FALSE(spp.OpenByConnector(&busy, 7, address));
  EXPECT_EQ(busy.calls, "ready;");
  EXPECT_EQ(address[0], 0);  // the zeroed scratch address is copied out

  FakeConnector ready(true);
  EXPECT_FALSE(spp.OpenByConnector(&ready, 7, address));
  EXPECT_EQ(ready.calls, "ready;connect 7;finish;");
  EXPECT_EQ(ready.seen, &spp);
  // Each byte widened as a signed value.
  const int16_t expected[] = {1, 127, -128, -1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(address[i], expected[i]) << i;
  EXPECT_FALSE(spp.IsOpened());
}

// A pointer to a plain int, or null, stands where a port handle would go, and every call is
// expected to return 0.
TEST(BluetoothPort, SendTimeListFunctionsAnswerNothingWithoutAPort) {
  int dummy = 0;
  EXPECT_EQ(Lyr_Port_GetBtBleProtoV2PacketSendTimesListLength(&dummy), 0);
  EXPECT_EQ(Lyr_Port_GetBtBleProtoV2PacketSendTimesListValue(&dummy, 0, 0), 0);
  EXPECT_EQ(Lyr_Port_ClearBtBleProtoV2PacketSendTimesList(nullptr), 0);
}

}  // namespace
