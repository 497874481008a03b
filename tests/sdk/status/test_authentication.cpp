// The automatic-status open: the printer proves itself to the library over a
// pty and over loopback TCP, or the open fails cleanly.
#include "EventRecorder.h"
#include "StatusTestSupport.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace statustest;
using testsupport::DevicePacket;
using testsupport::EventRecorder;
using testsupport::PackDevicePacket;
using testsupport::RunCommand;
using testsupport::WaitUntil;

namespace {

// The five clear-buffer bytes that the automatic-status open sends twice.
// Lyr_Printer_ClearPrinterBuffer writes the same five bytes in the status tests.
const Bytes kClearBuffer = {0x10, 0x05, 0xFF, 0x01, 0x02};
// The fixed first five bytes of every 15-byte short-challenge command. Commands() uses them as the
// head to pick those commands out of everything received.
const Bytes kShortChallengeHead = {0x1F, 0x28, 0x63, 0x0A, 0x00};

// Pairs a simulator link with the code the library puts in byte 11 of the short challenge for it:
// 0 for the pty and 2 for TCP.
struct LinkCase {
  PrinterSimulator::Link link;
  uint8_t transportCode;
  const char* name;
};
const LinkCase kLinks[] = {{PrinterSimulator::Link::Pty, 0, "pty"},
                           {PrinterSimulator::Link::Tcp, 2, "tcp"}};

TEST(Authentication, PrinterWithTheKeyPassesOverPtyAndTcp) {
  for (const LinkCase& lc : kLinks) {
    SCOPED_TRACE(lc.name);
    PrinterSimulator sim(lc.link, AutoStatusPrinter());
    ASSERT_TRUE(sim.ok());
    LyrHandle h = OpenOn(sim, true);
    ASSERT_NE(h, nullptr);

    // What the printer received, in order: two clear-buffer commands, the
    // Triple-DES challenge, the device-information request, the short
    // challenge.
    const Bytes got = sim.Received();
    size_t at = 0;
    // Both ends are clamped to got.size(), so a capture that is too short yields a shorter or
    // empty part instead of reading past the end. at still advances by n, so the equality checks
    // that follow fail instead of crashing.
    auto take = [&](size_t n) {
      Bytes part(got.begin() + long(std::min(at, got.size())),
                 got.begin() + long(std::min(at + n, got.size())));
      at += n;
      return part;
    };
    EXPECT_EQ(take(5), kClearBuffer);
    EXPECT_EQ(take(5), kClearBuffer);
    // A device packet is 12 header bytes plus its data, so the 8-byte challenge makes 20 bytes.
    const Bytes challengePacket = take(20);
    const auto* context = HandleRef(h).get();
    EXPECT_EQ(challengePacket,
              PackDevicePacket(0xFF, 0x20, 1, Bytes(context->challenge, context->challenge + 8)));
    // Every challenge byte must lie in the printable range 0x21 to 0x7D.
    for (uint8_t c : context->challenge) {
      EXPECT_GE(c, 0x21);
      EXPECT_LE(c, 0x7D);
    }
    EXPECT_EQ(take(20), PackDevicePacket(0xFF, 0x20, 0, {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'}));
    // 5 head bytes plus 10 parameters. Parameters 0 and 1 are 'D' 'P', byte 11 carries the
    // transport code and the last three bytes are fixed.
    const Bytes shortChallenge = take(15);
    ASSERT_EQ(shortChallenge.size(), 15u);
    EXPECT_EQ(Bytes(shortChallenge.begin(), shortChallenge.begin() + 5), kShortChallengeHead);
    EXPECT_EQ(shortChallenge[5], 'D');
    EXPECT_EQ(shortChallenge[6], 'P');
    EXPECT_EQ(shortChallenge[11], lc.transportCode);
    EXPECT_EQ(Bytes(shortChallenge.begin() + 12, shortChallenge.end()), (Bytes{0x01, 0x5A, 0xA5}));

    // What the exchange left behind.
    ASSERT_TRUE(WaitUntil([&] { return Lyr_TripleDES_GetEncryptionResult(h) == 1; }));
    // The Triple-DES result, the firmware version and the resolution are filled in after the open
    // returns, so the first two are polled before anything is read.
    char version[64] = {};
    ASSERT_TRUE(WaitUntil([&] {
      Lyr_Printer_GetPrinterFirmwareVersion(h, version, sizeof version, nullptr);
      return std::string(version) == "SIM-80 V2.10 2026";
    }));
    // r1, r2 and dots come from the type-1 status packet with which the printer answers the short
    // challenge (dot factor, resolution 1, resolution 2).
    int32_t r1 = 0, r2 = 0, dots = 0;
    Lyr_Printer_GetPrinterResolutionInfo(h, &r1, &r2, &dots);
    EXPECT_EQ(r1, 203);
    EXPECT_EQ(r2, 180);
    EXPECT_EQ(dots, 8);
    EXPECT_EQ(Lyr_Port_IsConnectionValid(h), 1);
    EXPECT_EQ(Lyr_Port_Close(h), 1);
  }
}

// Each row makes the short challenge fail in its own way. The open must return null, retry a fixed
// number of times, raise one openFailed event, leave no registered handle and free the port.
TEST(Authentication, OpenFailsCleanlyWhenThePrinterCannotProveItself) {
  struct Row {
    const char* why;
    PrinterSimulator::Options options;
    bool silent;
  } rows[] = {
      {"another key",
       [] {
         auto o = AutoStatusPrinter();
         o.key[5] ^= 0x10;  // not a parity bit, which DES ignores
         return o;
       }(),
       false},
      {"a device version below 2",
       [] {
         auto o = AutoStatusPrinter();
         o.deviceVersion = 1;
         return o;
       }(),
       false},
      {"a silent printer", AutoStatusPrinter(), true},
  };
  EventRecorder events;
  for (Row& row : rows) {
    for (const LinkCase& lc : kLinks) {
      // Only the silent row runs over both links. The key and version rows run over TCP alone.
      if (lc.link == PrinterSimulator::Link::Pty && !row.silent) continue;  // one link suffices
      SCOPED_TRACE(std::string(row.why) + " over " + lc.name);
      PrinterSimulator sim(lc.link, row.options);
      ASSERT_TRUE(sim.ok());
      if (row.silent) sim.SetReply(PrinterSimulator::Reply::Silent);
      // The recorder lives across all rows and sees every process-wide open failure, so the count
      // is taken before this open and compared with one more.
      const size_t failedBefore = events.OfKind("openFailed").size();
      EXPECT_EQ(OpenOn(sim, true), nullptr);
      // The library sends the short challenge six times before giving up.
      EXPECT_EQ(Commands(sim.Received(), kShortChallengeHead, 15).size(), 6u) << "six attempts";
      EXPECT_TRUE(WaitUntil([&] { return events.OfKind("openFailed").size() == failedBefore + 1; }));
      // A failed open must not leave a handle in the registry.
      EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), 0);
      // The port was released: it opens again without automatic-status mode.
      LyrHandle again = OpenOn(sim, false);
      EXPECT_NE(again, nullptr);
      // The second open here is a plain open, so it sends nothing and needs no printer answer.
      Lyr_Port_Close(again);
    }
  }
}

// The open does not wait for the Triple-DES answer, and the result stays 0 until an answer equal
// to expectedChallengeAnswer arrives.
TEST(Authentication, TripleDesAnswerIsTheApplicationsToCheck) {
  auto o = AutoStatusPrinter();
  o.answerTripleDesChallenge = false;
  PrinterSimulator sim(PrinterSimulator::Link::Tcp, o);
  LyrHandle h = OpenOn(sim, true);
  ASSERT_NE(h, nullptr) << "the open does not wait for that answer";
  EXPECT_EQ(Lyr_TripleDES_GetEncryptionResult(h), 0) << "no answer yet";

  // A wrong answer does not count either.
  auto* context = HandleRef(h).get();
  // Flipping the low bit of the last byte makes an answer that differs from the expected one in
  // exactly one bit.
  Bytes wrong(context->expectedChallengeAnswer, context->expectedChallengeAnswer + 8);
  wrong[7] ^= 1;
  sim.Send(PackDevicePacket(0xFE, 0x20, 1, wrong));
  // A nonzero receive timestamp shows that the library has processed the wrong answer, so the
  // check that the result is still 0 is not a race.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(context->protoMutex);
    return context->receivedChallengeAnswerTimeStamp != 0;
  }));
  EXPECT_EQ(Lyr_TripleDES_GetEncryptionResult(h), 0);
  // The bit is flipped back, so this send carries the correct answer.
  wrong[7] ^= 1;
  sim.Send(PackDevicePacket(0xFE, 0x20, 1, wrong));
  EXPECT_TRUE(WaitUntil([&] { return Lyr_TripleDES_GetEncryptionResult(h) == 1; }));
  Lyr_Port_Close(h);
}

