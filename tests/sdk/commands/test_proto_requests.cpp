// The device-packet exports against the printer simulator: the bytes each
// request puts on the wire, the values replies turn into, and failures of
// silent, garbled and cut-off printers.
#include "EventRecorder.h"
#include "PrinterSimulator.h"
#include "ShortWritePort.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "commands/ZukIOProtoPackage.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using commandtest::ShortWritePort;
using testsupport::Bytes;
using testsupport::DevicePacket;
using testsupport::PackDevicePacket;
using testsupport::PrinterSimulator;
using testsupport::WaitUntil;

namespace {

// The string's bytes without a terminator. Strings built with an explicit length keep their
// embedded zeros, which the name rows rely on.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes FlashImage() {
  Bytes b(4096);
  // Each byte is i*13 + i/256, modulo 256. Nearby offsets hold different values, so a read from
  // the wrong address or in the wrong order shows up in the comparison.
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 13 + (i >> 8));
  return b;
}

// Progress reports in order.
struct Progress {
  std::vector<std::string> reports;
  // Matches the progress callback's signature; self is the Progress passed to the export as its
  // context.
  static void Callback(const char* stage, const char* progress, void* self) {
    static_cast<Progress*>(self)->reports.push_back(std::string(stage) + " " + progress);
  }
};

// A printer on a TCP port opened without automatic-status mode.
class ProtoRequests : public ::testing::Test {
 protected:
  // Replaces the simulator with one built from options, then opens a handle to it. The last
  // argument 0 keeps automatic-status mode off.
  void Open(PrinterSimulator::Options options = {}) {
    sim = std::make_unique<PrinterSimulator>(PrinterSimulator::Link::Tcp, std::move(options));
    ASSERT_TRUE(sim->ok());
    handle = Lyr_Port_OpenTcp(nullptr, "127.0.0.1", sim->Port(), 3000, 0);
    ASSERT_NE(handle, nullptr);
  }
  void SetUp() override { Open(); }
  void TearDown() override {
    // The handle stays null if Open failed an assertion.
    if (handle) Lyr_Port_Close(handle);
  }
  std::unique_ptr<PrinterSimulator> sim;
  LyrHandle handle = nullptr;
};

TEST_F(ProtoRequests, EachRequestsBytesAsThePrinterReceivesThem) {
  // Set first because some requests send nothing while the flag is 0.
  Lyr_Proto_SetWorkEnabled(handle, 1);
  struct Row {
    const char* name;
    std::function<void()> call;
    Bytes expected;
  } rows[] = {
      {"communication test",
       [&] { Lyr_Proto_CommunicationTest(handle, 0xFF, 1000, 1000, 0, nullptr, nullptr, 1); },
       // Worked example, with both XORs worked out by hand.
       {0x03, 0xFF, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0xD4, 0x18, 'D', 'E', 'V',
        'I', 'C', 'E', '?', '?'}},
      {"clear parameters, type from the caller",
       [&] { Lyr_Proto_ClearParameters(handle, 0xFE, 1000, 1000, 1); },
       PackDevicePacket(0xFE, 0xFD, 0, {})},
      {"battery level", [&] { Lyr_Proto_QueryBatteryLevel(handle, 1000); },
       PackDevicePacket(0xFF, 0x3F, 'V', {})},
      {"serial number",
       [&] {
         uint8_t b[16];
         Lyr_Proto_QuerySerialNumber(handle, b, sizeof b, 1000);
       },
       PackDevicePacket(0xFF, 0x3F, 'N', {})},
      {"Bluetooth name and password",
       [&] { Lyr_Proto_SetBluetoothNameAndPassword(handle, "PT-210", "1234"); },
       PackDevicePacket(0xFF, 0x61, 0, Text(std::string("PT-210\0" "1234\0", 12)))},
      {"system name and serial number",
       [&] { Lyr_Proto_SetSystemNameAndSerialNumber(handle, "POS", "A1"); },
       PackDevicePacket(0xFF, 0x64, 0, Text(std::string("POS\0A1\0", 7)))},
      {"basic parameters: 32-bit high byte first, 16-bit low byte first",
       [&] {
         // The 32-bit value goes out as 01 02 03 04, the next four values as single bytes 5 to 8,
         // and each 16-bit value low byte first, so 0x0A09 becomes 09 0A.
         Lyr_Proto_SetPTPBasicParameters(handle, 0x01020304, 5, 6, 7, 8, 0x0A09, 0x0C0B, 0x0E0D,
                                         0x100F);
       },
       PackDevicePacket(0xFF, 0x60, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
      {"any request", [&] {
         const uint8_t data[3] = {7, 8, 9};
         // Any command and parameter, even 0xFFFFFFFF, is packed as given.
         Lyr_Proto_SendPackageAndRecvResponseWithRetry(handle, 0xFF, 0x2F, 0xFFFFFFFF, 3, data,
                                                       1000, 1000, 0, nullptr, nullptr, 1);
       },
       PackDevicePacket(0xFF, 0x2F, 0xFFFFFFFF, {7, 8, 9})},
  };
  for (const Row& row : rows) {
    sim->ClearReceived();
    row.call();
    // Packets reach the simulator asynchronously, so the test waits for the expected length before
    // comparing; ClearReceived keeps each row's bytes apart.
    ASSERT_TRUE(sim->WaitReceived(row.expected.size())) << row.name;
    EXPECT_EQ(sim->Received(), row.expected) << row.name;
  }
}

TEST_F(ProtoRequests, RepliesBecomeTheValuesTheExportsReturn) {
  Lyr_Proto_SetWorkEnabled(handle, 1);
  uint8_t buffer[64] = {};
  // Starts at 99 to show that the call overwrites it with the reply's length.
  uint32_t length = 99;
  ASSERT_EQ(Lyr_Proto_CommunicationTest(handle, 0xFF, 1000, 1000, sizeof buffer, buffer, &length, 1), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "SIM-80 V2.10 2026");
  char version[64] = {};
  uint32_t versionLength = 0;
  ASSERT_EQ(Lyr_Printer_GetPrinterFirmwareVersion(handle, version, sizeof version, &versionLength), 1);
  EXPECT_STREQ(version, "SIM-80 V2.10 2026") << "the reply also fills the device information";
  // 18: the 17 characters and their terminator.
  EXPECT_EQ(versionLength, 18u);

  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 1000), 87);
  uint8_t serial[16] = {};
  EXPECT_EQ(Lyr_Proto_QuerySerialNumber(handle, serial, sizeof serial, 1000), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(serial), 6), "SN0042");
  // A 3-byte buffer gets 3 bytes, and the return is the count copied.
  EXPECT_EQ(Lyr_Proto_QuerySerialNumber(handle, serial, 3, 1000), 3) << "cut to the buffer";
  EXPECT_EQ(Lyr_Proto_ClearParameters(handle, 0xFF, 1000, 1000, 1), 1);
}

