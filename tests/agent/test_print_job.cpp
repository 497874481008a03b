// The receipt print job on each back-end against real peers: a loopback
// listener for the network printer, ptys for Harnlo's serial and USB
// printers, the transfer seam of the libusb printer.
#include "AgentLog.h"
#include "AgentSettings.h"
#include "AgentTestSupport.h"
#include "PortTestPeers.h"
#include "PrintJob.h"
#include "Printer.h"
#include "RawTcpBackend.h"
#include "SocatPty.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using agenttest::AgentEnvironment;
using agenttest::kInit;
using agenttest::kBoldOn;
using agenttest::kBoldOff;
using agenttest::kFeed;
using agenttest::kCut;
using agenttest::kPulse;
using agenttest::Hex;
using agenttest::ReadToEnd;
using porttest::Fd;
using porttest::TcpListener;

namespace {

std::string AsString(const testsupport::Bytes& b) { return std::string(b.begin(), b.end()); }

// Receipts on a network printer played by a loopback listener.
class RawTcpJob : public ::testing::Test {
 protected:
  // The listener must already be up before the network back-end is pointed at its port; if it
  // failed, the ASSERT ends the test before any job runs.
  void SetUp() override {
    ASSERT_TRUE(printer.ok());
    agenttest::UseNetworkPrinter(printer.Port());
  }

  // Runs one job and returns what the printer received.
  std::string Print(const std::string& markup, int32_t copies = 1, int32_t drawer = 0) {
    {
      // The print lock is held while copies and the drawer flag are set and the job runs, so the
      // job reads the two values just written. The lock is released before waiting on the printer,
      // so the read does not hold it.
      std::lock_guard<std::recursive_mutex> lock(PrintLock());
      g_agentSettings.copies = copies;
      g_agentSettings.drawerFlag = drawer;
      PrintReceipt(markup);
    }
    // Waits up to 2000 ms for the bytes the listener's peer received for this job; the caller
    // compares them with the whole expected stream, including the single initialise.
    return agenttest::NextJob(printer.fd(), 2000);
  }

