// Receipts through the printer library's exports: on a pty opened as a
// serial port, and on a USB printer of a fixture sysfs tree whose device
// node is a pty; the drawer pulse and the status line of a USB setup; and
// on a printer in automatic-status mode, played by the printer simulator
// over loopback TCP and as that USB node, which must prove itself first.
#include "AgentSettings.h"
#include "AgentTestSupport.h"
#include "CKelvaneApp.h"
#include "PrintJob.h"
#include "PrinterSimulator.h"
#include "SocatPty.h"
#include "SysfsFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

using agenttest::AfterAuthentication;
using agenttest::AgentEnvironment;
using agenttest::AutoStatusPrinter;
using agenttest::CountShortChallenges;
using agenttest::Hex;
using agenttest::kBoldOff;
using agenttest::kBoldOn;
using agenttest::kPulse;
using agenttest::TcpJob;
using testsupport::PrinterSimulator;
using testsupport::WaitUntil;

namespace {

// The library's commands as the receipt command table gives them.
const std::string kReset("\x1B\x40", 2);
std::string FeedLines(int n) { return std::string("\x1B\x64", 2) + char(n); }
const std::string kCentre("\x1B\x61\x01", 3);
const std::string kLeft("\x1B\x61\x00", 3);
const std::string kQrUnitWidth("\x1D\x77\x0A", 3);  // the module width 10
const std::string kHalfCut("\x1D\x56\x42\x00", 4);
const std::string kBeep("\x1B\x42\x01\x05", 4);  // once, 500 ms
std::string Qr(const std::string& text) {
  return std::string("\x1D\x6B\x61\x00\x01", 5) + char(text.size() & 0xFF) +
         char(text.size() >> 8) + text;
}
const std::string kKickPin0("\x1B\x70\x00\x64\x64", 5);
const std::string kKickPin1("\x1B\x70\x01\x64\x64", 5);

std::string Read(testsupport::SocatPty& pty, size_t n) {
  testsupport::Bytes b = pty.ReadFar(n);
  return std::string(b.begin(), b.end());
}

void Print(const std::string& markup, int32_t copies, int32_t drawer) {
  std::lock_guard<std::recursive_mutex> lock(PrintLock());
  g_agentSettings.copies = copies;
  g_agentSettings.drawerFlag = drawer;
  PrintReceipt(markup);
}

TEST(LibraryJob, SerialPortGetsLinesFeedsQrCutAndBeep) {
  AgentEnvironment env;
  testsupport::SocatPty line;
  ASSERT_TRUE(line.ok());
  AgentSettings& s = g_agentSettings;
  agenttest::UseSerialPrinter("hspos", line.PortPath());
  s.baudrate = 19200;
  s.printemptyline = 2;
  s.cutpaper = true;
  Print("<b>Shop</line><c>Hi</line><QRCODE>https://x.example/r/1</QRCODE>", 2, 0);

  // The QR text keeps its opening tag; the centring is undone after the
  // code, so the second copy's lines are not centred by it.
  std::string copy = kBoldOn + "Shop" + kBoldOff + FeedLines(1) + std::string(23, ' ') + "Hi" +
                     FeedLines(1) + FeedLines(2) + FeedLines(1) + FeedLines(1) + kCentre +
                     kQrUnitWidth + Qr("<QRCODE>https://x.example/r/1") + kLeft + kHalfCut +
                     kBeep;
  std::string got = Read(line, 2 * copy.size());
  EXPECT_EQ(got, copy + copy) << Hex(got);
  EXPECT_TRUE(line.ReadFar(1, 200).empty());
  EXPECT_EQ(s.libraryHandle, nullptr);
  EXPECT_TRUE(env.messages.Texts().empty());
}

TEST(LibraryJob, EmptyLineIsAnEmptyTextAndAFeed) {
  AgentEnvironment env;
  testsupport::SocatPty line;
  ASSERT_TRUE(line.ok());
  agenttest::UseSerialPrinter("hspos", line.PortPath());
  g_agentSettings.printemptyline = 0;
  Print("</line>", 1, 0);
  // An empty text writes nothing; then the feed of the line and the feed of
  // no empty lines.
  EXPECT_EQ(Read(line, 6), FeedLines(1) + FeedLines(0));
}

TEST(LibraryJob, FailedOpenPrintsNothingAndSaysNothing) {
  AgentEnvironment env;
  agenttest::UseSerialPrinter("hspos", env.Path("no-such-tty"));
  Print("a</line>", 1, 0);
  EXPECT_TRUE(env.messages.Texts().empty());
  EXPECT_EQ(g_agentSettings.libraryHandle, nullptr);
}

TEST(LibraryJob, DrawerOnASerialSetupGoesThroughHarnlo) {
  AgentEnvironment env;
  testsupport::SocatPty line, drawer;
  ASSERT_TRUE(line.ok() && drawer.ok());
  ASSERT_TRUE(agenttest::MakeLink(drawer.PortPath(), env.Path("dev/usb/lp0")));
  agenttest::UseSerialPrinter("hspos", line.PortPath());
  Print("a</line>", 1, 1);
  EXPECT_EQ(Read(line, 1 + 3 + 3 + 3), "a" + FeedLines(1) + FeedLines(1) + FeedLines(1));
  EXPECT_EQ(Read(drawer, kPulse.size()), kPulse);
}

// Prints through the library on a USB receipt printer of the fixture tree
// whose node is `node`, opened with that automatic-status mode.
void UseLibraryUsbPrinter(testsupport::SysfsFixture& sysfs, const std::string& node,
                          int32_t statpushmode) {
  testsupport::SysfsFixture::UsbPrinter usb;
  usb.vendorId = 0x0FE6;
  usb.productId = 0x811E;
  usb.node = node;
  sysfs.AddUsbPrinter(usb);
  AgentSettings& s = g_agentSettings;
  s.make = "hspos";
  s.interface = kInterfaceUsb;
  s.usbPortName = "VID:0x0fe6,PID:0x811e";  // as config.txt gives it
  s.statpushmode = statpushmode;
}

// A USB receipt printer in a fixture sysfs tree, its node a pty.
class LibraryUsbJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer.ok());
    UseLibraryUsbPrinter(sysfs, printer.PortPath(), 0);
  }
  AgentEnvironment env;
  testsupport::SocatPty printer;
  testsupport::SysfsFixture sysfs;
};

