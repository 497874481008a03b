// Status getters, real-time status and print results against the printer
// simulator.
#include "StatusTestSupport.h"
#include "TestSupport.h"
#include "ZukPortContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

using namespace statustest;
using testsupport::AutoStatusPacket;
using testsupport::PackDevicePacket;
using testsupport::WaitUntil;

namespace {

// The head of the 11-byte print-result request. Byte 7 is the request id and bytes 8 to 10 stay
// zero.
const Bytes kPrintResultHead = {0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30};

// Collects the id byte of every print-result request in the received stream, in order. It also
// checks that the three upper id bytes are zero.
std::vector<uint8_t> PrintResultIds(const Bytes& received) {
  std::vector<uint8_t> ids;
  for (const Bytes& c : Commands(received, kPrintResultHead, 11)) {
    EXPECT_EQ(Bytes(c.begin() + 8, c.end()), (Bytes{0, 0, 0})) << "only the first id byte is used";
    ids.push_back(c[7]);
  }
  return ids;
}

// Every test gets a fresh TCP simulator and handle. The received log is cleared after the open, so
// the open's own traffic is not counted.
class PrinterStatus : public ::testing::Test {
 protected:
  void Open(PrinterSimulator::Options options = {}, bool autoStatus = false) {
    sim = std::make_unique<PrinterSimulator>(PrinterSimulator::Link::Tcp, std::move(options));
    ASSERT_TRUE(sim->ok());
    handle = OpenOn(*sim, autoStatus);
    ASSERT_NE(handle, nullptr);
    sim->ClearReceived();
  }
  void SetUp() override { Open(); }
  void TearDown() override {
    if (handle) Lyr_Port_Close(handle);
  }
  std::unique_ptr<PrinterSimulator> sim;
  LyrHandle handle = nullptr;
};

TEST_F(PrinterStatus, GettersReturnWhatThePacketsLeft) {
  uint64_t a = 1, b = 1, stamp = 1;
  ASSERT_EQ(Lyr_Printer_GetPrinterStatusInfo(handle, &a, &b, &stamp), 1);
  // The getter succeeds and reports zeros before any packet has arrived.
  EXPECT_EQ(a | b | stamp, 0u) << "zero before any packet";
  double first = 0, second = 0;
  // Label adjustment is given in dots, so it cannot be returned until a type-1 packet has supplied
  // a dot factor.
  EXPECT_EQ(Lyr_Printer_GetPrinterLabelPositionAdjustmentInfo(handle, &first, &second, nullptr), 0)
      << "no dot factor yet";

  // The status values combine packets: a = 0x123430 takes 12 34 from the type-6 packet above the
  // low byte 30 of the type-0 packet, and b is the 20 of the type-0 packet. The same bytes 1 2 3 4
  // in types 2 and 3 read as 0x04030201 for printed and 0x01020304 for received, so the two
  // counters use opposite byte orders.
  Bytes packets;
  for (const Bytes& p : {AutoStatusPacket(0x10, 0x20, 0x30, 0x40, 0x50, 0),
                         AutoStatusPacket(0x12, 0x34, 0, 0, 0, 6),
                         AutoStatusPacket(1, 2, 3, 4, 0, 2), AutoStatusPacket(1, 2, 3, 4, 0, 3),
                         AutoStatusPacket(0xBE, 0xEF, 8, 203, 180, 1),
                         // Worked example: p1 = 10, p2 = F8 hexadecimal, dot factor 8.
                         AutoStatusPacket(0x10, 0xF8, 0, 0, 0, 4)})
    packets.insert(packets.end(), p.begin(), p.end());
  sim->Send(packets);
  // The label packet comes last in the stream, so once its stamp is nonzero the earlier packets
  // have been read.
  ASSERT_TRUE(WaitUntil([&] {
    uint64_t s = 0;
    Lyr_Printer_GetPrinterLabelPositionAdjustmentInfo(handle, nullptr, nullptr, &s);
    return s != 0;
  }));

  ASSERT_EQ(Lyr_Printer_GetPrinterStatusInfo(handle, &a, &b, &stamp), 1);
  EXPECT_EQ(a, 0x123430u);
  EXPECT_EQ(b, 0x20u);
  EXPECT_NE(stamp, 0u);
  uint32_t counter = 0;
  ASSERT_EQ(Lyr_Printer_GetPrinterPrintedInfo(handle, &counter, &stamp), 1);
  EXPECT_EQ(counter, 0x04030201u);
  ASSERT_EQ(Lyr_Printer_GetPrinterReceivedInfo(handle, &counter, nullptr), 1);
  EXPECT_EQ(counter, 0x01020304u);
  int32_t r1 = 0, r2 = 0, dots = 0;
  ASSERT_EQ(Lyr_Printer_GetPrinterResolutionInfo(handle, &r1, &r2, &dots), 1);
  EXPECT_EQ(r1, 203);
  EXPECT_EQ(r2, 180);
  EXPECT_EQ(dots, 8);
  ASSERT_EQ(Lyr_Printer_GetPrinterLabelPositionAdjustmentInfo(handle, &first, &second, &stamp), 1);
  // F8 is -8 as a signed byte, and -8 / 8 = -1.0 becomes the first value. 0x10 is 16, and 16 / 8 =
  // 2.0 becomes the second.
  EXPECT_EQ(first, -1.0);
  EXPECT_EQ(second, 2.0);
  // Null output pointers are allowed and simply skipped.
  EXPECT_EQ(Lyr_Printer_GetPrinterStatusInfo(handle, nullptr, nullptr, nullptr), 1);
}

TEST_F(PrinterStatus, LabelAdjustmentGoesOutSecondValueFirst) {
  sim->Send(AutoStatusPacket(0, 0, 8, 0, 0, 1));
  ASSERT_TRUE(WaitUntil([&] {
    int32_t dots = 0;
    Lyr_Printer_GetPrinterResolutionInfo(handle, nullptr, nullptr, &dots);
    return dots == 8;
  }));
  // Worked example: dot factor 8, values 1.0 and -0.5.
  ASSERT_EQ(Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(handle, 1.0, -0.5), 1);
  ASSERT_TRUE(sim->WaitReceived(9));
  // 1.0 × 8 = 8 (08) and -0.5 × 8 = -4 (FC) go out second value first after 53. A7 is the XOR 53 ^
  // FC ^ 08.
  EXPECT_EQ(sim->Received(), (Bytes{0x1F, 0x28, 0x4C, 0x04, 0x00, 0x53, 0xFC, 0x08, 0xA7}));
  // Values that make no integer are refused, with nothing written.
  sim->ClearReceived();
  // NaN and ±1e300 scaled by the dot factor fit no integer. Each call must return 0 and send
  // nothing.
  for (double bad : {std::nan(""), 1e300, -1e300})
    EXPECT_EQ(Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(handle, bad, 0.0), 0);
  EXPECT_FALSE(sim->WaitReceived(1, 200));
}

TEST_F(PrinterStatus, FirmwareVersionIsCutToTheBuffer) {
  // A device-information answer (type FE, command 20, parameter 0) carrying five characters sets
  // the firmware version.
  sim->Send(PackDevicePacket(0xFE, 0x20, 0, {'A', 'B', 'C', 'D', 'E'}));
  uint32_t length = 0;
  ASSERT_TRUE(WaitUntil([&] {
    Lyr_Printer_GetPrinterFirmwareVersion(handle, nullptr, 0, &length);
    // The reported length 6 counts the terminating NUL.
    return length == 6;
  }));
  // Worked example: a buffer of 4 and a text of five characters.
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  ASSERT_EQ(Lyr_Printer_GetPrinterFirmwareVersion(handle, buffer, 4, &length), 1);
  EXPECT_EQ(std::string(buffer, 5), std::string("ABC\0z", 5));
  EXPECT_EQ(length, 6u);
}

TEST_F(PrinterStatus, ClearCommandsBytes) {
  ASSERT_EQ(Lyr_Printer_ClearPrinterBuffer(handle), 1);
  ASSERT_TRUE(sim->WaitReceived(5));
  EXPECT_EQ(sim->Received(), (Bytes{0x10, 0x05, 0xFF, 0x01, 0x02}));
  sim->ClearReceived();
  ASSERT_EQ(Lyr_Printer_ClearPrinterError(handle), 1);
  // Clear-error is 10 05 01 padded with zeros to 64 bytes.
  ASSERT_TRUE(sim->WaitReceived(64));
  Bytes expected(64, 0);
  expected[0] = 0x10;
  expected[1] = 0x05;
  expected[2] = 0x01;
  EXPECT_EQ(sim->Received(), expected);
}

// A null handle makes every getter, setter and query return 0 without touching its outputs.
TEST_F(PrinterStatus, InvalidHandleFailsEverywhere) {
  uint64_t v = 0;
  uint32_t n = 0;
  int32_t i = 0;
  double d = 0;
  char text[4];
  EXPECT_EQ(Lyr_Printer_GetPrinterStatusInfo(nullptr, &v, &v, &v), 0);
  EXPECT_EQ(Lyr_Printer_GetPrinterReceivedInfo(nullptr, &n, &v), 0);
  EXPECT_EQ(Lyr_Printer_GetPrinterPrintedInfo(nullptr, &n, &v), 0);
  EXPECT_EQ(Lyr_Printer_GetPrinterResolutionInfo(nullptr, &i, &i, &i), 0);
  EXPECT_EQ(Lyr_Printer_GetPrinterLabelPositionAdjustmentInfo(nullptr, &d, &d, &v), 0);
  EXPECT_EQ(Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(nullptr, 1, 1), 0);
  EXPECT_EQ(Lyr_Printer_GetPrinterFirmwareVersion(nullptr, text, 4, &n), 0);
  EXPECT_EQ(Lyr_Printer_ClearPrinterBuffer(nullptr), 0);
  EXPECT_EQ(Lyr_Printer_ClearPrinterError(nullptr), 0);
  EXPECT_EQ(Lyr_Pos_QueryRTStatus(nullptr, 100), 0u);
  EXPECT_EQ(Lyr_Pos_QueryPrintResult(nullptr, 100), 0);
  EXPECT_EQ(Lyr_TripleDES_GetEncryptionResult(nullptr), 0);
}

TEST_F(PrinterStatus, RealTimeStatusIsFourBytesFirstLowest) {
  // Stale input is discarded first.
  sim->Send({0x99, 0x98});
  ASSERT_TRUE(WaitUntil([&] { return Lyr_Port_Available(handle) == 2; }));
  // Worked example: the printer answers 16 12 12 12.
  EXPECT_EQ(Lyr_Pos_QueryRTStatus(handle, 2000), 0x12121216u);
  // Four DLE EOT requests, n = 1 to 4.
  const Bytes requests = {0x10, 0x04, 0x01, 0x10, 0x04, 0x02, 0x10, 0x04, 0x03, 0x10, 0x04, 0x04};
  ASSERT_TRUE(sim->WaitReceived(12));
  const Bytes got = sim->Received();
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 12), requests);
}