TEST_F(ProtoRequests, ShorterReplyLeavesNoStaleBytes) {
  PrinterSimulator::Options o;
  o.battery = "100";
  Open(o);
  // The first reply is three characters long. If the buffer were not cleared, its last two would
  // still be there after the shorter reply.
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 1000), 100);
  // The next reply is shorter: "7" must not read as "700".
  sim->SetDevicePacketHandler([](const DevicePacket& p, Bytes* answer) {
    if (p.command != 0x3F) return false;
    *answer = PackDevicePacket(0xFE, 0x3F, 'V', {'7'});
    return true;
  });
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 1000), 7);

  // Device information and the challenge answer as well.
  sim->SetDevicePacketHandler([](const DevicePacket& p, Bytes* answer) {
    if (p.command != 0x20) return false;
    *answer = PackDevicePacket(0xFE, 0x20, p.parameter, p.parameter ? Bytes{1, 2} : Text("V1"));
    return true;
  });
  Lyr_Proto_SetWorkEnabled(handle, 1);
  ASSERT_EQ(Lyr_Proto_CommunicationTest(handle, 0xFF, 1000, 1000, 0, nullptr, nullptr, 1), 1);
  char version[64];
  Lyr_Printer_GetPrinterFirmwareVersion(handle, version, sizeof version, nullptr);
  EXPECT_STREQ(version, "V1");
  auto* context = HandleRef(handle).get();
  {
    // The context is shared with the handle's own code, so it is touched only under protoMutex.
    // Filling it with EE first shows which bytes the next reply overwrote and which it cleared.
    std::lock_guard<std::mutex> lock(context->protoMutex);
    for (int i = 0; i < 8; ++i) context->receivedChallengeAnswer[i] = 0xEE;
  }
  const uint8_t challenge[8] = {};
  ASSERT_EQ(Lyr_Proto_SendPackageAndRecvResponseWithRetry(handle, 0xFF, 0x20, 1, 8, challenge,
                                                          1000, 1000, 0, nullptr, nullptr, 1),
            1);
  std::lock_guard<std::mutex> lock(context->protoMutex);
  // The 2 reply bytes land at the front and the other 6 are zeroed, not left at EE.
  EXPECT_EQ(Bytes(context->receivedChallengeAnswer, context->receivedChallengeAnswer + 8),
            (Bytes{1, 2, 0, 0, 0, 0, 0, 0}));
}

