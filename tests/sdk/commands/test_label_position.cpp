// The label position setter: it scales by the dot factor the printer
// reports in its status packets, and sends nothing before one arrived.
#include "CommandTestUtil.h"
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

using namespace commandtest;

namespace {

void SetDotFactor(LyrHandle handle, uint8_t factor) {
  auto* c = HandleRef(handle).get();
  std::lock_guard<std::mutex> lock(c->statusMutex);
  c->status.dotFactor = factor;
}

TEST(LabelPosition, ScalesByTheDotFactorSecondValueFirst) {
  MemoryPort port;
  struct Case {
    const char* what;
    uint8_t factor;
    double first, second;
    const char* hex;  // empty: refused
  } cases[] = {
      {"no factor reported yet", 0, 1.0, -0.5, ""},
      {"worked example", 8, 1.0, -0.5, "1F 28 4C 04 00 53 FC 08 A7"},
      {"truncated toward zero", 8, -0.99, 0.99, "1F 28 4C 04 00 53 07 F9 AD"},
      {"low byte of a large value", 8, 40.0, 0.0, "1F 28 4C 04 00 53 00 40 13"},
      {"not a number", 8, std::nan(""), 0.0, ""},
      {"infinite", 8, 0.0, std::numeric_limits<double>::infinity(), ""},
      {"more dots than 32 bits hold", 8, 1e12, 0.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDotFactor(port.get(), c.factor);
    const bool sends = *c.hex != '\0';
    EXPECT_EQ(Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(port.get(), c.first, c.second),
              sends ? 1 : 0);
    EXPECT_EQ(ToHex(port.Take()), ToHex(Hex(c.hex)));
  }
}

// A printer on loopback TCP: until its status packet with the dot factor
// arrives the setter fails and sends nothing; afterwards the command goes.
TEST(LabelPosition, WaitsForThePrinterToReportItsDotFactor) {
  porttest::TcpListener listener;
  ASSERT_TRUE(listener.ok());
  LyrHandle h = Lyr_Port_OpenTcp(nullptr, "127.0.0.1", listener.Port(), 3000, 0);
  ASSERT_NE(h, nullptr);
  porttest::Fd printer = listener.Accept();
  ASSERT_TRUE(printer);

  EXPECT_EQ(Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(h, 1.0, -0.5), 0);
  EXPECT_TRUE(porttest::ReadBytes(printer.get(), 1, 200).empty());

  // Status packet type 1: 'S', p1..p5 with the dot factor 8 in p3, the
  // type, the XOR of the seven bytes before it.
  ASSERT_TRUE(porttest::WriteBytes(printer.get(), {0x53, 0x00, 0x00, 0x08, 0x00, 0x00, 0x01, 0x5A}));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(h, 1.0, -0.5) == 1; }));
  EXPECT_EQ(ToHex(porttest::ReadBytes(printer.get(), 9)), "1F 28 4C 04 00 53 FC 08 A7");
  printer.Reset();  // the printer hangs up first, so the close need not wait
  EXPECT_EQ(Lyr_Port_Close(h), 1);
}

}  // namespace