TEST_F(PrinterStatus, SilentPrinterGivesZeroAndIsAskedAgain) {
  sim->SetReply(PrinterSimulator::Reply::Silent);
  EXPECT_EQ(Lyr_Pos_QueryRTStatus(handle, 1000), 0u);
  const Bytes got = sim->Received();
  // The received bytes are whole rounds of the four 3-byte requests, with at least two rounds
  // within the 1000 ms.
  EXPECT_EQ(got.size() % 12, 0u);
  EXPECT_GE(got.size(), 24u) << "the request is repeated while no answer comes";
  EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 500), 0);
}

TEST_F(PrinterStatus, PrintResultIdsRunZeroToNine) {
  // Eleven queries show the id running from 0 to 9 and wrapping back to 0.
  for (int call = 0; call < 11; ++call) EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 2000), 1) << call;
  EXPECT_EQ(PrintResultIds(sim->Received()),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

// Each row reopens the simulator with its own options. An off-line real-time status (0x1E has bit
// 3, 0x08, set) ends the query before any request is sent. A failed-print answer (0x23) ends it
// after one request.
TEST_F(PrinterStatus, PolledPrintResultFailures) {
  struct Row {
    const char* why;
    std::function<void(PrinterSimulator::Options&)> setUp;
    bool requestSent;
  } rows[] = {
      {"off line: DLE EOT 1 with bit 3", [](auto& o) { o.realTimeStatus[0] = 0x1E; }, false},
      {"the printer reports a failed print", [](auto& o) { o.printResultOk = false; }, true},
  };
  for (const Row& row : rows) {
    PrinterSimulator::Options o;
    row.setUp(o);
    // The old handle is closed here because Open overwrites it. TearDown closes the last one.
    Lyr_Port_Close(handle);
    Open(o);
    EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 2000), 0) << row.why;
    EXPECT_EQ(PrintResultIds(sim->Received()).size(), row.requestSent ? 1u : 0u) << row.why;
  }
}