// The library's USB port sends each write as whole 64-byte packets.
std::string Packets(const std::vector<std::string>& writes) {
  std::string out;
  for (const auto& w : writes) out += w + std::string((64 - w.size() % 64) % 64, '\0');
  return out;
}

TEST_F(LibraryUsbJob, ResetsFirstAndPulsesBothDrawerPins) {
  g_agentSettings.printemptyline = 0;
  Print("x</line>", 1, 1);
  std::string expected =
      Packets({kReset, "x", FeedLines(1), FeedLines(0), kKickPin0, kKickPin1});
  std::string got = Read(printer, expected.size());
  EXPECT_EQ(got, expected) << Hex(got);
  EXPECT_EQ(g_agentSettings.drawerFlag, 0);
}

TEST_F(LibraryUsbJob, DrawerButtonBetweenJobsSendsNothing) {
  OpenCashDrawer();
  EXPECT_TRUE(printer.ReadFar(1, 300).empty());
  EXPECT_TRUE(env.messages.Texts().empty());
}

TEST_F(LibraryUsbJob, StatusLineListsTheUsbPrinters) {
  // Each name after one blank, so two follow the dash.
  EXPECT_EQ(CKelvaneApp::ComposeStatusText(),
            "PORT - 12009 USB -  VID:0x0FE6,PID:0x811E " + sysfs.Dev() + "/usb/lp0");
  sysfs.RemoveUsbPrinter(0);
  EXPECT_EQ(CKelvaneApp::ComposeStatusText(), "PORT - 12009");
}

// ---- A printer in automatic-status mode ----

struct AutoStatusJobCase {
  const char* name;
  std::string markup;
  int32_t copies;
  int32_t drawer;
  int32_t emptyLines;
  bool cut;
  std::string copy;  // what one copy sends
};

const AutoStatusJobCase kAutoStatusJobs[] = {
    {"bold and centred lines, one copy", "<b>Shop</line><c>Hi</line>", 1, 0, 1, false,
     kBoldOn + "Shop" + kBoldOff + FeedLines(1) + std::string(23, ' ') + "Hi" + FeedLines(1) +
         FeedLines(1) + FeedLines(1)},
    // Each copy ends with its QR code, back to the left, the cut and the beep.
    {"two copies with a QR code, cut and drawer", "<r>Total 5  </line><QRCODE>r/1</QRCODE>", 2,
     1, 0, true,
     std::string(41, ' ') + "Total 5" + FeedLines(1) + FeedLines(0) + kCentre + kQrUnitWidth +
         Qr("<QRCODE>r/1") + kLeft + kHalfCut + kBeep},
    // The port is still opened (and the printer proves itself), nothing is
    // printed, and the drawer is still honoured.
    {"no copies, drawer only", "a</line>", 0, 1, 1, true, ""},
};

void PrintTo(const AutoStatusJobCase& c, std::ostream* os) { *os << c.name; }

class AutoStatusJobTable : public ::testing::TestWithParam<AutoStatusJobCase> {};

