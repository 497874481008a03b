// Reading the printer's parameters: device information first (device
// packets, over UDP port 5100 for a network printer), then the parameter
// text when the printer says it has one.
#include "PrinterSimulator.h"
#include "ToolTestSupport.h"

#include <QtTest/QtTest>
#include <gtest/gtest.h>

using namespace porttest;
using namespace tooltest;
using testsupport::PackDevicePacket;
using testsupport::PrinterSimulator;

namespace {

// The query the tool sends once the device information allows reading; the tests count it anywhere
// in the bytes the printer received.
const Bytes kParameterQuery{0x1F, 0x28, 0x70, 0x00, 0x00};

// Copies the characters only; to keep a zero byte the caller builds the std::string with an
// explicit length, as the 19-byte answer below does.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Each search restarts one byte after the start of the last match, so overlapping matches each
// count; the tests only compare the total with 0 or 3.
size_t Occurrences(const Bytes& haystack, const Bytes& needle) {
  size_t n = 0;
  for (auto it = haystack.begin();
       (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end();
       ++it)
    ++n;
  return n;
}

// log is built from controller.worker(), so controller must stay declared above it, because
// members initialise in declaration order.
class ReadParameters : public ::testing::Test {
 protected:
  WorkController controller;
  WorkerLog log{controller.worker()};

  // Options with only the device information set; everything else keeps the simulator's defaults.
  PrinterSimulator::Options Printer(const std::string& info) {
    PrinterSimulator::Options o;
    o.deviceInfo = info;
    return o;
  }
};

TEST_F(ReadParameters, SerialPrinterAnswersWithItsParameterText) {
  PrinterSimulator printer(PrinterSimulator::Link::Pty, Printer("XP-80 Para_Readable"));
  ASSERT_TRUE(printer.ok());
  const auto record = ComRecord(printer.PortPath());
  emit controller.doReadPrinterParameters(record);
  // Waits up to 10 s for the query, so the answer is sent only after the tool has asked for it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Occurrences(printer.Received(), kParameterQuery) > 0; }, 10000));
  // 18 characters of text plus the zero byte that ends the answer; the length 19 makes std::string
  // keep that byte, which a plain literal would drop.
  printer.Send(B(std::string("Density=8\nSpeed=3\n\0", 19)));
  ASSERT_TRUE(log.WaitFor("Read printer parameters success"));
  const QString name = QString::fromStdString(printer.PortPath());
  // The success line carries the device information after a newline, exactly as the printer
  // reported it.
  EXPECT_EQ(log.messages,
            (QStringList{"Opening..." + name, "Open Success..." + name,
                         "Communication testing...", "Communication success\nXP-80 Para_Readable",
                         "Reading printer parameters...", "Read printer parameters success"}));
  // The answer as read, its zero byte included.
  EXPECT_EQ(log.alerts, QStringList{QString::fromUtf8("Density=8\nSpeed=3\n\0", 19)});
  // The device information was asked for once, with the packet fields checked below.
  const auto packets = printer.DevicePackets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].type, 0xFF);
  EXPECT_EQ(packets[0].command, 0x20);
  EXPECT_EQ(packets[0].parameter, 0u);
  EXPECT_EQ(packets[0].data, B("DEVICE??"));
}