// A late answer to an earlier query comes before the answer to this one:
// the exchange passes it by and takes the reply that carries the request's
// command and parameter.
TEST_F(ProtoRequests, ReplyToAnotherRequestIsPassedBy) {
  const struct {
    const char* what;
    Bytes stale;
  } rows[] = {
      // Flash bytes from the address that equals this request's parameter.
      {"another command", PackDevicePacket(0xFE, 0x2C, 'N', {1, 2, 3, 4})},
      {"the same command, another parameter", PackDevicePacket(0xFE, 0x3F, 'V', Text("87"))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Bytes both = row.stale;
    // Each row's stale packet arrives in the same answer, ahead of the right one.
    const Bytes right = PackDevicePacket(0xFE, 0x3F, 'N', Text("SN0042"));
    both.insert(both.end(), right.begin(), right.end());
    // Copies: the printer's thread runs it.
    sim->SetDevicePacketHandler([both](const DevicePacket& p, Bytes* answer) {
      if (p.command != 0x3F || p.parameter != 'N') return false;
      *answer = both;
      return true;
    });
    uint8_t serial[32] = {};
    // The return is the serial's 6 bytes, taken from the packet that carries command 0x3F and
    // parameter 'N'.
    ASSERT_EQ(Lyr_Proto_QuerySerialNumber(handle, serial, sizeof serial, 1000), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(serial), 6), "SN0042");
  }
}

TEST_F(ProtoRequests, WorkFlagGatesTheRequestsThatDoNotSetIt) {
  EXPECT_EQ(Lyr_Proto_IsWorkEnabled(handle), 0) << "0 on a new handle";
  EXPECT_EQ(Lyr_Proto_ClearParameters(handle, 0xFF, 1000, 1000, 3), 0);
  uint32_t count = 0;
  uint8_t buffer[16];
  // RecvDataWithRetry and StopAtBootBySenda are gated the same way.
  EXPECT_EQ(Lyr_Proto_RecvDataWithRetry(handle, 0xFF, 0x2C, 0, 1000, 1000, 16, buffer, &count, 1), 0);
  EXPECT_EQ(Lyr_Proto_StopAtBootBySenda(handle), 0);
  EXPECT_FALSE(sim->WaitReceived(1, 300)) << "nothing is sent while the flag is 0";

  EXPECT_EQ(Lyr_Proto_SetWorkEnabled(handle, 5), 0) << "always 0";
  // Any nonzero value reads back as 1.
  EXPECT_EQ(Lyr_Proto_IsWorkEnabled(handle), 1);
  EXPECT_EQ(Lyr_Proto_ClearParameters(handle, 0xFF, 1000, 1000, 1), 1);
  Lyr_Proto_SetWorkEnabled(handle, 0);
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 1000), 87) << "sets the flag itself";
  EXPECT_EQ(Lyr_Proto_IsWorkEnabled(handle), 1);
}

TEST_F(ProtoRequests, SilentPrinterFailsWithinTheTimeOut) {
  // Silent: the simulator receives every request and answers none.
  sim->SetReply(PrinterSimulator::Reply::Silent);
  Lyr_Proto_SetWorkEnabled(handle, 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Lyr_Proto_CommunicationTest(handle, 0xFF, 1000, 300, 0, nullptr, nullptr, 2), 0);
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 300), -1);
  uint8_t serial[8];
  EXPECT_EQ(Lyr_Proto_QuerySerialNumber(handle, serial, sizeof serial, 300), -1);
  // Generous bound: the point is that the waits end, not how fast.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // CommunicationTest with 2 tries sent exactly two 0x20 packets.
  EXPECT_EQ(sim->CountDevicePackets(0x20), 2u) << "one request per try";
}

TEST_F(ProtoRequests, GarbledAndCutOffRepliesFail) {
  Lyr_Proto_SetWorkEnabled(handle, 1);
  for (auto mode : {PrinterSimulator::Reply::Garbage, PrinterSimulator::Reply::Truncated}) {
    SCOPED_TRACE(mode == PrinterSimulator::Reply::Garbage ? "garbage" : "truncated");
    sim->SetReply(mode);
    uint8_t buffer[64];
    uint32_t length = 0;
    // In both modes each export fails in its own way: 0 from the exchanges, -1 from the queries
    // that return a value.
    EXPECT_EQ(Lyr_Proto_CommunicationTest(handle, 0xFF, 1000, 300, sizeof buffer, buffer, &length, 2), 0);
    EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 300), -1);
    EXPECT_EQ(Lyr_Proto_QuerySerialNumber(handle, buffer, sizeof buffer, 300), -1);
    EXPECT_EQ(Lyr_Proto_ClearParameters(handle, 0xFF, 300, 300, 1), 0);
  }
  // The same handle works once the printer makes sense again.
  sim->SetReply(PrinterSimulator::Reply::Normal);
  // A failed exchange leaves nothing behind that spoils the next one on this handle.
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(handle, 1000), 87);
}