// Once the simulator goes silent its periodic status packets stop. The connection must turn
// invalid within 20 s while the port stays open, and turn valid again once the packets resume.
TEST(Authentication, ConnectionTurnsInvalidOnceStatusPacketsStop) {
  PrinterSimulator sim(PrinterSimulator::Link::Pty, AutoStatusPrinter());
  LyrHandle h = OpenOn(sim, true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Lyr_Port_IsConnectionValid(h), 1);
  sim.SetReply(PrinterSimulator::Reply::Silent);
  EXPECT_TRUE(WaitUntil([&] { return Lyr_Port_IsConnectionValid(h) == 0; }, 20000));
  EXPECT_EQ(Lyr_Port_IsOpened(h), 1) << "the port itself stays open";
  sim.SetReply(PrinterSimulator::Reply::Normal);
  EXPECT_TRUE(WaitUntil([&] { return Lyr_Port_IsConnectionValid(h) == 1; }));
  Lyr_Port_Close(h);
}

TEST(Authentication, XonXoffIsDroppedInAutomaticStatusMode) {
  PrinterSimulator sim(PrinterSimulator::Link::Pty, AutoStatusPrinter());
  LyrHandle h = Lyr_Port_OpenCom(sim.PortPath().c_str(), 115200, 8, 0, 0, 1, 1);
  ASSERT_NE(h, nullptr);
  // Whatever flow-control argument the open received, the stored configuration ends with
  // flowControl 0 in automatic-status mode.
  EXPECT_EQ(HandleRef(h).get()->config.flowControl, 0);
  Lyr_Port_Close(h);
}