  AgentEnvironment env;
  TcpListener printer;
};

TEST_F(RawTcpJob, BoldCentredLineAfterOneInitialise) {
  std::string got = Print("<bc>Hello</line>");
  // At the default width of 48, the centred 5-byte text gets (48 - 5) / 2 = 21 blanks. The
  // initialise is sent once, before the bold-on.
  EXPECT_EQ(got, kInit + kBoldOn + std::string(21, ' ') + "Hello" + kBoldOff + kFeed + "\r\n")
      << Hex(got);
}

TEST_F(RawTcpJob, CopiesEmptyLinesAndCut) {
  g_agentSettings.printemptyline = 2;
  g_agentSettings.cutpaper = true;
  std::string copy = "<r>Total  </line></line>plain</line>";
  // The right-aligned "Total  " is trimmed to 5 characters, so it gets 48 - 5 = 43 blanks. The
  // empty line gives one CRLF, and printemptyline=2 adds two more before the cut. The initialise
  // is not repeated for the second copy.
  std::string one = std::string(43, ' ') + "Total\r\n" + "\r\n" + "plain\r\n" + "\r\n\r\n" + kCut;
  std::string got = Print(copy, 2);
  EXPECT_EQ(got, kInit + one + one) << Hex(got);
}

TEST_F(RawTcpJob, MarkupWithoutLinesStillFeedsAndCutsEachCopy) {
  g_agentSettings.cutpaper = true;
  // Without any "</line>" the whole markup is tail, so there are no lines. Each copy still gets
  // its one empty-line feed and its cut. The QR tail adds no bytes on this back-end.
  std::string got = Print("only a tail<QRCODE>x</QRCODE>", 2);
  EXPECT_EQ(got, kInit + "\r\n" + kCut + "\r\n" + kCut) << Hex(got);
}

TEST_F(RawTcpJob, WidthZeroEmptiesAlignedLinesOnly) {
  // Width 0 leaves the centred and the right-aligned lines with only their CRLF. The plain line is
  // not aligned, so it keeps its text.
  g_agentSettings.maxcharsinaline = 0;
  std::string got = Print("<c>centred</line><r>right</line>plain</line>");
  EXPECT_EQ(got, kInit + "\r\n" + "\r\n" + "plain\r\n" + "\r\n") << Hex(got);
}

TEST_F(RawTcpJob, NoCopiesStillOpensInitialisesAndPulses) {
  testsupport::SocatPty drawer;
  ASSERT_TRUE(drawer.ok());
  ASSERT_TRUE(agenttest::MakeLink(drawer.PortPath(), env.Path("dev/usb/lp0")));
  // With zero copies the connection is still opened and initialised, so the printer receives kInit
  // alone.
  std::string got = Print("a</line>", 0, 1);
  EXPECT_EQ(got, kInit);
  // On this back-end the drawer is pulsed through Harnlo's USB printer,
  // which stays open afterwards.
  EXPECT_EQ(AsString(drawer.ReadFar(kPulse.size())), kPulse);
  EXPECT_NE(g_agentSettings.harnloHandle, -1);
  EXPECT_EQ(g_agentSettings.drawerFlag, 0);
}

TEST_F(RawTcpJob, ConnectionRefusedIsShownAndLogged) {
  ASSERT_TRUE(agentlog::Open("log.txt"));
  // Nothing listens on this port, so the connect fails with 111. The shown message carries only
  // the number; the log line adds the system's text for it.
  g_agentSettings.printerport = std::to_string(porttest::UnusedTcpPort());
  {
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    g_agentSettings.drawerFlag = 1;
    PrintReceipt("a</line>");
  }
  EXPECT_EQ(env.messages.Texts(),
            std::vector<std::string>{
                "Not able to connect to Network Printer. Please check the printer. 111"});
  EXPECT_NE(env.Log().find("Not able to connect to Network Printer. Please check the printer. "
                           "Error code: 111 Connection refused\n"),
            std::string::npos)
      << env.Log();
  // The failed job leaves no pulse pending.
  EXPECT_EQ(g_agentSettings.drawerFlag, 0);
}

TEST_F(RawTcpJob, PortOutsideTheRangeIsAConnectFailure) {
  // The first two values are out of range and the third is not a number. Each one fails like a
  // connect error numbered 22. The host name tried afterwards is the fourth such failure.
  for (const char* port : {"0", "65536", "printer"}) {
    g_agentSettings.printerport = port;
    PrintReceipt("a</line>");
  }
  g_agentSettings.printerport = std::to_string(printer.Port());
  g_agentSettings.printerAddress = "printer.local";  // only dotted addresses are taken
  PrintReceipt("a</line>");
  EXPECT_EQ(env.messages.Count(
                "Not able to connect to Network Printer. Please check the printer. 22"),
            4u);
}

TEST(SendToNetworkPrinter, FailureIsLoggedAndShownWithItsNumber) {
  AgentEnvironment env;
  ASSERT_TRUE(agentlog::Open("log.txt"));
  int pair[2];
  // Closing one end of the pair makes a write on the other end fail with error 32. The test also
  // checks that the process is not stopped by a signal.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(SendToNetworkPrinter(pair[0], bytes, 3), -1);  // no SIGPIPE either
  close(pair[0]);
  EXPECT_EQ(env.messages.Texts(),
            std::vector<std::string>{"Connected to Network Printer But Not able to send command. "
                                     "Please check the printer. 32"});
  EXPECT_NE(env.Log().find("Please check the printer. Error code: 32 Broken pipe\n"),
            std::string::npos);
}

// Receipts through Harnlo on a pty that plays the serial printer.
TEST(HarnloComJob, SendsEverythingAt9600AndClosesTheHandle) {
  AgentEnvironment env;
  testsupport::SocatPty line;
  ASSERT_TRUE(line.ok());
  AgentSettings& s = g_agentSettings;
  // Make "setlcom" goes through Harnlo's serial path. The pty accepts any line speed, so only the
  // bytes are checked.
  agenttest::UseSerialPrinter("setlcom", line.PortPath());
  s.baudrate = 115200;  // not used by this back-end
  s.cutpaper = true;
  {
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    s.copies = 1;
    PrintReceipt("<b>Hi</line>");
  }
  // The default empty-line count gives one CRLF after the bold line, and then the cut follows.
  std::string expected = kInit + kBoldOn + "Hi" + kBoldOff + kFeed + "\r\n" + kCut;
  EXPECT_EQ(AsString(line.ReadFar(expected.size())), expected);
  // The job closes the serial handle when it ends, which leaves it at -1.
  EXPECT_EQ(s.harnloHandle, -1);
  EXPECT_TRUE(env.messages.Texts().empty());
}

TEST(HarnloComJob, DrawerPulseGoesToTheSerialPrinter) {
  AgentEnvironment env;
  testsupport::SocatPty line;
  ASSERT_TRUE(line.ok());
  AgentSettings& s = g_agentSettings;
  agenttest::UseSerialPrinter("other", line.PortPath());
  {
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    s.drawerFlag = 1;
    PrintReceipt("x</line>");
  }
  // On a serial setup the pulse goes on the same line, after the empty-line feed.
  std::string expected = kInit + "x\r\n" + "\r\n" + kPulse;
  EXPECT_EQ(AsString(line.ReadFar(expected.size())), expected);
  EXPECT_EQ(s.drawerFlag, 0);
}

TEST(HarnloComJob, MissingPortIsShown) {
  AgentEnvironment env;
  agenttest::UseSerialPrinter("other", env.Path("no-such-tty"));
  PrintReceipt("x</line>");
  // A port path that cannot be opened shows this message and leaves no handle open.
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Printer not connected. Please check."});
  EXPECT_EQ(g_agentSettings.harnloHandle, -1);
}

// Receipts through Harnlo's USB printer, a pty linked in as usb/lp0.
TEST(HarnloUsbJob, PrintsAndClosesTheHandle) {
  AgentEnvironment env;
  testsupport::SocatPty usb;
  ASSERT_TRUE(usb.ok());
  ASSERT_TRUE(agenttest::MakeLink(usb.PortPath(), env.Path("dev/usb/lp0")));
  g_agentSettings.printemptyline = 0;
  PrintReceipt("<c>Shop</line>");
  // With no empty lines, only the centred line is printed: (48 - 4) / 2 = 22 blanks.
  std::string expected = kInit + std::string(22, ' ') + "Shop\r\n";
  EXPECT_EQ(AsString(usb.ReadFar(expected.size())), expected);
  EXPECT_EQ(g_agentSettings.harnloHandle, -1);
}

TEST(HarnloUsbJob, NoPrinterIsShown) {
  AgentEnvironment env;
  PrintReceipt("x</line>");
  // This environment has no usb/lp0 link, so the USB open fails with a message different from the
  // serial one.
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Printer not connected. Kindly Check."});
}

TEST(HarnloUsbJob, FailedLineWriteEndsTheJobWithoutCutOrPulse) {
  AgentEnvironment env;
  // Every write to this device fails.
  ASSERT_TRUE(agenttest::MakeLink("/dev/full", env.Path("dev/usb/lp0")));
  g_agentSettings.cutpaper = true;
  {
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    g_agentSettings.copies = 2;
    g_agentSettings.drawerFlag = 1;
    // Both copies and the drawer are asked for. The first write fails, and the checks below show a
    // single message, no later cut or pulse, and the flag cleared.
    PrintReceipt("a</line>b</line>");
  }
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Problem in printing to USB Printer"});
  EXPECT_EQ(g_agentSettings.harnloHandle, -1);
  EXPECT_EQ(g_agentSettings.drawerFlag, 0);
}

TEST(DrawerRoutine, OpensHarnloUsbAndLeavesItOpenForTheNextJob) {
  AgentEnvironment env;
  testsupport::SocatPty usb;
  ASSERT_TRUE(usb.ok());
  ASSERT_TRUE(agenttest::MakeLink(usb.PortPath(), env.Path("dev/usb/lp0")));
  // The drawer routine opens Harnlo's USB printer, writes the pulse, and keeps the handle for
  // later use.
  OpenCashDrawer();
  EXPECT_EQ(AsString(usb.ReadFar(kPulse.size())), kPulse);
  int32_t handle = g_agentSettings.harnloHandle;
  ASSERT_NE(handle, -1);
  // The next USB job reuses it and closes it.
  PrintReceipt("z</line>");
  // The next job writes on that same handle: the initialise, "z" with its CRLF, and one empty-line
  // CRLF. Then it closes the handle.
  EXPECT_EQ(AsString(usb.ReadFar(kInit.size() + 3 + 2)), kInit + "z\r\n\r\n");
  EXPECT_EQ(g_agentSettings.harnloHandle, -1);
}

TEST(DrawerRoutine, NoPrinterIsShown) {
  AgentEnvironment env;
  OpenCashDrawer();
  // When no usb/lp0 exists, the drawer routine shows its own message and writes no pulse.
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Printer not connected"});
}

// Receipts on the libusb printer, its transfers caught by the seam.
class DirectUsbJob : public ::testing::Test {
 protected:
  void SetUp() override {
    // Make "kw" on the USB interface selects the libusb printer, whose transfers
    // CapturedUsbPrinter records.
    g_agentSettings.make = "kw";
    g_agentSettings.interface = kInterfaceUsb;
  }
  AgentEnvironment env;
  agenttest::CapturedUsbPrinter printer;
};

TEST_F(DirectUsbJob, OneTransferPerLineWithMarkdownAndTheTwoCuts) {
  g_agentSettings.cutpaper = true;
  PrintReceipt("**Total** 5</line><b>x</line>");
  // Each line is one transfer. In the "**" markdown, bold is turned off with a 0x00 argument,
  // while "<b>" uses kBoldOff. The empty-line feed and two separate cut commands follow.
  std::vector<std::string> expected = {
      std::string("\x1B\x45\x01Total\x1B\x45\x00 5\r\n", 15),
      kBoldOn + "x" + kBoldOff + kFeed,
      "\r\n",
      kCut,
      std::string("\x1D\x56\x41\x96", 4),
  };
  EXPECT_EQ(printer.Transfers(), expected);
}

TEST_F(DirectUsbJob, MalformedLineIsDroppedAndTheJobGoesOn) {
  // The line with an unclosed "**" is dropped without a transfer or a message. The following line
  // and the empty-line feed still go out.
  PrintReceipt("**open</line>next</line>");
  EXPECT_EQ(printer.Transfers(), (std::vector<std::string>{"next\r\n", "\r\n"}));
  EXPECT_TRUE(env.messages.Texts().empty());
}

TEST(DirectUsbJobWithoutPrinter, SendsNothingAndDoesNotFail) {
  AgentEnvironment env;
  g_agentSettings.make = "kw";
  g_agentSettings.interface = kInterfaceUsb;
  // Without a libusb printer instance, the job sends nothing and shows no message.
  ASSERT_EQ(Printer::instance(), nullptr);
  PrintReceipt("a</line>");
  EXPECT_TRUE(env.messages.Texts().empty());
}

}  // namespace