TEST_F(ProtoRequests, ReadFlashInBlocksOf256) {
  PrinterSimulator::Options o;
  o.flash = FlashImage();
  Open(o);
  // Worked example: 600 bytes from a printer that answers with 256 a time.
  Progress progress;
  Bytes buffer(600);
  // Worked: blocks are requested from 100, 356 and 612, 256 apart. Progress is bytes done over
  // 600: 0, 256/600 = 42.67%, 512/600 = 85.33%, then 768/600 = 128.00%. The last figure counts the
  // whole final block, though only 88 of its bytes were wanted.
  ASSERT_EQ(Lyr_Proto_ReadFlash(handle, 100, buffer.data(), 600, nullptr, &Progress::Callback,
                                &progress),
            1);
  EXPECT_EQ(buffer, Bytes(o.flash.begin() + 100, o.flash.begin() + 700));
  std::vector<uint32_t> addresses;
  for (const auto& p : sim->DevicePackets()) {
    EXPECT_EQ(p.command, 0x2C);
    EXPECT_TRUE(p.data.empty()) << "a request carries no length";
    addresses.push_back(p.parameter);
  }
  EXPECT_EQ(addresses, (std::vector<uint32_t>{100, 356, 612}));
  EXPECT_EQ(progress.reports, (std::vector<std::string>{"ReadData 0.00%", "ReadData 42.67%",
                                                        "ReadData 85.33%", "ReadData 128.00%"}));
}

TEST_F(ProtoRequests, ReadFlashRefusesLengthZeroAndStopsOnCancel) {
  Progress progress;
  uint8_t buffer[8];
  // Length 0 is refused before any progress is reported.
  EXPECT_EQ(Lyr_Proto_ReadFlash(handle, 0, buffer, 0, nullptr, &Progress::Callback, &progress), 0);
  EXPECT_TRUE(progress.reports.empty()) << "no share of nothing is reported";
  int32_t cancel = 1;
  // A cancel flag that is already set stops the read before its first request and reports
  // Canceled.
  EXPECT_EQ(Lyr_Proto_ReadFlash(handle, 0, buffer, 8, &cancel, &Progress::Callback, &progress), 0);
  EXPECT_EQ(progress.reports, (std::vector<std::string>{"ReadData Canceled"}));
  EXPECT_FALSE(sim->WaitReceived(1, 200));
}

TEST_F(ProtoRequests, RecvAndSendDataInBlocks) {
  PrinterSimulator::Options o;
  o.flash = FlashImage();
  Open(o);
  Lyr_Proto_SetWorkEnabled(handle, 1);
  Bytes buffer(300);
  uint32_t count = 0;
  // Reads 300 bytes from address 10 and copies them whole; count reports the bytes received.
  ASSERT_EQ(Lyr_Proto_RecvDataWithRetry(handle, 0xFF, 0x2C, 10, 1000, 1000, 300, buffer.data(),
                                        &count, 2),
            1);
  EXPECT_EQ(count, 300u);
  EXPECT_EQ(buffer, Bytes(o.flash.begin() + 10, o.flash.begin() + 310));

  sim->ClearReceived();
  const Bytes data = FlashImage();
  // Worked: 250 bytes from address 1000 in chunks of 100 go out as 100, 100 and 50, each packet's
  // parameter being its address.
  ASSERT_EQ(Lyr_Proto_SendDataWithRetry(handle, 0xFF, 0x2E, 1000, 250, data.data(), 100, 1000,
                                        1000, 2),
            1);
  std::vector<std::pair<uint32_t, size_t>> chunks;
  for (const auto& p : sim->DevicePackets()) chunks.push_back({p.parameter, p.data.size()});
  EXPECT_EQ(chunks, (std::vector<std::pair<uint32_t, size_t>>{{1000, 100}, {1100, 100}, {1200, 50}}));

  // A chunk of 0 (also 65536, which is 0 in 16 bits) would never advance.
  sim->ClearReceived();
  for (uint32_t chunk : {0u, 65536u}) {
    EXPECT_EQ(Lyr_Proto_SendDataWithRetry(handle, 0xFF, 0x2E, 0, 250, data.data(), chunk, 1000,
                                          1000, 2),
              0);
  }
  // Neither refused call sent anything.
  EXPECT_FALSE(sim->WaitReceived(1, 200));
}