TEST(Authentication, PlainOpensSendNothing) {
  PrinterSimulator sim(PrinterSimulator::Link::Tcp);
  LyrHandle h = OpenOn(sim, false);
  ASSERT_NE(h, nullptr);
  // A plain open (autoStatus false) must write nothing at all within 300 ms.
  EXPECT_FALSE(sim.WaitReceived(1, 300));
  Lyr_Port_Close(h);
}

// A test printer that answers the short challenge through the command
// alone, as any simulator outside this code can.
TEST(ShortAnswerCommand, AnswersTheLibrary) {
  PrinterSimulator sim(PrinterSimulator::Link::Tcp, AutoStatusPrinter());
  // Returning false for anything but a 15-byte command that starts with 0x1F leaves those commands
  // to the simulator's standard answers. The tool's decimal output is split into high and low
  // bytes for the first two fields of a type-1 packet. A type-0 status packet follows, laid out as
  // StatusPacket lays out device version 2. If the tool fails, the handler returns false and the
  // standard answer is used.
  sim.SetCommandHandler([](const Bytes& command, Bytes* answer) {
    if (command.size() != 15 || command[0] != 0x1F) return false;
    int status = -1;
    const std::string out =
        RunCommand(std::string(SHORT_ANSWER_TOOL) + " " + testsupport::ToHex(command.data() + 5, 10), &status);
    const unsigned value = unsigned(std::stoul(out));
    *answer = testsupport::AutoStatusPacket(uint8_t(value >> 8), uint8_t(value), 8, 203, 180, 1);
    const Bytes status0 = testsupport::AutoStatusPacket(0, 0, 0, 0, 2, 0);
    answer->insert(answer->end(), status0.begin(), status0.end());
    return status == 0;
  });
  LyrHandle h = OpenOn(sim, true);
  EXPECT_NE(h, nullptr);
  Lyr_Port_Close(h);
}

}  // namespace