// The print-result codes the simulator uses: 0x22 when printResultOk is set, 0x23 otherwise.
constexpr uint8_t kPrinted = 0x22, kNotPrinted = 0x23;

// The print-result answer 37, the result, the four identifier bytes, 00.
Bytes PrintResultAnswer(uint8_t result, uint8_t id) { return {0x37, result, id, 0, 0, 0, 0x00}; }

// Answers the print-result request with an answer for an older request's id
// (one that ran ten calls before, ids being 0 to 9), then with this one's.
PrinterSimulator::CommandHandler StaleThenRightAnswer(uint8_t stale, uint8_t right) {
  return [stale, right](const Bytes& command, Bytes* answer) {
    if (command.size() != 11 || command[0] != 0x1D) return false;
    const uint8_t id = command[7];
    *answer = PrintResultAnswer(stale, uint8_t((id + 9) % 10));
    const Bytes mine = PrintResultAnswer(right, id);
    answer->insert(answer->end(), mine.begin(), mine.end());
    return true;
  };
}

TEST_F(PrinterStatus, PolledModeEndsAtAnAnswerForAnotherId) {
  // In polled mode, an answer carrying another id ends the query with 0, even though both answers
  // say printed.
  sim->SetCommandHandler(StaleThenRightAnswer(kPrinted, kPrinted));
  EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 2000), 0);
}