TEST_F(ProtoRequests, FirmwareUpdateSendsEveryBlockBetweenBeginAndEnd) {
  const Bytes program = FlashImage();
  Progress progress;
  // A 600-byte program goes out as a begin packet 0x2F with parameter 0, blocks 0x2E at 0, 256 and
  // 512, then 0x2F with 0xFFFFFFFF. Its progress ends at 100.00%, unlike the flash read's.
  ASSERT_EQ(Lyr_Proto_UpdateProgramFromData(handle, program.data(), 600, nullptr,
                                            &Progress::Callback, &progress),
            1);
  EXPECT_EQ(sim->Program(), Bytes(program.begin(), program.begin() + 600));
  std::vector<std::pair<uint16_t, uint32_t>> order;
  for (const auto& p : sim->DevicePackets()) order.push_back({p.command, p.parameter});
  EXPECT_EQ(order, (std::vector<std::pair<uint16_t, uint32_t>>{
                       {0x2F, 0}, {0x2E, 0}, {0x2E, 256}, {0x2E, 512}, {0x2F, 0xFFFFFFFF}}));
  EXPECT_EQ(progress.reports,
            (std::vector<std::string>{"WriteData 0.00%", "WriteData 42.67%", "WriteData 85.33%",
                                      "WriteData 100.00%"}));

  // An empty program: begin and end with nothing between.
  sim->ClearReceived();
  EXPECT_EQ(Lyr_Proto_UpdateProgramFromData(handle, program.data(), 0, nullptr, nullptr, nullptr), 1);
  // The wait is needed because packets arrive asynchronously; begin and end are still sent for
  // length 0.
  ASSERT_TRUE(WaitUntil([&] { return sim->DevicePackets().size() == 2; }));
  EXPECT_EQ(sim->CountDevicePackets(0x2E), 0u);
}