TEST_P(AutoStatusJobTable, TcpPrinterGetsTheExactJobAfterProvingItself) {
  const AutoStatusJobCase& c = GetParam();
  AgentEnvironment env;
  PrinterSimulator sim(PrinterSimulator::Link::Tcp, AutoStatusPrinter());
  ASSERT_TRUE(sim.ok());
  // On a network printer the drawer pulse goes through Harnlo's USB printer.
  testsupport::SocatPty drawer;
  ASSERT_TRUE(drawer.ok());
  ASSERT_TRUE(agenttest::MakeLink(drawer.PortPath(), env.Path("dev/usb/lp0")));
  agenttest::UseNetworkPrinter(sim.Port(), "hspos");
  g_agentSettings.printemptyline = c.emptyLines;
  g_agentSettings.cutpaper = c.cut;

  Print(c.markup, c.copies, c.drawer);

  std::string expected;
  for (int32_t i = 0; i < c.copies; ++i) expected += c.copy;
  std::string got = TcpJob(sim, 0);
  EXPECT_EQ(got, expected) << Hex(got);
  EXPECT_EQ(CountShortChallenges(sim.Received()), 1u);
  EXPECT_EQ(sim.ClosedConnections(), 1);
  if (c.drawer) {
    EXPECT_EQ(Read(drawer, kPulse.size()), kPulse);
  }
  EXPECT_TRUE(drawer.ReadFar(1, 200).empty());
  EXPECT_EQ(g_agentSettings.drawerFlag, 0);
  EXPECT_EQ(g_agentSettings.libraryHandle, nullptr);
  EXPECT_TRUE(env.messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Agent, AutoStatusJobTable, ::testing::ValuesIn(kAutoStatusJobs),
                         [](const ::testing::TestParamInfo<AutoStatusJobCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(LibraryAutoStatusJob, UsbPrinterWithStatpushmodeProvesItselfThenPrints) {
  AgentEnvironment env;
  PrinterSimulator sim(PrinterSimulator::Link::Pty, AutoStatusPrinter());
  ASSERT_TRUE(sim.ok());
  testsupport::SysfsFixture sysfs;
  UseLibraryUsbPrinter(sysfs, sim.PortPath(), 1);
  AgentSettings& s = g_agentSettings;
  s.printemptyline = 0;
  s.cutpaper = true;

  Print("x</line>", 1, 1);

  // On USB the drawer pulses go to the receipt printer itself.
  std::string expected = Packets(
      {kReset, "x", FeedLines(1), FeedLines(0), kHalfCut, kBeep, kKickPin0, kKickPin1});
  std::string got;
  WaitUntil([&] {
    got = AfterAuthentication(sim.Received(), 64);
    return got.size() >= expected.size();
  });
  EXPECT_EQ(got, expected) << Hex(got);
  EXPECT_EQ(CountShortChallenges(sim.Received()), 1u);
  EXPECT_FALSE(sim.WaitReceived(sim.Received().size() + 1, 300)) << "nothing after the job";
  EXPECT_EQ(s.drawerFlag, 0);
  EXPECT_EQ(s.libraryHandle, nullptr);
  EXPECT_TRUE(env.messages.Texts().empty());
}

// A printer that cannot prove itself fails the open: the library gives no
// handle, the job prints nothing and says nothing, as on any failed open,
// and the next job on a genuine printer prints in full.
TEST(LibraryAutoStatusJob, PrinterThatCannotProveItselfGetsNothing) {
  struct Row {
    const char* why;
    PrinterSimulator::Options options;
    PrinterSimulator::Reply reply;
  } rows[] = {
      {"another key",
       [] {
         auto o = AutoStatusPrinter();
         o.key[5] ^= 0x10;  // not a parity bit, which DES ignores
         return o;
       }(),
       PrinterSimulator::Reply::Normal},
      {"a silent printer", AutoStatusPrinter(), PrinterSimulator::Reply::Silent},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.why);
    AgentEnvironment env;
    PrinterSimulator impostor(PrinterSimulator::Link::Tcp, row.options);
    ASSERT_TRUE(impostor.ok());
    impostor.SetReply(row.reply);
    agenttest::UseNetworkPrinter(impostor.Port(), "hspos");
    g_agentSettings.cutpaper = true;

    Print("<b>Shop</line>x</line>", 2, 0);

    EXPECT_EQ(TcpJob(impostor, 0), "") << "nothing printed";
    EXPECT_EQ(CountShortChallenges(impostor.Received()), 6u) << "six attempts";
    EXPECT_EQ(g_agentSettings.libraryHandle, nullptr);
    EXPECT_TRUE(env.messages.Texts().empty());

    PrinterSimulator genuine(PrinterSimulator::Link::Tcp, AutoStatusPrinter());
    ASSERT_TRUE(genuine.ok());
    g_agentSettings.printerport = std::to_string(genuine.Port());
    Print("x</line>", 1, 0);
    std::string copy = "x" + FeedLines(1) + FeedLines(1) + FeedLines(1) + kHalfCut + kBeep;
    std::string got = TcpJob(genuine, 0);
    EXPECT_EQ(got, copy) << Hex(got);
    EXPECT_EQ(impostor.ClosedConnections(), 1) << "the impostor saw no second job";
  }
}

}  // namespace