// The same in automatic-status mode (the open proves the printer first).
class AutoStatusPrintResult : public PrinterStatus {
 protected:
  // The automatic-status open proves the printer first, so the options must hold the matching key.
  void SetUp() override { Open(AutoStatusPrinter(), true); }
};

// Only this request's answer decides, whichever way the older one went.
TEST_F(AutoStatusPrintResult, SkipsAnAnswerForAnotherId) {
  const struct {
    const char* what;
    uint8_t stale, right;
    int32_t result;
  } rows[] = {
      {"older printed, this printed", kPrinted, kPrinted, 1},
      {"older failed, this printed", kNotPrinted, kPrinted, 1},
      {"older printed, this failed", kPrinted, kNotPrinted, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    sim->SetCommandHandler(StaleThenRightAnswer(row.stale, row.right));
    EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 3000), row.result);
  }
}

// The printer reports an error while the wait runs, and then, too late,
// that the page was printed. The wait ends with 0 at the error: the success
// answer goes out once the query has returned, or, should the query still
// wait, after a grace period, when it would take it.
TEST_F(AutoStatusPrintResult, PrinterErrorDuringTheWaitEndsIt) {
  std::atomic<int> id{-1};
  sim->SetCommandHandler([&](const Bytes& command, Bytes* answer) {
    if (command[0] != 0x1D) return false;
    id.store(command[7]);
    // An empty answer transmits nothing, so only the error packet and the late answer from the
    // thread reach the library.
    answer->clear();  // no answer yet
    return true;
  });
  std::atomic<bool> returned{false}, answeredWhileWaiting{false};
  std::thread printer([&] {
    WaitUntil([&] { return id.load() >= 0; });
    // SetStatus puts the error bit into every later periodic status packet. The explicit packet
    // (statusA 0x08 at p3, device version 2) delivers it at once.
    sim->SetStatus(0x08, 0);
    sim->Send(AutoStatusPacket(0, 0, 0x08, 0, 2, 0));
    // This waits up to 3 s for the query to return. If the query is still waiting then,
    // answeredWhileWaiting is set, and the success answer goes out while it is still waiting.
    WaitUntil([&] { return returned.load(); }, 3000);
    answeredWhileWaiting.store(!returned.load());
    sim->Send(PrintResultAnswer(kPrinted, uint8_t(id.load())));
  });
  const int32_t result = Lyr_Pos_QueryPrintResult(handle, 20000);
  returned.store(true);
  printer.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(answeredWhileWaiting.load()) << "the wait went on past the printer's error";
}

TEST_F(AutoStatusPrintResult, ExitQueryFlagEndsTheWaitButTheRequestGoesOut) {
  // With the exit flag set, the query returns 0 at once, yet the print-result request is still
  // sent. Clearing the flag lets the next query wait for and take its answer.
  ASSERT_EQ(Lyr_Pos_SetExitQueryCmd(handle, 1), 1);
  EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 20000), 0);
  ASSERT_TRUE(WaitUntil([&] { return PrintResultIds(sim->Received()).size() == 1; }));
  Lyr_Pos_SetExitQueryCmd(handle, 0);
  EXPECT_EQ(Lyr_Pos_QueryPrintResult(handle, 3000), 1);
}

}  // namespace