TEST_F(ProtoRequests, FirmwareUpdateFromFile) {
  testsupport::TempDir dir;
  const Bytes program(700, 0x5C);
  {
    std::ofstream out(dir / "fw.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(program.data()), long(program.size()));
  }
  // A missing file returns 0. The 700-byte file after it is sent whole and stored by the
  // simulator.
  EXPECT_EQ(Lyr_Proto_UpdateProgramFromFile(handle, (dir / "missing.bin").c_str(), nullptr,
                                            nullptr, nullptr),
            0);
  EXPECT_EQ(Lyr_Proto_UpdateProgramFromFile(handle, (dir / "fw.bin").c_str(), nullptr, nullptr,
                                            nullptr),
            1);
  EXPECT_EQ(sim->Program(), program);
}

TEST_F(ProtoRequests, CancelledFirmwareUpdateSendsNoEnd) {
  const Bytes program = FlashImage();
  Progress progress;
  // A cancel flag set before the call lets only the begin packet through.
  int32_t cancel = 1;
  EXPECT_EQ(Lyr_Proto_UpdateProgramFromData(handle, program.data(), 600, &cancel,
                                            &Progress::Callback, &progress),
            0);
  EXPECT_EQ(progress.reports, (std::vector<std::string>{"WriteData Canceled"}));
  EXPECT_EQ(sim->CountDevicePackets(0x2E), 0u);
  EXPECT_EQ(sim->CountDevicePackets(0x2F), 1u) << "begin only, no end";
}

TEST_F(ProtoRequests, WorkFlagCancelsARunningFirmwareUpdate) {
  // The printer acknowledges the first block only; the update then waits
  // until another thread clears the work flag.
  sim->SetDevicePacketHandler([](const DevicePacket& p, Bytes* answer) {
    // Blocks other than the first get an empty answer; block 0 and every other command keep the
    // simulator's own reply.
    if (p.command != 0x2E || p.parameter == 0) return false;
    answer->clear();
    return true;
  });
  const Bytes program = FlashImage();
  std::atomic<int32_t> result{-1};
  // The update runs on its own thread because it blocks waiting for a reply. result starts at -1
  // so a finished call can be told from one still running.
  std::thread update([&] {
    result = Lyr_Proto_UpdateProgramFromData(handle, program.data(), 2048, nullptr, nullptr, nullptr);
  });
  // Two block packets mean the first block was acknowledged and the update now waits on the
  // second.
  ASSERT_TRUE(WaitUntil([&] { return sim->CountDevicePackets(0x2E) >= 2; }));
  Lyr_Proto_SetWorkEnabled(handle, 0);
  update.join();
  EXPECT_EQ(result.load(), 0);
  for (const auto& p : sim->DevicePackets())
    EXPECT_FALSE(p.command == 0x2F && p.parameter == 0xFFFFFFFF) << "no end request";
  // 2048 bytes make 8 blocks; fewer than 6 block packets shows the update stopped retrying.
  EXPECT_LT(sim->CountDevicePackets(0x2E), 6u) << "no further tries after the cancel";
}

TEST_F(ProtoRequests, NameSettersRefuseTextsOver256Bytes) {
  // Worked example: 200 + 60 + 2 does not fit; 200 + 54 + 2 = 256 does.
  const std::string name(200, 'n');
  EXPECT_EQ(Lyr_Proto_SetBluetoothNameAndPassword(handle, name.c_str(), std::string(60, 'p').c_str()), 0);
  EXPECT_EQ(Lyr_Proto_SetSystemNameAndSerialNumber(handle, name.c_str(), std::string(60, 's').c_str()), 0);
  EXPECT_FALSE(sim->WaitReceived(1, 200));
  EXPECT_EQ(Lyr_Proto_SetBluetoothNameAndPassword(handle, name.c_str(), std::string(54, 'p').c_str()), 1);
  // 268 bytes: the 12-byte header and 256 bytes of data.
  EXPECT_TRUE(sim->WaitReceived(268));
  EXPECT_EQ(sim->Received().size(), 268u);
  // A null name is refused.
  EXPECT_EQ(Lyr_Proto_SetBluetoothNameAndPassword(handle, nullptr, "x"), 0);
}

TEST_F(ProtoRequests, StopAtBootWaitsForTheBootLoader) {
  PrinterSimulator::Options o;
  o.bootLoader = true;
  Open(o);
  EXPECT_EQ(Lyr_Proto_StopAtBootBySenda(handle), 0) << "the flag is not set by it";
  Lyr_Proto_SetWorkEnabled(handle, 1);
  EXPECT_EQ(Lyr_Proto_StopAtBootBySenda(handle), 1);
  const Bytes got = sim->Received();
  ASSERT_FALSE(got.empty());
  // With the flag set, the call returns 1 once the boot loader responds; everything it sent was
  // 'a' bytes, as many as it needed.
  EXPECT_EQ(got, Bytes(got.size(), 'a'));
}

TEST_F(ProtoRequests, InvalidHandleFails) {
  uint8_t b[8];
  uint32_t n;
  EXPECT_EQ(Lyr_Proto_CommunicationTest(nullptr, 0xFF, 100, 100, 8, b, &n, 1), 0);
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(nullptr, 100), -1);
  EXPECT_EQ(Lyr_Proto_QuerySerialNumber(nullptr, b, 8, 100), -1);
  EXPECT_EQ(Lyr_Proto_ReadFlash(nullptr, 0, b, 8, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Lyr_Proto_IsWorkEnabled(nullptr), 0);
  EXPECT_EQ(Lyr_Proto_SetComBaudrate(handle, 9600), 0) << "not a serial handle";
}

// --- Packets the port takes only in part -----------------------------------

// The command of a device packet written whole in one write; 0 for other
// bytes.
uint16_t PacketCommand(const Bytes& write) {
  // 12 bytes is the header size; only writes that begin a packet count.
  if (write.size() < 12 || write[0] != 0x03) return 0;
  return uint16_t(write[2] | (write[3] << 8));
}

// The printer's side: every request is answered as the simulator answers it
// (flash and program replies of 256 bytes and none), whether or not the
// port took all of it, so that a caller which counted a cut packet as sent
// would have its reply.
Bytes AnswerEveryRequest(const Bytes& write) {
  const uint16_t command = PacketCommand(write);
  if (command == 0) return {};
  // The parameter sits in header bytes 4 to 7, low byte first.
  const uint32_t parameter =
      uint32_t(write[4]) | uint32_t(write[5]) << 8 | uint32_t(write[6]) << 16 | uint32_t(write[7]) << 24;
  Bytes data;
  switch (command) {
    // 0x2C gets 256 flash-like bytes, and 0x2E, 0x2F and 0xFD get an empty reply. Each reply
    // carries the request's command and parameter.
    case 0x20: data = Text("SIM-80 V2.10 2026"); break;
    case 0x2C: data = Bytes(256, 0xA5); break;
    case 0x3F: data = Text(parameter == 'V' ? "87" : "SN0042"); break;
    case 0x2E:
    case 0x2F:
    case 0xFD: break;
    default: return {};  // 60, 61 and 64 await no answer
  }
  return PackDevicePacket(0xFE, command, parameter, data);
}

struct ShortPacketCase {
  const char* name;
  uint16_t cut;  // the command whose packets the port does not take whole
  std::function<int32_t(ShortWritePort&)> call;
  // The expected return of call when no packet is cut, and when one is.
  int32_t succeeded, failed;
};

// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const ShortPacketCase& c, std::ostream* os) { *os << c.name; }

// The call on the port's handle with the work flag set.
int32_t WithWork(ShortWritePort& port, const std::function<int32_t(LyrHandle)>& call) {
  Lyr_Proto_SetWorkEnabled(port.get(), 1);
  return call(port.get());
}

// 300 bytes: two blocks, at 0 and 256.
const Bytes kProgram(300, 0x5C);

// FirmwareBegin and FirmwareBlocks make the same call. They differ only in which command's packets
// the port cuts: 0x2F, which begin and end both use, or 0x2E.
const ShortPacketCase kShortPacketCases[] = {
    {"DeviceInformation", 0x20,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         uint8_t reply[32];
         uint32_t n = 0;
         return Lyr_Proto_CommunicationTest(h, 0xFF, 1000, 1000, sizeof reply, reply, &n, 1);
       });
     },
     1, 0},
    {"SerialNumber", 0x3F,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         uint8_t serial[16];
         return Lyr_Proto_QuerySerialNumber(h, serial, sizeof serial, 1000);
       });
     },
     6, -1},
    {"BatteryLevel", 0x3F,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) { return Lyr_Proto_QueryBatteryLevel(h, 1000); });
     },
     87, -1},
    {"ClearParameters", 0xFD,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) { return Lyr_Proto_ClearParameters(h, 0xFF, 1000, 1000, 1); });
     },
     1, 0},
    {"AnyRequest", 0x3F,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         return Lyr_Proto_SendPackageAndRecvResponseWithRetry(h, 0xFF, 0x3F, 'V', 0, nullptr, 1000,
                                                              1000, 0, nullptr, nullptr, 1);
       });
     },
     1, 0},
    {"FlashRead", 0x2C,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         Bytes buffer(300);
         return Lyr_Proto_ReadFlash(h, 0, buffer.data(), 300, nullptr, nullptr, nullptr);
       });
     },
     1, 0},
    {"DataBlocksIn", 0x2C,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         Bytes buffer(300);
         uint32_t count = 0;
         return Lyr_Proto_RecvDataWithRetry(h, 0xFF, 0x2C, 0, 1000, 1000, 300, buffer.data(),
                                            &count, 1);
       });
     },
     1, 0},
    {"FirmwareBegin", 0x2F,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         return Lyr_Proto_UpdateProgramFromData(h, kProgram.data(), 300, nullptr, nullptr, nullptr);
       });
     },
     1, 0},
    {"FirmwareBlocks", 0x2E,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         return Lyr_Proto_UpdateProgramFromData(h, kProgram.data(), 300, nullptr, nullptr, nullptr);
       });
     },
     1, 0},
    {"DataBlocksOut", 0x2E,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         return Lyr_Proto_SendDataWithRetry(h, 0xFF, 0x2E, 0, 300, kProgram.data(), 256, 1000, 1000, 1);
       });
     },
     1, 0},
    {"BluetoothName", 0x61,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) { return Lyr_Proto_SetBluetoothNameAndPassword(h, "PT-210", "1234"); });
     },
     1, 0},
    {"SystemNameAndSerialNumber", 0x64,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) { return Lyr_Proto_SetSystemNameAndSerialNumber(h, "POS", "A1"); });
     },
     1, 0},
    {"BasicParameters", 0x60,
     [](ShortWritePort& p) {
       return WithWork(p, [](LyrHandle h) {
         return Lyr_Proto_SetPTPBasicParameters(h, 1, 2, 3, 4, 5, 6, 7, 8, 9);
       });
     },
     1, 0},
    // The settings tool's packet holder, straight on the transport.
    {"HolderSend", 0x20,
     [](ShortWritePort& p) {
       ZukIOProtoPackage holder;
       holder.SetIO(&p.transport());
       return holder.SendPackage(0xFF, 0x20, 0, 8, reinterpret_cast<const uint8_t*>("DEVICE??"), 1000)
                  ? 1
                  : 0;
     },
     1, 0},
    {"HolderExchange", 0x20,
     [](ShortWritePort& p) {
       ZukIOProtoPackage holder;
       holder.SetIO(&p.transport());
       uint8_t reply[32];
       uint32_t n = 0;
       return holder.SendPackageAndRecvResponseWithRetry(
                  0xFF, 0x20, 0, 8, reinterpret_cast<const uint8_t*>("DEVICE??"), 0xFE, &n, reply,
                  sizeof reply, 1000, 1)
                  ? 1
                  : 0;
     },
     1, 0},
};