// No case may lead to the query or to an alert; only the tail of the log differs.
TEST_F(ReadParameters, WhatTheDeviceInformationDecides) {
  struct Case {
    const char* what;
    std::string info;
    QStringList tail;  // the texts after "Communication testing..."
  } cases[] = {
      {"the marker in another case does not count", "XP-80 para_readable",
       {"Communication success\nXP-80 para_readable",
        "Printer not support read parameters\nXP-80 para_readable"}},
      {"a reply without data ends the request", "", {"Communication success\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's log lives across cases, so its messages are cleared each time; alerts are not,
    // so the check below covers every case so far.
    log.messages.clear();
    PrinterSimulator printer(PrinterSimulator::Link::Pty, Printer(c.info));
    emit controller.doReadPrinterParameters(ComRecord(printer.PortPath()));
    Drain(controller, log);
    // The first three messages (opening, opened, testing) are the same in every case, so mid(3)
    // skips them.
    ASSERT_GE(log.messages.size(), 3);
    EXPECT_EQ(log.messages.mid(3), c.tail);
    EXPECT_EQ(Occurrences(printer.Received(), kParameterQuery), 0u);
    EXPECT_TRUE(log.alerts.isEmpty());
  }
}

// With no reply, the device request is sent three times before the failure is logged; mid(2) skips
// the two opening messages.
TEST_F(ReadParameters, ASilentPrinterFailsTheCommunicationTest) {
  PrinterSimulator printer(PrinterSimulator::Link::Pty);
  printer.SetReply(PrinterSimulator::Reply::Silent);
  emit controller.doReadPrinterParameters(ComRecord(printer.PortPath()));
  Drain(controller, log);
  EXPECT_EQ(log.messages.mid(2), (QStringList{"Communication testing...", "Communication failed"}));
  EXPECT_EQ(printer.CountDevicePackets(0x20), 3u) << "three tries";
}

// The text never ends, so the tool asks again: three queries in all, then the failure within 30 s,
// and no alert.
TEST_F(ReadParameters, AParameterTextWithoutItsZeroByteFailsAfterThreeTries) {
  PrinterSimulator printer(PrinterSimulator::Link::Pty, Printer("Para_Readable"));
  emit controller.doReadPrinterParameters(ComRecord(printer.PortPath()));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Occurrences(printer.Received(), kParameterQuery) > 0; }, 10000));
  printer.Send(B("Density=8"));  // never ended
  ASSERT_TRUE(log.WaitFor("Read printer parameters failed", 1, 30000));
  EXPECT_EQ(Occurrences(printer.Received(), kParameterQuery), 3u);
  EXPECT_TRUE(log.alerts.isEmpty());
}

// A network printer: device information on the UDP channel of its address
// (port 5100) while the TCP connection is open, the parameters over TCP.
class NetworkPrinter : public ReadParameters {
 protected:
  TcpListener tcp;
  UdpPeer channel{"127.0.0.1", 5100};
  UdpPeer stranger{"127.0.0.2", 0};
};

TEST_F(NetworkPrinter, DeviceInformationOverUdpThenParametersOverTcp) {
  ASSERT_TRUE(channel.ok()) << "UDP port 5100 on loopback is taken";
  emit controller.doReadPrinterParameters(TcpRecord("127.0.0.1", tcp.Port()));
  // The connection is accepted first, because the device request arrives on UDP while the TCP
  // connection is open.
  Fd connection = tcp.Accept();
  ASSERT_TRUE(connection);
  Bytes request;
  std::string from;
  uint16_t fromPort = 0;
  // from and fromPort give the tool's UDP address, where the reply must go.
  ASSERT_TRUE(channel.Receive(&request, &from, &fromPort));
  EXPECT_EQ(request, PackDevicePacket(0xFF, 0x20, 0, B("DEVICE??")));
  ASSERT_TRUE(channel.SendTo(from.c_str(), fromPort,
                             PackDevicePacket(0xFE, 0x20, 0, B("NP-80 Para_Readable"))));
  EXPECT_EQ(ReadBytes(connection.get(), 5), kParameterQuery);
  // 7 characters and the ending zero byte; the alert keeps that byte too.
  ASSERT_TRUE(WriteBytes(connection.get(), B(std::string("IP=DHCP\0", 8))));
  ASSERT_TRUE(log.WaitFor("Read printer parameters success"));
  EXPECT_EQ(log.alerts, QStringList{QString::fromUtf8("IP=DHCP\0", 8)});
}

TEST_F(NetworkPrinter, AReplyFromAnotherAddressDoesNotCount) {
  ASSERT_TRUE(channel.ok()) << "UDP port 5100 on loopback is taken";
  emit controller.doReadPrinterParameters(TcpRecord("127.0.0.1", tcp.Port()));
  Fd connection = tcp.Accept();
  for (int i = 0; i < 3; ++i) {
    Bytes request;
    std::string from;
    uint16_t fromPort = 0;
    ASSERT_TRUE(channel.Receive(&request, &from, &fromPort, 10000));
    // Another host answers in the printer's place.
    stranger.SendTo(from.c_str(), fromPort, PackDevicePacket(0xFE, 0x20, 0, B("Para_Readable")));
  }
  ASSERT_TRUE(log.WaitFor("Communication failed", 1, 20000));
  Drain(controller, log);
  // The failed communication test ends the request before the parameters are read.
  EXPECT_FALSE(log.messages.contains("Reading printer parameters..."));
  EXPECT_TRUE(log.alerts.isEmpty());
}

}  // namespace