class ShortPacket : public ::testing::TestWithParam<ShortPacketCase> {};

// A packet the port takes only in part (none of it, or all but its last
// byte, and says so) is not sent: the exchange fails, although the printer
// answers it. Whole packets on the same port succeed.
TEST_P(ShortPacket, ExchangeFails) {
  // A fresh port for each round, so one round's cuts and answers never reach the next.
  const ShortPacketCase& c = GetParam();
  {
    ShortWritePort port(true);
    port.SetAnswer(&AnswerEveryRequest);
    EXPECT_EQ(c.call(port), c.succeeded) << "every packet taken whole";
  }
  // keep 0 takes none of a cut write; -1 takes all but its last byte.
  for (int keep : {0, -1}) {
    SCOPED_TRACE(keep == 0 ? "none of the packet" : "all but its last byte");
    ShortWritePort port(true);
    port.SetAnswer(&AnswerEveryRequest);
    int cuts = 0;
    port.CutWrites(
        [&](const Bytes& write) {
          const bool picked = PacketCommand(write) == c.cut;
          cuts += picked;
          return picked;
        },
        keep);
    EXPECT_EQ(c.call(port), c.failed);
    // Proves the predicate matched a write, so the failure comes from the cut.
    EXPECT_GT(cuts, 0) << "no packet was cut";
  }
}

// Names each instance after its case, which is why every name is a plain identifier.
INSTANTIATE_TEST_SUITE_P(Exchanges, ShortPacket, ::testing::ValuesIn(kShortPacketCases),
                         [](const ::testing::TestParamInfo<ShortPacketCase>& info) {
                           return info.param.name;
                         });

TEST(ProtoSerial, OpenComCarriesDevicePackets) {
  PrinterSimulator sim(PrinterSimulator::Link::Pty);
  ASSERT_TRUE(sim.ok());
  // Opens the simulator's pty at 115200 with 8 data bits and the remaining arguments 0;
  // QueryBatteryLevel needs no SetWorkEnabled since it sets the flag itself.
  LyrHandle h = Lyr_Proto_OpenCom(sim.PortPath().c_str(), 115200, 8, 0, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(h, 1000), 87);
  // The rate change succeeds on a serial handle, where InvalidHandleFails saw a TCP handle refuse
  // it.
  EXPECT_EQ(Lyr_Proto_SetComBaudrate(h, 9600), 1);
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(h, 1000), 87) << "socat's ptys ignore the rate";
  Lyr_Port_Close(h);
}

// The UDP device channel: the printer on one loopback address, a stranger
// on another.
class ProtoUdp : public ::testing::Test {
 protected:
  // Binds a UDP socket to port 0 on loopback, reads back the port the system chose, and closes it
  // so the handle can bind that port.
  static uint16_t FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    close(fd);
    return ntohs(sa.sin_port);
  }
  // Binds the given source address with any port before sending, so the datagram comes from that
  // address; on Linux every 127.x.x.x address belongs to the loopback interface.
  static void SendFrom(const char* address, uint16_t port, const Bytes& data) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, address, &from.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(fd);
  }
};

TEST_F(ProtoUdp, AnswersOnlyFromThePrintersHost) {
  PrinterSimulator::Options o;
  o.udpAddress = "127.0.0.2";
  PrinterSimulator sim(PrinterSimulator::Link::Udp, o);
  ASSERT_TRUE(sim.ok());
  const uint16_t local = FreeUdpPort();
  LyrHandle h = Lyr_Proto_OpenUdp("127.0.0.1", local, "127.0.0.2", sim.Port());
  ASSERT_NE(h, nullptr);
  Lyr_Proto_SetWorkEnabled(h, 1);
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(h, 1000), 87);

  // The printer keeps quiet; a stranger answers in its place.
  sim.SetReply(PrinterSimulator::Reply::Silent);
  // The stranger waits until the second query has reached the printer, so its datagram arrives
  // while that query is waiting.
  std::thread stranger([&] {
    WaitUntil([&] { return sim.CountDevicePackets(0x3F) >= 2; });
    SendFrom("127.0.0.3", local, PackDevicePacket(0xFE, 0x3F, 'V', {'9', '9'}));
  });
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(h, 1000), -1) << "a stranger's datagram was taken";
  stranger.join();

  // Over UDP neither check is made: a reply with a wrong header XOR counts.
  sim.SetReply(PrinterSimulator::Reply::Normal);
  sim.SetDevicePacketHandler([](const DevicePacket& p, Bytes* answer) {
    *answer = PackDevicePacket(0xFE, p.command, p.parameter, {'4', '2'});
    (*answer)[10] ^= 0x5A;
    (*answer)[11] ^= 0x5A;
    return true;
  });
  // Both the header XOR at offset 10 and the data XOR at 11 are spoiled, yet the value 42 comes
  // back.
  EXPECT_EQ(Lyr_Proto_QueryBatteryLevel(h, 1000), 42);
  Lyr_Port_Close(h);
}

}  // namespace
